// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_server.h"

#include <chrono>
#include <thread>

// One handler answers every GET path. The server binds a free loopback port and listens on its own
// thread, and the constructor returns only once the loop is running.
TestServer::TestServer() {
  server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    // Each request is logged before its reply is chosen, so Requests() also lists 404s and
    // requests that are still held.
    std::unique_lock<std::mutex> lock(mutex);
    requests.push_back({req.path, req.version, req.get_header_value("User-Agent")});
    const auto it = replies.find(req.path);
    if (it == replies.end()) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
      return;
    }
    // The reply is copied so that the held wait below, which gives up the mutex, cannot see the
    // map entry change under it.
    const Reply reply = it->second;
    // A held request counts itself, wakes WaitForHeld and sleeps until Release. bReleased never
    // goes back to false, so once Release has run, later requests for held paths answer at once
    // with "late".
    if (reply.bHold) {
      ++nHeld;
      changed.notify_all();
      changed.wait(lock, [this] { return bReleased; });
    }
    res.status = reply.nStatus;
    if (!reply.strLocation.empty()) res.set_header("Location", reply.strLocation);
    // The provider writes the chunk, pauses and goes on. It stops when a write fails because the
    // client left, or after Release, when it returns false.
    if (reply.bEndless) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [this, pause = reply.pause, chunk = reply.strBody](size_t,
                                                                                           httplib::DataSink& sink) {
                                         if (!sink.write(chunk.data(), chunk.size())) return false;
                                         std::this_thread::sleep_for(pause);
                                         std::lock_guard<std::mutex> lock(mutex);
                                         return !bReleased;
                                       });
      return;
    }
    // Content-Length is nDeclared, but the provider writes the sent bytes once at offset 0 and
    // then returns false. For example, ServeShort(p, 100, "abc") announces 100 bytes and delivers
    // 3.
    if (reply.nDeclared >= 0) {
      res.set_content_provider(size_t(reply.nDeclared), "application/octet-stream",
                               [sent = reply.strBody](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) sink.write(sent.data(), sent.size());
                                 return false;
                               });
      return;
    }
    // Announces the full size but writes only body.size() / 2 bytes. A 5-byte body sends 2.
    if (reply.bCut) {
      res.set_content_provider(reply.strBody.size(), "application/octet-stream",
                               [body = reply.strBody](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) sink.write(body.data(), body.size() / 2);
                                 return false;
                               });
      return;
    }
    res.set_content(reply.strBody, "application/octet-stream");
  });
  // Port 0 is never asked for: bind_to_any_port picks a free port on loopback.
  nPort = server.bind_to_any_port("127.0.0.1");
  listener = std::thread([this] { server.listen_after_bind(); });
  // stop() is lost on a server whose loop has not started yet.
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Release comes first so that held handlers and endless providers end; otherwise stop() and join()
// could wait on them forever.
TestServer::~TestServer() {
  Release();
  server.stop();
  listener.join();
}

std::string TestServer::Url(const std::string& strPath) const {
  return "http://127.0.0.1:" + std::to_string(nPort) + strPath;
}

void TestServer::Serve(const std::string& strPath, const std::string& strBody, int nStatus) {
  std::lock_guard<std::mutex> lock(mutex);
  // Fields not listed keep their defaults: no cut, not endless, no declared length. An earlier
  // reply for the same path is replaced.
  replies[strPath] = Reply{nStatus, strBody, "", false};
}

void TestServer::Redirect(const std::string& strPath, const std::string& strLocation, const std::string& strBody) {
  std::lock_guard<std::mutex> lock(mutex);
  replies[strPath] = Reply{302, strBody, strLocation, false};
}

void TestServer::ServeCut(const std::string& strPath, const std::string& strBody) {
  std::lock_guard<std::mutex> lock(mutex);
  replies[strPath] = Reply{200, strBody, "", false, true};
}

// The status stays at its default of 200.
void TestServer::ServeShort(const std::string& strPath, std::int64_t nLength, const std::string& strSent) {
  std::lock_guard<std::mutex> lock(mutex);
  Reply reply;
  reply.strBody = strSent;
  reply.nDeclared = nLength;
  replies[strPath] = reply;
}

void TestServer::ServeEndless(const std::string& strPath, std::chrono::milliseconds pause,
                              const std::string& strChunk) {
  std::lock_guard<std::mutex> lock(mutex);
  Reply reply;
  reply.bEndless = true;
  reply.strBody = strChunk;
  reply.pause = pause;
  replies[strPath] = reply;
}

// After Release, a held path answers 200 with the body "late".
void TestServer::Hold(const std::string& strPath) {
  std::lock_guard<std::mutex> lock(mutex);
  replies[strPath] = Reply{200, "late", "", true};
}

// notify_all runs after the lock is dropped, so woken waiters can take the mutex at once.
void TestServer::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    bReleased = true;
  }
  changed.notify_all();
}

// nHeld only grows, so this returns at once if a held request came in before the call.
void TestServer::WaitForHeld() {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [this] { return nHeld > 0; });
}

std::vector<TestServer::Request> TestServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex);
  return requests;
}

// Takes its copy through Requests(), under the same lock.
std::vector<std::string> TestServer::Paths() const {
  std::vector<std::string> paths;
  for (const Request& r : Requests()) paths.push_back(r.strPath);
  return paths;
}
