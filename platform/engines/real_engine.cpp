// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/real_engine.h"

#include <mpv/client.h>

namespace qmpv {

// Maps the player's phase onto the RealPlayer state numbers one to one; Opening is reported as
// contacting.
int RealEngine::StateOf(Phase phase) {
  switch (phase) {
    case Phase::Stopped: return kStopped;
    case Phase::Opening: return kContacting;
    case Phase::Buffering: return kBuffering;
    case Phase::Playing: return kPlaying;
    case Phase::Paused: return kPaused;
  }
  // Reached only for a value outside the five phases, which then reads as stopped.
  return kStopped;
}

std::unique_ptr<RealEngine> RealEngine::Create(QString* error) {
  auto core = Core::Create(error);
  if (!core) return nullptr;
  return std::unique_ptr<RealEngine>(new RealEngine(std::move(core)));
}

// Pushes the two display options' initial false values into mpv, so the player's output agrees
// with what the getters report from the start.
RealEngine::RealEngine(std::unique_ptr<Core> core) : EngineBase(std::move(core)) {
  SetMaintainAspect(maintain_aspect_);
  SetCenter(center_);
  connect(&this->core(), &Core::PhaseChanged, this, &RealEngine::PhaseChanged);
  connect(&this->core(), &Core::TitleChanged, this, [this](const QString& title) {
    // Empty titles are dropped, so a clip without a title sends no status line.
    if (!title.isEmpty()) emit OnShowStatus(title);
  });
  connect(&this->core(), &Core::Failed, this, [this](const QString& text) {
    const qfailure::Failure& failure = this->core().failure();
    // The code comes from the reason the core recorded; the user code is always 0 and the
    // more-info link always empty.
    emit OnErrorMessage(kSeverityError, unsigned(qfailure::CodeOf(failure.reason)), 0,
                        QString::fromStdString(failure.detail), QString(), text);
  });
  connect(&this->core(), &Core::Noticed, this, [this](qfailure::Notice notice, int attempt, int attempts) {
    emit OnNotice(int(notice), attempt, attempts);
  });
}

void RealEngine::PhaseChanged(Phase old_phase, Phase new_phase) {
  const int old_state = StateOf(old_phase);
  const int new_state = StateOf(new_phase);
  // Only a change of reported state is raised; since the mapping is one to one, this skips a
  // repeated phase.
  if (old_state == new_state) return;
  // A host may destroy the engine from its OnStateChange handler; the guard keeps the title
  // re-emit from touching a deleted object.
  QPointer<RealEngine> alive(this);
  emit OnStateChange(old_state, new_state);
  // The host shows its own "playing" text at this change; the now-playing title of
  // a radio stream goes over it again.
  if (alive && new_state == kPlaying && !core().Title().isEmpty()) emit OnShowStatus(core().Title());
}

bool RealEngine::DoPlay() {
  if (source_.empty()) return false;
  // Resumes only a paused clip at the same location; otherwise, even while the same clip plays, it
  // is opened again from its start.
  if (core().phase() == Phase::Paused && core().location() == source_)
    core().SetPaused(false);
  else
    core().Open(source_);
  return true;
}

bool RealEngine::DoPlayPause() {
  switch (core().phase()) {
    case Phase::Paused: core().SetPaused(false); return true;
    case Phase::Stopped: return DoPlay();
    default: core().SetPaused(true); return true;
  }
}

void RealEngine::DoStop() { core().Stop(); }

void RealEngine::DoPause() {
  if (CanPause()) core().SetPaused(true);
}

bool RealEngine::CanPause() const {
  const Phase p = core().phase();
  // Opening counts, so a clip still being contacted can be paused.
  return p == Phase::Opening || p == Phase::Buffering || p == Phase::Playing;
}

void RealEngine::SetFullScreen() {
  if (view()) view()->SetFullScreen(true);
}

bool RealEngine::GetFullScreen() const { return view() && view()->IsFullScreen(); }

void RealEngine::SetMaintainAspect(bool on) {
  maintain_aspect_ = on;
  mpv_set_property_string(core().handle(), "keepaspect", on ? "yes" : "no");
}

void RealEngine::SetCenter(bool on) {
  center_ = on;
  // In mpv, alignment 0 centres the picture on both axes and -1 puts it at the left and top edges.
  const char* align = on ? "0" : "-1";
  mpv_set_property_string(core().handle(), "video-align-x", align);
  mpv_set_property_string(core().handle(), "video-align-y", align);
}

}  // namespace qmpv
