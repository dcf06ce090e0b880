// SPDX-License-Identifier: GPL-3.0-or-later
#include "channels/channel_sort.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace channels {
namespace {

// Only ASCII a..z move, by 32, to A..Z; every other byte, including UTF-8 bytes, keeps its code,
// so accented letters are not folded.
unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Callers pass differences as int64_t, so subtracting two 32-bit values cannot overflow before the
// sign is taken.
int Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

// Every non-digit is skipped, a '-' included: "-64 kbps" gives 64, "128 kbps" gives 128, and "abc"
// gives 0.
int32_t GetFirstNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
  int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Checked after each digit while n is still int64_t, which cannot overflow before this fires:
    // "3000000000" returns 0 instead of wrapping.
    if (n > std::numeric_limits<int32_t>::max()) return 0;
  }
  return static_cast<int32_t>(n);
}

int CompareUpperBytes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = Upper(static_cast<unsigned char>(a[i]));
    const unsigned char y = Upper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // On a common beginning the shorter goes first: "AB" against "abc" compares sizes 2 and 3 and
  // gives -1.
  return Sign(int64_t(a.size()) - int64_t(b.size()));
}

namespace {

// A missing book and an unchecked location both give the default key, so such rows tie.
StatusKey StatusKeyIn(const HealthBook* book, const tagTV_ITEM& item) {
  return StatusKeyOf(book ? book->Find(item.strLocation) : nullptr);
}

}  // namespace

int CompareItems(const tagTV_ITEM& a, const tagTV_ITEM& b, int column, bool ascending, const std::string& unknown,
                 const HealthBook* book) {
  int c = 0;
  switch (column) {
    case kStatus: {
      const auto order = StatusKeyIn(book, a) <=> StatusKeyIn(book, b);
      // Turns the three-way result into -1, 0 or 1.
      c = order < 0 ? -1 : (order > 0 ? 1 : 0);
      break;
    }
    case kName:
    case kCountry:
      c = CompareUpperBytes(TextKey(a, column), TextKey(b, column));
      break;
    case kBitrate:
      c = Sign(int64_t(BitrateKey(a, unknown)) - BitrateKey(b, unknown));
      break;
    default:
      // An unknown column ties before the direction is applied.
      return 0;
  }
  return ascending ? c : -c;
}

namespace {

// Takes each key once into pairs, sorts the pairs stably and writes the pointers back.
// rows.front() sits only inside decltype, which is unevaluated, so no row is read there.
template <class Key, class Less>
void SortByKey(std::vector<tagTV_ITEM*>& rows, Key key, Less less) {
  using K = decltype(key(*rows.front()));
  std::vector<std::pair<K, tagTV_ITEM*>> keyed;
  keyed.reserve(rows.size());
  for (tagTV_ITEM* r : rows) keyed.emplace_back(key(*r), r);
  // Descending uses b < a rather than negating a < b, so the order stays strict and ties keep
  // their row order in both directions.
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = keyed[i].second;
}

}  // namespace

void SortRecords(std::vector<tagTV_ITEM*>& rows, int column, bool ascending, const std::string& unknown,
                 const HealthBook* book) {
  // An empty list or an out-of-range column leaves rows untouched.
  if (rows.empty() || column < 0 || column >= kColumnCount) return;
  if (column == kStatus) {
    SortByKey(
        rows, [&](const tagTV_ITEM& r) { return StatusKeyIn(book, r); },
        [ascending](const StatusKey& a, const StatusKey& b) { return ascending ? a < b : b < a; });
    return;
  }
  if (column == kBitrate) {
    SortByKey(
        rows, [&](const tagTV_ITEM& r) { return BitrateKey(r, unknown); },
        [ascending](int32_t a, int32_t b) { return ascending ? a < b : b < a; });
    return;
  }
  // The texts, upper-cased once, side by side in one buffer: the comparisons then read
  // memory close together instead of every record's own text, and compare plain bytes
  // (string_view compares them unsigned, the shorter text first on a common beginning).
  std::string upper;
  // The total is summed first so the buffer is reserved once; the views below are taken only after
  // it is complete, so its growth cannot leave them dangling.
  size_t total = 0;
  for (const tagTV_ITEM* r : rows) total += TextKey(*r, column).size();
  upper.reserve(total);
  std::vector<size_t> starts;
  starts.reserve(rows.size() + 1);
  for (const tagTV_ITEM* r : rows) {
    starts.push_back(upper.size());
    for (char c : TextKey(*r, column)) upper.push_back(char(Upper(static_cast<unsigned char>(c))));
  }
  // A closing offset lets every row, the last included, take its length as starts[i + 1] -
  // starts[i]: "ab" and "c" give "ABC" with starts 0, 2, 3.
  starts.push_back(upper.size());
  std::vector<std::pair<std::string_view, tagTV_ITEM*>> keyed(rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    keyed[i] = {std::string_view(upper).substr(starts[i], starts[i + 1] - starts[i]), rows[i]};
  std::stable_sort(keyed.begin(), keyed.end(),
                   [ascending](const auto& a, const auto& b) { return ascending ? a.first < b.first : b.first < a.first; });
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = keyed[i].second;
}

}  // namespace channels
