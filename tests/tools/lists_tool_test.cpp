// SPDX-License-Identifier: GPL-3.0-or-later
// The list tool as the build and the checks call it.
#include <gtest/gtest.h>

#include <QProcess>
#include <sstream>

#include "library/list_mag.h"
#include "tests/support/test_dir.h"

namespace {

// Exit code and standard output of one run; standard error is not kept.
struct ToolRun {
  int exitCode;
  std::string out;
};

// Runs the built quillon-lists with the arguments and waits up to 30 seconds.
ToolRun Lists(const QStringList& args) {
  QProcess p;
  p.start(QString(QUILLON_BUILD_BIN_DIR) + "/quillon-lists", args);
  p.waitForFinished(30000);
  return {p.exitCode(), p.readAllStandardOutput().toStdString()};
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Each test gets a scratch folder and the installation variables pointing into it.
class ListsToolTest : public ScratchTest {};

// The input is plain text whose first line is the header. The expected dump shows a non-numeric
// second field ("x") loaded as 0. The groups follow "--" in the order the list reports them,
// ending with "Others".
TEST_F(ListsToolTest, PackThenDumpShowsRecordsAsLoaded) {
  TestDir::Write(dir_ / "in.txt",
                 "Demo header\n"
                 "\" Lead\",x,av://lavfi:sine,,,\"64 Kbps\",usa,radio,\n"
                 "B,2,loc2,,,,China,,\n"
                 "C,3,loc3,,,,USA,,\n");
  ASSERT_EQ(Lists({"pack", Q(dir_ / "in.txt"), Q(dir_ / "tv.lib")}).exitCode, 0);
  const ToolRun dump = Lists({"dump", Q(dir_ / "tv.lib")});
  EXPECT_EQ(dump.exitCode, 0);
  // The name's lead blank is gone: pack saves, and the writer trims.
  EXPECT_EQ(dump.out,
            "Demo header\n"
            "Lead,0,av://lavfi:sine,,,\"64 Kbps\",usa,radio,\n"
            "B,2,loc2,,,,China,,\n"
            "C,3,loc3,,,,USA,,\n"
            "--\n"
            "China\nusa\nOthers\n");
}

// The round trip must give back the exact bytes, CRLF line ends included, and the encoded file
// must differ from the plain one.
TEST_F(ListsToolTest, EncodeAndDecodeAreInverse) {
  const std::string plain = "h\r\nA,1,l,,,,X,,\r\n";
  TestDir::Write(dir_ / "plain", plain);
  ASSERT_EQ(Lists({"encode", Q(dir_ / "plain"), Q(dir_ / "x.lib")}).exitCode, 0);
  EXPECT_NE(TestDir::Read(dir_ / "x.lib"), plain);
  EXPECT_EQ(Lists({"decode", Q(dir_ / "x.lib")}).out, plain);
}

// An empty list makes dump exit 1. stats never fails, so a missing file reports "records 0\n",
// which is exactly the first 10 characters. An unknown command ends in Usage, exit 2.
TEST_F(ListsToolTest, DumpOfAnEmptyFileFails) {
  TestDir::Write(dir_ / "empty.lib", "");
  EXPECT_EQ(Lists({"dump", Q(dir_ / "empty.lib")}).exitCode, 1);
  EXPECT_EQ(Lists({"stats", Q(dir_ / "missing.lib")}).out.substr(0, 10), "records 0\n");
  EXPECT_EQ(Lists({"bogus", "x"}).exitCode, 2);
}

// The checker over sources that need no server: one line a channel, in list order,
// whatever order the answers came in; and the list is left as it was.
TEST_F(ListsToolTest, CheckTellsEachChannelAliveOrDeadWithItsReasonInListOrder) {
  const std::string text = dir_ / "text";
  TestDir::Write(text, "not media\n");
  TestDir::Write(dir_ / "in.txt",
                 "h\n"
                 "\"Tone, slow to probe\",1,av://lavfi:sine=f=440,,,,X,,\n"
                 "Missing,2," + (dir_ / "none.ts") + ",,,,X,,\n"
                 "Text,3," + text + ",,,,X,,\n"
                 "\"Refused scheme\",4,edl://" + text + ",,,,X,,\n"
                 "Picture,5,av://lavfi:testsrc=s=64x48|User-Agent=A,,,,X,,\n");
  ASSERT_EQ(Lists({"pack", Q(dir_ / "in.txt"), Q(dir_ / "tv.lib")}).exitCode, 0);
  const std::string before = TestDir::Read(dir_ / "tv.lib");
  // With three jobs the answers may arrive out of order; without --codes the tool still prints
  // them in list order.
  const ToolRun run = Lists({"check", Q(dir_ / "tv.lib"), "--jobs", "3", "--timeout", "20"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(run.out);
  // Each line must have exactly four tab-separated fields: verdict, milliseconds, reason, name.
  // The time varies, so it is only checked to be non-negative and then dropped.
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream f(line);
    for (std::string field; std::getline(f, field, '\t');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 4u) << line;
    EXPECT_GE(std::stoll(fields[1]), 0) << line;
    lines.push_back({fields[0], fields[2], fields[3]});
  }
  EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{
                       {"alive", "Playing", "Tone, slow to probe"},
                       {"dead", "The file could not be found.", "Missing"},
                       {"dead", "The stream is not in a format Quillon can play.", "Text"},
                       {"dead", "This location is not allowed: edl", "Refused scheme"},
                       {"alive", "Playing", "Picture"},
                   }));
  // Checking must leave the list file byte for byte as it was.
  EXPECT_EQ(TestDir::Read(dir_ / "tv.lib"), before);
}

// Every bad call exits 2 and prints nothing on standard output. The cases are: no file, an option
// with no value, a value under 1, a value that is not a number, an unknown option, and a list that
// does not exist.
TEST_F(ListsToolTest, CheckRefusesBadUsageAndUnreadableLists) {
  TestDir::Write(dir_ / "in.txt", "h\nA,1,av://lavfi:sine,,,,X,,\n");
  ASSERT_EQ(Lists({"pack", Q(dir_ / "in.txt"), Q(dir_ / "tv.lib")}).exitCode, 0);
  const QString list = Q(dir_ / "tv.lib");
  const std::vector<QStringList> bad = {
      {"check"},
      {"check", list, "--jobs"},
      {"check", list, "--jobs", "0"},
      {"check", list, "--per-host", "two"},
      {"check", list, "--timeout", "-1"},
      {"check", list, "--fast", "1"},
      {"check", Q(dir_ / "missing.lib")},
  };
  for (const QStringList& args : bad) {
    const ToolRun run = Lists(args);
    EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_EQ(run.out, "") << args.join(' ').toStdString();
  }
}
