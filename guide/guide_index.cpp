// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/guide_index.h"

#include <QCryptographicHash>
#include <cstring>

namespace qguide {
namespace {

// Copies through memcpy rather than dereferencing a cast pointer, so a value can be read at any
// offset in the mapped bytes whatever its alignment.
template <typename T>
T Read(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Whether [at, at + count * size) lies within a file of fileSize bytes.
bool Within(std::uint64_t at, std::uint64_t count, std::uint64_t size, std::uint64_t fileSize) {
  // Checks at against fileSize first so the subtraction cannot wrap, then compares count with what
  // fits in the rest, so count * size is never computed and cannot overflow. For example, with
  // fileSize 100, at 96 and size 8, (100 - 96) / 8 is 0, so only a count of 0 passes.
  return at <= fileSize && count <= (fileSize - at) / size;
}

}  // namespace

std::unique_ptr<Index> Index::Open(const std::string& file, std::string* error) {
  std::unique_ptr<Index> index(new Index);
  index->file_.setFileName(QString::fromLocal8Bit(file));
  if (!index->file_.open(QIODevice::ReadOnly)) {
    *error = "The guide index " + file + " cannot be read.";
    return nullptr;
  }
  const std::uint64_t size = std::uint64_t(index->file_.size());
  format::Header& h = index->header_;
  // Maps the file only when it can hold a header. A smaller file, or a failed map, leaves bytes_
  // null, and the check below then fails.
  if (size >= sizeof h) index->bytes_ = index->file_.map(0, qint64(size));
  if (index->bytes_) h = Read<format::Header>(index->bytes_);
  // The header must match this build's magic, version and real file size, and every section must
  // lie inside the file. Only then can the lookups index the mapped bytes without bounds checks.
  const bool whole = index->bytes_ && !std::memcmp(h.magic, format::kMagic, sizeof h.magic) &&
                     h.version == format::kVersion && h.fileSize == size &&
                     Within(h.channelsAt, h.channels, sizeof(format::Channel), size) &&
                     Within(h.namesAt, h.names, sizeof(std::uint32_t), size) &&
                     Within(h.programmesAt, h.programmes, sizeof(format::Programme), size) &&
                     Within(h.stringsAt, h.stringsSize, 1, size);
  if (!whole) {
    *error = "The file " + file + " is not a guide index this version of Quillon made.";
    return nullptr;
  }
  // Each channel's ranges are checked once here, so lookups need not.
  for (std::uint32_t i = 0; i < h.channels; ++i) {
    const format::Channel c = index->ChannelAt(i);
    // Each test is written as a subtraction from the total rather than as firstName + names, so a
    // huge value in a damaged file cannot overflow past the check.
    if (c.firstName > h.names || c.names > h.names - c.firstName || c.firstProgramme > h.programmes ||
        c.programmes > h.programmes - c.firstProgramme) {
      *error = "The guide index " + file + " is damaged.";
      return nullptr;
    }
  }
  return index;
}

Index::~Index() = default;

format::Channel Index::ChannelAt(std::uint32_t channel) const {
  return Read<format::Channel>(bytes_ + header_.channelsAt + std::uint64_t(channel) * sizeof(format::Channel));
}

// Reads only the start, the first field of a programme record, so the binary search in FirstAfter
// does not decode the texts.
std::int64_t Index::StartAt(std::uint64_t i) const {
  return Read<std::int64_t>(bytes_ + header_.programmesAt + i * sizeof(format::Programme));
}

Programme Index::ProgrammeAt(std::uint64_t i) const {
  const auto p = Read<format::Programme>(bytes_ + header_.programmesAt + i * sizeof(format::Programme));
  return {p.start, p.stop, String(p.title), String(p.subTitle), String(p.desc), String(p.category)};
}

// Offsets from the file are checked as they are read: a damaged one reads as "".
std::string_view Index::String(std::uint32_t offset) const {
  const unsigned char* at = bytes_ + header_.stringsAt;
  // Decodes the LEB128 length 7 bits at a time, for at most 5 bytes (shift < 35), and never reads
  // past the string section. For example, the bytes 0x85 0x01 give 5 | 1 << 7 = 133.
  std::uint64_t pos = offset, length = 0;
  for (int shift = 0; pos < header_.stringsSize && shift < 35; shift += 7) {
    const unsigned char b = at[pos++];
    length |= std::uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) {
      if (length > header_.stringsSize - pos) return {};
      return {reinterpret_cast<const char*>(at + pos), size_t(length)};
    }
  }
  return {};
}

std::optional<std::uint32_t> Index::FindChannel(std::string_view id) const {
  // A binary search, which relies on the channel table being sorted by id in the same byte order
  // that string_view comparison uses.
  std::uint32_t low = 0, high = header_.channels;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    const std::string_view at = ChannelId(mid);
    if (at == id) return mid;
    if (at < id)
      low = mid + 1;
    else
      high = mid;
  }
  return std::nullopt;
}

std::string_view Index::ChannelId(std::uint32_t channel) const {
  return channel < header_.channels ? String(ChannelAt(channel).id) : std::string_view();
}

std::vector<std::string_view> Index::DisplayNames(std::uint32_t channel) const {
  std::vector<std::string_view> names;
  if (channel >= header_.channels) return names;
  const format::Channel c = ChannelAt(channel);
  for (std::uint32_t i = 0; i < c.names; ++i)
    names.push_back(String(Read<std::uint32_t>(bytes_ + header_.namesAt + 4 * std::uint64_t(c.firstName + i))));
  return names;
}

std::uint64_t Index::FirstAfter(const format::Channel& c, std::int64_t at) const {
  // An upper bound over the channel's programmes. With starts 10, 20, 30 and at 20, it returns the
  // index of 30. When none starts after at, it returns the end of the channel's range.
  std::uint64_t low = c.firstProgramme, high = std::uint64_t(c.firstProgramme) + c.programmes;
  while (low < high) {
    const std::uint64_t mid = low + (high - low) / 2;
    if (StartAt(mid) <= at)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

NowNext Index::NowAndNext(std::uint32_t channel, std::int64_t at) const {
  NowNext result;
  if (channel >= header_.channels) return result;
  const format::Channel c = ChannelAt(channel);
  const std::uint64_t after = FirstAfter(c, at);
  // The programme before after started at or before at. It is "now" only while at is still before
  // its stop, so in a gap now stays empty.
  if (after > c.firstProgramme) {
    const Programme before = ProgrammeAt(after - 1);
    if (at < before.stop) result.now = before;
  }
  if (after < std::uint64_t(c.firstProgramme) + c.programmes) result.next = ProgrammeAt(after);
  return result;
}

std::vector<Programme> Index::ProgrammesFrom(std::uint32_t channel, std::int64_t from) const {
  std::vector<Programme> programmes;
  if (channel >= header_.channels) return programmes;
  const format::Channel c = ChannelAt(channel);
  std::uint64_t i = FirstAfter(c, from);
  // Steps back one when the programme that started before from is still running at from, so the
  // list begins with what is on.
  if (i > c.firstProgramme && from < ProgrammeAt(i - 1).stop) --i;
  const std::uint64_t end = std::uint64_t(c.firstProgramme) + c.programmes;
  programmes.reserve(size_t(end - i));
  for (; i < end; ++i) programmes.push_back(ProgrammeAt(i));
  return programmes;
}

std::string IndexFileFor(const std::string& libsDir, const std::string& address) {
  // The first 16 hex digits of the SHA-1 of the address name the file, so the same address always
  // maps to the same index.
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(address), QCryptographicHash::Sha1).toHex().left(16);
  return libsDir + "guides/" + digest.toStdString() + ".idx";
}

}  // namespace qguide
