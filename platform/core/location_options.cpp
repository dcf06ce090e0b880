// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/location_options.h"

#include <QByteArray>
#include <cctype>

#include "platform/core/location_policy.h"
#include "platform/core/text.h"

namespace location_options {
namespace {

// Beyond the separators, control characters and bytes outside ASCII are encoded too:
// a decoded value may hold a line end or bytes that are no UTF-8.
bool NeedsEncoding(std::string_view s) {
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes are tested unsigned, so a UTF-8 byte above 127 counts as outside ASCII rather than as
    // a negative char below 32; DEL (127) is encoded as well.
    if (c == '&' || c == '|' || c == '=' || c == '%' || u < 32 || u >= 127) return true;
  }
  return false;
}

std::string Encode(std::string_view s) {
  // Qt's toPercentEncoding encodes every byte but letters, digits and "-._~", so a flagged value
  // changes throughout: "VLC/3.0 a&b" becomes "VLC%2F3.0%20a%26b".
  if (!NeedsEncoding(s)) return std::string(s);
  return QByteArray(s.data(), qsizetype(s.size())).toPercentEncoding().toStdString();
}

// Bytes, not text: a value is handed on as written, whatever its encoding.
std::string Decode(std::string_view s) {
  // Text without a '%' holds no escape and is returned as it is.
  if (s.find('%') == std::string_view::npos) return std::string(s);
  return QByteArray::fromPercentEncoding(QByteArray(s.data(), qsizetype(s.size()))).toStdString();
}

}  // namespace

Parts Split(std::string_view location) {
  Parts parts;
  parts.address = qlocation::AddressOf(location);
  // AddressOf took the whole location, so there was no '|' and there are no options.
  if (parts.address.size() == location.size()) return parts;
  // The +1 steps over the '|' itself.
  std::string_view rest = location.substr(parts.address.size() + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view item = rest.substr(0, amp);
    // The last item has no '&' after it; emptying rest ends the loop.
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    std::string name = Decode(item.substr(0, eq));
    // An item such as "=1" has an empty name and is dropped: "a|=1&b" gives the single option b
    // with an empty value.
    if (name.empty()) continue;
    parts.options.push_back({std::move(name), eq == std::string_view::npos ? std::string() : Decode(item.substr(eq + 1))});
  }
  return parts;
}

std::string Format(std::string_view address, const std::vector<Option>& options) {
  std::string out(address);
  // The first option follows '|', each later one '&'; a nameless option is skipped without using
  // up the '|', so [{"",x},{"k","v"}] after "a" gives "a|k=v".
  char separator = '|';
  for (const Option& option : options) {
    if (option.name.empty()) continue;
    out += separator;
    out += Encode(option.name);
    out += '=';
    out += Encode(option.value);
    separator = '&';
  }
  return out;
}

void Set(std::vector<Option>& options, std::string_view name, std::string value) {
  for (Option& option : options)
    if (qtext::SameText(option.name, name)) {
      // Only the first match changes, and its name keeps the spelling it had.
      option.value = std::move(value);
      return;
    }
  options.push_back({std::string(name), std::move(value)});
}

Headers HeadersOf(const std::vector<Option>& options) {
  const auto is_token = [](std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos))
        return false;
    return true;
  };
  const auto is_value = [](std::string_view s) {
    for (char c : s)
      if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127) return false;
    return true;
  };
  Headers headers;
  for (const Option& o : options) {
    if (!is_token(o.name) || !is_value(o.value)) continue;
    // A later User-Agent replaces an earlier one; Referer and Referrer share one field, so the
    // last of either wins.
    if (qtext::SameText(o.name, "User-Agent"))
      headers.agent = o.value;
    else if (qtext::SameText(o.name, "Referer") || qtext::SameText(o.name, "Referrer"))
      headers.referrer = o.value;
    else
      headers.others.push_back(o.name + ": " + o.value);
  }
  return headers;
}

}  // namespace location_options
