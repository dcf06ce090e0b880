// SPDX-License-Identifier: GPL-3.0-or-later
// The channel check in the main window over real servers: the statuses and grey rows of
// a mixed group, Working Only, the status sort, what Remove Dead Channels takes, results
// that outlive the window, Cancel, and an event loop that never waits on a check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/frm_check.h"
#include "channels/channel_filter.h"
#include "skin/controls.h"
#include "skin/theme_manager.h"
#include "tests/app/window_fixture.h"
#include "tests/realworld/real_servers.h"

namespace {

class HealthCheckTest : public WithRealServers<MainWindowTest> {
 protected:

  void SetUp() override {
    MainWindowTest::SetUp();
    // The program runs the checker from its own folder.
    QDir().mkpath(QString::fromStdString(BinDir()));
    ASSERT_TRUE(QFile::link(QString(QUILLON_BUILD_BIN_DIR) + "/quillon-lists",
                            QString::fromStdString(BinDir() + "quillon-lists")));
  }

  // Opens the window over one group of the main library and selects it.
  void OpenGroup(const std::vector<tagTV_ITEM>& items) {
    WriteList("libs/tv.lib", items);
    Open();
    window->resize(760, 420);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    SelectNode(Group("Testland"));
  }
  // Starts Check Channels from the popup menu with the given time-out.
  TfrmCheck& StartCheck(int timeoutSec, int perHost = 2) {
    window->pmTVList->aboutToShow();
    window->mniPopCheck->trigger();
    TfrmCheck& check = *window->frmCheck;
    check.speTimeout->setValue(timeoutSec);
    check.spePerHost->setValue(perHost);
    check.btnStartClick();
    return check;
  }
  bool Grey(int row) const {
    return window->ChannelModel()->index(row, 0).data(Qt::ForegroundRole).isValid();
  }
  int RowOf(const std::string& name) const {
    const auto names = Column(channels::kName);
    return int(std::find(names.begin(), names.end(), name) - names.begin());
  }
  void Shoot(const char* name) {
    QDir().mkpath(QUILLON_SCREENSHOT_DIR);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QString(QUILLON_SCREENSHOT_DIR) + "/" + name));
  }

};

tagTV_ITEM In(const std::string& name, const std::string& location) { return Channel(name, "", "Testland", location); }

TEST_F(HealthCheckTest, AMixedGroupGetsItsStatusesAndOnlyTheSurelyGoneAreRemoved) {
  SilentListener silent;
  struct Row {
    std::string name, location, status;  // status: the whole text, or "OK" for "OK <n> ms"
    bool removed;
  };
  const std::vector<Row> rows = {
      {"Clip", S().Http("/files/clip.mp4"), "OK", false},
      {"Missing", S().Http("/missing.mp4"), "404 Not Found", true},
      {"Guarded", S().Http("/agent/clip.mp4") + "|User-Agent=" + RealServers::kGuardAgent, "OK", false},
      {"Guarded bare", S().Http("/agent/clip.mp4"), "403 Forbidden", false},
      // nginx sends no phrase for it: the standard one is added.
      {"Geo", S().Http("/geo/clip.mp4"), "451 Unavailable For Legal Reasons", false},
      {"Refused", S().Refusing(), "Refused", true},
      {"Silent", silent.Url("/1"), "No answer", false},  // its host answered the others
      {"Nowhere", RealServers::Unresolvable(), "Unknown host", true},
      {"Radio", S().Radio(), "OK", false},
      {"Busy", S().Http("/busy/clip.mp4"), "429 Too Many Requests", false},
  };
  std::vector<tagTV_ITEM> items;
  for (const Row& r : rows) items.push_back(In(r.name, r.location));
  OpenGroup(items);
  EXPECT_EQ(Column(channels::kStatus), std::vector<std::string>(rows.size())) << "empty until checked";

  TfrmCheck& check = StartCheck(3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !check.Running(); }, 90000));
  EXPECT_EQ(check.Checked(), rows.size());
  EXPECT_EQ(check.lblProgress->text(), "Done: 3 alive, 7 dead.");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const int row = RowOf(r.name);
    ASSERT_LT(row, int(rows.size()));
    const std::string status = Column(channels::kStatus)[size_t(row)];
    if (r.status == "OK") {
      EXPECT_TRUE(status.starts_with("OK ") && status.ends_with(" ms")) << status;
      EXPECT_FALSE(Grey(row));
    } else {
      EXPECT_EQ(status, r.status);
      EXPECT_TRUE(Grey(row));
    }
  }
  Shoot("health-check-protein.png");
  window->suiTMMain->SetUIStyle(TsuiUIStyle::MacOS);
  Shoot("health-check-macos.png");

  // The status sort puts the alive first, the unchecked never among them.
  window->suitemplvTVListColumnClick(channels::kStatus);
  const auto statuses = Column(channels::kStatus);
  EXPECT_TRUE(window->bSortAscending[channels::kStatus]);
  for (size_t i = 0; i < statuses.size(); ++i) EXPECT_EQ(statuses[i].starts_with("OK "), i < 3) << statuses[i];

  // Working Only shows the three that play.
  window->cbbBandwidth->setCurrentIndex(channels::kWorkingOnly);
  window->suitempcbbBandwidthSelect();
  auto shown = Column(channels::kName);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Clip", "Guarded", "Radio"}));
  window->cbbBandwidth->setCurrentIndex(channels::kAllBandwidth);
  window->suitempcbbBandwidthSelect();

  // The results outlive the window; the list file stays as it was.
  const std::string listBefore = TestDir::Read(LibPath("libs/tv.lib"));
  window.reset();
  Open();
  SelectNode(Group("Testland"));
  EXPECT_EQ(Column(channels::kStatus)[size_t(RowOf("Missing"))], "404 Not Found");
  EXPECT_EQ(TestDir::Read(LibPath("libs/tv.lib")), listBefore);

  // Remove Dead Channels names what it takes, and takes it once the user agrees.
  script.answers = {qui::Answer::No, qui::Answer::Yes};
  window->mniRemoveDeadClick();
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].buttons, qui::Buttons::YesNo);
  for (const Row& r : rows)
    EXPECT_EQ(script.messages[0].text.find(r.name + " (") != std::string::npos, r.removed) << r.name;
  EXPECT_EQ(ReadList("libs/tv.lib").size(), rows.size()) << "No keeps every channel";
  window->mniRemoveDeadClick();
  std::vector<std::string> kept, expected;
  for (const tagTV_ITEM& t : ReadList("libs/tv.lib")) kept.push_back(t.strName);
  for (const Row& r : rows)
    if (!r.removed) expected.push_back(r.name);
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(Column(channels::kName).size(), expected.size());
}

TEST_F(HealthCheckTest, CancelStopsEveryCheckWithinASecond) {
  SilentListener silent;
  std::vector<tagTV_ITEM> items;
  for (int i = 0; i < 6; ++i) items.push_back(In("Silent " + std::to_string(i), silent.Url("/" + std::to_string(i))));
  OpenGroup(items);
  TfrmCheck& check = StartCheck(30, 4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Open() == 4; }, 10000)) << "the checks are under way";
  QElapsedTimer clock;
  clock.start();
  check.btnCancelClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !check.Running() && silent.Open() == 0; }, 1000));
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_EQ(check.lblProgress->text(), "Cancelled after 0 of 6 channels.");
  EXPECT_EQ(Column(channels::kStatus), std::vector<std::string>(items.size())) << "nothing was concluded";
}

// 500 channels on loopback, refused by 50 addresses of 127.0.0.0/8 so that eight run at
// once: the window's thread takes every result and keeps answering. A window that
// waited on the check would stand still for all of it (most of a second); the gap
// allowed here is far from that and far above what a busy machine adds to a frame.
TEST_F(HealthCheckTest, TheWindowsThreadNeverWaitsOnACheck) {
  const std::string refused = S().Refusing("/x");
  const std::string port = refused.substr(refused.rfind(':') + 1, refused.find('/', 7) - refused.rfind(':') - 1);
  std::vector<tagTV_ITEM> items;
  for (int i = 0; i < 500; ++i)
    items.push_back(In("Channel " + std::to_string(i),
                       "http://127.0.0." + std::to_string(1 + i % 50) + ":" + port + "/" + std::to_string(i)));
  OpenGroup(items);
  TfrmCheck& check = StartCheck(10);
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, widest = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    widest = std::max(widest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  tick.start(1);
  // A plain event loop: QTest's waits sleep between their rounds.
  QEventLoop loop;
  QObject::connect(&check, &TfrmCheck::Finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  loop.exec();
  tick.stop();
  ASSERT_FALSE(check.Running());
  EXPECT_EQ(check.Checked(), items.size());
  EXPECT_LE(widest, 200) << "the event loop waited " << widest << " ms";
  EXPECT_EQ(Column(channels::kStatus)[0], "Refused");
  std::cout << "500 channels checked in " << clock.elapsed() << " ms, widest gap " << widest << " ms\n";
}

}  // namespace
