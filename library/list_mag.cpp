// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/list_mag.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>

#include "library/comma_text.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"

namespace {

// Fields per record; FromFields reads f[0] to f[8].
constexpr int kFields = 9;

// The whole trimmed text must be a number, else 0: "+5" gives 5, since the '+' is skipped by hand;
// "+-5", "12a", "" and a value out of range all give 0.
int32_t ToInt(const std::string& s) {
  const std::string t = qtext::Trim(s);
  int32_t v = 0;
  const char* b = t.data();
  const char* e = t.data() + t.size();
  // One sign only: from_chars takes a '-' after the skipped '+'.
  if (b != e && *b == '+' && ++b != e && *b == '-') return 0;
  const auto r = std::from_chars(b, e, v);
  return (r.ec == std::errc() && r.ptr == e && b != e) ? v : 0;
}

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// Quotes are no blanks, so trimming the field as it stands trims its text.
std::string Trimmed(const commatext::FieldView& f) { return commatext::FieldView{TrimView(f.raw), f.escaped}.str(); }

// Expects at least kFields fields, which ParseText ensures. The name is kept untrimmed, the value
// is parsed, and the rest are trimmed.
std::unique_ptr<tagTV_ITEM> FromFields(const std::vector<commatext::FieldView>& f) {
  auto item = std::make_unique<tagTV_ITEM>();
  item->strName = f[0].str();
  item->nValue = ToInt(f[1].str());
  item->strLocation = Trimmed(f[2]);
  item->strText3 = Trimmed(f[3]);
  item->strText4 = Trimmed(f[4]);
  item->strBitrate = Trimmed(f[5]);
  item->strCountry = Trimmed(f[6]);
  item->strText7 = Trimmed(f[7]);
  item->strText8 = Trimmed(f[8]);
  return item;
}

// Lower-cases into a reused buffer: the search loop allocates nothing per record.
const std::string& LowerInto(std::string& buf, const std::string& s) {
  // ASCII is lowered byte by byte; a byte of 0x80 or above hands the whole string to
  // qtext::LowerCase. The returned reference is valid until the next call.
  bool ascii = true;
  buf.resize(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
    buf[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  }
  if (!ascii) buf = qtext::LowerCase(s);
  return buf;
}

// Creates the file, or truncates it to zero; true when it could be opened.
bool TouchEmpty(const std::string& path) {
  QFile f(QString::fromLocal8Bit(path));
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

}  // namespace

// Scramble XORs each byte and then rotates it right by 3; Unscramble rotates left by 3 and then
// XORs, so each undoes the other in place without changing the length.
void ScrambleBuffer(unsigned char* buf, size_t len) {
  for (size_t i = 0; i < len; ++i) {
    const unsigned x = buf[i] ^ 0x5A;
    buf[i] = static_cast<unsigned char>(((x >> 3) | (x << 5)) & 0xFF);
  }
}

void UnscrambleBuffer(unsigned char* buf, size_t len) {
  for (size_t i = 0; i < len; ++i) {
    const unsigned c = buf[i];
    buf[i] = static_cast<unsigned char>((((c << 3) | (c >> 5)) & 0xFF) ^ 0x5A);
  }
}

// Fields in file order, the value in decimal; trimming is optional.
std::vector<std::string> RecordFields(const tagTV_ITEM& r, bool trimmed) {
  auto t = [trimmed](const std::string& s) { return trimmed ? qtext::Trim(s) : s; };
  return {t(r.strName),    std::to_string(r.nValue), t(r.strLocation), t(r.strText3), t(r.strText4),
          t(r.strBitrate), t(r.strCountry),          t(r.strText7),    t(r.strText8)};
}

ListMag::ListMag() = default;
ListMag::~ListMag() = default;

// Returns true with an empty list when the file does not exist. Returns false for an empty name
// (nothing is changed), a failed or short read (readFailed_ then makes Save refuse), an empty
// file, or a parse that throws.
bool ListMag::Load(const std::string& fileName) {
  if (fileName.empty()) return false;
  strFileName = fileName;
  Release();
  nCursor = -1;
  readFailed_ = false;
  // Release dropped the vector, so a fresh one is made before the existence check.
  if (!pItems) pItems = std::make_unique<std::vector<std::unique_ptr<tagTV_ITEM>>>();
  const QString path = QString::fromLocal8Bit(fileName);
  const QFileInfo info(path);
  if (!info.exists()) return true;
  pGroups.clear();

  QByteArray bytes;
  QFile f(path);
  // A folder or a device in the list's place is no list; a read that fails or ends
  // early would pass a cut list for the whole one.
  if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
    readFailed_ = true;
  } else {
    const qint64 size = f.size();
    bytes = f.readAll();
    // A size mismatch counts as a failed read as well.
    readFailed_ = f.error() != QFileDevice::NoError || qint64(bytes.size()) != size;
  }
  if (readFailed_) {
    if (nGroupMode != kNoGroups) pGroups.push_back("Others");
    return false;
  }
  if (bytes.isEmpty()) return false;
  try {
    if (bScramble) UnscrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), size_t(bytes.size()));
    // The plain text is parsed in memory; the ".tmp" file beside the list is left
    // empty, as every load and save leaves it.
    TouchEmpty(fileName + ".tmp");
    ParseText(std::string_view(bytes.constData(), size_t(bytes.size())));
  } catch (const std::exception&) {
    return false;
  }
  if (nGroupMode != kNoGroups) pGroups.push_back("Others");
  return true;
}

// The same parse as Load, from memory: the items are always replaced and readFailed_ is cleared.
void ListMag::LoadFromBytes(std::string bytes) {
  Release();
  nCursor = -1;
  readFailed_ = false;
  pItems = std::make_unique<std::vector<std::unique_ptr<tagTV_ITEM>>>();
  if (bScramble) UnscrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  ParseText(bytes);
  if (nGroupMode != kNoGroups) pGroups.push_back("Others");
}

// The first line is the header unless it has exactly kFields fields, in which case it is a record.
// Later lines with fewer fields are skipped; extra fields are ignored. seenCountries_ only serves
// one pass and is cleared on both sides of it.
void ListMag::ParseText(std::string_view text) {
  seenCountries_.clear();
  bool first = true;
  std::vector<commatext::FieldView> fields;
  commatext::ForEachLine(text, [&](std::string_view line) {
    commatext::SplitViews(line, fields);
    const bool isFirst = first;
    first = false;
    if (isFirst && fields.size() != kFields) {
      strHeader.assign(line);
      return;
    }
    if (fields.size() < kFields) return;
    pItems->push_back(FromFields(fields));
    if (nGroupMode == kCountryGroups) InsertGroup(pItems->back()->strCountry);
  });
  seenCountries_.clear();
}

// Rebuilds the sorted, de-duplicated country list from the current items, with "Others" always
// last.
void ListMag::RebuildGroups() {
  pGroups.clear();
  if (!pItems || nGroupMode == kNoGroups) return;
  seenCountries_.clear();
  for (const auto& r : *pItems) InsertGroup(r->strCountry);
  seenCountries_.clear();
  pGroups.push_back("Others");
}

// seenCountries_ skips an exact spelling that was already seen, while the sorted position and the
// duplicate test ignore case: after "France", "FRANCE" is not added and the first spelling stays.
// "others" in any case is skipped, since "Others" is appended last.
void ListMag::InsertGroup(const std::string& key) {
  // Countries repeat across thousands of records: each spelling is placed once.
  if (!seenCountries_.emplace(key, true).second) return;
  if (qtext::SameText(key, "others")) return;
  const auto at = std::lower_bound(pGroups.begin(), pGroups.end(), key, [](const std::string& g, const std::string& k) {
    return qtext::CompareText(g, k) < 0;
  });
  if (at != pGroups.end() && qtext::CompareText(*at, key) == 0) return;
  pGroups.insert(at, key);
}

bool ListMag::Save(const std::string& fileName) {
  const std::string name = fileName.empty() ? strFileName : fileName;
  const auto fail = [this, &name](SaveFailure failure, const std::string& file) {
    saveFailure_ = failure;
    saveError_ = (failure == SaveFailure::CannotCreate ? "Cannot create file " : "Cannot write file ") + file;
    return false;
  };
  saveFailure_ = SaveFailure::None;
  saveError_.clear();
  // A list that failed to read is never written, so a partial read cannot replace the whole file.
  if (!pItems || name.empty() || readFailed_) return fail(SaveFailure::NotReplaced, name);

  // Only a capacity estimate, with an allowance per record for commas, quotes and the value; a
  // wrong guess costs reallocations, nothing more.
  size_t length = strHeader.size() + 2;
  for (const auto& r : *pItems)
    length += r->strName.size() + r->strLocation.size() + r->strText3.size() + r->strText4.size() +
            r->strBitrate.size() + r->strCountry.size() + r->strText7.size() + r->strText8.size() + 24;
  std::string text;
  text.reserve(length);
  text += strHeader;
  text += "\r\n";
  char value[24];
  for (const auto& r : *pItems) {
    const auto end = std::to_chars(value, value + sizeof value, r->nValue).ptr;
    commatext::AppendJoined(text, {TrimView(r->strName), std::string_view(value, size_t(end - value)),
                                   TrimView(r->strLocation), TrimView(r->strText3), TrimView(r->strText4),
                                   TrimView(r->strBitrate), TrimView(r->strCountry), TrimView(r->strText7),
                                   TrimView(r->strText8)});
    text += "\r\n";
  }

  // The ".tmp" file must be creatable before anything else happens; if it cannot be, the list file
  // is not touched. The text is scrambled only after that.
  const std::string tmp = name + ".tmp";
  qpaths::ForceDirectories(qpaths::DirPart(name));
  if (!TouchEmpty(tmp)) return fail(SaveFailure::CannotCreate, tmp);
  if (bScramble) ScrambleBuffer(reinterpret_cast<unsigned char*>(text.data()), text.size());

  // A list file the user made read-only is left alone, as the platform leaves it.
  if (!qprofile::CanWriteFile(name)) return fail(SaveFailure::NotReplaced, name);
  // Any failure is reported as NotReplaced, with saveError_ naming the file.
  return qpaths::ReplaceFile(name, text) || fail(SaveFailure::NotReplaced, name);
}

// Every member is exchanged, the read-failure flag and the location index included, so each object
// keeps a consistent state.
void ListMag::Swap(ListMag& other) noexcept {
  std::swap(strFileName, other.strFileName);
  std::swap(nCursor, other.nCursor);
  std::swap(strHeader, other.strHeader);
  std::swap(bScramble, other.bScramble);
  std::swap(nGroupMode, other.nGroupMode);
  std::swap(pItems, other.pItems);
  std::swap(pGroups, other.pGroups);
  std::swap(detached_, other.detached_);
  std::swap(locations_, other.locations_);
  std::swap(locationsBuilt_, other.locationsBuilt_);
  std::swap(readFailed_, other.readFailed_);
  std::swap(seenCountries_, other.seenCountries_);
}

// Release drops the vector and the header, so Add then returns null and Count returns 0; Clear
// keeps both and only empties the items. Both do nothing while no vector exists.
void ListMag::Release() {
  if (!pItems) return;
  pItems.reset();
  detached_.clear();
  pGroups.clear();
  locations_.clear();
  locationsBuilt_ = false;
  strHeader.clear();
}

void ListMag::Clear() {
  if (!pItems) return;
  pItems->clear();
  detached_.clear();
  pGroups.clear();
  locations_.clear();
  locationsBuilt_ = false;
}

// Counts items per lower-cased location. pItems must exist, which every caller checks first.
void ListMag::BuildLocationIndex() {
  locations_.clear();
  locations_.reserve(pItems->size());
  for (const auto& r : *pItems) ++locations_[qtext::LowerCase(r->strLocation)];
  locationsBuilt_ = true;
}

tagTV_ITEM* ListMag::Add(const tagTV_ITEM& item) {
  tagTV_ITEM copy = item;
  return Add(std::move(copy));
}

// Rejects a location already held, ignoring case: "Stream1" blocks "STREAM1". The returned pointer
// stays valid while the item is in the list, because each item is held by its own unique_ptr.
tagTV_ITEM* ListMag::Add(tagTV_ITEM&& item) {
  if (!pItems) return nullptr;
  if (!locationsBuilt_) BuildLocationIndex();
  // operator[] inserts 0 for a new location, so one lookup both tests and counts.
  int& held = locations_[qtext::LowerCase(item.strLocation)];
  if (held > 0) return nullptr;
  ++held;
  pItems->push_back(std::make_unique<tagTV_ITEM>(std::move(item)));
  return pItems->back().get();
}

void ListMag::Reserve(size_t more) {
  if (!pItems) return;
  if (!locationsBuilt_) BuildLocationIndex();
  pItems->reserve(pItems->size() + more);
  locations_.reserve(locations_.size() + more);
}

// Matches the name and location exactly, and removes only the first match. The item moves to
// detached_, so pointers already handed out stay valid until Release or Clear.
void ListMag::Remove(const tagTV_ITEM& item) {
  if (!pItems) return;
  auto it = std::find_if(pItems->begin(), pItems->end(), [&](const auto& r) {
    return r->strName == item.strName && r->strLocation == item.strLocation;
  });
  if (it == pItems->end()) return;
  if (locationsBuilt_) {
    auto loc = locations_.find(qtext::LowerCase((*it)->strLocation));
    if (loc != locations_.end() && --loc->second <= 0) locations_.erase(loc);
  }
  detached_.push_back(std::move(*it));
  pItems->erase(it);
}

void ListMag::Reset() { nCursor = -1; }

// Reset sets the cursor to -1. With 2 items, Next returns item 0, then item 1, then null, leaving
// the cursor on 1, so further calls keep returning null.
tagTV_ITEM* ListMag::Next() {
  if (!pItems) return nullptr;
  ++nCursor;
  if (nCursor >= 0 && nCursor < Count()) return (*pItems)[size_t(nCursor)].get();
  nCursor = nCursor < 0 ? 0 : Count() - 1;
  return nullptr;
}

int ListMag::Count() const { return pItems ? int(pItems->size()) : 0; }

tagTV_ITEM* ListMag::Item(int index) const {
  if (!pItems || index < 0 || index >= Count()) return nullptr;
  return (*pItems)[size_t(index)].get();
}

// Case-insensitive substring search in the name and strText7. Matches go through Add, so locations
// already in dest, or repeated among the matches, are dropped. The result is dest's total count,
// not the number of matches. Empty text returns 0 and leaves dest unchanged.
int ListMag::Search(const std::string& text, ListMag* dest) const {
  if (!dest || text.empty() || !pItems) return 0;
  const std::string needle = qtext::LowerCase(text);
  std::string buf;
  std::vector<const tagTV_ITEM*> found;
  for (const auto& r : *pItems) {
    if (LowerInto(buf, r->strName).find(needle) != std::string::npos ||
        LowerInto(buf, r->strText7).find(needle) != std::string::npos)
      found.push_back(r.get());
  }
  // Room for every match at once: a search of a large library adds tens of thousands,
  // and growing the location index step by step would rehash it over and over.
  if (dest->pItems) {
    if (!dest->locationsBuilt_) dest->BuildLocationIndex();
    dest->locations_.reserve(dest->locations_.size() + found.size());
    dest->pItems->reserve(dest->pItems->size() + found.size());
  }
  for (const tagTV_ITEM* r : found) dest->Add(*r);
  return dest->Count();
}
