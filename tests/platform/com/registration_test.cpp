// SPDX-License-Identifier: GPL-3.0-or-later
// An installed program registers its own modules at start: only where the class is
// missing or names another file, so a registration already in place is left alone.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/com/registration.h"
#include "platform/com/runtime.h"
#include "tests/platform/com/com_fixture.h"

namespace {

using RegistrationTest = ComTest;

const std::string kServerKey = "CLSID\\" + qcom::FormatGuid(CLSID_TestPlayer) + "\\InprocServer32";

TEST_F(RegistrationTest, RegistersWhereTheClassIsMissingOrNamesAnotherFile) {
  const std::string module = QFileInfo(QCOM_TEST_PLAYER).absoluteFilePath().toStdString();
  const struct {
    const char* before;  // the class's module before the start; nullptr for none
  } cases[] = {{nullptr}, {"/opt/old-quillon/lib/quillon/testplayer.so"}, {"testplayer.so"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before ? c.before : "missing");
    qreg::DeleteKey(qreg::Root::ClassesRoot, "CLSID\\" + qcom::FormatGuid(CLSID_TestPlayer));
    if (c.before) RegisterClassAt(CLSID_TestPlayer, c.before);
    const qcom::Registration done = qcom::EnsureRegistered(module, CLSID_TestPlayer);
    EXPECT_TRUE(done.Done()) << done.error;
    EXPECT_EQ(qcom::RegisteredModule(CLSID_TestPlayer), module);
    EXPECT_TRUE(CreatePlayer());
  }
}

TEST_F(RegistrationTest, ARegistrationInPlaceIsLeftAlone) {
  ASSERT_TRUE(qcom::RegisterModule(QCOM_TEST_PLAYER).Done());
  // A value the module's registration would write back to "Apartment".
  qreg::Key::Open(qreg::Root::ClassesRoot, kServerKey)->WriteString("ThreadingModel", "Both");
  EXPECT_TRUE(qcom::EnsureRegistered(QCOM_TEST_PLAYER, CLSID_TestPlayer).Done());
  EXPECT_EQ(ClassesValue(kServerKey, "ThreadingModel"), "Both");
}

TEST_F(RegistrationTest, AModuleThatCannotRegisterSaysWhy) {
  const struct {
    std::string module;
    qcom::Registration::Result result;
    std::string says;
  } cases[] = {
      {dir_ / "lib/quillon/gone.so", qcom::Registration::Result::kLoadFailed, "The specified module could not be found."},
      {QCOM_NO_FACTORY, qcom::Registration::Result::kNoEntryPoint, "the entry-point DllRegisterServer was not found"},
  };
  for (const auto& c : cases) {
    const qcom::Registration done = qcom::EnsureRegistered(c.module, CLSID_TestPlayer);
    EXPECT_EQ(done.result, c.result) << c.module;
    EXPECT_NE(done.error.find(c.says), std::string::npos) << done.error;
    EXPECT_NE(done.error.find(c.module), std::string::npos) << done.error;
  }
  EXPECT_EQ(qcom::RegisteredModule(CLSID_TestPlayer), "");
}

}  // namespace
