// SPDX-License-Identifier: GPL-3.0-or-later
// The fetch queue's limits and order, the retry and re-check rules, the addresses
// fetched and the bounded decode of outside bytes.
#include <gtest/gtest.h>

#include "logos/logo_image.h"
#include "logos/logo_queue.h"
#include "logos/logo_rules.h"
#include "tests/logos/crafted_images.h"

namespace {

using qlogos::FetchQueue;

QStringList Drain(FetchQueue& q) {
  QStringList started;
  while (auto a = q.Next()) started << *a;
  return started;
}

TEST(FetchQueue, FourAtOnceTwoPerHostInTheOrderWanted) {
  FetchQueue q;
  q.Want({"http://a/1", "http://a/2", "http://a/3", "http://b/1", "http://B/2", "http://b/3", "http://c/1",
          "http://d/1"});
  EXPECT_EQ(Drain(q), QStringList({"http://a/1", "http://a/2", "http://b/1", "http://B/2"}));
  EXPECT_EQ(q.InFlight(), 4);
  q.Done("http://a/1");
  // a's slot is free again, and a/3 was wanted before c and d.
  EXPECT_EQ(Drain(q), QStringList({"http://a/3"}));
  q.Done("http://b/1");
  q.Done("http://B/2");
  EXPECT_EQ(Drain(q), QStringList({"http://b/3", "http://c/1"}));
  // An address that is not in flight ends nothing.
  q.Done("http://z/9");
  EXPECT_EQ(q.InFlight(), 4);
}

TEST(FetchQueue, RowsScrolledPastAreDroppedAndNothingRunsTwice) {
  FetchQueue q;
  q.Want({"http://a/1", "http://a/2", "http://a/3", "http://a/4"});
  EXPECT_EQ(Drain(q), QStringList({"http://a/1", "http://a/2"}));
  // The view moved on: the two waiting are no longer shown; one in flight is shown again.
  q.Want({"http://a/2", "http://a/9", "http://a/9"});
  EXPECT_EQ(q.Waiting(), 1);
  q.Done("http://a/1");
  EXPECT_EQ(Drain(q), QStringList({"http://a/9"}));
  EXPECT_TRUE(Drain(q).isEmpty());
  // One found missing later joins the end, once, and not while it runs.
  q.Want({"http://b/1"});
  q.Add("http://b/2");
  q.Add("http://b/2");
  q.Add("http://a/2");
  EXPECT_EQ(q.Waiting(), 2);
}

TEST(LogoRules, OnlyWebAddressesAreFetched) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"http://logos.example/a.png", true},  {"HTTPS://logos.example/a.png", true},
      {"file:///etc/passwd", false},         {"/home/user/a.png", false},
      {"ftp://logos.example/a.png", false},  {"data:image/png;base64,AAAA", false},
      {"http:///a.png", false},              {"", false},
      {"javascript:alert(1)", false},        {"smb://host/share/a.png", false}};
  for (const auto& [address, fetched] : cases) EXPECT_EQ(qlogos::Fetchable(QUrl(address)), fetched) << address;
}

TEST(LogoRules, AFailedLogoWaitsADayAndACachedOneAWeekAtLeast) {
  const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  qlogos::FailureBook book;
  book.Failed("http://a/x.png", t0);
  EXPECT_TRUE(book.Blocked("http://a/x.png", t0.addSecs(23 * 3600)));
  EXPECT_FALSE(book.Blocked("http://a/x.png", t0.addSecs(24 * 3600)));
  EXPECT_FALSE(book.Blocked("http://a/other.png", t0));

  const QDateTime week = t0.addDays(7);
  EXPECT_EQ(qlogos::NextCheck(t0.addSecs(60), t0), week) << "a short max-age is checked weekly";
  EXPECT_EQ(qlogos::NextCheck(QDateTime(), t0), week) << "no expiry";
  EXPECT_EQ(qlogos::NextCheck(t0.addDays(30), t0), t0.addDays(30)) << "a longer one is honoured";
}

TEST(DecodeLogo, ScalesToTheSideShownKeepingProportions) {
  const QImage wide = qlogos::DecodeLogo(logotest::Png(400, 200, Qt::red), 16);
  EXPECT_EQ(wide.size(), QSize(16, 8));
  EXPECT_EQ(wide.pixelColor(4, 4), QColor(Qt::red));
  EXPECT_EQ(qlogos::DecodeLogo(logotest::Png(10, 40, Qt::green), 160).size(), QSize(40, 160));
}

TEST(DecodeLogo, RefusesWhatIsNoSmallWholeImage) {
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"50,000 x 50,000 header", logotest::PngClaiming(50'000, 50'000)},
      {"1,025 wide", logotest::PngClaiming(1025, 10)},
      {"half a PNG", logotest::HalfPng()},
      {"an HTML page", logotest::HtmlPage()},
      {"nothing", QByteArray()}};
  for (const auto& [what, bytes] : cases) {
    EXPECT_TRUE(qlogos::DecodeLogo(bytes, 160).isNull()) << what;
  }
  EXPECT_FALSE(qlogos::DecodeLogo(logotest::Png(1024, 1024, Qt::blue), 16).isNull()) << "the largest allowed";
}

}  // namespace
