// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The byte count sits in these bytes just before the first character.
constexpr size_t kPrefix = sizeof(std::uint32_t);

// Steps back from the first character to the block malloc returned; valid only for a BSTR made by
// SysAllocStringLen.
std::uint32_t* PrefixOf(BSTR b) { return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(b) - kPrefix); }

size_t WideLength(const OLECHAR* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT len) {
  // Refuses any length whose bytes, with prefix and terminator, would not fit the 32-bit prefix,
  // returning null as for out of memory.
  if (len > (std::numeric_limits<std::uint32_t>::max() - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR)) return nullptr;
  const size_t bytes = size_t(len) * sizeof(OLECHAR);
  char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  // The prefix counts bytes: 3 UTF-16 characters give 6.
  const std::uint32_t prefix = std::uint32_t(bytes);
  std::memcpy(block, &prefix, kPrefix);
  BSTR b = reinterpret_cast<BSTR>(block + kPrefix);
  if (text)
    std::memcpy(b, text, bytes);
  else
    std::memset(b, 0, bytes);
  // The terminator after len characters makes every BSTR a 0-terminated wide string too.
  b[len] = 0;
  return b;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, UINT(WideLength(text)));
}

void SysFreeString(BSTR text) {
  // Frees from the prefix, the block's real start.
  if (text) std::free(PrefixOf(text));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, PrefixOf(text), kPrefix);
  // Bytes back to characters: a prefix of 6 gives 3.
  return UINT(bytes / sizeof(OLECHAR));
}

namespace qcom {

BSTR BstrFromQ(const QString& text) {
  // The length comes from size(), so 0 characters inside the QString are kept.
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
}

// A null BSTR becomes an empty QString.
QString QFromBstr(BSTR text) { return text ? QString::fromUtf16(text, qsizetype(SysStringLen(text))) : QString(); }

BSTR BstrFromText(std::string_view text) { return BstrFromQ(QString::fromLocal8Bit(text.data(), qsizetype(text.size()))); }

std::string TextFromBstr(BSTR text) { return QFromBstr(text).toLocal8Bit().toStdString(); }

std::string TextFromWide(const OLECHAR* text) {
  if (!text) return {};
  return QString::fromUtf16(text, qsizetype(WideLength(text))).toLocal8Bit().toStdString();
}

}  // namespace qcom
