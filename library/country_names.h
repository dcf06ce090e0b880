// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Country names of the playlists' two-letter codes, as the channel library groups them.
#include <string>
#include <string_view>

namespace countries {

// The English name of an ISO 3166-1 alpha-2 code, without regard to case. "US" gives
// "USA", the spelling of the shipped library, so imported channels join its group;
// "UK" is taken for the United Kingdom. Another two- or three-letter code comes back
// upper-cased; any longer text is taken as a name already and comes back trimmed.
std::string CountryName(std::string_view code);

}  // namespace countries
