// SPDX-License-Identifier: GPL-3.0-or-later
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "tests/realworld/real_servers.h"

// Binds port 0 on loopback, since sin_port stays zero from value-initialization, so the kernel
// picks a free port, which getsockname reads back. On any failure only the listener is closed
// before throwing. The thread starts last, once port_ is set.
SilentListener::SilentListener() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 64) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(wake_, O_CLOEXEC) != 0) {
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Loop(); });
}

// A byte on the wake pipe sets revents on poll entry 0, so Loop breaks. The join must come before
// closing descriptors the thread still polls.
SilentListener::~SilentListener() {
  (void)!write(wake_[1], "x", 1);
  thread_.join();
  close(wake_[0]);
  close(wake_[1]);
  close(listener_);
}

std::string SilentListener::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int SilentListener::Open() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

int SilentListener::MostAtOnce() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return most_;
}

int SilentListener::Accepted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepted_;
}

void SilentListener::Loop() {
  // [0] the wake pipe, [1] the listener, then the connections.
  std::vector<pollfd> polled{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
  while (true) {
    // A failed poll, e.g. on EINTR, simply polls again; -1 means no time-out.
    if (poll(polled.data(), polled.size(), -1) < 0) continue;
    if (polled[0].revents) break;
    // What clients send is read and dropped, only to see when they close.
    for (std::size_t i = polled.size(); i-- > 2;) {
      if (!polled[i].revents) continue;
      char buffer[4096];
      const ssize_t got = recv(polled[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
      // Zero bytes (the peer closed) or any other error closes the connection and lowers open_.
      if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EINTR))) continue;
      close(polled[i].fd);
      polled.erase(polled.begin() + std::ptrdiff_t(i));
      std::lock_guard<std::mutex> lock(mutex_);
      --open_;
    }
    if (polled[1].revents & POLLIN) {
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) {
        polled.push_back({connection, POLLIN, 0});
        std::lock_guard<std::mutex> lock(mutex_);
        ++accepted_;
        // most_ is the peak of connections open together: with two open, a third accept makes
        // open_ and most_ 3.
        most_ = std::max(most_, ++open_);
      }
    }
  }
  // Connections still open at shutdown are closed here without touching the counters.
  for (std::size_t i = 2; i < polled.size(); ++i) close(polled[i].fd);
}
