// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/wmp_engine.h"

#include <mpv/client.h>

#include "platform/core/text.h"

namespace qmpv {

// Returns null when Core::Create fails, leaving any message to that call. The constructor is
// private, so this is the only way to build the engine.
std::unique_ptr<WmpEngine> WmpEngine::Create(QString* error) {
  auto core = Core::Create(error);
  if (!core) return nullptr;
  return std::unique_ptr<WmpEngine>(new WmpEngine(std::move(core)));
}

WmpEngine::WmpEngine(std::unique_ptr<Core> core) : EngineBase(std::move(core)) {
  // Applies the default false at creation, so mpv gets "downscale-big" before any media opens and
  // the picture starts out never enlarged.
  SetStretchToFit(stretch_to_fit_);
  connect(&this->core(), &Core::PhaseChanged, this, &WmpEngine::PhaseChanged);
  connect(&this->core(), &Core::Failed, this, &WmpEngine::Failed);
  // Only a non-empty title raises OnStatusChange. A cleared title makes Status fall back to the
  // play state in words without this event.
  connect(&this->core(), &Core::TitleChanged, this, [this](const QString& title) {
    if (!title.isEmpty()) emit OnStatusChange();
  });
  // Passes the notice as a plain int so the signal's arguments match the host's Notice event of
  // three LONGs.
  connect(&this->core(), &Core::Noticed, this, [this](qfailure::Notice notice, int attempt, int attempts) {
    emit OnNotice(int(notice), attempt, attempts);
  });
}

int WmpEngine::StateOf(Phase phase) const {
  switch (phase) {
    // Stopped reads as ready when the last media failed or no location is loaded. For example,
    // after Failed sets failed_, a Stopped phase reports 10 instead of 1 until the next Opening
    // clears the mark.
    case Phase::Stopped: return failed_ || !core().location().size() ? kReady : kStopped;
    case Phase::Opening: return kWaiting;
    case Phase::Buffering: return kBuffering;
    case Phase::Playing: return kPlaying;
    case Phase::Paused: return kPaused;
  }
  // Reached only for a phase value outside the listed cases.
  return kReady;
}

int WmpEngine::playState() const { return StateOf(core().phase()); }

void WmpEngine::Failed(const QString& text) {
  failed_ = true;
  const qfailure::Failure& failure = core().failure();
  // code comes from the core's failure reason, description from the signal's text, and context
  // from the failure detail.
  errors_.push_back({qfailure::CodeOf(failure.reason), text, QString::fromStdString(failure.detail)});
  while (errors_.size() > kErrorQueueLimit) errors_.pop_front();
  emit OnError();
}

void WmpEngine::PhaseChanged(Phase old_phase, Phase new_phase) {
  // A new open clears the failure mark, so a later Stopped can read as kStopped again.
  if (new_phase == Phase::Opening) failed_ = false;
  // Each emit runs the host's handlers, which may destroy this engine. The QPointer then turns
  // null, and the later steps return instead of touching freed members.
  QPointer<WmpEngine> alive(this);
  // Leaving buffering is reported before the new play state, so the host sees Buffering(false) and
  // then PlayStateChange.
  if (old_phase == Phase::Buffering) {
    emit OnBuffering(false);
    if (!alive) return;
  }
  emit OnPlayStateChange(StateOf(new_phase));
  if (!alive) return;
  if (new_phase == Phase::Buffering) {
    emit OnBuffering(true);
  } else if (new_phase == Phase::Playing && !core().Title().isEmpty()) {
    // The host shows its own "playing" text at this change; the now-playing title
    // of a radio stream goes over it again.
    emit OnStatusChange();
  }
}

bool WmpEngine::SetUiMode(const std::string& mode) {
  // Stores the lowercase spelling from this list, so "MINI" is kept as "mini".
  for (const char* known : {"invisible", "none", "mini", "full"}) {
    if (qtext::SameText(mode, known)) {
      ui_mode_ = known;
      return true;
    }
  }
  return false;
}

bool WmpEngine::Play() {
  if (url_.empty()) return false;
  // Resumes only when paused on the same location as URL. Any other case, including a URL changed
  // while paused, opens URL afresh.
  if (core().phase() == Phase::Paused && core().location() == url_)
    core().SetPaused(false);
  else
    core().Open(url_);
  return true;
}

void WmpEngine::StopPlayback() { core().Stop(); }

void WmpEngine::Pause() {
  if (IsAvailable("Pause")) core().SetPaused(true);
}

bool WmpEngine::IsAvailable(const std::string& name) const {
  const Phase p = core().phase();
  if (qtext::SameText(name, "Pause")) return p == Phase::Opening || p == Phase::Buffering || p == Phase::Playing;
  // Play is available in every phase but Playing, provided a URL is set.
  if (qtext::SameText(name, "Play")) return p != Phase::Playing && !url_.empty();
  if (qtext::SameText(name, "Stop")) return p != Phase::Stopped;
  return false;
}

void WmpEngine::SetStretchToFit(bool on) {
  stretch_to_fit_ = on;
  // In mpv, "downscale-big" shrinks a picture larger than the window but never enlarges it, while
  // "no" scales it to the window.
  mpv_set_property_string(core().handle(), "video-unscaled", on ? "no" : "downscale-big");
}

bool WmpEngine::SetFullScreen(bool on) {
  // Without a view, neither entering nor leaving full screen is possible. Leaving needs no phase
  // check.
  if (!view()) return false;
  if (on) {
    const Phase p = core().phase();
    if (p != Phase::Playing && p != Phase::Paused) return false;
  }
  view()->SetFullScreen(on);
  return true;
}

bool WmpEngine::FullScreen() const { return view() && view()->IsFullScreen(); }

QString WmpEngine::Status() const {
  // A stream's title takes precedence over the state word.
  if (!core().Title().isEmpty()) return core().Title();
  switch (playState()) {
    case kStopped: return "Stopped";
    case kPaused: return "Paused";
    case kPlaying: return "Playing";
    case kBuffering: return "Buffering";
    case kWaiting: return "Connecting";
    // Covers kReady and any unlisted state.
    default: return "Ready";
  }
}

}  // namespace qmpv
