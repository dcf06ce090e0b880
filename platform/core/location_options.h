// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options a location carries for the player's request, in the form players share:
// "<address>|Name=value&Name=value". A value (or name) holding '&', '|', '=', '%', a
// control character or a byte outside ASCII is percent-encoded as a whole; the others
// stay as written, so the common "User-Agent=VLC/3.0" reads as it is.
#include <string>
#include <string_view>
#include <vector>

namespace location_options {

struct Option {
  std::string name, value;
  bool operator==(const Option&) const = default;
};

struct Parts {
  std::string address;          // the text before the first '|'
  std::vector<Option> options;  // in the order written, decoded
};

// Splits a location at its first '|'; an empty option ("a|&&b=1") is dropped, and one
// without '=' has an empty value.
Parts Split(std::string_view location);

// The address with its options; the address alone when there are none.
std::string Format(std::string_view address, const std::vector<Option>& options);

// Gives the option named so (in any case) this value, or adds it at the end.
void Set(std::vector<Option>& options, std::string_view name, std::string value);

// What the player calls itself where a location names no agent.
inline constexpr char kPlayerAgent[] = "Quillon/1.0 (libmpv)";

// The options a player sends as HTTP request headers.
struct Headers {
  std::string agent;                // User-Agent; "" for the player's own
  std::string referrer;             // Referer (or Referrer); "" for none
  std::vector<std::string> others;  // "Name: value" for every other named header
  bool operator==(const Headers&) const = default;
};
// An option whose name is no header name, or whose value holds a line end or another
// control character, is left out: it could forge a header of its own.
Headers HeadersOf(const std::vector<Option>& options);

}  // namespace location_options
