// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which guide channel a list channel is: the one whose id is the channel's guide id
// (strText3, from tvg-id), failing that the one with a display name of the same key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "guide/guide_index.h"
#include "library/tv_item.h"

namespace qguide {

// The key a name is matched by: letters and digits only, case folded, after a trailing
// note in brackets ("(720p)", "[Geo-blocked]") and a trailing quality word (HD, FHD,
// UHD, SD, 4K) are dropped, as often as they come, while something is left before
// them. "BBC One HD (720p)" and "bbc-one" share the key "bbcone".
std::string NameKey(std::string_view name);

class ChannelMatcher {
 public:
  // The index must outlive the matcher. Where two guide channels share a key, a
  // channel's first display name goes before another's second, then the lower id.
  explicit ChannelMatcher(const Index& index);

  std::optional<std::uint32_t> Match(const tagTV_ITEM& item) const { return Match(item.strText3, item.strName); }
  std::optional<std::uint32_t> Match(std::string_view guideId, std::string_view name) const;

 private:
  std::unordered_map<std::string_view, std::uint32_t> ids_;
  std::unordered_map<std::string, std::uint32_t> names_;
};

}  // namespace qguide
