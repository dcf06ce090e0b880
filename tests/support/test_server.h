// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A loopback HTTP server inside the test: fixed replies by path, a log of what was
// asked, and paths that hold their reply until the test lets them go.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestServer {
 public:
  struct Request {
    std::string strPath;
    std::string strVersion;
    std::string strAgent;
  };

  TestServer();
  ~TestServer();

  // "http://127.0.0.1:<port>" followed by the path.
  std::string Url(const std::string& strPath) const;
  void Serve(const std::string& strPath, const std::string& strBody, int nStatus = 200);
  void Redirect(const std::string& strPath, const std::string& strLocation, const std::string& strBody);
  // Announces the whole body but sends only its first half, then drops the connection.
  void ServeCut(const std::string& strPath, const std::string& strBody);
  // Announces a body of nLength bytes but sends only strSent, then drops the connection.
  void ServeShort(const std::string& strPath, std::int64_t nLength, const std::string& strSent);
  // Sends the chunk again and again, with no length declared, the pause between two,
  // until the client goes or Release().
  void ServeEndless(const std::string& strPath, std::chrono::milliseconds pause,
                    const std::string& strChunk = std::string(4096, 'z'));
  // Requests for the path wait, sending nothing, until Release().
  void Hold(const std::string& strPath);
  void Release();
  // Blocks until a request for a held path has arrived.
  void WaitForHeld();

  std::vector<Request> Requests() const;
  std::vector<std::string> Paths() const;

 private:
  struct Reply {
    int nStatus = 200;
    std::string strBody;
    std::string strLocation;
    bool bHold = false;
    bool bCut = false;
    bool bEndless = false;
    std::int64_t nDeclared = -1;
    std::chrono::milliseconds pause{0};
  };

  httplib::Server server;
  int nPort = 0;
  std::thread listener;
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, Reply> replies;
  std::vector<Request> requests;
  bool bReleased = false;
  int nHeld = 0;
};
