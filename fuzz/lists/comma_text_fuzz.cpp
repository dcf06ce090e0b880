// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the comma text rules: lines and fields must stay inside the
// text, the copying and the viewing splitters must agree, and the fields of a line
// joined by the writer must split back into the same fields.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/comma_text.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The line rules read one byte at a time: CR LF, a lone CR or a lone LF ends a line,
// and a byte 0 ends the text.
std::vector<std::string_view> LinesByteByByte(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  const size_t end = std::min(text.find('\0'), text.size());
  if (start < end) lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<commatext::FieldView> views;
  const std::vector<std::string_view> lines = commatext::Lines(text);
  Check(lines == LinesByteByByte(text));
  for (std::string_view line : lines) {
    Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
    Check(line.data() >= text.data() && line.data() + line.size() <= text.data() + text.size());

    const std::vector<std::string> fields = commatext::Split(line);
    commatext::SplitViews(line, views);
    Check(views.size() == fields.size());
    for (size_t i = 0; i < fields.size(); ++i) Check(views[i].str() == fields[i]);

    // One empty field joins to an empty line, which holds no field at all: a record
    // always has nine.
    if (fields.size() == 1 && fields[0].empty()) continue;
    Check(commatext::Split(commatext::Join(fields)) == fields);
  }
  return 0;
}
