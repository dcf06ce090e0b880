// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a check in a child process that holds no privileges: under root the child takes
// the user and group "nobody" (65534), so that file permissions bind it as they bind a
// user. The check returns the child's exit code; -1 when the child did not end by
// itself.
#include <functional>

int RunUnprivileged(const std::function<int()>& check);
