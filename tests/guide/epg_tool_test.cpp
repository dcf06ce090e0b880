// SPDX-License-Identifier: GPL-3.0-or-later
// quillon-epg as it is run: the index command's counts, the now command's two lines,
// the exit codes, and an index kept whole when the new one cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QProcess>

#include "guide/index_builder.h"
#include "guide/xmltv_time.h"
#include "tests/guide/guide_fixtures.h"
#include "tests/support/test_dir.h"

namespace {

struct ToolRun {
  int exitCode;
  std::string out, err;
};

ToolRun Epg(const QStringList& args, qint64 maxFileBytes = 0) {
  QProcess p;
  if (maxFileBytes)
    p.setChildProcessModifier([maxFileBytes] {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails rather than ends the process
      const rlimit limit{rlim_t(maxFileBytes), rlim_t(maxFileBytes)};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
  p.start(QString(QUILLON_BUILD_BIN_DIR) + "/quillon-epg", args);
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
          p.readAllStandardError().toStdString()};
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

class EpgToolTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    guide_ = dir_ / "guide.xml.gz";
    index_ = dir_ / "guide.idx";
    TestDir::Write(guide_, guidetest::Gzip(guidetest::Guide(
                               {"a.tv", "b.tv", "quiet.tv"},
                               guidetest::Programme("20240311060000 +0100", "20240311070000 +0100", "Early", "a.tv") +
                                   guidetest::Programme("20240311060000", "", "Tabs\tand\nlines", "a.tv") +
                                   guidetest::Programme("20240311080000", "", "Open", "b.tv") +
                                   "<programme start=\"20240311050000\" channel=\"b.tv\"></programme>")));
  }
  std::string guide_, index_;
};

TEST_F(EpgToolTest, IndexPrintsItsCounts) {
  const ToolRun run = Epg({"index", Q(guide_), Q(index_)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find("index_ms")), "channels 2\nprogrammes 4\nskipped 0\n");
  EXPECT_NE(run.out.find("\nindex_ms "), std::string::npos);
}

TEST_F(EpgToolTest, NowPrintsNowAndNext) {
  ASSERT_EQ(Epg({"index", Q(guide_), Q(index_)}).exitCode, 0);
  const struct {
    const char* channel;
    const char* at;
    const char* out;
  } cases[] = {
      {"a.tv", "20240311050000",
       "now\t20240311050000\t20240311060000\tEarly\nnext\t20240311060000\t-\tTabs and lines\n"},
      {"a.tv", "20240311040000", "now\t-\t-\t-\nnext\t20240311050000\t20240311060000\tEarly\n"},
      {"a.tv", "20300101000000", "now\t20240311060000\t-\tTabs and lines\nnext\t-\t-\t-\n"},
      {"b.tv", "20240311050000", "now\t20240311050000\t20240311080000\t-\nnext\t20240311080000\t-\tOpen\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Epg({"now", Q(index_), c.channel, c.at});
    EXPECT_EQ(run.exitCode, 0) << c.channel << " " << c.at;
    EXPECT_EQ(run.out, c.out) << c.channel << " " << c.at;
  }
  // Without a time, the current one: the last programme of a.tv is on until the guide says otherwise.
  EXPECT_EQ(Epg({"now", Q(index_), "a.tv"}).out, "now\t20240311060000\t-\tTabs and lines\nnext\t-\t-\t-\n");
}

TEST_F(EpgToolTest, ExitCodesTellUnknownChannelsBadUsageAndUnreadableFiles) {
  ASSERT_EQ(Epg({"index", Q(guide_), Q(index_)}).exitCode, 0);
  TestDir::Write(dir_ / "junk.idx", "junk");
  const struct {
    QStringList args;
    int exitCode;
  } cases[] = {
      {{"now", Q(index_), "quiet.tv", "20240311060000"}, 1},
      {{"now", Q(index_), "nope"}, 1},
      {{}, 2},
      {{"now", Q(index_)}, 2},
      {{"now", Q(index_), "a.tv", "yesterday"}, 2},
      {{"now", Q(index_), "a.tv", "20240311060000", "extra"}, 2},
      {{"now", Q(dir_ / "missing.idx"), "a.tv"}, 2},
      {{"now", Q(dir_ / "junk.idx"), "a.tv"}, 2},
      {{"index", Q(guide_)}, 2},
      {{"index", Q(dir_ / "missing.xml"), Q(dir_ / "x.idx")}, 2},
      {{"index", Q(dir_.path()), Q(dir_ / "x.idx")}, 2},
      {{"list", Q(index_)}, 2},
  };
  for (const auto& c : cases) {
    const ToolRun run = Epg(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_EQ(run.out, "") << c.args.join(' ').toStdString();
    EXPECT_FALSE(run.err.empty()) << c.args.join(' ').toStdString();
  }
}

// A guide that cannot be read, and an index that cannot be written whole (the file
// size limit stops the write midway), both leave the index before as it was.
TEST_F(EpgToolTest, TheIndexBeforeSurvivesABadGuideAndAFailedWrite) {
  ASSERT_EQ(Epg({"index", Q(guide_), Q(index_)}).exitCode, 0);
  const std::string before = TestDir::Read(index_);
  TestDir::Write(dir_ / "bad.xml", "<tv><programme");
  const ToolRun bad = Epg({"index", Q(dir_ / "bad.xml"), Q(index_)});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err, "quillon-epg: The guide is cut short: it ends at line 1 before its elements are closed.\n");
  EXPECT_EQ(TestDir::Read(index_), before);

  // A guide whose index is larger than the limit.
  std::string many;
  for (int i = 0; i < 2000; ++i)
    many += guidetest::Programme(qguide::FormatUtc(1710136800 + i * 60), "", "Programme " + std::to_string(i), "b.tv");
  TestDir::Write(dir_ / "big.xml", guidetest::Guide({"b.tv"}, many));
  const ToolRun cut = Epg({"index", Q(dir_ / "big.xml"), Q(index_)}, qint64(before.size()) + 4096);
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(cut.err, "quillon-epg: Cannot write file " + index_ + "\n");
  EXPECT_EQ(TestDir::Read(index_), before);
  EXPECT_EQ(Epg({"now", Q(index_), "b.tv", "20240311080000"}).out, "now\t20240311080000\t-\tOpen\nnext\t-\t-\t-\n");
  // Without the limit the same guide is indexed.
  EXPECT_EQ(Epg({"index", Q(dir_ / "big.xml"), Q(index_)}).exitCode, 0);
}

}  // namespace
