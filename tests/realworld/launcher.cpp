// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/realworld/launcher.h"

#include <exception>
#include <future>

namespace realworld {

// thread_ is declared after mutex_, changed_, due_ and stopping_, so they all exist before Loop
// starts on the new thread.
Launcher::Launcher() : thread_([this] { Loop(); }) {}

Launcher::~Launcher() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so that Loop, between rounds, sees it at its next check; work still in
    // due_ is dropped and never runs.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Launcher::Run(const std::function<void()>& work) {
  std::promise<void> done;
  RunAt(std::chrono::steady_clock::now(), [&] {
    try {
      work();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  });
  // get() blocks until the work ran and rethrows what it threw, so `work` and `done`, captured by
  // reference, stay alive for as long as they are used.
  done.get_future().get();
}

void Launcher::RunAt(std::chrono::steady_clock::time_point when, std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    due_.emplace(when, std::move(work));
  }
  changed_.notify_all();
}

void Launcher::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (due_.empty()) {
      changed_.wait(lock);
      continue;
    }
    const auto first = due_.begin();
    if (first->first > std::chrono::steady_clock::now()) {
      // Wakes at the due time or when RunAt adds work, which may be earlier, then looks at the
      // first entry again.
      changed_.wait_until(lock, first->first);
      continue;
    }
    std::function<void()> work = std::move(first->second);
    due_.erase(first);
    // Unlocked while the work runs, so that RunAt, from any thread or from the work itself, does
    // not deadlock on mutex_.
    lock.unlock();
    work();
    lock.lock();
  }
}

}  // namespace realworld
