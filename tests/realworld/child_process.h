// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A server or encoder run as a child of the test, in a process group of its own, its
// output in a log file. The child gets SIGKILL when the thread that started it ends, so
// a test process that dies takes it along.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace realworld {

struct ChildOptions {
  // "NAME=value" entries added to the test's environment.
  std::vector<std::string> env;
  // Under root the child runs as user and group "nobody" (65534), with no other groups:
  // Icecast and VLC refuse root, and nginx need not have it.
  bool unprivileged = false;
};

class ChildProcess {
 public:
  // Starts argv[0], looked up in PATH and in the sbin folders; throws std::runtime_error
  // when it is not installed or cannot start.
  ChildProcess(std::vector<std::string> argv, std::string log, ChildOptions options = {});
  // Stop().
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The program's name, for messages.
  const std::string& name() const { return name_; }
  // False once the child has ended.
  bool Running();
  // Waits until the child ends by itself; true when it exited with 0 within `bound`.
  // One still running then is stopped.
  bool Finish(std::chrono::milliseconds bound);
  // Sends SIGTERM to the child's group and returns.
  void Terminate();
  // Sends SIGTERM to the group, SIGKILL after `grace`, and reaps the child; the group's
  // other members get SIGKILL too.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(2));
  // The log's last lines.
  std::string LogTail() const;

 private:
  std::string name_;
  std::string log_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

// The last lines of a text file, indented, for messages.
std::string FileTail(const std::string& path, int lines = 25);

}  // namespace realworld
