// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds a guide's index file (see guide_index.h) from the guide's bytes. Memory stays
// near the size of the index being made: texts are pooled once each as they come, the
// guide itself is never held, and only programmes of channels the guide declared
// before them are kept. Channels without programmes are left out.
//
// Times: a programme without a stop ends when the channel's next one starts; where two
// overlap, the later start wins (the earlier one ends there); of two with the same
// start, the one later in the guide is kept; one that stops before it starts is left
// out.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qguide {

struct BuildResult {
  bool ok = false;
  // The user's text when !ok; the index file is then as it was before.
  std::string error;
  std::uint32_t channels = 0;
  std::uint64_t programmes = 0;
  // Programmes left out: no valid start, or a stop before the start.
  std::uint64_t skipped = 0;
  std::int64_t ms = 0;
};

class IndexBuilder {
 public:
  IndexBuilder();
  ~IndexBuilder();
  IndexBuilder(const IndexBuilder&) = delete;
  IndexBuilder& operator=(const IndexBuilder&) = delete;

  // Takes the guide's next bytes, plain or gzip; false once the guide cannot be read.
  bool Feed(std::string_view bytes);
  // Ends the guide and writes its index to indexFile, through a sibling renamed over it
  // once whole, making its folder when missing. Called once; the builder is done then.
  BuildResult Finish(const std::string& indexFile);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads guideFile and writes its index to indexFile.
BuildResult BuildIndex(const std::string& guideFile, const std::string& indexFile);

}  // namespace qguide
