// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the XMLTV reader, plain and through gzip cut at any point,
// and builds an index of them. However the bytes are cut into pieces, the reader must
// hand over the same channels and programmes and fail the same way as from the whole;
// compressed data cut short must fail, having handed over only what the whole did
// first; every text must be valid UTF-8 within its bound; and an index built must be
// in order, its programmes within their channel and never overlapping.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QStringDecoder>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "guide/guide_index.h"
#include "guide/index_builder.h"
#include "guide/xmltv_reader.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool Text(const std::string& s, size_t bound) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString decoded = utf8.decode(QByteArrayView(s.data(), qsizetype(s.size())));
  return !utf8.hasError() && s.size() <= bound;
}

// What a reader handed over, one line an item, and how it ended.
struct Run : qguide::XmltvHandler {
  void OnChannel(const qguide::XmltvChannel& c) override {
    Check(!c.id.empty() && c.id.size() <= qguide::kMaxIdBytes && c.names.size() <= qguide::kMaxNames);
    std::string line = "c " + c.id;
    for (const std::string& name : c.names) {
      Check(!name.empty() && Text(name, qguide::kMaxNameBytes));
      line += "|" + name;
    }
    items.push_back(line);
    known.push_back(c.id);
  }
  bool WantsProgrammesOf(std::string_view id) override {
    for (const std::string& k : known)
      if (k == id) return true;
    return false;
  }
  void OnProgramme(const qguide::XmltvProgramme& p) override {
    Check(Text(p.title, qguide::kMaxTitleBytes) && Text(p.subTitle, qguide::kMaxTitleBytes) &&
          Text(p.desc, qguide::kMaxDescBytes) && Text(p.category, qguide::kMaxCategoryBytes));
    items.push_back("p " + p.channel + "|" + std::to_string(p.start) + "|" + (p.stop ? std::to_string(*p.stop) : "") +
                    "|" + p.title + "|" + p.subTitle + "|" + p.desc + "|" + p.category);
  }

  std::vector<std::string> items, known;
  bool ok = false;
  std::string error;
};

Run Read(std::string_view bytes, size_t piece) {
  Run run;
  qguide::XmltvReader reader(run);
  bool fed = true;
  for (size_t at = 0; fed && at < bytes.size(); at += piece) fed = reader.Feed(bytes.substr(at, piece));
  run.ok = fed && reader.Finish();
  run.error = reader.Error();
  Check(run.ok == run.error.empty());
  return run;
}

std::string Gzip(std::string_view bytes) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, uLong(bytes.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = uInt(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

const std::string& IndexFile() {
  static const std::string path = [] {
    const std::string dir = "/dev/shm/quillon-fuzz-guide-" + std::to_string(getpid());
    QDir().mkpath(QString::fromStdString(dir));
    return dir + "/guide.idx";
  }();
  return path;
}

void CheckIndex(const std::string& bytes) {
  qguide::IndexBuilder builder;
  builder.Feed(bytes);
  const qguide::BuildResult built = builder.Finish(IndexFile());
  if (!built.ok) return;
  std::string error;
  const auto index = qguide::Index::Open(IndexFile(), &error);
  Check(index && index->ChannelCount() == built.channels && index->ProgrammeCount() == built.programmes);
  std::uint64_t programmes = 0;
  for (std::uint32_t c = 0; c < index->ChannelCount(); ++c) {
    Check(c == 0 || index->ChannelId(c - 1) < index->ChannelId(c));
    Check(index->FindChannel(index->ChannelId(c)) == c);
    const std::vector<qguide::Programme> all = index->ProgrammesFrom(c, INT64_MIN);
    Check(!all.empty());
    for (size_t i = 0; i < all.size(); ++i) {
      Check(all[i].start < all[i].stop);
      if (i + 1 < all.size()) Check(all[i].stop <= all[i + 1].start);
      const qguide::NowNext nn = index->NowAndNext(c, all[i].start);
      Check(nn.now && nn.now->start == all[i].start);
      Check(nn.next.has_value() == (i + 1 < all.size()));
    }
    programmes += all.size();
  }
  Check(programmes == built.programmes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const size_t piece = in.ConsumeIntegralInRange<size_t>(1, 64);
  const std::uint32_t cutAt = in.ConsumeIntegral<std::uint32_t>();
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  const Run whole = Read(bytes, bytes.size() + 1);
  const Run pieces = Read(bytes, piece);
  Check(pieces.items == whole.items && pieces.ok == whole.ok && pieces.error == whole.error);

  // Compressed once more, bytes that are gzip already would read as their own gzip text.
  if (bytes.rfind("\x1f\x8b", 0) != 0) {
    const std::string gzip = Gzip(bytes);
    const size_t cut = cutAt % (gzip.size() + 1);
    const Run compressed = Read(std::string_view(gzip).substr(0, cut), piece);
    if (cut == gzip.size()) {
      Check(compressed.items == whole.items && compressed.ok == whole.ok && compressed.error == whole.error);
    } else {
      Check(!compressed.ok && compressed.items.size() <= whole.items.size());
      for (size_t i = 0; i < compressed.items.size(); ++i) Check(compressed.items[i] == whole.items[i]);
    }
  }
  CheckIndex(bytes);
  return 0;
}
