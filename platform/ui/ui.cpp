// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTextDocument>
#include <QWidget>

#include "platform/core/text.h"

namespace qui {
namespace {

// Icon::None, and any value outside the enum, falls out of the switch to NoIcon.
QMessageBox::Icon ToQt(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Warning:
      return QMessageBox::Warning;
    case Icon::Error:
      return QMessageBox::Critical;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Buttons::Ok, like any value the switch does not list, ends with a lone Ok button.
QMessageBox::StandardButtons ToQt(Buttons buttons) {
  switch (buttons) {
    case Buttons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

// Takes exec()'s result, the standard button pressed; anything other than Ok, Yes or No, Cancel
// included, comes back as Cancel.
Answer FromQt(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

class QtService : public Service {
 public:
  Answer MessageBox(QWidget* parent, const Message& m) override {
    QMessageBox box(ToQt(m.icon), qtext::ToQ(m.caption), qtext::ToQ(m.text), ToQt(m.buttons),
                    parent ? parent : QApplication::activeWindow());
    // Escape and the title bar's close button answer as Cancel does, or as the only
    // button does when there is no Cancel.
    if (m.buttons == Buttons::YesNo) box.setEscapeButton(QMessageBox::No);
    // Messages carry titles, names and server answers from outside: never markup.
    box.setTextFormat(Qt::PlainText);
    // exec() runs a nested event loop until the box closes, so handlers can run before this
    // returns.
    return FromQt(box.exec());
  }

  std::optional<std::string> OpenFile(QWidget* parent, const OpenFileRequest& r) override {
    const QString file = QFileDialog::getOpenFileName(parent ? parent : QApplication::activeWindow(),
                                                      qtext::ToQ(r.caption), qtext::ToQ(r.folder), qtext::ToQ(r.filter));
    // The dialog gives an empty name when the user cancels, so no empty path is ever returned as a
    // choice.
    if (file.isEmpty()) return std::nullopt;
    return qtext::FromQ(file);
  }

  void Beep() override { QApplication::beep(); }
};

// A function-local static, made on first use.
QtService& QtDefault() {
  static QtService service;
  return service;
}

// Not owned: whoever installs a service keeps it alive until it is replaced or null restores the
// Qt one.
Service* installed = nullptr;

}  // namespace

Service& Current() { return installed ? *installed : QtDefault(); }

// Returning the previous pointer lets installs nest and be undone in reverse order, as
// ScopedService does.
Service* Install(Service* service) {
  Service* previous = installed;
  installed = service;
  return previous;
}

Answer MessageBox(QWidget* parent, const std::string& text, const std::string& caption, Icon icon, Buttons buttons) {
  return Current().MessageBox(parent, Message{text, caption, icon, buttons});
}

std::optional<std::string> OpenFile(QWidget* parent, const OpenFileRequest& request) {
  return Current().OpenFile(parent, request);
}

void Beep() { Current().Beep(); }

std::string AppTitle() { return qtext::FromQ(QCoreApplication::applicationName()); }

void SetAppTitle(const std::string& title) { QCoreApplication::setApplicationName(qtext::ToQ(title)); }

void ReportError(const std::string& text) {
  // The report itself must not throw back into the handler that failed.
  try {
    MessageBox(nullptr, text, AppTitle(), Icon::Error, Buttons::Ok);
  } catch (...) {
  }
}

// Example: WarnOnce("a.avi", t) shows a box and returns true; any later call with key "a.avi",
// even with other text, returns false and shows nothing. Needs a QCoreApplication, whose instance
// holds the list.
bool WarnOnce(const std::string& key, const std::string& text) {
  // Kept on the application object, which every module of the process shares.
  static constexpr char kWarned[] = "quillonWarnedOnce";
  QCoreApplication* app = QCoreApplication::instance();
  QStringList warned = app->property(kWarned).toStringList();
  const QString k = qtext::ToQ(key);
  if (warned.contains(k)) return false;
  // The key is stored before the box opens, so a call with the same key from inside the box's
  // event loop already finds it.
  warned.append(k);
  app->setProperty(kWarned, warned);
  MessageBox(nullptr, text, AppTitle(), Icon::Warning, Buttons::Ok);
  return true;
}

// Rethrowing recovers the stored exception's type: a std::exception reports its what() text,
// anything else a fixed message.
void ReportException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("An unexpected error ended the command.");
  }
}

namespace {
constexpr char kPlainTip[] = "quillonPlainToolTip";
}

// The text as given is kept in a widget property so PlainToolTip returns it unchanged, while the
// tip Qt shows is the escaped form.
void SetPlainToolTip(QWidget* widget, const QString& text) {
  widget->setProperty(kPlainTip, text);
  widget->setToolTip(PlainTip(text));
}

// Example: "<b>News</b>" looks like markup, so it becomes a paragraph holding
// "&lt;b&gt;News&lt;/b&gt;", shown literally with spaces and breaks kept; "News" comes back as it
// is.
QString PlainTip(const QString& text) {
  // Escaped inside a paragraph, the text is rich text that shows every character as
  // written; a tip that cannot be taken for markup stays as it is.
  return Qt::mightBeRichText(text) ? QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>")
                                   : text;
}

// A widget whose tip was not set through SetPlainToolTip has no property and gives back its tip as
// Qt holds it.
QString PlainToolTip(const QWidget* widget) {
  const QVariant plain = widget->property(kPlainTip);
  return plain.isValid() ? plain.toString() : widget->toolTip();
}

void SetStayOnTop(QWidget* window, bool onTop) {
  if (!window) return;
  const QRect place = window->geometry();
  const bool visible = window->isVisible();
  // Changing window flags re-creates the native window hidden; put it back as it was.
  window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  window->setGeometry(place);
  if (visible) window->show();
}

Answer ScriptedService::MessageBox(QWidget*, const Message& message) {
  messages.push_back(message);
  // A dry queue answers Yes for boxes that offer Yes and Ok for the rest, OkCancel included; each
  // box is recorded before it is answered.
  if (answers.empty()) return (message.buttons == Buttons::YesNo || message.buttons == Buttons::YesNoCancel) ? Answer::Yes : Answer::Ok;
  const Answer a = answers.front();
  answers.pop_front();
  return a;
}

std::optional<std::string> ScriptedService::OpenFile(QWidget*, const OpenFileRequest& request) {
  // Every request is recorded, even with a dry queue; a queued nullopt scripts a cancelled dialog.
  fileRequests.push_back(request);
  if (files.empty()) return std::nullopt;
  auto f = files.front();
  files.pop_front();
  return f;
}

}  // namespace qui
