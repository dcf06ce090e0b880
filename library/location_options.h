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

}  // namespace location_options
