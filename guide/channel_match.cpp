// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/channel_match.h"

#include <QString>
#include <algorithm>
#include <array>
#include <vector>

namespace qguide {
namespace {

bool AsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool HasAlnum(std::string_view text) {
  for (const char c : text)
    if (AsciiAlnum(c) || static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

bool QualityWord(std::string_view word) {
  static constexpr std::array<std::string_view, 5> kWords = {"hd", "fhd", "uhd", "sd", "4k"};
  // Longer words cannot be one of the five, and this check also keeps the three-byte buffer below
  // from overflowing.
  if (word.size() > 3) return false;
  char lower[3];
  for (size_t i = 0; i < word.size(); ++i) lower[i] = word[i] >= 'A' && word[i] <= 'Z' ? char(word[i] + 32) : word[i];
  return std::find(kWords.begin(), kWords.end(), std::string_view(lower, word.size())) != kWords.end();
}

// Drops one trailing note or quality word; false when there is none.
bool DropSuffix(std::string_view& name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  if (name.empty()) return false;
  if (name.back() == ')' || name.back() == ']') {
    // The last opening bracket of the matching kind is taken, so "News (HD) (East)" loses "(East)"
    // first; a note with nothing alphanumeric before it, as in "(HD)" alone, stays.
    const size_t open = name.rfind(name.back() == ')' ? '(' : '[');
    if (open == std::string_view::npos || !HasAlnum(name.substr(0, open))) return false;
    name = name.substr(0, open);
    return true;
  }
  // Walks back over the trailing ASCII letters and digits to where that word starts.
  size_t word = name.size();
  while (word > 0 && AsciiAlnum(name[word - 1])) --word;
  // Only a word of its own: "ZDFinfo" keeps its end, and so does "ТНТHD".
  if (word == 0 || static_cast<unsigned char>(name[word - 1]) >= 0x80 || !QualityWord(name.substr(word)) ||
      !HasAlnum(name.substr(0, word)))
    return false;
  name = name.substr(0, word);
  return true;
}

}  // namespace

std::string NameKey(std::string_view name) {
  // Suffixes are dropped one at a time until none is left: "Das Erste HD (Ost)" becomes "Das Erste
  // HD", then "Das Erste".
  while (DropSuffix(name)) {
  }
  std::string key;
  key.reserve(name.size());
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Beyond ASCII, Unicode's letters, digits and case folding decide.
      key.clear();
      const QString folded = QString::fromUtf8(name.data(), qsizetype(name.size())).toCaseFolded();
      QString kept;
      for (const char32_t u : folded.toUcs4())
        if (QChar::isLetterOrNumber(u)) kept.append(QString::fromUcs4(&u, 1));
      return kept.toStdString();
    }
    // In pure ASCII, only letters and digits survive, lowercased: "Das Erste" gives "daserste".
    if (AsciiAlnum(c)) key += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return key;
}

ChannelMatcher::ChannelMatcher(const Index& index) {
  for (std::uint32_t c = 0; c < index.ChannelCount(); ++c) ids_.emplace(index.ChannelId(c), c);
  std::vector<std::vector<std::string_view>> names(index.ChannelCount());
  size_t most = 0;
  for (std::uint32_t c = 0; c < index.ChannelCount(); ++c) {
    names[c] = index.DisplayNames(c);
    most = std::max(most, names[c].size());
  }
  // Name positions form the outer loop, so every channel's first display name is entered before
  // any second one, and at one position lower channels come before higher.
  for (size_t n = 0; n < most; ++n)
    for (std::uint32_t c = 0; c < index.ChannelCount(); ++c)
      if (n < names[c].size())
        if (std::string key = NameKey(names[c][n]); !key.empty()) names_.emplace(std::move(key), c);
}

std::optional<std::uint32_t> ChannelMatcher::Match(std::string_view guideId, std::string_view name) const {
  // The guide id is tried first; an empty id skips straight to the name.
  if (!guideId.empty())
    if (const auto found = ids_.find(guideId); found != ids_.end()) return found->second;
  const std::string key = NameKey(name);
  // A name with no letters or digits gives an empty key and never matches.
  if (key.empty()) return std::nullopt;
  const auto found = names_.find(key);
  if (found == names_.end()) return std::nullopt;
  return found->second;
}

}  // namespace qguide
