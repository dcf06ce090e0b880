// SPDX-License-Identifier: GPL-3.0-or-later
// A library that leaves a mark when anything loads it: the engine tests show that no
// location can make the player load a library of its choosing.
#include <cstdio>
#include <cstdlib>

__attribute__((constructor)) static void LeaveMark() {
  if (const char* file = std::getenv("QUILLON_MARKER_FILE"))
    if (std::FILE* f = std::fopen(file, "w")) std::fclose(f);
}
