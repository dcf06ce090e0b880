// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/unprivileged.h"

#include <sys/wait.h>
#include <unistd.h>

// The child switches to 65534 only when it runs as effective root, group before user, because a
// non-root euid can no longer change the group. A failed switch exits with 125. The parent returns
// -1 when fork or waitpid fails or the child was killed by a signal.
int RunUnprivileged(const std::function<int()>& check) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setegid(kNobody) != 0 || seteuid(kNobody) != 0)) _exit(125);
    _exit(check());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
