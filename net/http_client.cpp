// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/http_client.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/core/profile.h"
#include "platform/core/text.h"

namespace qnet {
namespace {

constexpr std::chrono::milliseconds kTimerSlack{50};

struct Transfer {
  const TBodySink* pSink = nullptr;
  const TProgressSink* pProgress = nullptr;
  const std::atomic<bool>* pCancel = nullptr;
  std::string strStatusLine;
  std::int64_t nMaxBytes = 0;
  std::int64_t nReceived = 0;
  bool bTooLarge = false;
  bool bWriteFailed = false;
};

// "512 MB", "64 KB", "1000 bytes": the largest unit that states the cap exactly.
std::string SizeText(std::int64_t n) {
  if (n % (std::int64_t(1) << 20) == 0) return std::to_string(n >> 20) + " MB";
  if (n % 1024 == 0) return std::to_string(n >> 10) + " KB";
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// "10 minutes", "1 second".
std::string DurationText(long nSec) {
  if (nSec % 60 == 0) return std::to_string(nSec / 60) + (nSec == 60 ? " minute" : " minutes");
  return std::to_string(nSec) + (nSec == 1 ? " second" : " seconds");
}

size_t WriteBody(char* p, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // A reply that declares no length is only bounded by counting what arrives.
  if (t->nMaxBytes > 0 && t->nReceived + std::int64_t(bytes) > t->nMaxBytes) {
    t->bTooLarge = true;
    return 0;
  }
  t->nReceived += std::int64_t(bytes);
  if ((*t->pSink)(std::string_view(p, bytes))) return bytes;
  t->bWriteFailed = true;
  return 0;
}

// Keeps the last status line, so an error reads like the reply that caused it.
size_t HeaderLine(char* p, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(p, size * count);
  if (line.starts_with("HTTP/")) t->strStatusLine = qtext::Trim(line);
  return size * count;
}

int Progress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  const auto* t = static_cast<const Transfer*>(user);
  if (*t->pProgress) (*t->pProgress)(std::int64_t(received), std::int64_t(total));
  return t->pCancel && t->pCancel->load() ? 1 : 0;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

THttpClient::THttpClient(const std::atomic<bool>* pCancel, THttpOptions options)
    : options(options), pCancel(pCancel) {}

bool THttpClient::Get(const std::string& strUrl, std::FILE* pFile) {
  return Get(strUrl, [pFile](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
  });
}

bool THttpClient::Get(const std::string& strUrl, const TBodySink& sink, const TProgressSink& progress) {
  strError.clear();
  InitCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
  if (!handle) {
    strError = "The HTTP client cannot be started.";
    return false;
  }
  CURL* c = handle.get();
  Transfer t;
  t.pSink = &sink;
  t.pProgress = &progress;
  t.pCancel = pCancel;
  t.nMaxBytes = options.nMaxBytes;
  char szError[CURL_ERROR_SIZE] = "";

  curl_easy_setopt(c, CURLOPT_URL, strUrl.c_str());
  // Web addresses only: a description must not make the update read local files.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, options.bFollowRedirects ? 1L : 0L);
  // A redirect may not lead from the web to a local file either.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, options.strAgent.c_str());
  // An https server must prove it is the host named, by a certificate the system trusts.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.nConnectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.nStallTimeoutSec);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, options.nTotalTimeoutSec);
  // A declared length over the cap is refused before any of the body is taken.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.nMaxBytes));
  // Not the main thread: time-outs must not rely on signals.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, HeaderLine);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, szError);

  const auto started = std::chrono::steady_clock::now();
  const CURLcode rc = curl_easy_perform(c);
  // The connect and stall time-outs end with the same code; only the whole transfer's
  // limit is reached this late. libcurl's timers fire up to a millisecond early.
  const bool bTooLong =
      rc == CURLE_OPERATION_TIMEDOUT && options.nTotalTimeoutSec > 0 &&
      std::chrono::steady_clock::now() - started + kTimerSlack >= std::chrono::seconds(options.nTotalTimeoutSec);
  long nStatus = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &nStatus);
  // A reply other than 2xx is told as the server put it, even when its body was not
  // wanted either.
  const bool bHttpError = nStatus != 0 && (nStatus < 200 || nStatus > 299);
  if (rc == CURLE_ABORTED_BY_CALLBACK)
    strError = "The transfer was cancelled.";
  else if (bHttpError)
    strError = t.strStatusLine.empty() ? "HTTP status " + std::to_string(nStatus) : t.strStatusLine;
  else if (rc == CURLE_FILESIZE_EXCEEDED || t.bTooLarge)
    strError = "The download is larger than " + SizeText(options.nMaxBytes) + ".";
  else if (t.bWriteFailed)
    strError = "The downloaded data cannot be written.";
  else if (bTooLong)
    strError = "The download took longer than " + DurationText(options.nTotalTimeoutSec) + ".";
  else if (rc != CURLE_OK)
    strError = *szError ? szError : curl_easy_strerror(rc);
  else
    return true;
  return false;
}

bool THttpClient::GetToFile(const std::string& strUrl, const std::string& strFile) {
  std::FILE* f = qprofile::CanWriteFile(strFile) ? std::fopen(strFile.c_str(), "wb") : nullptr;
  if (!f) {
    strError = qtext::FormatText("Cannot create the file %s.", strFile);
    return false;
  }
  bool ok = Get(strUrl, f);
  if (std::fclose(f) != 0 && ok) {
    strError = qtext::FormatText("Cannot write the file %s.", strFile);
    ok = false;
  }
  return ok;
}

}  // namespace qnet
