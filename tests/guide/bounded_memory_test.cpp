// SPDX-License-Identifier: GPL-3.0-or-later
// A guide made of one huge description, plain or compressed, streamed through the
// builder without touching the disk: the memory the process reaches stays bounded
// (measured in a child process, by its high-water mark), and the description is kept
// cut to its bound.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <QFile>
#include <functional>

#include "guide/guide_index.h"
#include "guide/index_builder.h"
#include "guide/xmltv_reader.h"
#include "tests/support/test_dir.h"

namespace {

// The process's resident memory, or its high-water mark, in bytes.
std::int64_t Memory(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ')[0].toLongLong() << 10;
  return -1;
}

// Hands the guide to put in pieces: a channel, one programme whose description is
// bytes long, and the end. The description's pieces are made as they go.
void StreamHugeGuide(std::int64_t bytes, const std::function<void(std::string_view)>& put) {
  put("<?xml version=\"1.0\"?>\n<tv><channel id=\"a\"><display-name>A</display-name></channel>\n"
      "<programme start=\"20240311060000\" channel=\"a\"><title>Huge</title><desc>");
  std::string piece;
  for (int i = 0; piece.size() < (1 << 20); ++i) piece += "word" + std::to_string(i % 10) + (i % 50 ? " " : "\n");
  for (std::int64_t sent = 0; sent < bytes; sent += std::int64_t(piece.size())) put(piece);
  put("</desc></programme></tv>\n");
}

// Compresses what it is handed, as it comes, into pieces for the next.
class Deflater {
 public:
  explicit Deflater(std::function<void(std::string_view)> next) : next_(std::move(next)) {
    deflateInit2(&zs_, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  }
  ~Deflater() { deflateEnd(&zs_); }
  void Put(std::string_view bytes, int flush = Z_NO_FLUSH) {
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs_.avail_in = uInt(bytes.size());
    do {
      zs_.next_out = reinterpret_cast<Bytef*>(out_.data());
      zs_.avail_out = uInt(out_.size());
      deflate(&zs_, flush);
      next_(std::string_view(out_.data(), out_.size() - zs_.avail_out));
    } while (zs_.avail_out == 0);
  }

 private:
  std::function<void(std::string_view)> next_;
  z_stream zs_{};
  std::string out_ = std::string(1 << 16, '\0');
};

class BoundedMemoryTest : public ScratchTest {};

// Runs check in a child process; its exit code. Memory grows in the child only.
int InChild(const std::function<int()>& check) {
  const pid_t pid = fork();
  if (pid == 0) _exit(check());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BoundedMemoryTest, AHugeDescriptionCostsNoMoreThanItsBound) {
  constexpr std::int64_t kGuideBytes = std::int64_t(384) << 20;
  constexpr std::int64_t kAllowed = std::int64_t(40) << 20;
  for (const bool gzip : {false, true}) {
    const std::string file = dir_ / (gzip ? "gz.idx" : "plain.idx");
    // Exit codes: 0 bounded and kept, 1 not built, 2 over the bound.
    const int code = InChild([&] {
      const std::int64_t before = Memory("VmRSS:");
      qguide::IndexBuilder builder;
      std::int64_t fed = 0;
      const auto feed = [&](std::string_view bytes) {
        fed += std::int64_t(bytes.size());
        builder.Feed(bytes);
      };
      if (gzip) {
        Deflater deflater(feed);
        StreamHugeGuide(kGuideBytes, [&](std::string_view b) { deflater.Put(b); });
        deflater.Put({}, Z_FINISH);
      } else {
        StreamHugeGuide(kGuideBytes, feed);
      }
      if (!builder.Finish(file).ok) return 1;
      const std::int64_t grown = Memory("VmHWM:") - before;
      std::fprintf(stderr, "%s: %lld bytes fed, high-water mark %lld MB above the start\n", gzip ? "gzip" : "plain",
                   (long long)fed, (long long)(grown >> 20));
      return grown < kAllowed ? 0 : 2;
    });
    ASSERT_EQ(code, 0) << (gzip ? "gzip" : "plain");
    std::string error;
    const auto index = qguide::Index::Open(file, &error);
    ASSERT_TRUE(index) << error;
    const auto programmes = index->ProgrammesFrom(0, 0);
    ASSERT_EQ(programmes.size(), 1u);
    EXPECT_EQ(programmes[0].title, "Huge");
    EXPECT_EQ(programmes[0].desc.size(), qguide::kMaxDescBytes);
    EXPECT_EQ(programmes[0].desc.substr(0, 12), "word0\nword1 ");
  }
}

}  // namespace
