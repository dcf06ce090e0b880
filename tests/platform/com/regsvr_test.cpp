// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

#include "tests/platform/com/com_fixture.h"

namespace {

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

Outcome Regsvr(const QStringList& args) {
  QProcess p;
  p.start(QCOM_REGSVR, args);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

using RegsvrTest = ComTest;

const char* kServerKey = "CLSID\\{6A1C2E3F-5B4D-4E8A-9C7B-1D2E3F4A5B6C}\\InprocServer32";

TEST_F(RegsvrTest, RegistersAndUnregistersAModule) {
  Outcome r = Regsvr({QCOM_TEST_PLAYER});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("DllRegisterServer in"), std::string::npos) << r.out;
  EXPECT_EQ(ClassesValue(kServerKey), QFileInfo(QCOM_TEST_PLAYER).absoluteFilePath().toStdString());
  qcom::ComPtr<ITestPlayer> player = CreatePlayer();
  EXPECT_TRUE(player);
  player.reset();

  r = Regsvr({"-u", QCOM_TEST_PLAYER});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("DllUnregisterServer in"), std::string::npos) << r.out;
  EXPECT_EQ(ClassesValue(kServerKey), "");
}

TEST_F(RegsvrTest, FailuresSayWhatWentWrongAndExitNonZero) {
  TestDir::Write(dir_ / "blocked", "a file where the registry folder should be");
  const std::string shared = dir_ / "shared";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(shared)));
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  enum class Store { kOwn, kBlocked, kShared, kNone };
  struct Case {
    QStringList args;
    Store store;
    int exitCode;
    std::string says;
  } cases[] = {
      {{}, Store::kOwn, 1, "Usage: regsvr [-u] MODULE"},
      {{"-x", QCOM_TEST_PLAYER}, Store::kOwn, 1, "Usage"},
      {{QString::fromStdString(dir_ / "gone.so")}, Store::kOwn, 3, "The specified module could not be found."},
      {{QCOM_NO_FACTORY}, Store::kOwn, 4, "the entry-point DllRegisterServer was not found"},
      {{QCOM_TEST_PLAYER}, Store::kBlocked, 5, "Access is denied."},
      {{QCOM_TEST_PLAYER}, Store::kShared, 6,
       "The settings folder " + shared + " can be written by other users; Quillon does not use it."},
      {{QCOM_TEST_PLAYER}, Store::kNone, 6, "Quillon has no folder for its settings"},
  };
  const std::string own = qgetenv("QUILLON_REGISTRY_DIR").toStdString();
  const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string store = c.store == Store::kBlocked ? dir_ / "blocked" : c.store == Store::kShared ? shared : own;
    setenv("QUILLON_REGISTRY_DIR", store.c_str(), 1);
    if (c.store == Store::kNone) {
      unsetenv("QUILLON_REGISTRY_DIR");
      unsetenv("HOME");
      unsetenv("XDG_CONFIG_HOME");
    }
    const Outcome r = Regsvr(c.args);
    setenv("QUILLON_REGISTRY_DIR", own.c_str(), 1);
    if (!home.isNull()) qputenv("HOME", home);
    if (!config.isNull()) qputenv("XDG_CONFIG_HOME", config);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(ClassesValue(kServerKey), "") << "nothing was registered";
}

}  // namespace
