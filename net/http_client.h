// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The live update's HTTP client: one plain GET whose body goes to a file, behaving as
// the client the update descriptions were made for: HTTP/1.1, no proxy whatever the
// environment says, redirects not followed, the agent string below. An https server's
// certificate is checked against the system's authorities and the host's name.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace qnet {

inline constexpr char kAgent[] = "Mozilla/3.0 (compatible; Indy Library)";

struct THttpOptions {
  // A host that does not answer is given up after this long.
  long nConnectTimeoutMs = 15000;
  // A transfer that delivers nothing for this long is given up.
  long nStallTimeoutSec = 60;
  // The update's descriptions stay where they are; a playlist host may move its lists.
  bool bFollowRedirects = false;
  std::string strAgent = kAgent;
  // A body longer than this many bytes is refused (0: no cap). A declared length over it
  // is refused before the body comes; an undeclared one (a chunked reply that need never
  // end) once the bytes counted pass it. The live update's archive takes 512 MB, a
  // playlist 256 MB.
  std::int64_t nMaxBytes = 0;
  // The whole transfer is given up after this many seconds, however steadily it runs
  // (0: no limit). The live update's archive takes 10 minutes.
  long nTotalTimeoutSec = 0;
};

// Takes the body's bytes as they arrive; false ends the transfer as a failed write.
using TBodySink = std::function<bool(std::string_view)>;
// The bytes received so far and the whole body's size (0 while the server has not
// said). Called on the transfer's thread.
using TProgressSink = std::function<void(std::int64_t received, std::int64_t total)>;

class THttpClient {
 public:
  // A transfer stops soon after *pCancel turns true (when given).
  explicit THttpClient(const std::atomic<bool>* pCancel = nullptr, THttpOptions options = {});

  // GETs the address and writes the body to the file as it arrives. False on a reply
  // other than 2xx (a redirect too), a connection failure, a cancelled transfer or a
  // failed write; the body received before stays in the file.
  bool Get(const std::string& strUrl, std::FILE* pFile);
  // Get, handing the body to sink as it arrives. Failure as for the file; what the
  // sink took before then is for the caller to drop.
  bool Get(const std::string& strUrl, const TBodySink& sink, const TProgressSink& progress = {});
  // Get into the file, created or emptied first and closed afterwards. A file without
  // write permission bits is refused as read-only.
  bool GetToFile(const std::string& strUrl, const std::string& strFile);

  // Why the last call failed: the reply's status line ("HTTP/1.1 404 Not Found"), a
  // cap that was passed ("The download is larger than 512 MB.") or the connection's
  // error.
  const std::string& LastError() const { return strError; }

  THttpOptions options;

 private:
  const std::atomic<bool>* pCancel;
  std::string strError;
};

}  // namespace qnet
