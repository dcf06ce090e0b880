// SPDX-License-Identifier: GPL-3.0-or-later
// quillon-genguide OUT.xml [CHANNELS [DAYS]]: writes a guide for trying quillon-epg index.
#include <cstdio>
#include <cstdlib>

#include "bench/guide/generate_guide.h"

int main(int argc, char** argv) {
  // Accepts one to three arguments; otherwise prints the usage line and exits with 2.
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: quillon-genguide OUT.xml [CHANNELS [DAYS]]\n");
    return 2;
  }
  guidegen::Shape shape;
  if (argc > 2) shape.channels = std::atoi(argv[2]);
  if (argc > 3) shape.days = std::atoi(argv[3]);
  FILE* f = std::fopen(argv[1], "wb");
  bool ok = f != nullptr;
  if (ok)
    guidegen::WriteGuide(shape, [&](std::string_view piece) {
      // Once a write comes up short, ok stays false and the short-circuit skips writing the later
      // pieces.
      ok = ok && std::fwrite(piece.data(), 1, piece.size(), f) == piece.size();
    });
  // The file is closed whenever it was opened, and a failing close also counts as a failure.
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "quillon-genguide: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
