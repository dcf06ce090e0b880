// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The index file's layout, shared by its writer and its reader. Numbers are stored as
// the machine holds them (little-endian); each section starts at a multiple of 8:
//
//   header | channels, by id | display names | programmes, by channel then start | strings
//
// A string is its length (LEB128) and its bytes, found by its offset in the string
// section; offset 0 is the empty string. A channel's programmes do not overlap: each
// ends at the latest when the next begins.
#include <cstdint>
#include <limits>

namespace qguide::format {

inline constexpr char kMagic[8] = {'Q', 'G', 'U', 'I', 'D', 'E', 'X', '\n'};
inline constexpr std::uint32_t kVersion = 1;

struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t channels;
  std::uint64_t programmes;
  std::uint32_t names;
  std::uint32_t unused;
  std::int64_t builtAt;  // seconds since 1970, UTC
  std::int64_t buildMs;  // how long reading the guide and writing the index took
  std::uint64_t channelsAt, namesAt, programmesAt, stringsAt, stringsSize, fileSize;
};

struct Channel {
  std::uint32_t id;  // a string
  std::uint32_t firstName, names;
  std::uint32_t firstProgramme, programmes;
};

struct Programme {
  std::int64_t start, stop;                       // seconds since 1970, UTC
  std::uint32_t title, subTitle, desc, category;  // strings
};

// The stop of a channel's last programme when the guide gives none.
inline constexpr std::int64_t kOpenEnd = std::numeric_limits<std::int64_t>::max();

inline constexpr std::uint64_t Aligned(std::uint64_t at) { return (at + 7) & ~std::uint64_t(7); }

}  // namespace qguide::format
