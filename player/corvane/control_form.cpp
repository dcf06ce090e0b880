// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/corvane/control_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace corvane {

// While KeyPreview is on, sees the key presses meant for any part of the form before
// that part does.
class ControlForm::KeyPreviewFilter : public QObject {
 public:
  // The filter is installed on the application rather than on the form, so it sees key presses
  // sent to any widget. That includes parts that would otherwise use a key before the form's own
  // event handler runs. Resetting keyPreview_ destroys this object.
  explicit KeyPreviewFilter(ControlForm* form) : form_(form) { qApp->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // delivering_ is set while Deliver re-sends a key, so the re-sent event, and any replacement
    // for it, passes through here without being previewed a second time.
    if (event->type() != QEvent::KeyPress || form_->delivering_) return false;
    auto* part = qobject_cast<QWidget*>(watched);
    // Keys sent to the form itself are left to ControlForm::event, which raises OnKeyPress there.
    // Widgets outside the form are ignored.
    if (!part || part == form_ || !form_->isAncestorOf(part)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // True means the handler replaced or dropped the key, and KeyPress has already delivered any
    // replacement.
    if (form_->KeyPress(watched, key)) return true;
    // The key goes on to its part now, and up through the parents that pass it on,
    // without being previewed again on the way.
    form_->Deliver(watched, key);
    // Returning true stops Qt's own delivery, so the key reaches its part once, through Deliver
    // above, and never twice.
    key->accept();
    return true;
  }

 private:
  ControlForm* form_;
};

ControlForm::ControlForm(Raise raise) : raise_(std::move(raise)) {
  // Focus changes are watched application-wide, because focus landing on any child of the form
  // also counts as the form being active.
  focus_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

ControlForm::~ControlForm() {
  // The focus hook goes first, so no OnActivate or OnDeactivate can fire while the form is torn
  // down.
  disconnect(focus_);
  keyPreview_.reset();
  // OnDestroy is raised from this body, before the TFormPlayer base destructor runs, so the form's
  // parts still exist while the host handles it.
  raise_(kEventOnDestroy, {});
}

void ControlForm::SetKeyPreview(bool on) {
  // A repeated call does nothing, so turning preview on twice never installs a second filter.
  if (on == KeyPreview()) return;
  keyPreview_ = on ? std::make_unique<KeyPreviewFilter>(this) : nullptr;
}

void ControlForm::FocusChanged(QWidget* now) {
  // A null widget, meaning focus has left the application, counts as inactive. Example: focus
  // moving from one of the form's parts to another window fires OnDeactivate once; focus moving
  // between two of the form's parts fires nothing.
  const bool active = now && (now == this || isAncestorOf(now));
  if (active == active_) return;
  active_ = active;
  raise_(active ? kEventOnActivate : kEventOnDeactivate, {});
}

// childAt finding no child means the point lies on the bare form.
bool ControlForm::OnForm(const QPointF& pos) const { return childAt(pos.toPoint()) == nullptr; }

void ControlForm::Deliver(QObject* receiver, QEvent* event) {
  delivering_ = true;
  QCoreApplication::sendEvent(receiver, event);
  delivering_ = false;
}

bool ControlForm::KeyPress(QObject* receiver, QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty()) return false;  // not a character key
  // Only the first UTF-16 unit of the key's text is offered to the handler, as the short it
  // receives by reference.
  const SHORT original = SHORT(text.at(0).unicode());
  SHORT key = original;
  raise_(kEventOnKeyPress, {qcom::Variant::RefI2(&key)});
  if (key == original) return false;
  // A key of 0 drops the press: nothing is delivered, but the original is still accepted and
  // stopped. Example: if the handler writes 98, the replacement carries key code 66 (the
  // upper-case letter) and text "b".
  if (key != 0) {
    const QChar c{char16_t(key)};
    QKeyEvent replacement(QEvent::KeyPress, c.toUpper().unicode(), event->modifiers(), QString(c),
                          event->isAutoRepeat());
    Deliver(receiver, &replacement);
  }
  event->accept();
  return true;
}

bool ControlForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (!delivering_ && KeyPress(this, static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Only a left press that starts on the bare form can begin a click; a press on a part clears
      // it.
      if (mouse->button() == Qt::LeftButton) pressed_ = OnForm(mouse->position());
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // A click needs the press and the release both on the form's own surface with the left
      // button.
      const bool click = pressed_ && mouse->button() == Qt::LeftButton && OnForm(mouse->position());
      if (mouse->button() == Qt::LeftButton) pressed_ = false;
      // The base handles the release first, and OnClick follows the form's own handling.
      const bool done = TFormPlayer::event(event);
      if (click) raise_(kEventOnClick, {});
      return done;
    }
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const bool dblClick = mouse->button() == Qt::LeftButton && OnForm(mouse->position());
      const bool done = TFormPlayer::event(event);
      if (dblClick) raise_(kEventOnDblClick, {});
      return done;
    }
    // OnPaint is raised only after the base has painted.
    case QEvent::Paint: {
      const bool done = TFormPlayer::event(event);
      raise_(kEventOnPaint, {});
      return done;
    }
    default: break;
  }
  return TFormPlayer::event(event);
}

}  // namespace corvane
