// SPDX-License-Identifier: GPL-3.0-or-later
// One program per user and settings folder, with the real program started beside the
// test: a second start brings the running main window to the front and ends with 0,
// and a socket left by a crashed program never blocks a start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/single_instance.h"
#include "platform/core/text.h"
#include "tests/app/window_fixture.h"

namespace {

class SingleInstanceTest : public MainWindowTest {
 protected:
  void TearDown() override {
    for (auto& p : programs) {
      p->kill();
      p->waitForFinished(5000);
    }
    programs.clear();
    QLocalServer::removeServer(SingleInstance::SocketName());
    unsetenv("XDG_RUNTIME_DIR");
    MainWindowTest::TearDown();
  }

  // Starts the program as the user does, in the test's installation and settings, or
  // in the settings folder given.
  QProcess& Start(const std::string& registry = "") {
    auto p = std::make_unique<QProcess>();
    p->setProgram(QString(QUILLON_BUILD_BIN_DIR) + "/zunder");
    if (!registry.empty()) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("QUILLON_REGISTRY_DIR", qtext::ToQ(registry));
      p->setProcessEnvironment(env);
    }
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    EXPECT_TRUE(p->waitForStarted(10000));
    programs.push_back(std::move(p));
    return *programs.back();
  }
  static bool Ended(QProcess& p, int ms = 20000) {
    return QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, ms);
  }
  // The program listens once a start hands over to it.
  static bool Listening() {
    return QTest::qWaitFor([] { return SingleInstance().HandOver(500); }, 20000);
  }
  // The socket file of the present name, for a name Qt puts in the temporary folder.
  static std::string SocketPath() {
    const QString name = SingleInstance::SocketName();
    return (name.startsWith('/') ? name : QDir::tempPath() + "/" + name).toStdString();
  }
  // A socket file nobody listens on, as a program that crashed leaves it.
  static void LeaveStaleSocket() {
    const std::string path = SocketPath();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    ::unlink(path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
  }

  std::vector<std::unique_ptr<QProcess>> programs;
};

TEST_F(SingleInstanceTest, ASecondStartBringsTheRunningMainWindowToTheFrontAndEndsWith0) {
  Open();
  SingleInstance instance;
  ASSERT_EQ(instance.Begin(), SingleInstance::Start::kFirst);
  instance.SetWindow(window.get());
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Minimized, with another window in front.
  QWidget other;
  other.show();
  other.activateWindow();
  window->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized() && QApplication::activeWindow() == &other; }));

  QProcess& second = Start();
  ASSERT_TRUE(Ended(second));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(script.messages.empty());
}

TEST_F(SingleInstanceTest, WhatIsNoRequestRaisesNothingAndIsNotKept) {
  Open();
  SingleInstance instance;
  ASSERT_EQ(instance.Begin(), SingleInstance::Start::kFirst);
  instance.SetWindow(window.get());
  window->showMinimized();
  const struct {
    const char* why;
    QByteArray bytes;
    bool dropped;
  } cases[] = {
      {"another word", "quit\n", false},
      {"the request without its line end, then nothing", "raise", false},
      {"a megabyte without a line end", QByteArray(1 << 20, 'x'), true},
      {"a long line", QByteArray(4096, 'r') + "\n", false},
  };
  for (const auto& c : cases) {
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::SocketName());
    ASSERT_TRUE(socket.waitForConnected(5000)) << c.why;
    socket.write(c.bytes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.bytesToWrite() == 0 || socket.state() != QLocalSocket::ConnectedState; }, 10000)) << c.why;
    if (c.dropped)
      EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 10000)) << c.why;
    else
      QTest::qWait(100);
    EXPECT_TRUE(window->isMinimized()) << c.why;
  }
  // The program still answers a real start.
  QProcess& second = Start();
  ASSERT_TRUE(Ended(second));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMinimized(); }));
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedProgramNeverBlocksAStart) {
  const struct {
    const char* where;
    bool runtimeDir;
  } cases[] = {{"in the temporary folder", false}, {"in XDG_RUNTIME_DIR", true}};
  // Short, as the system's /run/user/<id> is.
  QTemporaryDir runtime("/tmp/quillon-run-XXXXXX");
  ASSERT_TRUE(runtime.isValid());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    if (c.runtimeDir) setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    EXPECT_EQ(SingleInstance::SocketName().startsWith(runtime.path() + "/"), c.runtimeDir);
    LeaveStaleSocket();

    // Nobody answers on the socket: the start goes on and listens itself.
    QProcess& first = Start();
    ASSERT_TRUE(Listening());
    EXPECT_EQ(first.state(), QProcess::Running);
    // A second start hands over to it and ends.
    QProcess& second = Start();
    ASSERT_TRUE(Ended(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first one crashes, leaving its socket: the next start runs all the same.
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(Ended(first));
    ASSERT_TRUE(QFile::exists(QString::fromStdString(SocketPath())));
    QProcess& third = Start();
    ASSERT_TRUE(Listening());
    EXPECT_EQ(third.state(), QProcess::Running);
    third.kill();
    ASSERT_TRUE(Ended(third));
  }
}

TEST_F(SingleInstanceTest, ProgramsOfTwoSettingsFoldersRunSideBySide) {
  QProcess& mine = Start();
  ASSERT_TRUE(Listening());
  QProcess& other = Start(dir_ / "other-registry");
  // The other one listens on a name of its own; a start there hands over to it alone.
  const QByteArray registry = qgetenv("QUILLON_REGISTRY_DIR");
  setenv("QUILLON_REGISTRY_DIR", (dir_ / "other-registry").c_str(), 1);
  const bool otherListens = Listening();
  const QString otherName = SingleInstance::SocketName();
  setenv("QUILLON_REGISTRY_DIR", registry.constData(), 1);
  ASSERT_TRUE(otherListens);
  QProcess& again = Start(dir_ / "other-registry");
  ASSERT_TRUE(Ended(again));
  EXPECT_EQ(again.exitCode(), 0);
  EXPECT_EQ(other.state(), QProcess::Running);
  EXPECT_EQ(mine.state(), QProcess::Running);
  other.kill();
  ASSERT_TRUE(Ended(other));
  QLocalServer::removeServer(otherName);
}

TEST_F(SingleInstanceTest, EachSettingsFolderIsAProgramOfItsOwn) {
  const QString mine = SingleInstance::SocketName();
  const QByteArray registry = qgetenv("QUILLON_REGISTRY_DIR");
  setenv("QUILLON_REGISTRY_DIR", (dir_ / "other-registry").c_str(), 1);
  const QString other = SingleInstance::SocketName();
  setenv("QUILLON_REGISTRY_DIR", registry.constData(), 1);
  EXPECT_NE(mine, other);
  EXPECT_EQ(SingleInstance::SocketName(), mine);
  EXPECT_TRUE(mine.contains(QString::number(getuid()))) << mine.toStdString();

  // A runtime folder too deep for a socket's path leaves the name in the temporary one.
  const std::string deep = dir_ / std::string(100, 'r');
  QDir().mkpath(qtext::ToQ(deep));
  setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  EXPECT_EQ(SingleInstance::SocketName(), mine);
  setenv("XDG_RUNTIME_DIR", "/tmp", 1);
  EXPECT_EQ(SingleInstance::SocketName(), "/tmp/quillon-" + mine.section('-', 2));
}

}  // namespace
