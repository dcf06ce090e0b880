// SPDX-License-Identifier: GPL-3.0-or-later
// The child of the update's crash test: installs an archive as the live update does and
// is killed (SIGKILL) right after the chosen step, as by a crash at that moment.
//   update_install_child ZIP FOLDER EXE STEP
// Exits 0 or 1 with the install's result when it has fewer steps than STEP.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/update/installer.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: update_install_child ZIP FOLDER EXE STEP\n", stderr);
    return 2;
  }
  const long nKillAt = std::atol(argv[4]);
  long nStep = 0;
  const bool ok = qupdate::InstallArchive(argv[1], argv[2], argv[3], [&] {
    if (++nStep == nKillAt) std::raise(SIGKILL);
  });
  return ok ? 0 : 1;
}
