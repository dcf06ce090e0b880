// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/play_model.h"

namespace qmpv {

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Stopped: return "stopped";
    case Phase::Opening: return "opening";
    case Phase::Buffering: return "buffering";
    case Phase::Playing: return "playing";
    case Phase::Paused: return "paused";
  }
  // Reached only for a value outside the enum.
  return "?";
}

// Media not yet started (entry_ 0) drops to None at once, ending a Retrying wait; started media
// keeps its stage until FileEnded.
void PlayModel::StopRequested() {
  pending_loads_ = 0;
  if (entry_ == 0) stage_ = Stage::None;
}

void PlayModel::Retrying() {
  // Clearing entry_ makes a late FileEnded for the old entry be ignored.
  entry_ = 0;
  stage_ = Stage::Opening;
  waiting_for_cache_ = false;
}

void PlayModel::FileStarted(int64_t entry) {
  // A start without a matching LoadRequested leaves the count at 0, never below.
  if (pending_loads_ > 0) --pending_loads_;
  entry_ = entry;
  stage_ = Stage::Opening;
  waiting_for_cache_ = false;
}

void PlayModel::FileLoaded() {
  if (stage_ == Stage::Opening) stage_ = Stage::Loaded;
}

void PlayModel::PlaybackRestarted() {
  if (stage_ != Stage::None) stage_ = Stage::Restarted;
}

bool PlayModel::FileEnded(int64_t entry) {
  // Example: two loads requested, the first starts (pending 1) and then ends: stage becomes
  // Opening and false is returned.
  if (stage_ == Stage::None || entry != entry_) return false;
  entry_ = 0;
  waiting_for_cache_ = false;
  // A load already sent replaces this media: the player goes on opening, it never
  // stops in between.
  stage_ = pending_loads_ > 0 ? Stage::Opening : Stage::None;
  return pending_loads_ == 0;
}

Phase PlayModel::phase() const {
  switch (stage_) {
    case Stage::None: return Phase::Stopped;
    case Stage::Opening: return paused_ ? Phase::Paused : Phase::Opening;
    case Stage::Loaded: return paused_ ? Phase::Paused : Phase::Buffering;
    case Stage::Restarted:
      if (paused_) return Phase::Paused;
      // Restarted media still counts as buffering while libmpv pauses for its cache.
      return waiting_for_cache_ ? Phase::Buffering : Phase::Playing;
  }
  return Phase::Stopped;
}

}  // namespace qmpv
