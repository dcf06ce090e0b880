// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/realworld/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The process environment, which Environment copies for the child.
extern char** environ;

namespace realworld {
namespace {

constexpr uid_t kNobody = 65534;

// Non-root users often lack the sbin folders in PATH, where nginx lives.
std::string FindProgram(const std::string& name) {
  // A name with a slash is taken as a path and not searched; it is returned only if executable.
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  // The sbin folders come after PATH, so PATH entries win; with PATH unset only the appended
  // folders are searched.
  std::istringstream dirs(std::string(path ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // Skips the empty field that a leading or doubled colon produces.
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& entry : extra) {
    // The key keeps the '=', e.g. "PATH=/x" removes an inherited "PATH=..." but not "PATHEXT=...".
    const std::string key = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(key); });
    env.push_back(entry);
  }
  return env;
}

// The pointers point into the strings, which must stay alive and unresized until execve; the final
// null ends the list as execve needs.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs in the child: errno is read first, since write may change it, then sent to the parent, and
// the child exits with 127.
[[noreturn]] void Fail(int report) {
  const int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, std::string log, ChildOptions options)
    : name_(argv.at(0)), log_(std::move(log)) {
  const std::string program = FindProgram(name_);
  if (program.empty()) throw std::runtime_error(name_ + " is not installed: not found in PATH nor in the sbin folders");
  std::vector<std::string> env = Environment(options.env);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  const bool drop = options.unprivileged && geteuid() == 0;
  // Taken before fork so the child can tell whether this process is still its parent.
  const pid_t parent = getpid();

  // O_CLOEXEC keeps these descriptors out of other children the test starts; the copies dup2 makes
  // in the child do not carry the flag, so the program keeps them.
  const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (out < 0) throw std::runtime_error("cannot write " + log_ + ": " + std::strerror(errno));
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Carries errno from the child when it cannot exec; closes unread on exec.
  int report[2];
  if (in < 0 || pipe2(report, O_CLOEXEC) != 0) {
    close(out);
    if (in >= 0) close(in);
    throw std::runtime_error("cannot start " + name_ + ": " + std::strerror(errno));
  }

  pid_ = fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls until exec: the test has other threads.
    setpgid(0, 0);
    if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) Fail(report[1]);
    if (drop && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) Fail(report[1]);
    // Set after the change of user, which would clear it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) Fail(report[1]);
    // If the parent ended before prctl took effect, no death signal would ever come, so the child
    // quits.
    if (getppid() != parent) _exit(127);
    // What one server writes, another reads.
    umask(022);
    // On success the write end closes with exec, so the parent's read gets end of file and no
    // data.
    execve(program.c_str(), args.data(), envp.data());
    Fail(report[1]);
  }
  // Saved before the close calls, which may change errno.
  const int fork_error = errno;
  close(in);
  close(out);
  // The parent's copy of the write end must be closed, or read would never see end of file.
  close(report[1]);
  if (pid_ < 0) {
    close(report[0]);
    ended_ = true;
    throw std::runtime_error("cannot start " + name_ + ": " + std::strerror(fork_error));
  }
  // Either side may be first; the group must exist before anyone signals it.
  setpgid(pid_, pid_);
  int error = 0;
  // Blocks until the child execs or calls Fail; only a failed start delivers a full errno.
  const ssize_t got = read(report[0], &error, sizeof error);
  close(report[0]);
  if (got == sizeof error) {
    // Reaps the failed child so no zombie is left.
    waitpid(pid_, nullptr, 0);
    ended_ = true;
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  }
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Running() {
  if (ended_) return false;
  // Looks without reaping, so that the group stays valid until Stop().
  siginfo_t info{};
  // WNOWAIT leaves an exited child unreaped, so its pid and group stay reserved; si_pid stays 0
  // while nothing has happened, and a waitid error counts as not running.
  if (waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

bool ChildProcess::Finish(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // A child still running at the deadline is stopped and the result is false.
  if (ended_ || Running()) {
    Stop();
    return false;
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  ended_ = true;
  // True only for a normal exit with status 0; death by a signal gives false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ChildProcess::Terminate() {
  // A negative pid sends the signal to the whole process group.
  if (!ended_) kill(-pid_, SIGTERM);
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (ended_) return;
  kill(-pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Sent even if the leader has exited, so the group's other members are killed too; the unreaped
  // leader keeps the group id valid until here.
  kill(-pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  ended_ = true;
}

std::string ChildProcess::LogTail() const { return FileTail(log_); }

std::string FileTail(const std::string& path, int lines) {
  std::ifstream in(path);
  std::vector<std::string> tail;
  for (std::string line; std::getline(in, line);) {
    tail.push_back(line);
    if (int(tail.size()) > lines) tail.erase(tail.begin());
  }
  std::string text;
  for (const std::string& line : tail) text += "  " + line + "\n";
  // A missing or empty file gives a note naming the path instead of an empty string.
  return text.empty() ? "  (" + path + " is empty or missing)\n" : text;
}

}  // namespace realworld
