// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two engines behind one face for the tests that both must pass: each adapter
// drives its engine in that engine's own terms and records what it reports.
#include <QString>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/engines/real_engine.h"
#include "platform/engines/wmp_engine.h"

namespace adapters {

// Waits for a condition while the GUI thread runs; false after `ms`.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000) { return QTest::qWaitFor(done, ms); }

struct Real {
  static constexpr const char* kName = "RealPlayer";
  // These are the RealPlayer values of each state the engine tests wait for, so tests written once
  // against TypeParam read them through the adapter.
  static constexpr int kStopped = 0, kPlaying = 3, kPaused = 4, kBuffering = 2;
  // From open to playing; a stop returns to stopped.
  static std::vector<int> OpenSequence() { return {1, 2, 3}; }
  // A failed open ends in the same state as kStopped, so a failure and a stop cannot be told apart
  // by state alone.
  static constexpr int kFailedState = 0;

  Real() {
    QString error;
    engine = qmpv::RealEngine::Create(&error);
    EXPECT_TRUE(engine) << error.toStdString();
    // Each report is checked against the state entered before it, starting from 0 when nothing was
    // reported yet, so a skipped or repeated state fails the test.
    QObject::connect(engine.get(), &qmpv::RealEngine::OnStateChange, [this](int old_state, int new_state) {
      EXPECT_EQ(old_state, states.empty() ? 0 : states.back()) << "the state left is the one entered before";
      states.push_back(new_state);
    });
    // Only the last text argument of the error event is kept, and that is what the tests compare.
    QObject::connect(engine.get(), &qmpv::RealEngine::OnErrorMessage,
                     [this](int, unsigned, int, const QString&, const QString&, const QString& text) { errors.push_back(text); });
    QObject::connect(engine.get(), &qmpv::RealEngine::OnShowStatus, [this](const QString& text) { statuses.push_back(text); });
  }
  // The source is set first and DoPlay starts it; the expectation only covers the call being
  // accepted, and the states arrive later through the signal.
  void Open(const std::string& url) {
    engine->SetSource(url);
    EXPECT_TRUE(engine->DoPlay());
  }
  void Stop() { engine->DoStop(); }
  void Pause() { engine->DoPause(); }
  // RealPlayer resumes through its play/pause toggle, where the WMP adapter calls Play again.
  void Resume() { engine->DoPlayPause(); }
  bool CanPause() { return engine->CanPause(); }
  int State() { return engine->GetPlayState(); }
  int Width() { return engine->GetClipWidth(); }
  int Height() { return engine->GetClipHeight(); }
  void SetMute(bool on) { engine->SetMute(on); }
  void SetVolume(int v) { engine->SetVolume(v); }
  // Gives tests the shared base for what both engines have, such as the libmpv core and the video
  // window.
  qmpv::EngineBase& base() { return *engine; }
  // Releasing the engine here, while the test still runs, lets a test check what the engine leaves
  // behind when destroyed.
  void Destroy() { engine.reset(); }

  std::unique_ptr<qmpv::RealEngine> engine;
  std::vector<int> states;
  std::vector<QString> errors;
  std::vector<QString> statuses;
};

struct Wmp {
  static constexpr const char* kName = "Windows Media Player";
  // WMP numbers its states differently from RealPlayer: here stopped is 1 and paused is 2.
  static constexpr int kStopped = 1, kPlaying = 3, kPaused = 2, kBuffering = 6;
  static std::vector<int> OpenSequence() { return {7, 6, 3}; }
  // This is also the state a fresh engine reports before any open, which the constructor checks,
  // so a failed open returns the engine to that same state.
  static constexpr int kFailedState = 10;

  Wmp() {
    QString error;
    engine = qmpv::WmpEngine::Create(&error);
    EXPECT_TRUE(engine) << error.toStdString();
    EXPECT_EQ(engine->playState(), 10) << "ready before anything was opened";
    // WMP reports only the new state, so the handler records it and checks that playState()
    // already agrees when the signal arrives.
    QObject::connect(engine.get(), &qmpv::WmpEngine::OnPlayStateChange, [this](int s) {
      states.push_back(s);
      EXPECT_EQ(engine->playState(), s);
    });
    QObject::connect(engine.get(), &qmpv::WmpEngine::OnBuffering, [this](bool start) {
      // buffering starts false, so the first event must be a start, and every event after it must
      // flip the previous one.
      EXPECT_NE(start, buffering) << "buffering starts and ends in turn";
      buffering = start;
      buffering_events.push_back(start);
    });
    // The error signal carries nothing, so the text is read from the newest entry of the engine's
    // error list, which must not be empty.
    QObject::connect(engine.get(), &qmpv::WmpEngine::OnError, [this] {
      ASSERT_FALSE(engine->Errors().empty());
      errors.push_back(engine->Errors().back().description);
    });
    QObject::connect(engine.get(), &qmpv::WmpEngine::OnStatusChange, [this] { statuses.push_back(engine->Status()); });
  }
  void Open(const std::string& url) {
    engine->SetURL(url);
    EXPECT_TRUE(engine->Play());
  }
  void Stop() { engine->StopPlayback(); }
  void Pause() { engine->Pause(); }
  void Resume() { engine->Play(); }
  // WMP has no CanPause call; it reports whether the "Pause" action is available.
  bool CanPause() { return engine->IsAvailable("Pause"); }
  int State() { return engine->playState(); }
  int Width() { return engine->ImageSourceWidth(); }
  int Height() { return engine->ImageSourceHeight(); }
  void SetMute(bool on) { engine->SetMute(on); }
  void SetVolume(int v) { engine->SetVolume(v); }
  qmpv::EngineBase& base() { return *engine; }
  void Destroy() { engine.reset(); }

  std::unique_ptr<qmpv::WmpEngine> engine;
  std::vector<int> states;
  std::vector<bool> buffering_events;
  bool buffering = false;
  std::vector<QString> errors;
  std::vector<QString> statuses;
};

}  // namespace adapters
