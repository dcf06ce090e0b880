// SPDX-License-Identifier: GPL-3.0-or-later
// Both engines play for real through libmpv, without sound and without a display.
#include <gtest/gtest.h>
#include <mpv/client.h>

#include <QTest>
#include <QWidget>
#include <filesystem>

#include "tests/platform/engines/engine_adapters.h"
#include "tests/platform/engines/media_fixture.h"

namespace {

using adapters::WaitFor;

// An FFmpeg test pattern generated inside the player, so these tests need no file and no server;
// 320x240 is the size the tests expect back.
constexpr const char* kTestSource = "av://lavfi:testsrc2=size=320x240:rate=25";

template <typename E>
class EngineTest : public testing::Test {
 protected:
  // Each test gets a freshly constructed adapter, so recorded states, errors and statuses start
  // empty.
  E e;
  // Polls State() while Qt keeps processing events, which is what lets the engine's signals
  // arrive; gives false once `ms` pass.
  bool ReachesState(int state, int ms = 10000) {
    return WaitFor([&] { return e.State() == state; }, ms);
  }
};

using Engines = testing::Types<adapters::Real, adapters::Wmp>;
// Every typed test below runs once with each adapter, and TypeParam supplies that engine's own
// state numbers.
TYPED_TEST_SUITE(EngineTest, Engines);

TYPED_TEST(EngineTest, TestSourceReachesPlayingAtItsSizeAndStops) {
  auto& e = this->e;
  e.Open(kTestSource);
  ASSERT_TRUE(this->ReachesState(TypeParam::kPlaying)) << "state " << e.State();
  // An exact match, so a state reported twice or an extra state on the way to playing fails the
  // test.
  EXPECT_EQ(e.states, TypeParam::OpenSequence());
  EXPECT_EQ(e.Width(), 320);
  EXPECT_EQ(e.Height(), 240);
  EXPECT_TRUE(e.CanPause());

  e.Stop();
  ASSERT_TRUE(this->ReachesState(TypeParam::kStopped));
  std::vector<int> expected = TypeParam::OpenSequence();
  expected.push_back(TypeParam::kStopped);
  EXPECT_EQ(e.states, expected);
  // Once stopped there is nothing to pause, so CanPause must turn false again.
  EXPECT_FALSE(e.CanPause());
  EXPECT_TRUE(e.errors.empty());
}

TYPED_TEST(EngineTest, PausesAndResumes) {
  auto& e = this->e;
  e.Open(kTestSource);
  ASSERT_TRUE(this->ReachesState(TypeParam::kPlaying));
  e.Pause();
  ASSERT_TRUE(this->ReachesState(TypeParam::kPaused));
  // When already paused, pausing is no longer offered.
  EXPECT_FALSE(e.CanPause());
  int paused = 0;
  // Reads libmpv's own pause flag through the core handle, so the check does not rely on the
  // engine's state alone.
  mpv_get_property(e.base().core().handle(), "pause", MPV_FORMAT_FLAG, &paused);
  EXPECT_TRUE(paused);

  e.Resume();
  ASSERT_TRUE(this->ReachesState(TypeParam::kPlaying));
  EXPECT_EQ(e.states.back(), TypeParam::kPlaying);
  // The state just before the final playing must be paused, so resuming passes through no other
  // state.
  EXPECT_EQ(e.states[e.states.size() - 2], TypeParam::kPaused);
}

TYPED_TEST(EngineTest, ReplayingFromPlayingNeverReportsStopped) {
  auto& e = this->e;
  e.Open(kTestSource);
  ASSERT_TRUE(this->ReachesState(TypeParam::kPlaying));
  // Only the states reported after this point, from the stop onward, are checked below.
  const size_t before = e.states.size();
  // As a host does: stop, then open again at once.
  e.Stop();
  e.Open("av://lavfi:testsrc2=size=160x120:rate=25");
  // The width of 160 shows that the new source plays; a playing state alone could still be the old
  // 320x240 stream.
  ASSERT_TRUE(WaitFor([&] { return e.State() == TypeParam::kPlaying && e.Width() == 160; }));
  for (size_t i = before; i < e.states.size(); ++i) EXPECT_NE(e.states[i], TypeParam::kStopped) << "a stop report here would make the host stop the new stream";
}

TYPED_TEST(EngineTest, MuteAndVolumeReachThePlayer) {
  auto& e = this->e;
  mpv_handle* h = e.base().core().handle();
  struct Case {
    int put;
    double expect;
  };
  // Volumes above 100 are clamped to 100 and negative ones to 0, so 150 reads back as 100 and -5
  // as 0.
  for (const Case& c : {Case{30, 30}, Case{100, 100}, Case{150, 100}, Case{-5, 0}}) {
    e.SetVolume(c.put);
    double volume = -1;
    mpv_get_property(h, "volume", MPV_FORMAT_DOUBLE, &volume);
    EXPECT_EQ(volume, c.expect) << "volume put " << c.put;
  }
  for (bool on : {true, false}) {
    e.SetMute(on);
    int mute = -1;
    mpv_get_property(h, "mute", MPV_FORMAT_FLAG, &mute);
    EXPECT_EQ(bool(mute), on);
  }
}

TYPED_TEST(EngineTest, PlaysAFileOverHttp) {
  media::Server server;
  auto& e = this->e;
  e.Open(server.Url("/clip.ts"));
  ASSERT_TRUE(this->ReachesState(TypeParam::kPlaying)) << "state " << e.State();
  EXPECT_EQ(e.Width(), 320);
  EXPECT_EQ(e.Height(), 240);
  // The clip is 4 s long: its end stops the engine.
  ASSERT_TRUE(this->ReachesState(TypeParam::kStopped, 15000));
  // gtest builds the streamed message only when the expectation fails, so front() runs only when
  // there is at least one error.
  EXPECT_TRUE(e.errors.empty()) << e.errors.front().toStdString();
}

TYPED_TEST(EngineTest, LocationsThatFailGiveAReadableError) {
  media::Server server;
  struct Case {
    std::string url;
    const char* cause;  // the reason, found for this player alone
  };
  // Each case gives a location and the sentence its failure must contain, so one kind of failure
  // maps to one readable reason.
  const std::vector<Case> cases = {
      {server.Url("/missing.ts"), "The server answered 404 Not Found."},
      // The error names the address, not the options that went with it.
      {server.Url("/missing.ts") + "|User-Agent=Quillon&Referer=http://r/", "The server answered 404 Not Found."},
      {"http://127.0.0.1:" + std::to_string(media::RefusedPort()) + "/clip.ts", "The connection was refused."},
      {media::AudioClip() + ".nothing-here", "The file could not be found."},
      {QUILLON_TEST_DATA_DIR "/CMakeLists.txt", "The stream is not in a format Quillon can play."},
  };
  for (const Case& c : cases) {
    // A fresh adapter for each case, shadowing the fixture's one, so each case's error and state
    // lists start empty.
    TypeParam e;
    e.Open(c.url);
    ASSERT_TRUE(WaitFor([&] { return !e.errors.empty() && e.State() == TypeParam::kFailedState; })) << c.url;
    const std::string text = e.errors.back().toStdString();
    // rfind at position 0 tests for a prefix; the expected address is cut at '|', so any options
    // after it must not appear in the message.
    EXPECT_EQ(text.rfind("Cannot play \"" + c.url.substr(0, c.url.find('|')) + "\": ", 0), 0u) << text;
    EXPECT_NE(text.find(c.cause), std::string::npos) << text;
    // Exactly one error per failed open: a second report of the same failure would fail here.
    EXPECT_EQ(e.errors.size(), 1u);
    EXPECT_EQ(e.states.back(), TypeParam::kFailedState);
  }
}

TYPED_TEST(EngineTest, TheAddressPlaysWithoutTheOptionsAfterIt) {
  auto& e = this->e;
  // Everything after '|' is taken as request options, so the engine must open only the part before
  // it.
  e.Open(std::string(kTestSource) + "|User-Agent=Quillon&Referer=http://r/");
  ASSERT_TRUE(this->ReachesState(TypeParam::kPlaying)) << "state " << e.State();
  char* path = mpv_get_property_string(e.base().core().handle(), "path");
  // libmpv's path property shows what was actually opened: the bare source, with no options
  // attached.
  EXPECT_STREQ(path, kTestSource);
  mpv_free(path);
  EXPECT_TRUE(e.errors.empty());
}

TYPED_TEST(EngineTest, LocationsThatMayNotPlayNeverReachTheMediaEngine) {
  const std::string work = QUILLON_TEST_WORK_DIR "/";
  std::filesystem::create_directories(work);
  const std::string marker = work + "library-loaded";
  const std::string written = work + "written-by-a-filter";
  std::filesystem::remove(marker);
  std::filesystem::remove(written);
  ::setenv("QUILLON_MARKER_FILE", marker.c_str(), 1);
  struct Case {
    std::string location;
    const char* scheme;
  } cases[] = {
      {"av://lavfi:sine=d=1,ladspa=file=" MARKER_LIBRARY ":plugin=x", "av"},
      {"av://lavfi:sine=d=1,ametadata=mode=add:key=k:value=v,ametadata=mode=print:file=" + written, "av"},
      {"av://lavfi:amovie=" + media::AudioClip(), "av"},
      {"av://v4l2:/dev/video0", "av"},
      {"edl://" + media::AudioClip(), "edl"},
      {"fd://0", "fd"},
      {"/dev/zero", "file"},
      {"edl://" + media::AudioClip() + "|User-Agent=Quillon", "edl"},
  };
  // Each location is refused with its scheme named, for example "edl" even when options follow
  // '|'.
  for (const Case& c : cases) {
    TypeParam e;
    e.Open(c.location);
    ASSERT_TRUE(WaitFor([&] { return !e.errors.empty(); })) << c.location;
    EXPECT_EQ(e.errors.back().toStdString(), std::string("This location is not allowed: ") + c.scheme);
    EXPECT_EQ(e.errors.size(), 1u);
    EXPECT_EQ(e.State(), TypeParam::kFailedState) << c.location;
    // libmpv was never asked to open it.
    char* path = mpv_get_property_string(e.base().core().handle(), "path");
    // A null path means libmpv never loaded anything for this location; refusal must happen before
    // the player is asked.
    EXPECT_EQ(path, nullptr) << path;
    mpv_free(path);
  }
  // Long enough for a filter chain to have run, had it started.
  QTest::qWait(300);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_FALSE(std::filesystem::exists(written));
  ::unsetenv("QUILLON_MARKER_FILE");
}

TYPED_TEST(EngineTest, ASlowServerDrivesBuffering) {
  media::Server server;
  auto& e = this->e;
  std::vector<int> progress;
  // Collects every buffering progress value the core reports while the slow stream plays.
  QObject::connect(&e.base().core(), &qmpv::Core::BufferingProgressChanged, [&](int p) { progress.push_back(p); });
  e.Open(server.Url("/slow.ts"));
  ASSERT_TRUE(this->ReachesState(TypeParam::kPlaying, 20000)) << testing::PrintToString(e.states) << testing::PrintToString(e.errors);
  // Playing faster than the data comes, the player runs dry and waits for it.
  ASSERT_TRUE(this->ReachesState(TypeParam::kBuffering, 20000));
  ASSERT_TRUE(WaitFor([&] { return !progress.empty(); }, 20000));
  for (int p : progress) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 100);
  }
  // While buffering, the core's current progress equals the last value reported; once playing
  // again it reads 100.
  EXPECT_EQ(e.base().core().BufferingProgress(), e.State() == TypeParam::kBuffering ? progress.back() : 100);
}

TYPED_TEST(EngineTest, RadioTitlesBecomeStatusTexts) {
  media::Server server;
  // The title is sent as UTF-8 bytes in the stream's metadata block; the status must show the same
  // text.
  server.SetTitle("Caf\xc3\xa9 Quartet - Night Train");
  auto& e = this->e;
  e.Open(server.Url("/radio"));
  ASSERT_TRUE(this->ReachesState(TypeParam::kPlaying, 15000));
  ASSERT_TRUE(WaitFor([&] { return !e.statuses.empty(); }));
  EXPECT_EQ(e.statuses.back(), QString::fromUtf8("Caf\xc3\xa9 Quartet - Night Train"));
  // The radio stream is audio only, so no picture width is reported.
  EXPECT_EQ(e.Width(), 0) << "radio has no picture";

  // Latin-1 titles, as many radio servers send them, arrive as the same text.
  server.SetTitle("Caf\xe9 Quartet - Blue Hour");
  ASSERT_TRUE(WaitFor([&] { return e.statuses.back().endsWith("Blue Hour"); }));
  EXPECT_EQ(e.statuses.back(), QString::fromUtf8("Caf\xc3\xa9 Quartet - Blue Hour"));
}

TYPED_TEST(EngineTest, DestroyedWhilePlayingTakesItsWindowAlong) {
  media::Server server;
  QWidget parent;
  parent.resize(400, 300);
  // A local adapter, not the fixture's, so it can be destroyed while `parent` is still alive.
  TypeParam e;
  e.base().SetParentWidget(&parent);
  ASSERT_EQ(e.base().window()->parentWidget(), &parent);
  e.Open(server.Url("/slow.ts"));
  // The slow stream may already be buffering again by the time the wait checks, so either state
  // counts as started.
  ASSERT_TRUE(WaitFor([&] { return e.State() == TypeParam::kPlaying || e.State() == TypeParam::kBuffering; }, 20000));
  e.Destroy();
  // After destruction the engine's video window must be gone from the parent, so no child widget
  // remains.
  EXPECT_TRUE(parent.findChildren<QWidget*>().isEmpty());
}

// The parent deletes the engine's window while the engine lives; the engine must notice, report no
// window, and still stop normally.
TYPED_TEST(EngineTest, ParentDestroyingTheWindowFirstIsSafe) {
  auto parent = std::make_unique<QWidget>();
  auto& e = this->e;
  e.base().SetParentWidget(parent.get());
  e.Open(kTestSource);
  ASSERT_TRUE(this->ReachesState(TypeParam::kPlaying));
  parent.reset();
  EXPECT_EQ(e.base().window(), nullptr);
  e.Stop();
  ASSERT_TRUE(this->ReachesState(TypeParam::kStopped));
}

}  // namespace
