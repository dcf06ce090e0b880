// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the readers of the channel check's results: the health file
// as a user's disk may hold it, and the checker's lines as a child process may print
// them. What the book reads, it writes back so that it reads the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "channels/channel_health.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const channels::HealthBook book = channels::HealthBook::FromText(text);
  const std::string written = book.Text();
  Check(channels::HealthBook::FromText(written).Text() == written);
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (const auto parsed = channels::ParseCheckLine(text.substr(start, end - start))) {
      const channels::StatusText status = channels::StatusOf(parsed->second);
      Check(status.key != nullptr && status.text != nullptr);
    }
    start = end + 1;
  }
  return 0;
}
