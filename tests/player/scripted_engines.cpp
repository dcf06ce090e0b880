// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/player/scripted_engines.h"

#include <QPainter>
#include <algorithm>
#include <stdexcept>

namespace scripted {
namespace {

// The engine's window: a plain surface with the engine's name on it.
class Window : public QWidget {
 public:
  // Keeps the engine's name so that paintEvent can draw it centred on the window.
  Window(QWidget* parent, const char* name) : QWidget(parent), name_(name) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x20, 0x60, 0x40));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, name_);
  }

 private:
  QString name_;
};

}  // namespace

// The window starts 100 by 80, hidden and disabled, with its object name set to the engine's name;
// the module passes a null parent, so nothing else owns the window until the control takes it.
Engine::Engine(QWidget* parent, const char* name) : window(new Window(parent, name)) {
  window->setObjectName(name);
  window->resize(100, 80);
  window->hide();
  window->setEnabled(false);
}

// Because window is a QPointer, it reads null once Qt has deleted the widget elsewhere, and
// deleting null does nothing.
Engine::~Engine() { delete window; }

void Engine::Call(const std::string& call) {
  calls.push_back(call);
  if (!failOn.empty() && (failOn == "*" || call.rfind(failOn, 0) == 0)) {
    failOn.clear();
    throw std::runtime_error("The engine failed at " + call);
  }
}

bool Engine::Called(const std::string& call) const { return Count(call) > 0; }

// Counts exact matches only, unlike the prefix match of failOn.
int Engine::Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

Real::Real(QWidget* parent, qplayer::RealPlayerEvents* e) : Engine(parent, "RealPlayer"), events(e) {}
Real::~Real() = default;

// The old state is read before it is overwritten, so the events get the pair in order, old first.
void Real::State(int newState) {
  const int old = state;
  state = newState;
  events->OnStateChange(old, newState);
}

void Real::SetSource(const std::string& location) {
  Call("Source=" + location);
  source = location;
}

void Real::SetMute(bool m) {
  Call(m ? "SetMute(true)" : "SetMute(false)");
  mute = m;
}

void Real::SetVolume(int v) {
  Call("SetVolume(" + std::to_string(v) + ")");
  volume = v;
}

Media::Media(QWidget* parent, qplayer::MediaPlayerEvents* e) : Engine(parent, "MediaPlayer"), events(e) {}
Media::~Media() = default;

// Unlike Real::State, only the new state is passed on.
void Media::State(int newState) {
  playState = newState;
  events->OnPlayStateChange(newState);
}

void Media::StatusText(const std::string& text) {
  status = text;
  events->OnStatusChange();
}

// The error is appended before OnError fires, so a handler that asks for the newest error sees
// this one.
void Media::Error(const std::string& description, long code, const std::string& context) {
  errors.push_back({code, description, context});
  events->OnError();
}

void Media::SetURL(const std::string& location) {
  Call("URL=" + location);
  url = location;
}

void Media::SetMute(bool m) {
  Call(m ? "mute=true" : "mute=false");
  mute = m;
}

void Media::SetVolume(int v) {
  Call("volume=" + std::to_string(v));
  volume = v;
}

void Media::SetStretchToFit(bool s) { Call(s ? "stretchToFit=true" : "stretchToFit=false"); }

void Media::SetFullScreen(bool f) { Call(f ? "fullScreen=true" : "fullScreen=false"); }

// Returns the last appended error; on an empty queue it returns false and leaves *error untouched.
bool Media::NewestError(qplayer::EngineError* error) {
  if (errors.empty()) return false;
  *error = errors.back();
  return true;
}

}  // namespace scripted
