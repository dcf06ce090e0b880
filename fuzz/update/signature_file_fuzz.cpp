// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the reader of the update's signature files, as a server in
// the way of the maker's site could send them. A file the reader accepts has the one
// size and is written back byte for byte; none signs the bytes it came in with for the
// maker's keys.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/update/signature.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<qsign::SignatureFile> file = qsign::ReadSignatureFile(text);
  if (!file) return 0;
  Check(text.size() == qsign::kSignatureFileSize);
  Check(qsign::WriteSignatureFile(*file) == text);
  qsign::Hasher hasher;
  hasher.Add(text);
  const std::optional<qsign::Digest> digest = hasher.Finish();
  Check(digest.has_value());
  Check(!qsign::Verify(*digest, *file, qsign::MakerKeys()));
  return 0;
}
