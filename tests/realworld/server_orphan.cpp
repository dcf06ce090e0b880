// SPDX-License-Identifier: GPL-3.0-or-later
// Starts every real server, prints their addresses one a line, and dies by SIGKILL with
// no clean-up: whatever it started must die with it.
#include <csignal>
#include <cstdio>

#include "tests/realworld/real_servers.h"

int main() {
  RealServers servers;
  std::printf("%s\n%s\n%s\n", servers.Http("/live/index.m3u8").c_str(), servers.Radio().c_str(),
              servers.Rtsp().c_str());
  std::fflush(stdout);
  std::raise(SIGKILL);
}
