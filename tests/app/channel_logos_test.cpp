// SPDX-License-Identifier: GPL-3.0-or-later
// Logos in the main window's channel list, fetched from nginx on loopback: placeholders
// first and logos after, and a scroll through 100,000 channels that fetches only the rows
// shown, with the store's queue and memory bounded all along.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "app/channel_logos.h"
#include "logos/logo_store.h"
#include "skin/controls.h"
#include "tests/app/window_fixture.h"
#include "tests/logos/crafted_images.h"
#include "tests/realworld/real_servers.h"

namespace {

// Each channel gets the same bitrate and its own stream address made from its name; strText4
// carries the logo address these tests check.
tagTV_ITEM WithLogo(const std::string& name, const std::string& logo, const std::string& group) {
  tagTV_ITEM item = Channel(name, "300 Kbps", group, "http://stream.invalid/" + name);
  item.strText4 = logo;
  return item;
}

// The resident memory of this process, in bytes.
long long Resident() {
  // The second number in statm is the count of resident pages, and each page is counted as 4096
  // bytes; if the file can't be read the result is 0.
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096;
}

class ChannelLogosTest : public WithRealServers<MainWindowTest> {
 protected:
  // The three one-colour pictures are square, wide and tall, and they are written into nginx's
  // logo folder once for the whole suite.
  static void SetUpTestSuite() {
    WithRealServers::SetUpTestSuite();
    const std::string folder = servers_->LogoFolder();
    logotest::WriteFile(folder + "/red.png", logotest::Png(64, 64, QColor(0xd0, 0x20, 0x20)));
    logotest::WriteFile(folder + "/wide.png", logotest::Png(240, 80, QColor(0x20, 0x60, 0xd0)));
    logotest::WriteFile(folder + "/tall.png", logotest::Png(40, 120, QColor(0x20, 0xa0, 0x40)));
  }
  static std::string Logo(const std::string& path) { return servers_->Logos(path); }
  // The paths (with their queries) nginx was asked for.
  static std::vector<std::string> Asked() {
    std::vector<std::string> paths;
    // Each log line is read as five whitespace-separated fields with the path fifth, so a line
    // with more or fewer fields would throw every later path out of step.
    std::istringstream lines(servers_->LogoLog());
    std::string host, end, duration, status, path;
    while (lines >> host >> end >> duration >> status >> path) paths.push_back(path);
    return paths;
  }
  QIcon RowIcon(int row) const {
    return window->ChannelModel()->index(row, channels::kName).data(Qt::DecorationRole).value<QIcon>();
  }
  // Placeholders are matched by cache key, which means the same shared image, not merely equal
  // pixels.
  bool IsPlaceholder(int row) const { return RowIcon(row).cacheKey() == TChannelLogos::Placeholder().cacheKey(); }
  QColor Centre(int row) const {
    // Only the middle pixel of the 16x16 rendering is checked, so the result holds for a wide or a
    // tall logo as well as a square one.
    const QImage logo = RowIcon(row).pixmap(16, 16).toImage();
    return logo.pixelColor(logo.width() / 2, logo.height() / 2);
  }

};


TEST_F(ChannelLogosTest, PlaceholdersFirstThenTheLogosBeforeTheNames) {
  // Three rows have real logos, one has a logo address the server has no file for, one has none,
  // and one has a local file: URL; the tests expect those last three to keep their placeholder.
  WriteList("libs/tv.lib", {WithLogo("Red One", Logo("/logos/red.png"), "Logos"),
                            WithLogo("Wide Blue", Logo("/logos/wide.png"), "Logos"),
                            WithLogo("Tall Green", Logo("/logos/tall.png"), "Logos"),
                            WithLogo("Lost Logo", Logo("/logos/lost.png"), "Logos"),
                            WithLogo("No Logo", "", "Logos"),
                            WithLogo("Local File", "file:///etc/hostname", "Logos")});
  Open();
  window->resize(640, 420);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  SelectNode(Group("Logos"));
  ASSERT_EQ(window->ChannelModel()->rowCount(), 6);
  // Just after selection no fetch has had a chance to finish, so every row starts with the
  // placeholder.
  for (int row = 0; row < 6; ++row) EXPECT_TRUE(IsPlaceholder(row)) << "row " << row << " before any fetch";
  QDir().mkpath(QUILLON_SCREENSHOT_DIR);
  window->grab().save(QString(QUILLON_SCREENSHOT_DIR) + "/logos-list-placeholders.png");

  // Sorted by name: Local File, Lost Logo, No Logo, Red One, Tall Green, Wide Blue.
  ASSERT_EQ(Column(0)[3], "Red One");
  // Rows 3 to 5 are the ones with real logos, and the test waits up to 20 s for all three to
  // arrive.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !IsPlaceholder(3) && !IsPlaceholder(4) && !IsPlaceholder(5); }, 20000));
  EXPECT_EQ(Centre(3), QColor(0xd0, 0x20, 0x20));
  EXPECT_EQ(Centre(4), QColor(0x20, 0xa0, 0x40));
  EXPECT_EQ(Centre(5), QColor(0x20, 0x60, 0xd0));
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(IsPlaceholder(row)) << "row " << row << " has no logo to show";
  // Rows no taller than 18 px with the logo.
  EXPECT_LE(window->lvTVList->visualRect(window->ChannelModel()->index(0, 0)).height(), 18);
  window->grab().save(QString(QUILLON_SCREENSHOT_DIR) + "/logos-list.png");
}

TEST_F(ChannelLogosTest, ScrollingThroughOneHundredThousandChannelsFetchesOnlyRowsShown) {
  constexpr int kRows = 100'000;
  std::vector<tagTV_ITEM> items;
  items.reserve(kRows);
  // Every channel its own address, all served by the same file.
  const std::string base = Logo("/logos/red.png");
  for (int i = 0; i < kRows; ++i)
    items.push_back(WithLogo("Channel " + std::to_string(100000 + i), base + "?n=" + std::to_string(i), "Many"));
  WriteList("libs/tv.lib", items);
  items.clear();
  Open();
  window->resize(640, 420);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  SelectNode(Group("Many"));
  ASSERT_EQ(window->ChannelModel()->rowCount(), kRows);
  // Fetches made before scrolling starts are left out of the checks below.
  const size_t askedBefore = Asked().size();
  TChannelLogos& logos = *window->ChannelLogos();
  QScrollBar& bar = *window->lvTVList->verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !IsPlaceholder(0); }, 20000));

  // The memory baseline is taken after the first view's logo has arrived.
  const long long residentBefore = Resident();
  // The rows each step asked for, by the number in their address.
  std::set<int> wanted;
  int mostQueued = 0, mostWanted = 0;
  const qlogos::LogoStore* store = window->findChild<qlogos::LogoStore*>();
  ASSERT_NE(store, nullptr);
  // Each step of 397 in scroll units lets events run and then records the rows the logos asked
  // for, the widest such span, and the largest combined count of waiting and running fetches.
  for (int value = 0; value <= bar.maximum(); value += 397) {
    bar.setValue(value);
    QCoreApplication::processEvents();
    const auto [first, last] = logos.WantedRows();
    for (int row = first; row <= last; ++row) wanted.insert(row);
    mostWanted = std::max(mostWanted, last - first + 1);
    mostQueued = std::max(mostQueued, store->Queue().Waiting() + store->Queue().InFlight());
  }
  bar.setValue(bar.maximum());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !IsPlaceholder(kRows - 1); }, 20000)) << "the last rows' logos came";
  // The store must be idle before the server log is read, so that no fetch is still on its way
  // when the counts are compared.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->Busy(); }, 20000));
  const auto [first, last] = logos.WantedRows();
  for (int row = first; row <= last; ++row) wanted.insert(row);

  EXPECT_LE(mostQueued, mostWanted + qlogos::FetchQueue::kMostAtOnce)
      << "the queue holds one view's rows and the fetches still running";
  const std::vector<std::string> asked = Asked();
  ASSERT_GT(asked.size(), askedBefore);
  // Each new request's n is parsed from its query and must be a row that some step asked for.
  for (size_t k = askedBefore; k < asked.size(); ++k) {
    const int n = std::stoi(asked[k].substr(asked[k].find("?n=") + 3));
    EXPECT_TRUE(wanted.contains(n)) << "row " << n << " was fetched without being shown";
  }
  // No more fetches than distinct rows asked for, so no row was fetched twice.
  EXPECT_LE(asked.size() - askedBefore, wanted.size());
  std::printf("%zu fetches for %zu rows shown or about to be, of %d\n", asked.size() - askedBefore, wanted.size(), kRows);
  // What scrolled past is not kept beyond the caches' bounds.
  EXPECT_LT(Resident() - residentBefore, qlogos::LogoStore::kMostMemoryBytes + 16LL * 1024 * 1024);
}

}  // namespace
