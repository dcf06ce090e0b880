// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/player/player_fixture.h"

#include <dlfcn.h>

#include <QAction>
#include <QFile>
#include <stdexcept>

#include "platform/engines/real_audio.h"
#include "platform/engines/wmp_player.h"
#include "platform/core/registry.h"

// Builds the player test fixture. ScriptedEngines loads the scripted engine module once and hands
// out its shared table, and each SetUp resets that table. MakeForm installs engines as the table
// says, then builds and shows the form, starting with an empty event record. TearDown destroys the
// form before releasing the UI scope, then turns every recorded error report into a test failure.
ScriptedModule& ScriptedEngines() {
  // Kept loaded: the runtime's own load of the same file shares this one.
  static ScriptedModule* table = [] {
    void* module = dlopen(QUILLON_SCRIPTED_MODULE, RTLD_NOW | RTLD_LOCAL);
    // If this throws, the static is left uninitialised, so the next call tries the load again.
    if (!module) throw std::runtime_error(dlerror());
    auto entry = reinterpret_cast<ScriptedModuleEntry>(dlsym(module, kScriptedModuleEntry));
    if (!entry) throw std::runtime_error("the scripted engine module has no table");
    return entry();
  }();
  return *table;
}

void PlayerTest::SetUp() {
  ScratchTest::SetUp();
  // engines refers to the shared static table, so this assignment resets it for every test.
  engines = ScriptedModule();
  uiScope = std::make_unique<qui::ScopedService>(&ui);
}

void PlayerTest::TearDown() {
  // The form goes first, while the UI scope still records anything reported during its
  // destruction.
  form.reset();
  uiScope.reset();
  // A failure inside a handler of the form reaches the default error report.
  for (const auto& m : ui.messages) ADD_FAILURE() << "error report: " << m.text;
  ScratchTest::TearDown();
}

void PlayerTest::InstallEngines() {
  const struct {
    bool present;
    const char* file;
    CLSID clsid;
  } installs[] = {{engines.realPresent, real::kModuleName, CLSID_RealAudio},
                  {engines.mediaPresent, wmp::kModuleName, CLSID_WindowsMediaPlayer}};
  for (const auto& i : installs) {
    const std::string file = dir_ / "system/" + i.file;
    const std::string key = "CLSID\\" + qcom::FormatGuid(i.clsid);
    // An absent engine loses both its file and its class key, so nothing installed by an earlier
    // test remains.
    if (!i.present) {
      QFile::remove(QString::fromStdString(file));
      qreg::DeleteKey(qreg::Root::ClassesRoot, key);
      continue;
    }
    TestDir::Write(file, "engine");
    auto server = qreg::Key::Open(qreg::Root::ClassesRoot, key + "\\InprocServer32");
    ASSERT_TRUE(server);
    // Both class ids point their default server value at the one scripted module.
    ASSERT_TRUE(server->WriteString("", QUILLON_SCRIPTED_MODULE));
    ASSERT_TRUE(server->WriteString("ThreadingModel", "Apartment"));
  }
}

void PlayerTest::MakeForm() {
  InstallEngines();
  form = std::make_unique<TFormPlayer>();
  form->SetEvents(&events);
  form->SetUp();
  form->resize(408, 287);
  form->show();
  // Cleared so a test sees only what the host hears after construction.
  events.Clear();
}

bool PlayerTest::Enabled(const char* name) const {
  // Names may refer to widgets or actions. An unknown name records a failure and returns false.
  if (QObject* o = form->findChild<QObject*>(name)) {
    if (auto* w = qobject_cast<QWidget*>(o)) return w->isEnabled();
    if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
  }
  ADD_FAILURE() << "no component " << name;
  return false;
}

void PlayerTest::ShipBesideExe(const std::string& name) {
  const std::string from = std::string(QUILLON_SOURCE_DIR) + "/data/" + name;
  ASSERT_TRUE(QFile::copy(QString::fromStdString(from), QString::fromStdString(BinDir() + name))) << from;
}
