// SPDX-License-Identifier: GPL-3.0-or-later
// Playback without a form: its commands, the engines' events and its timers, over
// scripted engines, and what it tells its view, in order.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ui.h"
#include "player/playback.h"
#include "tests/player/scripted_engines.h"

namespace {

using qplayer::Playback;
using Errors = std::vector<std::pair<int, std::string>>;
using Log = std::vector<std::string>;

// Maps an engine to the word the log uses: kReal gives "real" and kMedia gives "media". Any other
// value, kNoEngine among them, gives "none".
std::string Name(qplayer::PlaybackView::Engine e) {
  return e == Playback::kReal ? "real" : e == Playback::kMedia ? "media" : "none";
}

// Records what the playback shows. Its texts are their keys, so a step's text names
// the message it came from.
class View : public qplayer::PlaybackView {
 public:
  std::string Text(const std::string& key) const override {
    return key == "strNotAllowed" ? "not allowed: %s" : key;
  }
  void ShowStatus(const std::string& text) override { log.push_back("status " + text); }
  void ShowTitle(const std::string& title) override { log.push_back("title " + title); }
  void ShowBrand() override { log.push_back("brand"); }
  // Lists only the enabled commands, always in the order play, pause, stop. So "commands pause
  // stop" means play is off, and all three off logs just "commands".
  void ShowCommands(bool play, bool pause, bool stop) override {
    log.push_back(std::string("commands") + (play ? " play" : "") + (pause ? " pause" : "") + (stop ? " stop" : ""));
  }
  void DisablePause() override { log.push_back("pause off"); }
  void ShowOpening(bool opening) override { log.push_back(opening ? "opening on" : "opening off"); }
  void ShowLogoPage() override { log.push_back("logo"); }
  // The entry is logged before the throw, so a test still sees that the step was reached. With
  // failShowing set, the throw comes from inside the engine's event.
  void ShowPlaying(Engine engine) override {
    log.push_back("playing " + Name(engine));
    if (failShowing) throw std::runtime_error("The engine's window no longer exists.");
  }
  void ShowMute(bool muted) override { log.push_back(muted ? "mute on" : "mute off"); }
  void ShowVolume(int volume) override { log.push_back("volume " + std::to_string(volume)); }
  // Throws only for the engine named in failPlacing. Its "made" entry is logged first. The default
  // kNoEngine matches no made engine, so every window is placed.
  void EngineMade(Engine engine) override {
    log.push_back("made " + Name(engine));
    if (engine == failPlacing) throw std::runtime_error("The engine's window no longer exists.");
  }
  // The errors keep the id and the text for checks on wording. The log keeps only the id, so a log
  // check shows where the report falls among the other steps.
  void ReportError(qplayer::PlayError id, const std::string& text) override {
    errors.emplace_back(int(id), text);
    log.push_back("error " + std::to_string(int(id)));
  }

  Log log;
  Errors errors;
  // The engine whose window EngineMade refuses, as a view that cannot place it.
  Engine failPlacing = kNoEngine;
  // Makes ShowPlaying throw after logging.
  bool failShowing = false;
};

// Makes scripted engines, or fails as a missing engine does.
class Engines : public qplayer::EngineFactory {
 public:
  // kMissing throws, as an engine that is not installed. kNothingMade returns no engine at all,
  // which the playback reports with the same error as a missing one.
  enum Presence { kInstalled, kMissing, kNothingMade };

  // The engine's mute is set before the playback sees it, so a test can choose what a new engine
  // reports. Each engine made is kept and counted.
  std::unique_ptr<qplayer::RealPlayer> CreateRealPlayer(QWidget* area, qplayer::RealPlayerEvents* events) override {
    if (realPresence == kMissing) throw std::runtime_error("The RealPlayer engine is not installed.");
    if (realPresence == kNothingMade) return nullptr;
    auto made = std::make_unique<scripted::Real>(area, events);
    made->mute = realMuted;
    real = made.get();
    ++realMade;
    return made;
  }
  std::unique_ptr<qplayer::MediaPlayer> CreateMediaPlayer(QWidget* area, qplayer::MediaPlayerEvents* events) override {
    if (mediaPresence == kMissing) throw std::runtime_error("The Windows Media Player engine is not installed.");
    if (mediaPresence == kNothingMade) return nullptr;
    auto made = std::make_unique<scripted::Media>(area, events);
    made->mute = mediaMuted;
    media = made.get();
    ++mediaMade;
    return made;
  }

  Presence realPresence = kInstalled, mediaPresence = kInstalled;
  bool realMuted = false, mediaMuted = false;
  // The engines made last; valid while the playback holds them.
  scripted::Real* real = nullptr;
  scripted::Media* media = nullptr;
  // Counts over the rig's whole life. After UnInit and a new play, 2 shows the engines were made
  // again.
  int realMade = 0, mediaMade = 0;
};

// A playback over its own engines and view, without any area for their windows.
struct Rig {
  // The raw pointer is taken before the factory moves into the playback, which owns it from then
  // on. No area is given, so the engine windows have no parent widget.
  Rig() {
    auto factory = std::make_unique<Engines>();
    engines = factory.get();
    playback = std::make_unique<Playback>(std::move(factory), nullptr, view);
  }
  // Timers are found by object name among the playback's children. This lets a test shorten
  // tmrTimeOut or tmrBuffering before they fire.
  QTimer* Timer(const char* name) const { return playback->findChild<QTimer*>(name); }
  // Starts a play and forgets what it took to get there.
  void Start(const std::string& location) {
    playback->StartPlay(location);
    view.log.clear();
    // Either engine may not have been made, as when it is missing, hence the null checks.
    if (engines->real) engines->real->calls.clear();
    if (engines->media) engines->media->calls.clear();
  }

  // Members are destroyed in reverse order of declaration. So the playback, which is given the
  // view, goes before the view it reports to.
  View view;
  Engines* engines;
  std::unique_ptr<Playback> playback;
};

// The four steps every stop tells the view, in this order. The tables and the time-out test reuse
// them.
const Log kStopSteps = {"commands play", "status strStop", "opening off", "logo"};

class PlaybackLogic : public ::testing::Test {
 protected:
  // Each test runs with the scripted UI service in place. TearDown ends the scope, then fails the
  // test for any error message still held, so a test that expects one must clear it.
  void SetUp() override { uiScope = std::make_unique<qui::ScopedService>(&ui); }
  void TearDown() override {
    uiScope.reset();
    for (const auto& m : ui.messages) ADD_FAILURE() << "error report: " << m.text;
  }

  qui::ScriptedService ui;
  std::unique_ptr<qui::ScopedService> uiScope;
};

TEST_F(PlaybackLogic, TheFirstPlayMakesBothEnginesStopsThenOpensWithTheUsersSound) {
  Rig r;
  r.playback->SetVolume(30);
  r.view.log.clear();
  // On the first play the media engine is made before RealPlayer, each reporting its mute. A stop
  // comes first, then opening with the logo, mute and volume 30, and finally pause and stop are
  // enabled.
  r.playback->StartPlay("http://host/a.asf");
  EXPECT_EQ(r.view.log, (Log{"made media", "mute off", "made real", "mute off", "commands play", "status strStop",
                             "opening off", "logo", "status strOpening", "opening on", "logo", "mute off",
                             "volume 30", "commands pause stop"}));
  EXPECT_EQ(r.engines->media->url, "http://host/a.asf");
  EXPECT_EQ(r.engines->media->volume, 30);
  EXPECT_EQ(r.engines->real->volume, 30) << "the volume goes to every engine";
  EXPECT_EQ(r.playback->PlayStateValue(), Playback::kStarted);
  EXPECT_EQ(r.playback->Active(), Playback::kMedia);
  EXPECT_TRUE(r.Timer("tmrTimeOut")->isActive());
  // The time-out waits 120000 ms, two minutes, for the engine's first answer.
  EXPECT_EQ(r.Timer("tmrTimeOut")->interval(), 120000);
  EXPECT_TRUE(r.view.errors.empty());
}

// Each case starts a fresh rig at its location, so the engine that location picks is active. It
// then runs one step and compares the view, the play state, the time-out and the active engine's
// calls.
TEST_F(PlaybackLogic, FromOpeningEachStepTellsTheView) {
  const struct {
    const char* name;
    const char* location;
    std::function<void(Rig&)> step;
    Log told;
    int state;
    bool timeOut;  // still waiting for the engine's first answer
    Log heard;     // by the active engine
  } cases[] = {
      {"RealPlayer plays", "rtsp://host/live", [](Rig& r) { r.engines->real->State(qplayer::kRealPlaying); },
       {"status strPlaying", "playing real"}, Playback::kStarted, false, {}},
      {"Windows Media Player plays", "http://host/a.asf",
       [](Rig& r) { r.engines->media->State(qplayer::kMediaPlaying); }, {"status strPlaying", "playing media"},
       Playback::kStarted, false, {}},
      {"an engine that cannot pause plays", "http://host/a.asf",
       [](Rig& r) {
         // canPause is cleared before the playing state arrives, so the first thing the view is
         // told is "pause off".
         r.engines->media->canPause = false;
         r.engines->media->State(qplayer::kMediaPlaying);
       },
       {"pause off", "status strPlaying", "playing media"}, Playback::kStarted, false, {}},
      {"RealPlayer stops", "rtsp://host/live", [](Rig& r) { r.engines->real->State(qplayer::kRealStopped); },
       kStopSteps, Playback::kStopped, false, {"DoStop"}},
      {"Windows Media Player is ready", "http://host/a.asf",
       [](Rig& r) { r.engines->media->State(qplayer::kMediaReady); }, kStopSteps, Playback::kStopped, false, {"stop"}},
      {"RealPlayer pauses", "rtsp://host/live", [](Rig& r) { r.engines->real->State(qplayer::kRealPaused); },
       {"status strPaused", "commands play stop", "opening off"}, Playback::kPaused, false, {"DoPause"}},
      {"Windows Media Player pauses", "http://host/a.asf",
       [](Rig& r) { r.engines->media->State(qplayer::kMediaPaused); },
       {"status strPaused", "commands play stop", "opening off", "status strPaused"}, Playback::kPaused, false,
       {"pause"}},
      {"the user pauses before any answer", "rtsp://host/live", [](Rig& r) { r.playback->Pause(); },
       {"status strPaused", "commands play stop", "opening off"}, Playback::kPaused, true, {"DoPause"}},
      {"a pause the engine cannot make", "rtsp://host/live",
       [](Rig& r) {
         // With canPause false the pause does nothing: the view hears nothing, the state stays
         // started and the time-out keeps waiting.
         r.engines->real->canPause = false;
         r.playback->Pause();
       },
       {}, Playback::kStarted, true, {}},
      {"the user stops", "http://host/a.asf", [](Rig& r) { r.playback->Stop(); }, kStopSteps, Playback::kStopped,
       false, {"stop"}},
      {"play after a pause resumes", "rtsp://host/live",
       [](Rig& r) {
         // The log is cleared after the pause, so only the resume is compared. An empty location
         // then resumes rather than reopening, with the default volume 50.
         r.playback->Pause();
         r.view.log.clear();
         r.playback->StartPlay("");
       },
       {"status strOpening", "opening on", "logo", "mute off", "volume 50", "commands pause stop"},
       Playback::kStarted, true, {"DoPause", "DoPlayPause", "SetMute(false)", "SetVolume(50)"}},
  };
  for (const auto& c : cases) {
    Rig r;
    r.Start(c.location);
    c.step(r);
    EXPECT_EQ(r.view.log, c.told) << c.name;
    EXPECT_EQ(r.playback->PlayStateValue(), c.state) << c.name;
    EXPECT_EQ(r.Timer("tmrTimeOut")->isActive(), c.timeOut) << c.name;
    // Active() picks which scripted engine's calls to compare; both derive from scripted::Engine.
    const scripted::Engine* active = r.playback->Active() == Playback::kReal
                                         ? static_cast<scripted::Engine*>(r.engines->real)
                                         : static_cast<scripted::Engine*>(r.engines->media);
    EXPECT_EQ(active->calls, c.heard) << c.name;
    EXPECT_TRUE(r.view.errors.empty()) << c.name;
  }
}

TEST_F(PlaybackLogic, ErrorsOfAPlayThatCannotStart) {
  // As the view's texts are their keys, each missing-engine error is its two message keys joined
  // by a blank line.
  const std::string noReal = "strNoReal1\n\nstrNoReal2", noMedia = "strNoMedia1\n\nstrNoReal2";
  const struct {
    const char* name;
    std::function<void(Rig&)> setUp;
    const char* location;
    Errors errors;
    int active;  // the engine that plays, kNoEngine when none does
    // Engines really made, over both kinds. A window the view could not place still counts, which
    // is why that case expects 2.
    int enginesMade;
  } cases[] = {
      {"nothing to play", [](Rig&) {}, "", {{3, "strOpenFailed"}}, Playback::kNoEngine, 0},
      {"a location that may not play", [](Rig&) {}, "edl://%10%/etc/passwd", {{3, "not allowed: edl"}},
       Playback::kNoEngine, 0},
      {"Windows Media Player missing", [](Rig& r) { r.engines->mediaPresence = Engines::kMissing; },
       "http://host/a.asf", {{1, noMedia}}, Playback::kReal, 1},
      {"RealPlayer missing", [](Rig& r) { r.engines->realPresence = Engines::kMissing; }, "rtsp://host/live",
       {{0, noReal}}, Playback::kMedia, 1},
      {"an engine module that makes nothing", [](Rig& r) { r.engines->realPresence = Engines::kNothingMade; },
       "rtsp://host/live", {{0, noReal}}, Playback::kMedia, 1},
      {"a RealPlayer window the view cannot place", [](Rig& r) { r.view.failPlacing = Playback::kReal; },
       "rtsp://host/live", {{0, noReal}}, Playback::kMedia, 2},
      {"no engine at all",
       [](Rig& r) { r.engines->realPresence = r.engines->mediaPresence = Engines::kMissing; }, "http://host/a.asf",
       {{1, noMedia}, {0, noReal}, {2, ""}}, Playback::kNoEngine, 0},
  };
  // A play goes on whenever one engine is active. Then it is started and waits for an answer;
  // otherwise it is stopped with no time-out.
  for (const auto& c : cases) {
    Rig r;
    c.setUp(r);
    r.playback->StartPlay(c.location);
    EXPECT_EQ(r.view.errors, c.errors) << c.name;
    EXPECT_EQ(r.playback->Active(), c.active) << c.name;
    EXPECT_EQ(r.engines->realMade + r.engines->mediaMade, c.enginesMade) << c.name;
    const bool plays = c.active != Playback::kNoEngine;
    EXPECT_EQ(r.playback->PlayStateValue(), plays ? Playback::kStarted : Playback::kStopped) << c.name;
    EXPECT_EQ(r.Timer("tmrTimeOut")->isActive(), plays) << c.name;
  }
}

TEST_F(PlaybackLogic, WithoutAnEngineTheBrandComesBackBeforeTheErrorAndTheStop) {
  Rig r;
  r.engines->realPresence = r.engines->mediaPresence = Engines::kMissing;
  r.playback->StartPlay("http://host/a.asf");
  // Only the last six steps are compared; the steps before them are the missing-engine reports and
  // the opening.
  const Log tail(r.view.log.end() - 6, r.view.log.end());
  EXPECT_EQ(tail, (Log{"brand", "error 2", "commands play", "status strStop", "opening off", "logo"}));
}

TEST_F(PlaybackLogic, ARefusedLocationIsKeptSoPlayRefusesItAgain) {
  Rig r;
  r.Start("http://host/a.asf");
  // A refused location first stops what played, then reports error 3, and still becomes the
  // source.
  r.playback->StartPlay("/dev/zero");
  EXPECT_EQ(r.view.log, (Log{"commands play", "status strStop", "opening off", "logo", "error 3"}));
  EXPECT_EQ(r.playback->Source(), "/dev/zero");
  r.view.errors.clear();
  // An empty location replays the kept source, /dev/zero, which is refused again as a file.
  r.playback->StartPlay("");
  EXPECT_EQ(r.view.errors, (Errors{{3, "not allowed: file"}}));
  EXPECT_EQ(r.engines->media->calls, (Log{"stop", "stop"})) << "each refusal only stops the engine";
}

TEST_F(PlaybackLogic, NoAnswerBeforeTheTimeOutIsReportedThenStops) {
  Rig r;
  // Shortened before Start, so the play begins with a 10 ms wait.
  r.Timer("tmrTimeOut")->setInterval(10);
  r.Start("rtsp://host/silent");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !r.view.errors.empty(); }, 5000));
  EXPECT_EQ(r.view.errors, (Errors{{4, "strTimeOut1\n\nstrTimeOut2"}}));
  Log expected{"error 4"};
  expected.insert(expected.end(), kStopSteps.begin(), kStopSteps.end());
  EXPECT_EQ(r.view.log, expected);
  EXPECT_TRUE(r.engines->real->Called("DoStop"));
  // The timer is off once it has fired, so the error is reported a single time.
  EXPECT_FALSE(r.Timer("tmrTimeOut")->isActive()) << "reported once";
  EXPECT_EQ(r.playback->PlayStateValue(), Playback::kStopped);
}

TEST_F(PlaybackLogic, BufferingTicksStopByThemselvesOnceTheEngineIsGone) {
  Rig r;
  r.Start("http://host/a.asf");
  QTimer* ticks = r.Timer("tmrBuffering");
  // A 1 ms tick posts strBuffering with the engine's progress, e.g. "strBuffering 30 % ..." for
  // progress 30.
  ticks->setInterval(1);
  r.engines->media->progress = 30;
  r.engines->media->Buffering(true);
  const auto ticked = [&] { return !r.view.log.empty() && r.view.log.back() == "status strBuffering 30 % ..."; };
  ASSERT_TRUE(QTest::qWaitFor(ticked, 5000));
  r.playback->UnInit();
  // The log is cleared after UnInit, so any later tick that still posted a status would show up.
  r.view.log.clear();
  // The timer stops on its own once there is no engine left to ask.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ticks->isActive(); }, 5000));
  EXPECT_TRUE(r.view.log.empty());
}

// ShowPlaying throws inside the playing event. The failure reaches the UI service's error report
// once, and a later buffering event is still handled.
TEST_F(PlaybackLogic, AFailureInsideAnEngineEventGoesToTheErrorReportAndPlaybackGoesOn) {
  Rig r;
  r.Start("http://host/a.asf");
  r.view.failShowing = true;
  r.engines->media->State(qplayer::kMediaPlaying);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "The engine's window no longer exists.");
  // Cleared so TearDown does not count the expected report as a failure.
  ui.messages.clear();
  r.view.failShowing = false;
  r.engines->media->State(qplayer::kMediaBuffering);
  EXPECT_EQ(r.view.log.back(), "status strBuffering");
  EXPECT_EQ(r.playback->PlayStateValue(), Playback::kStarted);
}

TEST_F(PlaybackLogic, NewEnginesKeepTheUsersVolumeAndTellTheirOwnMute) {
  for (bool engineMuted : {false, true}) {
    Rig r;
    r.Start("http://host/a.asf");
    r.playback->SetVolume(20);
    // Mute(!engineMuted) leaves the playback holding the opposite of what the new engines will
    // report. The check on Muted then shows that the new engines' own mute wins, while the volume
    // 20 is kept.
    r.playback->Mute(!engineMuted);
    r.playback->UnInit();
    r.engines->realMuted = r.engines->mediaMuted = engineMuted;
    // An empty location replays the last source on the engines just made.
    r.playback->StartPlay("");
    EXPECT_EQ(r.engines->mediaMade, 2);
    EXPECT_EQ(r.engines->media->volume, 20) << engineMuted;
    EXPECT_EQ(r.engines->real->volume, 20) << engineMuted;
    EXPECT_EQ(r.playback->Muted(), engineMuted);
    EXPECT_TRUE(r.engines->media->Called(engineMuted ? "mute=true" : "mute=false")) << engineMuted;
    EXPECT_EQ(r.engines->media->url, "http://host/a.asf");
  }
}

// Each case fixes the media engine's play state after starting. Media full screen goes through
// only while it plays, and RealPlayer ignores stretching.
TEST_F(PlaybackLogic, SizeRequestsReachTheActiveEngineOnly) {
  const struct {
    const char* name;
    const char* location;
    int mediaState;
    std::function<void(Playback&)> request;
    const char* heard;  // by the active engine; "" for nothing at all
  } cases[] = {
      {"RealPlayer full screen", "rtsp://host/live", qplayer::kMediaReady, [](Playback& p) { p.FullScreen(); },
       "SetFullScreen"},
      {"Windows Media Player full screen while playing", "http://host/a.asf", qplayer::kMediaPlaying,
       [](Playback& p) { p.FullScreen(); }, "fullScreen=true"},
      {"Windows Media Player full screen while buffering", "http://host/a.asf", qplayer::kMediaBuffering,
       [](Playback& p) { p.FullScreen(); }, ""},
      {"Windows Media Player stretches", "http://host/a.asf", qplayer::kMediaPlaying,
       [](Playback& p) { p.SetStretchToFit(true); }, "stretchToFit=true"},
      {"RealPlayer keeps its aspect itself", "rtsp://host/live", qplayer::kMediaPlaying,
       [](Playback& p) { p.SetStretchToFit(true); }, ""},
  };
  for (const auto& c : cases) {
    Rig r;
    r.Start(c.location);
    // Only the media engine's play state matters; the RealPlayer cases ignore it.
    r.engines->media->playState = c.mediaState;
    r.engines->real->calls.clear();
    r.engines->media->calls.clear();
    c.request(*r.playback);
    Log heard;
    // The calls of both engines are gathered, so a request that reached the idle engine would show
    // too.
    for (const scripted::Engine* e : {static_cast<scripted::Engine*>(r.engines->real),
                                      static_cast<scripted::Engine*>(r.engines->media)})
      heard.insert(heard.end(), e->calls.begin(), e->calls.end());
    // An empty heard means no call at all.
    EXPECT_EQ(heard, *c.heard ? Log{c.heard} : Log{}) << c.name;
  }

  Rig r;
  r.Start("rtsp://host/live");
  r.engines->real->clipWidth = 176;
  r.engines->real->clipHeight = 144;
  r.engines->media->clipWidth = 320;
  r.engines->media->clipHeight = 240;
  // ClipSize comes from the active engine: RealPlayer's 176x144 for rtsp, then the media engine's
  // 320x240 for an .asf location.
  EXPECT_EQ(r.playback->ClipSize(), QSize(176, 144));
  r.Start("http://host/a.asf");
  EXPECT_EQ(r.playback->ClipSize(), QSize(320, 240));
  // Once the engines are gone the choice is remembered, but nothing is active.
  r.playback->UnInit();
  EXPECT_EQ(r.playback->ActiveEngine(), Playback::kMedia);
  EXPECT_EQ(r.playback->Active(), Playback::kNoEngine);
  EXPECT_EQ(r.playback->Window(Playback::kMedia), nullptr);
  // With no engines there is no clip size, only an empty QSize.
  EXPECT_EQ(r.playback->ClipSize(), QSize());
}

}  // namespace
