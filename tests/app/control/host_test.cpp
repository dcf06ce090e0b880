// SPDX-License-Identifier: GPL-3.0-or-later
// The host binding over the fake player control: how the host creates, binds and
// activates the control, the forms its calls take, and which events reach which
// handler.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/control/form_player_host.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "tests/app/control/fake_player.h"
#include "tests/support/test_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Drives TFormPlayer against a fake control module loaded with dlopen, whose exported start, calls
// and raise functions let a test pick the fake's mode, read back its call record and fire events
// into the host. SetUp starts the fake in normal mode and registers its module as
// CLSID_FormPlayer's InprocServer32, so each TFormPlayer built afterwards creates the fake; tests
// needing another mode call Start before constructing a host. Handlers bound through BindAll or
// BindPlayerWindowHandlers append what they hear to heard, and error reports land in ui.messages.
// TearDown destroys the window and its hosts before freeing unused libraries, then expects no
// module still loaded.
class HostTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // The scripted UI service stays in scope until TearDown resets it after the window is gone, so
    // reports raised while hosts are destroyed still reach ui.messages.
    uiScope_ = std::make_unique<qui::ScopedService>(&ui);
    // Held for the whole test, so the record survives the runtime letting it go.
    lib_ = dlopen(FAKE_PLAYER_MODULE, RTLD_NOW | RTLD_LOCAL);
    // An ASSERT in SetUp ends SetUp and skips the test body, so dlsym is never called on a null
    // handle.
    ASSERT_TRUE(lib_) << dlerror();
    start_ = reinterpret_cast<FakeStartFn>(dlsym(lib_, kFakeStart));
    calls_ = reinterpret_cast<FakeCallsFn>(dlsym(lib_, kFakeCalls));
    raise_ = reinterpret_cast<FakeRaiseFn>(dlsym(lib_, kFakeRaise));
    ASSERT_TRUE(start_ && calls_ && raise_);
    // kFakeNormal is the default; Start switches the mode later for the tests that need a control
    // without IFormPlayer or without events.
    start_(kFakeNormal);
    // The host creates its control by class id, so pointing the registration at the fake module is
    // what makes each new TFormPlayer load the fake.
    RegisterAt(FAKE_PLAYER_MODULE);
    window = std::make_unique<QWidget>();
    // The first test expects the host at (0, 20) with 408x287 inside this 408x335 window, the same
    // values its stored state loads.
    window->resize(408, 335);
  }
  void TearDown() override {
    // Deleting the window deletes every TFormPlayer child first, so their controls are released
    // before CoFreeUnusedLibraries looks for modules nobody uses.
    window.reset();
    CoFreeUnusedLibraries();
    // Any entry left in LoadedModules means some host still holds a reference to its control.
    EXPECT_TRUE(qcom::LoadedModules().empty()) << "the host kept a reference to the control";
    // The test's own handle is dropped only now, keeping the fake mapped through the LoadedModules
    // check above.
    if (lib_) dlclose(lib_);
    uiScope_.reset();
    ScratchTest::TearDown();
  }

  // Writes module as the default value of the InprocServer32 key under CLSID_FormPlayer; the
  // creation-failure test calls it again with a missing file and with a file that is not a module.
  static void RegisterAt(const std::string& module) {
    auto key = qreg::Key::Open(qreg::Root::ClassesRoot,
                               "CLSID\\" + qcom::FormatGuid(CLSID_FormPlayer) + "\\InprocServer32");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->WriteString("", module));
  }
  // Deletes the whole CLSID key, so creation finds no registration at all and fails with "Class
  // not registered".
  static void Unregister() {
    qreg::DeleteKey(qreg::Root::ClassesRoot, "CLSID\\" + qcom::FormatGuid(CLSID_FormPlayer));
  }

  // The fake's record since the test began, without the stored state it loaded.
  Lines Calls(bool withLoad = false) const {
    // Splits the fake's newline-separated record; lines starting "Load " are the stored properties
    // written during binding, kept only when withLoad is true.
    Lines lines;
    std::istringstream in(calls_());
    for (std::string line; std::getline(in, line);)
      if (withLoad || !line.starts_with("Load ")) lines.push_back(line);
    return lines;
  }
  // Returns what the fake's raise returns, which for OnKeyPress is the key after the handlers ran;
  // a non-negative args is passed only by the mismatch test, to send events carrying fewer
  // arguments than declared.
  LONG Raise(DISPID id, LONG n = 0, LONG m = 0, const char* text = "", int args = -1) const {
    return raise_(id, n, m, text, args);
  }

  // Binds every handler slot to a recorder of what it heard.
  void BindAll(TFormPlayer* host) {
    // note(name) builds a handler that checks the sender is host itself and records name; name is
    // always a string literal here, so the pointer outlives the handler.
    auto note = [this, host](const char* name) {
      return [this, host, name](QObject* sender) {
        EXPECT_EQ(sender, host) << name;
        heard.push_back(name);
      };
    };
    host->SetOnActivate(note("OnActivate"));
    host->SetOnClick(note("OnClick"));
    host->SetOnCreate(note("OnCreate"));
    host->SetOnDblClick(note("OnDblClick"));
    host->SetOnDestroy(note("OnDestroy"));
    host->SetOnDeactivate(note("OnDeactivate"));
    host->SetOnPaint(note("OnPaint"));
    host->SetOnScreenC(note("OnScreenC"));
    // Records the key code and then overwrites it with 'b', so a raised OnKeyPress hands 'b' back
    // to the fake.
    host->SetOnKeyPress([this](QObject*, SHORT* key) {
      heard.push_back("OnKeyPress " + std::to_string(*key));
      *key = 'b';
    });
    BindPlayerWindowHandlers(host);
  }
  // The three the player window binds.
  void BindPlayerWindowHandlers(TFormPlayer* host) {
    // The failure and mismatch tests bind only these three, leaving every other slot unbound.
    host->SetOnError([this](QObject*, LONG id, BSTR text) {
      heard.push_back("OnError " + std::to_string(id) + " " + qcom::TextFromBstr(text));
    });
    host->SetOnChangeMsg([this](QObject*, BSTR msg) { heard.push_back("OnChangeMsg " + qcom::TextFromBstr(msg)); });
    host->SetOnScreenSize([this](QObject*, int x, int y) {
      heard.push_back("OnScreenSize " + std::to_string(x) + " " + std::to_string(y));
    });
  }

  // Tests expect ui.messages empty unless they provoke a failure on purpose.
  qui::ScriptedService ui;
  std::unique_ptr<QWidget> window;
  Lines heard;

 private:
  std::unique_ptr<qui::ScopedService> uiScope_;
  void* lib_ = nullptr;
  FakeStartFn start_ = nullptr;
  FakeCallsFn calls_ = nullptr;
  FakeRaiseFn raise_ = nullptr;

 protected:
  // Tests call it before constructing the host whose control should run in the new mode.
  void Start(FakeMode mode) { start_(mode); }
};

TEST_F(HostTest, TheControlIsBoundOnFirstUseWithTheStoredState) {
  auto* host = new TFormPlayer(window.get());
  EXPECT_EQ(host->parentWidget(), window.get());
  // Construction sites the host with the stored geometry but must not touch the control: the
  // fake's record stays empty until first use.
  EXPECT_EQ(host->geometry(), QRect(0, 20, 408, 287));
  EXPECT_EQ(Calls(true), Lines{}) << "created and sited, not yet bound";

  // Binding is lazy: the first Volume call loads the stored state, connects the event sink
  // (OnCreate arrives), and only then issues get Volume.
  BindAll(host);
  EXPECT_EQ(host->Volume(), 50);
  EXPECT_EQ(heard, Lines{"OnCreate"}) << "binding connects the sink, and the control says it was created";
  EXPECT_EQ(Calls(true), (Lines{"Load Left=0", "Load Top=20", "Load Width=408", "Load Height=287", "Load Cursor=-11",
                                "Load ActiveControl=imgbtnRight", "Load AxBorderStyle=0", "Load Caption=FormPlayer",
                                "Load Color=0x8000000F", "Load Font.Name=MS Sans Serif", "Load Font.Height=-11",
                                "Load PixelsPerInch=96", "get Volume"}));

  // None of these rebinds: heard keeps a single OnCreate and no further Load lines appear.
  host->SetVolume(60);
  host->Stop();
  host->Activate();
  EXPECT_EQ(heard, Lines{"OnCreate"}) << "bound once";
  EXPECT_EQ(Calls(), (Lines{"get Volume", "put Volume 60", "Stop"}));

  // Built with an empty stored state, so binding calls InitNew instead of loading; InitNew
  // immediately precedes the Pause that triggered the binding.
  auto* fresh = new TFormPlayer(window.get(), {});
  fresh->Pause();
  EXPECT_EQ(Calls().back(), "Pause");
  EXPECT_EQ(Calls(true).at(Calls(true).size() - 2), "InitNew") << "no stored state: the control starts new";
}

TEST_F(HostTest, MethodsGoThroughTheVtableWithTheirArgumentForms) {
  auto* host = new TFormPlayer(window.get());
  // The fake fails every method: the host drops the results.
  host->StartPlay("");
  // Strings reach the control quoted whole, spaces included, and booleans arrive as 1 and 0.
  host->StartPlay("http://host/live stream");
  host->Mute(true);
  host->Mute(false);
  host->SetSize(4);
  host->ShowCtrBar(true);
  host->ShowCtrBar(false);
  host->Stop();
  host->Pause();
  host->SetUIStyle(3, "");
  host->SetUIStyle(-1, "/skins/blue.sui");
  host->UnInit();
  host->SetLangFile("langs/Default.lng");
  EXPECT_EQ(Calls(), (Lines{"StartPlay \"\"", "StartPlay \"http://host/live stream\"", "Mute 1", "Mute 0", "SetSize 4",
                            "ShowCtrBar 1", "ShowCtrBar 0", "Stop", "Pause", "SetUIStyle 3 \"\"",
                            "SetUIStyle -1 \"/skins/blue.sui\"", "UnInit", "SetLangFile \"langs/Default.lng\""}));
  // Every call failed in the fake, yet nothing was reported: method results are dropped.
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(HostTest, PropertiesGoThroughDispatchAndFailWithTheControlsDescription) {
  auto* host = new TFormPlayer(window.get());
  host->SetVolume(70);
  EXPECT_EQ(host->Volume(), 70);
  // A boolean property travels through dispatch as a bool ("put ShowCtrlBar bool 0"), unlike the
  // integer argument of the Mute method.
  host->SetShowCtrlBar(false);
  EXPECT_FALSE(host->ShowCtrlBar());
  // Non-ASCII text must survive the round trip through the dispatch strings unchanged.
  host->SetLangFileName("langs/Français.lng");
  EXPECT_EQ(host->LangFileName(), "langs/Français.lng");
  host->SetAppName("Quillon");
  EXPECT_EQ(host->AppName(), "Quillon");
  host->SetAppURL("http://quillon.example/");
  EXPECT_EQ(host->AppURL(), "http://quillon.example/");
  EXPECT_EQ(Calls(), (Lines{"put Volume 70", "get Volume", "put ShowCtrlBar bool 0", "get ShowCtrlBar",
                            "put LangFileName \"langs/Français.lng\"", "get LangFileName", "put AppName \"Quillon\"",
                            "get AppName", "put AppURL \"http://quillon.example/\"", "get AppURL"}));

  try {
    // The fake refuses this value; the put throws ComError whose text is the fake's own
    // description kFakeRefusal rather than a system message.
    host->SetVolume(kFakeRefusedVolume);
    FAIL() << "a refused put passed";
  } catch (const qcom::ComError& e) {
    EXPECT_STREQ(e.what(), kFakeRefusal);
  }
  EXPECT_EQ(host->Volume(), 70) << "the control stays usable";
}

TEST_F(HostTest, EventsReachTheirTypedHandlersWithTheSenderAndArguments) {
  auto* host = new TFormPlayer(window.get());
  BindAll(host);
  // Activate binds first, so OnCreate is heard once; heard is cleared before the cases.
  host->Activate();
  heard.clear();

  struct Case {
    DISPID id;
    LONG n, m;
    const char* text;
    const char* heard;
  } cases[] = {
      {1, 0, 0, "", "OnActivate"},
      {2, 0, 0, "", "OnClick"},
      {3, 0, 0, "", "OnCreate"},
      {5, 0, 0, "", "OnDblClick"},
      {6, 0, 0, "", "OnDestroy"},
      {7, 0, 0, "", "OnDeactivate"},
      {11, 'a', 0, "", "OnKeyPress 97"},
      {16, 0, 0, "", "OnPaint"},
      {9, 2, 0, "No engine at all", "OnError 2 No engine at all"},
      {4, 0, 0, "Lecture élevée ...", "OnChangeMsg Lecture élevée ..."},
      {4, 0, 0, "", "OnChangeMsg "},
      {8, 640, 518, "", "OnScreenSize 640 518"},
      {10, 0, 0, "", "OnScreenC"},
  };
  for (const Case& c : cases) {
    heard.clear();
    Raise(c.id, c.n, c.m, c.text);
    EXPECT_EQ(heard, Lines{c.heard}) << c.id;
  }
  // The bound OnKeyPress handler writes 'b' into the key, so raising 'q' returns 'b' to the fake.
  EXPECT_EQ(Raise(corvane::kEventOnKeyPress, 'q'), 'b') << "the key the handler leaves replaces the one pressed";
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(HostTest, EventsOutsideTheTableOrOfAnUnboundSlotChangeNothing) {
  auto* host = new TFormPlayer(window.get());
  // Only the three player-window slots are bound, so the table ids raised below reach unbound
  // slots.
  BindPlayerWindowHandlers(host);
  host->Activate();
  QSignalSpy standard(host, &TFormPlayer::StandardEvent);
  const QRect place = host->geometry();
  heard.clear();

  // 0, 12, 13, 17, 99 and -1 are outside the event table, -599 and -608 lie just outside the
  // standard range -607 to -600, and the rest are table entries with unbound slots; none may
  // change geometry or raise a report.
  for (DISPID id : {0, 12, 13, 17, 99, -1, -599, -608, 1, 2, 3, 5, 6, 7, 10, 16}) Raise(id);
  EXPECT_EQ(Raise(corvane::kEventOnKeyPress, 'q'), 'q') << "an unbound OnKeyPress leaves the key alone";
  // Events that do not carry what their declaration says.
  Raise(corvane::kEventOnError, 0, 0, "", 0);
  Raise(corvane::kEventOnChangeMsg, 0, 0, "", 1);
  Raise(corvane::kEventOnScreenSize, 0, 0, "", 1);
  EXPECT_EQ(heard, Lines{});
  EXPECT_EQ(standard.count(), 0);
  EXPECT_EQ(host->geometry(), place);
  EXPECT_TRUE(ui.messages.empty());

  // Each of the eight standard ids emits StandardEvent once, with the id as its first argument,
  // and none reaches a typed handler.
  for (DISPID id = -607; id <= -600; ++id) Raise(id);
  ASSERT_EQ(standard.count(), 8) << "the standard mouse and keyboard events are the widget's own";
  EXPECT_EQ(standard.first().at(0).toInt(), -607);
  EXPECT_EQ(heard, Lines{});
}

TEST_F(HostTest, AFailingHandlerReachesTheDefaultErrorReportAndTheNextEventStillArrives) {
  auto* host = new TFormPlayer(window.get());
  BindPlayerWindowHandlers(host);
  // Replaces the recorder bound just above, so OnChangeMsg throws.
  host->SetOnChangeMsg([](QObject*, BSTR) { throw std::runtime_error("The status label is gone."); });
  host->Activate();
  Raise(corvane::kEventOnChangeMsg, 0, 0, "Opening ...");
  // The exception's what() becomes exactly one default report, and dispatch carries on: the
  // following OnError is still heard.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "The status label is gone.");
  Raise(corvane::kEventOnError, 3, 0, "Open the media file failed!");
  EXPECT_EQ(heard, Lines{"OnError 3 Open the media file failed!"});
}

TEST_F(HostTest, ActivationPutsTheControlIntoTheWidgetAndKeepsItFilled) {
  auto* host = new TFormPlayer(window.get());
  // No control widget exists before activation.
  EXPECT_EQ(host->ControlWidget(), nullptr);
  BindAll(host);
  host->Activate();
  QWidget* control = host->ControlWidget();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->parentWidget(), host);
  // The control widget fills the host at the host's own size, and resizing the shown host keeps it
  // filled.
  EXPECT_EQ(control->geometry(), QRect(0, 0, 408, 287));
  EXPECT_EQ(heard, Lines{"OnCreate"}) << "activation binds first";
  window->show();
  host->resize(640, 480);
  EXPECT_EQ(control->geometry(), QRect(0, 0, 640, 480));

  // Never activated explicitly: show() alone must activate it.
  auto* shownOnly = new TFormPlayer(window.get());
  shownOnly->show();
  ASSERT_NE(shownOnly->ControlWidget(), nullptr) << "showing activates a control nobody activated";
  EXPECT_EQ(shownOnly->ControlWidget()->parentWidget(), shownOnly);
  delete shownOnly;
  // Deleting shownOnly removes it from window's children, leaving only host.
  EXPECT_EQ(window->findChildren<TFormPlayer*>().size(), 1);
}

TEST_F(HostTest, AControlThatCannotBeCreatedFailsTheConstructionWithTheSystemText) {
  // A file that exists but is not a loadable module, for the bad-format case.
  const std::string notAModule = dir_ / "bin/corvane.so";
  TestDir::Write(notAModule, "not a module");
  struct Case {
    std::string module;  // "" for no registration at all
    std::string text;
  } cases[] = {
      {"", "Class not registered"},
      {dir_ / "bin/missing.so", qcom::ErrorText(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND))},
      {notAModule, qcom::ErrorText(HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT))},
  };
  for (const Case& c : cases) {
    if (c.module.empty())
      Unregister();
    else
      RegisterAt(c.module);
    ui.messages.clear();
    // As the play command runs it: twice, each attempt on its own.
    for (int attempt = 0; attempt < 2; ++attempt) {
      // qui::Guard runs the construction, reports its exception through ui and returns false; a
      // failed construction must leave no child in window.
      EXPECT_FALSE(qui::Guard([&] { new TFormPlayer(window.get()); }));
      EXPECT_TRUE(window->findChildren<QObject*>().isEmpty()) << c.text << ": something of the host stayed";
    }
    // One report per attempt, both with the same system text, so a second attempt neither stays
    // silent nor reports twice.
    ASSERT_EQ(ui.messages.size(), 2u) << c.text;
    EXPECT_EQ(ui.messages[0].text, c.text);
    EXPECT_EQ(ui.messages[1].text, c.text);
  }
}

TEST_F(HostTest, AControlWithoutIFormPlayerFailsItsMethodsButNotItsProperties) {
  // The fake's object lacks IFormPlayer but still serves its properties through dispatch.
  Start(kFakeNoFormPlayer);
  auto* host = new TFormPlayer(window.get());
  // Both attempts fail identically with E_NOINTERFACE and its system text.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      host->StartPlay("http://host/a.asf");
      FAIL() << "a method reached a control without IFormPlayer";
    } catch (const qcom::ComError& e) {
      EXPECT_EQ(e.code(), E_NOINTERFACE);
      EXPECT_EQ(e.what(), qcom::ErrorText(E_NOINTERFACE));
    }
  }
  EXPECT_EQ(host->Volume(), 50);
  // StartPlay never reached the fake; only the property get is recorded.
  EXPECT_EQ(Calls(), Lines{"get Volume"});
}

TEST_F(HostTest, AFailedBindingIsReportedAtEveryUseAndNeverRetried) {
  // The fake lacks its event connection point, so binding fails with CONNECT_E_NOCONNECTION.
  Start(kFakeNoEvents);
  auto* host = new TFormPlayer(window.get());
  std::vector<std::string> failures;
  // A property, a method and activation each rethrow the same binding failure.
  for (auto use : std::vector<std::function<void()>>{[&] { host->Volume(); }, [&] { host->Stop(); },
                                                      [&] { host->Activate(); }}) {
    try {
      use();
      ADD_FAILURE() << "a control without its event point was bound";
    } catch (const qcom::ComError& e) {
      failures.push_back(e.what());
    }
  }
  const std::string text = qcom::ErrorText(CONNECT_E_NOCONNECTION);
  EXPECT_EQ(failures, (Lines{text, text, text}));
  int loads = 0;
  // Counting "Load Left=" lines counts how often the stored state was loaded; one means the failed
  // binding was never retried.
  for (const std::string& line : Calls(true)) loads += line.starts_with("Load Left=");
  EXPECT_EQ(loads, 1) << "the state went in once";
  // Activation failed, so no control widget was placed in the host.
  EXPECT_EQ(host->ControlWidget(), nullptr);
}

}  // namespace
