// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace {

// Builds "Suite.Case" from the running test, or "test" outside one. Parameterized tests put '/' in
// their names (as in "Prefix/Suite.Case/0"), which would otherwise split the folder name into
// nested folders.
std::string TestName() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string n = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& c : n)
    if (c == '/') c = '_';
  return n;
}

}  // namespace

TestDir::TestDir() {
  const char* base = std::getenv("TMPDIR");
  QDir root(QString::fromLocal8Bit(base && *base ? base : "/tmp"));
  // The folder is <TMPDIR or /tmp>/quillon-<Suite.Case>-<rand()>. An empty TMPDIR counts as unset.
  const QString dir = root.filePath(QString("quillon-%1-%2").arg(QString::fromStdString(TestName())).arg(qint64(std::rand())));
  // Anything left under the same name by an earlier run is removed, so each test starts with an
  // empty folder.
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  // The trailing '/' lets operator/ append a name directly.
  path_ = dir.toStdString() + "/";
}

// Deletes the folder with everything the test wrote in it.
TestDir::~TestDir() {
  QDir(QString::fromStdString(path_)).removeRecursively();
}

void TestDir::Write(const std::string& file, const std::string& bytes) {
  // Parent folders are created first. A failed open fails the test, and ASSERT_TRUE returns only
  // from Write.
  QDir().mkpath(QFileInfo(QString::fromStdString(file)).path());
  QFile f(QString::fromStdString(file));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file;
  f.write(bytes.data(), qint64(bytes.size()));
}

std::string TestDir::Read(const std::string& file) {
  QFile f(QString::fromStdString(file));
  // A file that cannot be opened reads as "<missing>" rather than failing, so tests can compare
  // against that text.
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  const QByteArray d = f.readAll();
  return std::string(d.constData(), size_t(d.size()));
}

void ScratchTest::SetUp() {
  QDir().mkpath(QString::fromStdString(dir_ / "bin"));
  setenv("QUILLON_EXE_PATH", (dir_ / "bin/zunder").c_str(), 1);
  setenv("QUILLON_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
  setenv("QUILLON_SYSTEM_DIR", (dir_ / "system").c_str(), 1);
}

void ScratchTest::TearDown() {
  unsetenv("QUILLON_EXE_PATH");
  unsetenv("QUILLON_SYSTEM_DIR");
}
