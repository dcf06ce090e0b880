// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/realworld/probes.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace realworld {
namespace {

// curl_global_init is not thread-safe, so call_once runs it exactly once, whichever thread asks
// first.
void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body being filled and the total number of bytes it may hold; Collect keeps body at or below
// limit, so limit minus size cannot wrap.
struct Sink {
  std::string* body;
  std::size_t limit;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const std::size_t room = sink.limit - sink.body->size();
  const std::size_t bytes = size * count;
  // With limit 1 and a 16 KiB chunk, one byte is kept and 0 returned, so libcurl stops the
  // transfer with CURLE_WRITE_ERROR.
  sink.body->append(data, std::min(bytes, room));
  // A short count makes libcurl hang up.
  return bytes <= room ? bytes : 0;
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

HttpReply HttpGet(const std::string& url, const std::vector<std::string>& headers, std::size_t limit,
                  std::chrono::milliseconds timeout) {
  InitCurl();
  HttpReply reply;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  curl_slist* list = nullptr;
  for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> owned(list, curl_slist_free_all);
  Sink sink{&reply.body, limit};
  // Zeroed so that an empty first byte shows libcurl left no message, and curl_easy_strerror is
  // used instead.
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, long(timeout.count()));
  // Keeps libcurl from using signals for its timeouts, which it needs when other threads run.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
  const CURLcode code = curl_easy_perform(curl.get());
  // Left at 0 when no response line arrived, as HttpReply documents.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
  const char* type = nullptr;
  if (curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) reply.content_type = type;
  // The hang-up Collect asks for is not a failure: a write error with a body exactly `limit` bytes
  // long is that case, so a one-byte probe of a 64 KiB file returns status 200 and no error.
  const bool hung_up = code == CURLE_WRITE_ERROR && reply.body.size() == limit;
  if (code != CURLE_OK && !hung_up) {
    reply.curl_code = int(code);
    reply.error = *error ? error : curl_easy_strerror(code);
  }
  return reply;
}

std::string Escape(const std::string& value) {
  InitCurl();
  // A null result gives the empty string; curl_free accepts null.
  char* escaped = curl_easy_escape(nullptr, value.data(), int(value.size()));
  std::string text = escaped ? escaped : "";
  curl_free(escaped);
  return text;
}

int PortOf(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return 0;
  const std::size_t host_end = url.find_first_of("/?", scheme + 3);
  const std::string authority =
      url.substr(scheme + 3, host_end == std::string::npos ? host_end : host_end - scheme - 3);
  const std::size_t colon = authority.rfind(':');
  return colon == std::string::npos ? 0 : std::atoi(authority.c_str() + colon + 1);
}

// Port 0 lets the kernel choose; the socket is closed before returning, so another process may
// take the port before the caller binds it.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  if (fd >= 0) close(fd);
  return bound ? ntohs(address.sin_port) : 0;
}

Connection::Connection(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  if (fd_ >= 0 && connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return;
  // errno is saved before Close, since close may change it.
  error_ = errno;
  Close();
}

Connection::~Connection() { Close(); }

bool Connection::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // A zero or failed send reports false and leaves the socket open.
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  // False for a connection that never connected, even when there was nothing to send.
  return fd_ >= 0;
}

Connection::Read Connection::ReadSome(std::string& into, std::chrono::milliseconds wait) {
  if (fd_ < 0) return Read::kClosed;
  pollfd ready{fd_, POLLIN, 0};
  // A timeout and a poll error both count as nothing arrived.
  if (poll(&ready, 1, int(wait.count())) <= 0) return Read::kNothing;
  char buffer[16384];
  // MSG_DONTWAIT keeps a readiness that vanished before recv from blocking past `wait`.
  const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n > 0) {
    into.append(buffer, std::size_t(n));
    return Read::kData;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Read::kNothing;
  // n == 0 is an orderly close; any other error, such as a reset, is reported as closed too.
  return Read::kClosed;
}

void Connection::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::string RtspAsk(const std::string& method, const std::string& url, const std::vector<std::string>& headers,
                    std::chrono::milliseconds wait) {
  // A URL without a port gives port 0; that connect fails, Send returns false and the result is
  // "".
  Connection connection(PortOf(url));
  std::string request = method + " " + url + " RTSP/1.0\r\nCSeq: 1\r\n";
  for (const std::string& header : headers) request += header + "\r\n";
  if (!connection.Send(request + "\r\n")) return "";
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::string reply;
  // Each round polls only for the time left, so the whole exchange stays within `wait`.
  while (std::chrono::steady_clock::now() < deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // No data within the time left, or a close, ends the wait; a partial reply is discarded and ""
    // returned.
    if (connection.ReadSome(reply, left) != Connection::Read::kData) break;
    const std::size_t end = reply.find("\r\n\r\n");
    if (end == std::string::npos) continue;
    std::string head = reply.substr(0, end);
    // Lower-cased so that the header is found whatever its case; "\r\ncontent-length:" is 17
    // characters, hence the offset to the number.
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t field = head.find("\r\ncontent-length:");
    const std::size_t length = field == std::string::npos ? 0 : std::size_t(std::atol(head.c_str() + field + 17));
    // Complete once head, blank line and body are in: a head ending at offset 100 with
    // Content-Length 50 needs 154 bytes; without the header the body length is taken as 0.
    if (reply.size() >= end + 4 + length) return reply;
  }
  return "";
}

}  // namespace realworld
