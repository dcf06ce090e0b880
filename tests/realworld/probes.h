// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bounded clients for loopback servers: HTTP GET over libcurl, raw TCP and RTSP.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace realworld {

struct HttpReply {
  long status = 0;  // 0 when no answer came
  int curl_code = 0;
  std::string error;  // why no answer came
  std::string content_type;
  std::string body;  // at most the first `limit` bytes
};

// A GET with the given header lines ("Name: value") and no others: libcurl sends no
// User-Agent or Referer of its own. Hangs up after `limit` bytes of body, so endless
// streams can be read too.
HttpReply HttpGet(const std::string& url, const std::vector<std::string>& headers = {},
                  std::size_t limit = std::size_t(4) << 20,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Percent-encodes a query value.
std::string Escape(const std::string& value);

// The port of an address such as "http://127.0.0.1:8080/x"; 0 when it names none.
int PortOf(const std::string& url);

// A TCP port on 127.0.0.1 that was free at the time of the call.
int FreePort();

// A TCP connection to 127.0.0.1 with bounded waits.
class Connection {
 public:
  explicit Connection(int port);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool connected() const { return fd_ >= 0; }
  // errno of a failed connect.
  int error() const { return error_; }
  bool Send(const std::string& bytes);
  enum class Read { kData, kNothing, kClosed };
  // Appends what arrives within `wait`: kNothing when nothing came, kClosed when the
  // peer closed or reset the connection.
  Read ReadSome(std::string& into, std::chrono::milliseconds wait);
  void Close();

 private:
  int fd_ = -1;
  int error_ = 0;
};

// Sends "<method> <url> RTSP/1.0" with CSeq 1 and the given header lines to the address's
// port and returns the whole reply (headers and body); "" when none came within `wait`.
std::string RtspAsk(const std::string& method, const std::string& url, const std::vector<std::string>& headers = {},
                    std::chrono::milliseconds wait = std::chrono::seconds(3));

}  // namespace realworld
