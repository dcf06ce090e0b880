// SPDX-License-Identifier: GPL-3.0-or-later
// The logo store against nginx on loopback: placeholders first and logos after, the
// disk cache across a restart and its weekly check, the limits of 4 fetches at once and
// 2 per host, and bad logos (404, a huge header, half a PNG, an HTML page) that cost
// nothing and are asked for once a day at most.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <sstream>

#include "logos/logo_store.h"
#include "tests/logos/crafted_images.h"
#include "tests/realworld/real_servers.h"
#include "tests/support/test_dir.h"

namespace {

using qlogos::LogoStore;

struct Request {
  std::string host;
  double start, end;
  int status;
  std::string path;
};

class LogoFetch : public WithRealServers<testing::Test> {
 protected:
  static void SetUpTestSuite() {
    WithRealServers::SetUpTestSuite();
    const std::string folder = servers_->LogoFolder();
    logotest::WriteFile(folder + "/red.png", logotest::Png(64, 64, Qt::red));
    logotest::WriteFile(folder + "/wide.png", logotest::Png(300, 100, Qt::blue));
    logotest::WriteFile(folder + "/huge.png", logotest::PngClaiming(50'000, 50'000));
    logotest::WriteFile(folder + "/half.png", logotest::HalfPng());
    logotest::WriteFile(folder + "/page.html", logotest::HtmlPage());
    // About 3 KB each, so at 2 KB/s a fetch stays open for more than a second.
    for (int i = 1; i <= 9; ++i)
      logotest::WriteFile(folder + "/slow" + std::to_string(i) + ".png", logotest::NoisePng(30, 30, i));
  }

  void SetUp() override { folder_ = QString::fromStdString(dir_ / "logos"); }

  static QString Url(const std::string& path, const std::string& host = "127.0.0.1") {
    std::string url = servers_->Logos(path);
    if (host != "127.0.0.1") url.replace(url.find("127.0.0.1"), 9, host);
    return QString::fromStdString(url);
  }

  static std::vector<Request> Log() {
    std::vector<Request> requests;
    std::istringstream lines(servers_->LogoLog());
    Request r;
    double duration = 0;
    while (lines >> r.host >> r.end >> duration >> r.status >> r.path) {
      r.start = r.end - duration;
      requests.push_back(r);
    }
    return requests;
  }
  static int Asked(const std::string& path) {
    int n = 0;
    for (const Request& r : Log()) n += r.path == path;
    return n;
  }

  // The logo, once found in memory or read from the disk cache and decoded.
  static QImage Found(LogoStore& store, const QString& address, int side) {
    QImage logo;
    const bool found = QTest::qWaitFor([&] { return !(logo = store.Find(address, side)).isNull(); }, 5000);
    return found ? logo : QImage();
  }

  // Until nothing is probed, in flight or waiting.
  static bool Idle(LogoStore& store, int ms = 20000) {
    return QTest::qWaitFor([&] { return !store.Busy(); }, ms);
  }

  TestDir dir_;
  QString folder_;
};


TEST_F(LogoFetch, PlaceholderFirstThenTheLogoWhichOutlivesARestart) {
  const QString red = Url("/logos/red.png"), wide = Url("/logos/wide.png");
  {
    LogoStore store(folder_);
    QSignalSpy arrived(&store, &LogoStore::Arrived);
    EXPECT_TRUE(store.Find(red, 16).isNull()) << "nothing before its fetch";
    store.Want({red, wide}, 16);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 2; }, 20000));
    const QImage logo = store.Find(red, 16);
    EXPECT_EQ(logo.size(), QSize(16, 16));
    EXPECT_EQ(logo.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(store.Find(wide, 16).size(), QSize(16, 5));
    EXPECT_EQ(Found(store, wide, 150).size(), QSize(150, 50)) << "a second size from the disk cache";
  }
  EXPECT_EQ(Asked("/logos/red.png"), 1);

  LogoStore again(folder_);
  EXPECT_TRUE(again.Find(red, 16).isNull()) << "decoded on a worker, not on the window's thread";
  EXPECT_EQ(Found(again, red, 16).pixelColor(8, 8), QColor(Qt::red)) << "read from disk, not fetched";
  again.Want({red, wide}, 16);
  ASSERT_TRUE(Idle(again));
  EXPECT_EQ(again.Started(), 0);
  EXPECT_EQ(Asked("/logos/red.png"), 1);
  EXPECT_EQ(Asked("/logos/wide.png"), 1);
}

TEST_F(LogoFetch, ACachedLogoIsCheckedWeeklyWhateverItsShortExpiry) {
  const QString red = Url("/logos/red.png");
  QDateTime now = QDateTime::currentDateTimeUtc();
  LogoStore store(folder_);
  store.SetClock([&] { return now; });
  store.Want({red}, 16);
  ASSERT_TRUE(Idle(store));
  const int before = Asked("/logos/red.png");

  // nginx says "expires 1h"; two hours later it is still not asked.
  now = now.addSecs(2 * 3600);
  store.Want({red}, 16);
  ASSERT_TRUE(Idle(store));
  EXPECT_EQ(Asked("/logos/red.png"), before);

  // Eight days later it is checked once, and the server's answer is "not modified".
  now = now.addDays(8);
  store.Want({red}, 16);
  ASSERT_TRUE(Idle(store));
  store.Want({red}, 16);
  ASSERT_TRUE(Idle(store));
  const std::vector<Request> log = Log();
  ASSERT_EQ(Asked("/logos/red.png"), before + 1);
  EXPECT_EQ(log.back().status, 304);
  EXPECT_EQ(store.Find(red, 16).pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(LogoFetch, ARedirectIsFollowedAndItsLogoKeptUnderTheAddressAskedFor) {
  const QString moved = Url("/logos/moved.png");
  const int before = Asked("/logos/moved.png");
  {
    LogoStore store(folder_);
    QSignalSpy arrived(&store, &LogoStore::Arrived);
    store.Want({moved}, 16);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 1; }, 20000));
    EXPECT_EQ(store.Find(moved, 16).pixelColor(8, 8), QColor(Qt::red));
  }
  EXPECT_EQ(Asked("/logos/moved.png"), before + 1);
  LogoStore again(folder_);
  again.Want({moved}, 16);
  EXPECT_EQ(Found(again, moved, 16).pixelColor(8, 8), QColor(Qt::red));
  EXPECT_EQ(again.Started(), 0) << "the next run asks nobody";
  EXPECT_EQ(Asked("/logos/moved.png"), before + 1);
}

TEST_F(LogoFetch, BadLogosCostNothingAndAreAskedForOnceADay) {
  const std::vector<std::string> bad = {"/logos/missing.png", "/logos/huge.png", "/logos/half.png", "/logos/page.html"};
  QStringList wanted = {"file:///etc/hostname", "ftp://127.0.0.1/logos/red.png", "not an address"};
  for (const std::string& path : bad) wanted << Url(path);
  std::map<std::string, int> before;
  for (const std::string& path : bad) before[path] = Asked(path);

  QDateTime now = QDateTime::currentDateTimeUtc();
  LogoStore store(folder_);
  store.SetClock([&] { return now; });
  QSignalSpy arrived(&store, &LogoStore::Arrived);
  // The view asks again at every scroll and repaint.
  for (int pass = 0; pass < 5; ++pass) {
    store.Want(wanted, 16);
    ASSERT_TRUE(Idle(store));
    for (const QString& address : wanted) EXPECT_TRUE(store.Find(address, 16).isNull()) << address.toStdString();
  }
  EXPECT_TRUE(arrived.isEmpty());
  for (const std::string& path : bad) EXPECT_EQ(Asked(path), before[path] + 1) << path;
  EXPECT_EQ(store.Started(), int(bad.size())) << "only http and https are fetched";

  now = now.addSecs(25 * 3600);
  store.Want(wanted, 16);
  ASSERT_TRUE(Idle(store));
  for (const std::string& path : bad) EXPECT_EQ(Asked(path), before[path] + 2) << path << " a day later";

  // The next run finds no logo of them on disk, and waits the day as well.
  LogoStore again(folder_);
  again.SetClock([&] { return now; });
  for (const QString& address : wanted) EXPECT_TRUE(again.Find(address, 16).isNull()) << address.toStdString();
  again.Want(wanted, 16);
  ASSERT_TRUE(Idle(again));
  EXPECT_EQ(again.Started(), 0);
  now = now.addSecs(25 * 3600);
  again.Want(wanted, 16);
  ASSERT_TRUE(Idle(again));
  for (const std::string& path : bad) EXPECT_EQ(Asked(path), before[path] + 3) << path << " the next day";
}

TEST_F(LogoFetch, FourAtOnceAndTwoPerHost) {
  QStringList wanted;
  // Six to one host first: without the host's limit four of them would run at once.
  for (int i = 1; i <= 9; ++i) {
    const std::string path = "/slow/slow" + std::to_string(i) + ".png";
    wanted << Url(path, i <= 6 ? "127.0.0.1" : i <= 8 ? "127.0.0.2" : "127.0.0.3");
  }
  LogoStore store(folder_);
  QSignalSpy arrived(&store, &LogoStore::Arrived);
  store.Want(wanted, 16);
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 9; }, 60000));

  std::vector<Request> slow;
  for (const Request& r : Log())
    if (r.path.starts_with("/slow/")) slow.push_back(r);
  ASSERT_EQ(slow.size(), 9u) << "each once";
  // The most open at once, in all and to each host, from the server's own times.
  int most = 0;
  std::map<std::string, int> mostPerHost;
  for (const Request& r : slow) {
    int open = 0;
    std::map<std::string, int> perHost;
    for (const Request& o : slow)
      if (o.start <= r.start && r.start < o.end) {
        ++open;
        ++perHost[o.host];
      }
    most = std::max(most, open);
    for (const auto& [host, n] : perHost) mostPerHost[host] = std::max(mostPerHost[host], n);
  }
  EXPECT_EQ(most, 4);
  EXPECT_EQ(mostPerHost["127.0.0.1"], 2);
  for (const auto& [host, n] : mostPerHost) EXPECT_LE(n, 2) << host;
}

}  // namespace
