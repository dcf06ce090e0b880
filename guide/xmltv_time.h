// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XMLTV times: "YYYYMMDDhhmmss" or its first digits only ("YYYYMMDDhhmm", "YYYYMMDD"),
// optionally followed by an offset "+hhmm" / "-hhmm" (usually after a space). Without
// an offset the time is UTC. Times are kept as seconds since 1970, UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qguide {

// The time in seconds since 1970 (UTC); none for text that is no XMLTV time or names
// a day or hour that does not exist.
std::optional<std::int64_t> ParseXmltvTime(std::string_view text);
// "YYYYMMDDhhmmss" in UTC.
std::string FormatUtc(std::int64_t seconds);

}  // namespace qguide
