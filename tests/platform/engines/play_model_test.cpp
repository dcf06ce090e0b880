// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/play_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using qmpv::Phase;
using qmpv::PlayModel;

// One call on the model and the phase it must be in right after that call; `what` names the step
// in a failure message.
struct Step {
  const char* what;
  std::function<void(PlayModel&)> act;
  Phase expect;
};

// A named sequence of steps, all run in order against one PlayModel.
struct Case {
  const char* name;
  std::vector<Step> steps;
};

// These adapters turn each PlayModel call into a step action. Start, End, Pause and Cache capture
// their argument by value, so the same call can appear in several table rows with different
// numbers.
const auto Load = [](PlayModel& m) { m.LoadRequested(); };
const auto Stop = [](PlayModel& m) { m.StopRequested(); };
const auto Retry = [](PlayModel& m) { m.Retrying(); };
auto Start(int64_t entry) { return [entry](PlayModel& m) { m.FileStarted(entry); }; }
auto End(int64_t entry) { return [entry](PlayModel& m) { m.FileEnded(entry); }; }
const auto Loaded = [](PlayModel& m) { m.FileLoaded(); };
const auto Restart = [](PlayModel& m) { m.PlaybackRestarted(); };
auto Pause(bool on) { return [on](PlayModel& m) { m.SetPaused(on); }; }
auto Cache(bool on) { return [on](PlayModel& m) { m.SetPausedForCache(on); }; }

// From the table: LoadRequested alone keeps Stopped until FileStarted. A load while playing keeps
// Playing, and the end of the replaced entry goes to Opening, not Stopped. A stop while opening
// only lands when the entry ends. Retrying goes to Opening, and a late end of the stalled entry
// does not leave it. After an end, Restart and Loaded change nothing. A stop after Retrying with
// no entry open goes straight to Stopped.
TEST(PlayModel, PhasesFollowWhatThePlayerReports) {
  const std::vector<Case> cases = {
      {"open to playing to end",
       {{"load", Load, Phase::Stopped},
        {"start", Start(1), Phase::Opening},
        {"loaded", Loaded, Phase::Buffering},
        {"restart", Restart, Phase::Playing},
        {"end", End(1), Phase::Stopped}}},
      {"a stall of the cache is buffering",
       {{"load", Load, Phase::Stopped},
        {"start", Start(1), Phase::Opening},
        {"loaded", Loaded, Phase::Buffering},
        {"restart", Restart, Phase::Playing},
        {"stall", Cache(true), Phase::Buffering},
        {"resume", Cache(false), Phase::Playing}}},
      {"pause and resume",
       {{"load", Load, Phase::Stopped},
        {"start", Start(1), Phase::Opening},
        {"loaded", Loaded, Phase::Buffering},
        {"restart", Restart, Phase::Playing},
        {"pause", Pause(true), Phase::Paused},
        {"stall while paused", Cache(true), Phase::Paused},
        {"resume into the stall", Pause(false), Phase::Buffering}}},
      {"a replaced file ends without a stop",
       {{"load", Load, Phase::Stopped},
        {"start", Start(1), Phase::Opening},
        {"loaded", Loaded, Phase::Buffering},
        {"restart", Restart, Phase::Playing},
        {"load again", Load, Phase::Playing},
        {"old ends: opening goes on", End(1), Phase::Opening},
        {"new starts", Start(2), Phase::Opening},
        {"late end of the old", End(1), Phase::Opening}}},
      {"a restart after the end changes nothing",
       {{"load", Load, Phase::Stopped},
        {"start", Start(3), Phase::Opening},
        {"end", End(3), Phase::Stopped},
        {"restart", Restart, Phase::Stopped},
        {"loaded", Loaded, Phase::Stopped}}},
      {"stop while opening",
       {{"load", Load, Phase::Stopped},
        {"start", Start(1), Phase::Opening},
        {"stop", Stop, Phase::Opening},
        {"end", End(1), Phase::Stopped}}},
      {"a reconnect opens again without a stop between",
       {{"load", Load, Phase::Stopped},
        {"start", Start(1), Phase::Opening},
        {"loaded", Loaded, Phase::Buffering},
        {"restart", Restart, Phase::Playing},
        {"stall", Cache(true), Phase::Buffering},
        {"retrying", Retry, Phase::Opening},
        {"late end of the stalled one", End(1), Phase::Opening},
        {"load", Load, Phase::Opening},
        {"start", Start(2), Phase::Opening},
        {"loaded", Loaded, Phase::Buffering},
        {"restart", Restart, Phase::Playing}}},
      {"stop during the wait before a reconnect",
       {{"load", Load, Phase::Stopped},
        {"start", Start(1), Phase::Opening},
        {"end", End(1), Phase::Stopped},
        {"retrying", Retry, Phase::Opening},
        {"stop: nothing is left to end", Stop, Phase::Stopped}}},
  };
  // Each case gets a new PlayModel, so no state carries over between cases.
  for (const Case& c : cases) {
    PlayModel m;
    for (const Step& s : c.steps) {
      s.act(m);
      // Phases are compared by PhaseName so a failure prints names, not enum values, together with
      // the case and the step just taken.
      EXPECT_EQ(qmpv::PhaseName(m.phase()), std::string(qmpv::PhaseName(s.expect))) << c.name << ": after " << s.what;
    }
  }
}

// FileEnded returns true only when the end counts as a stop. It is false while a load is pending,
// false for an entry other than the current one, and true once for the current one, then false.
TEST(PlayModel, OnlyTheEndOfTheCurrentMediaIsReported) {
  PlayModel m;
  m.LoadRequested();
  m.FileStarted(1);
  m.FileLoaded();
  m.LoadRequested();
  EXPECT_FALSE(m.FileEnded(1)) << "the end of media being replaced is no stop";
  m.FileStarted(2);
  EXPECT_FALSE(m.FileEnded(1)) << "an old entry";
  EXPECT_TRUE(m.FileEnded(2));
  EXPECT_FALSE(m.FileEnded(2)) << "reported once";

  // Here the order is load, stop, start: the stop clears the pending load, so the end of entry 3
  // is reported as a stop.
  m.LoadRequested();
  m.StopRequested();
  m.FileStarted(3);
  EXPECT_TRUE(m.FileEnded(3)) << "a stop cancels the pending load";
}

}  // namespace
