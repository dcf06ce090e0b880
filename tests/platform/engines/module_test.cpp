// SPDX-License-Identifier: GPL-3.0-or-later
// The engine modules as a host meets them: registered, created by class id, driven
// by dispid and through their vtables, their events received through a connection
// point.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "platform/core/stream_failure.h"
#include "platform/engines/presence.h"
#include "platform/engines/real_audio.h"
#include "platform/engines/wmp_player.h"
#include "tests/platform/engines/media_fixture.h"
#include "tests/support/test_dir.h"

namespace {

// The modules are reached by class id alone: nothing of the engines' own code is linked.
bool WaitFor(const std::function<bool()>& done, int ms = 10000) { return QTest::qWaitFor(done, ms); }

using qcom::Variant;

// The engine modules as built for the test system folder, loaded by path rather than linked.
const std::string kWmpModule = QUILLON_BUILD_SYSTEM_DIR "/wmp.so";
const std::string kRealModule = QUILLON_BUILD_SYSTEM_DIR "/rmoc3260.so";

// Loads a module only to call its DllRegisterServer, which must give S_OK, then unloads it; after
// that the engines can be created by class id.
void Register(const std::string& module) {
  void* lib = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(lib) << dlerror();
  auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllRegisterServer"));
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg(), S_OK);
  dlclose(lib);
}

// One engine hosted the way the player control hosts it; the events it raised, in order.
class Hosted {
 public:
  Hosted(const CLSID& clsid, const IID& events_iid, QWidget* parent) : host_(clsid, events_iid) {
    // The event sink is bound before Activate, so it is already in place when the control starts
    // running.
    host_.Bind({}, [this](DISPID id, const qcom::DispArgs& args) {
      Event e{id, {}, {}};
      // Text arguments go to `texts`, and booleans and everything else go to `numbers` as LONG, so
      // an argument's index counts only arguments of its own kind.
      for (UINT i = 0; i < args.Count(); ++i) {
        if (args.At(i).vt == VT_BSTR)
          e.texts.push_back(qcom::TextFromBstr(args.Bstr(i)));
        else if (args.At(i).vt == VT_BOOL)
          e.numbers.push_back(args.Bool(i));
        else
          e.numbers.push_back(args.Long(i));
      }
      events.push_back(e);
    });
    widget_ = host_.Activate(parent, QRect(0, 0, 320, 240));
  }
  struct Event {
    DISPID id;
    std::vector<LONG> numbers;
    std::vector<std::string> texts;
  };
  qcom::ControlHost& host() { return host_; }
  QWidget* widget() const { return widget_; }
  std::vector<Event> events;
  // Collects the numeric argument at position `arg` from each event with that id, in the order
  // raised; at() throws if such an event has fewer numbers.
  std::vector<LONG> Numbers(DISPID id, size_t arg) const {
    std::vector<LONG> r;
    for (const Event& e : events)
      if (e.id == id) r.push_back(e.numbers.at(arg));
    return r;
  }
  // Searches from the newest event back and gives nullptr if no event has that id.
  const Event* Last(DISPID id) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->id == id) return &*it;
    return nullptr;
  }

 private:
  qcom::ControlHost host_;
  QWidget* widget_ = nullptr;
};

// A property of an object the player hands out (controls, settings, ...).
Variant Sub(const qcom::ControlHost& host, DISPID object, DISPID id, const std::vector<Variant>& args = {},
            WORD kind = DISPATCH_PROPERTYGET) {
  const Variant part = host.Get(object);
  EXPECT_EQ(part.vt(), VT_DISPATCH);
  Variant result;
  std::string error;
  // The property is read from the player's sub-object, not from the control itself, so settings
  // and controls come back as their own dispatch objects.
  EXPECT_EQ(qcom::Invoke(part.raw().pdispVal, id, kind, args, &result, &error), S_OK) << error;
  return result;
}

class ModuleTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // Both modules are registered again before each test, so each test can create its engines by
    // class id.
    Register(kWmpModule);
    Register(kRealModule);
    parent.resize(400, 300);
  }
  QWidget parent;
};

TEST_F(ModuleTest, WindowsMediaPlayerPlaysStopsAndReportsByItsOwnTerms) {
  Hosted wmp(CLSID_WindowsMediaPlayer, DIID__WMPOCXEvents, &parent);
  ASSERT_EQ(wmp.widget()->parentWidget(), &parent);
  qcom::ControlHost& h = wmp.host();
  // The player control's set-up.
  wmp.widget()->hide();
  h.Put(wmp::kDispUiMode, Variant::Text("none"));
  wmp.widget()->setEnabled(false);
  EXPECT_FALSE(Sub(h, wmp::kDispSettings, wmp::kDispMute).ToBool());
  EXPECT_EQ(h.Get(wmp::kDispUiMode).ToText(), "none");
  EXPECT_EQ(h.Get(wmp::kDispPlayState).ToLong(), wmp::kReady);

  h.Put(wmp::kDispURL, Variant::Text("av://lavfi:testsrc2=size=320x240:rate=25"));
  Sub(h, wmp::kDispControls, wmp::kDispPlay, {}, DISPATCH_METHOD);
  ASSERT_TRUE(WaitFor([&] { return h.Get(wmp::kDispPlayState).ToLong() == wmp::kPlaying; }));
  // WMP's own sequence from play: waiting, then buffering, then playing, with a buffering start
  // and end event alongside.
  EXPECT_EQ(wmp.Numbers(wmp::kEventPlayStateChange, 0), (std::vector<LONG>{wmp::kWaiting, wmp::kBuffering, wmp::kPlaying}));
  EXPECT_EQ(wmp.Numbers(wmp::kEventBuffering, 0), (std::vector<LONG>{true, false}));
  EXPECT_EQ(Sub(h, wmp::kDispCurrentMedia, wmp::kDispImageSourceWidth).ToLong(), 320);
  EXPECT_EQ(Sub(h, wmp::kDispCurrentMedia, wmp::kDispImageSourceHeight).ToLong(), 240);
  EXPECT_TRUE(Sub(h, wmp::kDispControls, wmp::kDispIsAvailable, {Variant::Text("Pause")}).ToBool());
  // Once playing, buffering progress reads as complete.
  EXPECT_EQ(Sub(h, wmp::kDispNetwork, wmp::kDispBufferingProgress).ToLong(), 100);

  // Through the vtable as well.
  auto player = h.Query<IWMPPlayer2>();
  ASSERT_TRUE(player);
  qcom::ComPtr<IWMPSettings> settings;
  ASSERT_EQ(player->get_settings(settings.put()), S_OK);
  EXPECT_EQ(settings->put_volume(40), S_OK);
  LONG volume = 0;
  settings->get_volume(&volume);
  EXPECT_EQ(volume, 40);
  // A uiMode the player does not know is refused with E_INVALIDARG.
  EXPECT_EQ(player->put_uiMode(qcom::Bstr("sideways").get()), E_INVALIDARG);
  qcom::ComPtr<IWMPControls> controls;
  ASSERT_EQ(player->get_controls(controls.put()), S_OK);
  controls->pause();
  ASSERT_TRUE(WaitFor([&] { return h.Get(wmp::kDispPlayState).ToLong() == wmp::kPaused; }));
  controls->stop();
  ASSERT_TRUE(WaitFor([&] { return h.Get(wmp::kDispPlayState).ToLong() == wmp::kStopped; }));
  EXPECT_EQ(wmp.Numbers(wmp::kEventPlayStateChange, 0).back(), wmp::kStopped);
}

TEST_F(ModuleTest, WindowsMediaPlayerQueuesItsErrors) {
  media::Server server;
  Hosted wmp(CLSID_WindowsMediaPlayer, DIID__WMPOCXEvents, &parent);
  qcom::ControlHost& h = wmp.host();
  for (const char* path : {"/missing.ts", "/gone.ts"}) {
    h.Put(wmp::kDispURL, Variant::Text(server.Url(path)));
    Sub(h, wmp::kDispControls, wmp::kDispPlay, {}, DISPATCH_METHOD);
    // Counts the error events so far, so the wait below looks for a new one rather than the one
    // from the previous path.
    const size_t seen = std::count_if(wmp.events.begin(), wmp.events.end(), [](auto& e) { return e.id == wmp::kEventError; });
    ASSERT_TRUE(WaitFor([&] {
      // A failed open must both raise a new error event and bring the play state back to ready.
      return h.Get(wmp::kDispPlayState).ToLong() == wmp::kReady &&
             size_t(std::count_if(wmp.events.begin(), wmp.events.end(), [](auto& e) { return e.id == wmp::kEventError; })) > seen;
    })) << path;
  }
  const LONG count = Sub(h, wmp::kDispError, wmp::kDispErrorCount).ToLong();
  ASSERT_EQ(count, 2);
  // The newest entry, as the player control reads it.
  const Variant item = Sub(h, wmp::kDispError, wmp::kDispItem, {Variant::I4(count - 1)});
  ASSERT_EQ(item.vt(), VT_DISPATCH);
  Variant text;
  ASSERT_EQ(qcom::GetProperty(item.raw().pdispVal, wmp::kDispErrorDescription, &text), S_OK);
  EXPECT_NE(text.ToText().find(server.Url("/gone.ts")), std::string::npos) << text.ToText();
  // The reason crosses as a code and its detail, for the host to say in its own language.
  Variant code, context;
  ASSERT_EQ(qcom::GetProperty(item.raw().pdispVal, wmp::kDispErrorCode, &code), S_OK);
  ASSERT_EQ(qcom::GetProperty(item.raw().pdispVal, wmp::kDispErrorContext, &context), S_OK);
  // The code is read back into a reason by qfailure, and the context holds the server's status
  // line as the detail.
  EXPECT_EQ(code.ToLong(), qfailure::CodeOf(qfailure::Reason::kHttpStatus));
  EXPECT_EQ(context.ToText(), "404 Not Found");

  Variant none;
  std::string error;
  const Variant errors = h.Get(wmp::kDispError);
  // An index equal to the count is past the last entry and must fail.
  EXPECT_NE(qcom::Invoke(errors.raw().pdispVal, wmp::kDispItem, DISPATCH_PROPERTYGET, {Variant::I4(count)}, &none, &error), S_OK);
  Sub(h, wmp::kDispError, wmp::kDispClearErrorQueue, {}, DISPATCH_METHOD);
  EXPECT_EQ(Sub(h, wmp::kDispError, wmp::kDispErrorCount).ToLong(), 0);

  // Playing with no URL fails with a reason.
  h.Put(wmp::kDispURL, Variant::Text(""));
  const Variant controls = h.Get(wmp::kDispControls);
  EXPECT_NE(qcom::Invoke(controls.raw().pdispVal, wmp::kDispPlay, DISPATCH_METHOD, {}, nullptr, &error), S_OK);
  EXPECT_NE(error.find("URL is empty"), std::string::npos) << error;
}

TEST_F(ModuleTest, RealPlayerPlaysStopsAndReportsByItsOwnTerms) {
  Hosted real(CLSID_RealAudio, DIID__RealAudioEvents, &parent);
  qcom::ControlHost& h = real.host();
  h.Put(real::kDispControls, Variant::Text("ImageWindow"));
  h.Call(real::kDispSetMaintainAspect, {Variant::Bool(true)});
  h.Call(real::kDispSetCenter, {Variant::Bool(true)});
  EXPECT_TRUE(h.Call(real::kDispGetMaintainAspect).ToBool());
  EXPECT_EQ(h.Get(real::kDispControls).ToText(), "ImageWindow");
  EXPECT_FALSE(h.Call(real::kDispGetMute).ToBool());

  h.Put(real::kDispSource, Variant::Text("av://lavfi:testsrc2=size=320x240:rate=25"));
  h.Call(real::kDispDoPlay);
  ASSERT_TRUE(WaitFor([&] { return h.Call(real::kDispGetPlayState).ToLong() == real::kPlaying; }));
  // Argument 1 of each state change is the new state and argument 0 the old one, so the old list
  // is the new list moved one place, starting from stopped.
  EXPECT_EQ(real.Numbers(real::kEventStateChange, 1), (std::vector<LONG>{real::kContacting, real::kBuffering, real::kPlaying}));
  EXPECT_EQ(real.Numbers(real::kEventStateChange, 0), (std::vector<LONG>{real::kStopped, real::kContacting, real::kBuffering}));
  EXPECT_EQ(h.Call(real::kDispGetClipWidth).ToLong(), 320);
  EXPECT_EQ(h.Call(real::kDispGetClipHeight).ToLong(), 240);
  EXPECT_TRUE(h.Call(real::kDispCanPause).ToBool());

  // RealPlayer's vtable interface must see the volume just set, 25, through its own getter.
  auto audio = h.Query<IRealAudio>();
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->SetVolume(25), S_OK);
  SHORT volume = 0;
  audio->GetVolume(&volume);
  EXPECT_EQ(volume, 25);
  audio->DoPause();
  ASSERT_TRUE(WaitFor([&] { return h.Call(real::kDispGetPlayState).ToLong() == real::kPaused; }));
  audio->DoPlayPause();
  ASSERT_TRUE(WaitFor([&] { return h.Call(real::kDispGetPlayState).ToLong() == real::kPlaying; }));
  audio->DoStop();
  ASSERT_TRUE(WaitFor([&] { return h.Call(real::kDispGetPlayState).ToLong() == real::kStopped; }));
}

TEST_F(ModuleTest, RealPlayerReportsAFailedClip) {
  Hosted real(CLSID_RealAudio, DIID__RealAudioEvents, &parent);
  qcom::ControlHost& h = real.host();
  const std::string missing = dir_ / "nothing.rm";
  h.Put(real::kDispSource, Variant::Text(missing));
  h.Call(real::kDispDoPlay);
  ASSERT_TRUE(WaitFor([&] { return real.Last(real::kEventErrorMessage) != nullptr; }));
  const Hosted::Event& e = *real.Last(real::kEventErrorMessage);
  // The error event carries three texts, and the third is the one holding the path and the reason.
  ASSERT_EQ(e.texts.size(), 3u) << "pUserString, pMoreInfoURL, pErrorString";
  EXPECT_NE(e.texts[2].find(missing), std::string::npos) << e.texts[2];
  EXPECT_NE(e.texts[2].find("The file could not be found."), std::string::npos) << e.texts[2];
  // The second numeric argument is the reason's code, the same one qfailure assigns to a missing
  // file.
  EXPECT_EQ(real.Numbers(real::kEventErrorMessage, 1).back(), qfailure::CodeOf(qfailure::Reason::kNoFile));
  // After the error, the engine's last reported new state must be stopped.
  ASSERT_TRUE(WaitFor([&] { return !real.Numbers(real::kEventStateChange, 1).empty() &&
                                   real.Numbers(real::kEventStateChange, 1).back() == real::kStopped; }));

  h.Put(real::kDispSource, Variant::Text(""));
  // An empty source makes the call itself fail, which the host reports as a ComError.
  EXPECT_THROW(h.Call(real::kDispDoPlay), qcom::ComError);
}

TEST_F(ModuleTest, ReleasedWhilePlayingTheEngineTakesItsWindowAlong) {
  auto wmp = std::make_unique<Hosted>(CLSID_WindowsMediaPlayer, DIID__WMPOCXEvents, &parent);
  wmp->host().Put(wmp::kDispURL, Variant::Text("av://lavfi:testsrc2=size=320x240:rate=25"));
  Sub(wmp->host(), wmp::kDispControls, wmp::kDispPlay, {}, DISPATCH_METHOD);
  ASSERT_TRUE(WaitFor([&] { return wmp->host().Get(wmp::kDispPlayState).ToLong() == wmp::kPlaying; }));
  // Releasing the hosted engine while it plays must take its window along, leaving the parent with
  // no child widgets.
  wmp.reset();
  EXPECT_TRUE(parent.findChildren<QWidget*>().isEmpty());
}

class PresenceTest : public ScratchTest {};

TEST_F(PresenceTest, AnEngineIsPresentWhenItsModuleIsInTheSystemDirectory) {
  EXPECT_FALSE(engines::WindowsMediaPlayerPresent()) << "an empty system directory";
  EXPECT_FALSE(engines::RealPlayerPresent());
  struct Case {
    const char* file;
    bool wmp;
    bool real;
  };
  // Files accumulate across cases, so wmp.ocx is still present in the second case and WMP still
  // counts as present there.
  for (const Case& c : {Case{"wmp.ocx", true, false}, Case{"rmoc3260.so", true, true}}) {
    TestDir::Write(dir_ / "system/" + c.file, "module");
    EXPECT_EQ(engines::WindowsMediaPlayerPresent(), c.wmp) << c.file;
    EXPECT_EQ(engines::RealPlayerPresent(), c.real) << c.file;
  }
  // With the variable pointing at a folder that does not exist, no engine is found.
  setenv("QUILLON_SYSTEM_DIR", (dir_ / "system-missing").c_str(), 1);
  EXPECT_FALSE(engines::WindowsMediaPlayerPresent());
}

}  // namespace
