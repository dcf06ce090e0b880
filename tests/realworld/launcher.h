// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One thread that does the servers' work in order, at once or at a set time. Every child
// process is started here: a child's parent-death signal follows the thread that started
// it, and this one lives exactly as long as the servers.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace realworld {

class Launcher {
 public:
  Launcher();
  // Drops the work not yet due and joins the thread.
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // Runs `work` on the thread and waits for it; an exception it throws is thrown here.
  void Run(const std::function<void()>& work);
  // Runs `work`, which must not throw, on the thread at `when` and returns at once.
  void RunAt(std::chrono::steady_clock::time_point when, std::function<void()> work);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  // Keyed by time; work due at the same time keeps its order.
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace realworld
