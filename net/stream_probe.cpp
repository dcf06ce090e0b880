// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/stream_probe.h"

#include <curl/curl.h>

#include <QUrl>
#include <cctype>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/core/location_options.h"
#include "platform/core/location_policy.h"

namespace qnet {
namespace {

using qfailure::Failure;
using qfailure::Reason;

// Filled by StatusLine through CURLOPT_HEADERDATA. Each status line overwrites it, so after
// redirects it holds the last reply's status, at most 80 printable characters.
struct Reply {
  std::string status;  // "404 Not Found", from the last status line
};

// The phrase of a status a server sent without one ("HTTP/1.1 451"), so the user reads
// what the number means.
const char* StandardPhrase(std::string_view code) {
  // Only these codes gain a phrase; any other bare code, such as "418", stays a number alone.
  static constexpr std::pair<std::string_view, const char*> kPhrases[] = {
      {"400", "Bad Request"},       {"401", "Unauthorized"},          {"403", "Forbidden"},
      {"404", "Not Found"},         {"405", "Method Not Allowed"},    {"407", "Proxy Authentication Required"},
      {"408", "Request Timeout"},   {"410", "Gone"},                  {"429", "Too Many Requests"},
      {"451", "Unavailable For Legal Reasons"}, {"500", "Internal Server Error"}, {"502", "Bad Gateway"},
      {"503", "Service Unavailable"}, {"504", "Gateway Timeout"},
  };
  // The whole status must equal the code's text, so "404 Not Found" matches nothing here.
  for (const auto& [number, phrase] : kPhrases)
    if (number == code) return phrase;
  return nullptr;
}

// "HTTP/1.1 404 Not Found" or "RTSP/1.0 461 Unsupported transport" -> "404 Not Found".
size_t StatusLine(char* data, size_t size, size_t count, void* user) {
  // libcurl hands one header line per call, not 0-terminated. Returning anything but n aborts the
  // transfer, so every line, status or not, returns n.
  const size_t n = size * count;
  std::string_view line(data, n);
  // Other header lines are ignored. For "HTTP/1.1 404 Not Found\r\n" the space is at 8, leaving
  // "404 Not Found\r\n", whose trailing CR LF the loop below strips.
  if (line.starts_with("HTTP/") || line.starts_with("RTSP/")) {
    const size_t space = line.find(' ');
    // A status line without a space yields an empty status, and Classify then falls back to the
    // numeric code.
    std::string status(line.substr(space == std::string_view::npos ? n : space + 1));
    while (!status.empty() && std::isspace(static_cast<unsigned char>(status.back()))) status.pop_back();
    // The phrase comes from the server: it is shown, so it is kept short and printable.
    if (status.size() > 80) status.resize(80);
    // Control bytes and every byte of 127 or above become '?', so multi-byte UTF-8 phrases show as
    // several '?'.
    for (char& c : status)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
    // Only a bare code is completed: "451" becomes "451 Unavailable For Legal Reasons"; a server's
    // own phrase is kept.
    if (status.find(' ') == std::string::npos)
      if (const char* phrase = StandardPhrase(status)) status += std::string(" ") + phrase;
    static_cast<Reply*>(user)->status = std::move(status);
  }
  return n;
}

// The first bytes of a body prove the server serves the address; no more is needed.
size_t FirstBytes(char*, size_t, size_t, void*) { return 0; }

// Used when the address names no port; -1 for any other scheme makes ProbeStream give up unless
// the scheme is http, https or rtsp.
int DefaultPort(const std::string& scheme) {
  if (scheme == "rtmp") return 1935;
  if (scheme == "rtmps") return 443;
  if (scheme == "rtmpt" || scheme == "mmsh") return 80;
  if (scheme == "mms" || scheme == "mmst") return 1755;
  if (scheme == "rtsp") return 554;
  if (scheme == "rtsps") return 322;
  return -1;
}

// The transport's result decides first; only a finished exchange, or one that FirstBytes cut off,
// is judged by the reply's code.
Failure Classify(CURLcode rc, long code, const Reply& reply, const char* error, int timeout_sec) {
  switch (rc) {
    case CURLE_OK:
    // FirstBytes returning 0 makes libcurl stop with CURLE_WRITE_ERROR, so a body that began
    // arriving counts as an answer, like CURLE_OK.
    case CURLE_WRITE_ERROR: break;
    case CURLE_COULDNT_RESOLVE_HOST: return {Reason::kNoSuchHost, {}};
    case CURLE_COULDNT_CONNECT: return {Reason::kRefused, {}};
    case CURLE_OPERATION_TIMEDOUT: return {Reason::kNoAnswer, std::to_string(timeout_sec)};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      // libcurl's own message in the error buffer is preferred; an empty buffer falls back to the
      // generic text for rc.
      return {Reason::kSecure, *error ? error : curl_easy_strerror(rc)};
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_RTSP_CSEQ_ERROR:
      return {Reason::kFormat, {}};
    default: return {Reason::kUnknown, {}};
  }
  // With no status line kept, the bare number stands in, e.g. "404"; a reply that never arrived
  // gives "0".
  const std::string status = reply.status.empty() ? std::to_string(code) : reply.status;
  if (code == 401 || code == 403 || code == 407) return {Reason::kForbidden, status};
  if (code >= 400) return {Reason::kHttpStatus, status};
  // A code below 400 means the server answered and served something, so the content itself is
  // taken as the cause.
  return {Reason::kFormat, {}};
}

}  // namespace

// Picks the probe by scheme: http and https send a GET, rtsp a DESCRIBE, and any other scheme with
// an explicit or known default port gets only a bare connection. Anything else is kUnknown without
// touching the network.
Failure ProbeStream(const std::string& location, int timeout_sec) {
  const auto parts = location_options::Split(location);
  const std::string scheme = qlocation::SchemeOf(parts.address);
  const bool http = scheme == "http" || scheme == "https";
  const bool rtsp = scheme == "rtsp";
  const QUrl url(QString::fromStdString(parts.address));
  const int port = url.port(DefaultPort(scheme));
  if (!http && !rtsp && port < 0) return {Reason::kUnknown, {}};

  // Owned by unique_ptr, so every early return below still cleans the handle up.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
  if (!handle) return {Reason::kUnknown, {}};
  CURL* c = handle.get();
  // Other schemes: whether a server is there at all, through a bare connection.
  const std::string target =
      http || rtsp ? parts.address
                   : "http://" + url.host(QUrl::FullyEncoded).toStdString() + ":" + std::to_string(port) + "/";
  // The options name the agent and referrer apart; every other header comes as a ready line for
  // CURLOPT_HTTPHEADER.
  const auto headers = location_options::HeadersOf(parts.options);
  curl_slist* list = nullptr;
  for (const std::string& h : headers.others) list = curl_slist_append(list, h.c_str());
  // libcurl keeps only the list's pointer, so the list must outlive curl_easy_perform; it is freed
  // when the function returns.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(list, curl_slist_free_all);
  Reply reply;
  // Zeroed so that Classify's empty-buffer check holds when libcurl writes no message.
  char error[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(c, CURLOPT_URL, target.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,rtsp");
  // An empty proxy disables any proxy the environment names.
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  // Keeps libcurl from using signals for its time-outs, which a probe running on a worker thread
  // needs.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Bounds the whole operation; passing it yields CURLE_OPERATION_TIMEDOUT, hence kNoAnswer.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, long(timeout_sec));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  if (http || rtsp) {
    // The player's own agent when the options name none, so the server sees the player's request.
    curl_easy_setopt(c, CURLOPT_USERAGENT, headers.agent.empty() ? location_options::kPlayerAgent : headers.agent.c_str());
    if (!headers.referrer.empty()) curl_easy_setopt(c, CURLOPT_REFERER, headers.referrer.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, StatusLine);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, FirstBytes);
    // Redirects are followed, at most 10 and only to http or https; more end as
    // CURLE_TOO_MANY_REDIRECTS, which is kUnknown.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  } else {
    // perform returns once connected, without sending a request; the code stays 0, so success
    // reaches Classify as kFormat.
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
  }
  if (rtsp) {
    // The DESCRIBE request asks the server for the stream's description at the same address.
    curl_easy_setopt(c, CURLOPT_RTSP_STREAM_URI, target.c_str());
    curl_easy_setopt(c, CURLOPT_RTSP_REQUEST, long(CURL_RTSPREQ_DESCRIBE));
  }
  const CURLcode rc = curl_easy_perform(c);
  long code = 0;
  // Stays 0 when no reply arrived.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  return Classify(rc, code, reply, error, timeout_sec);
}

}  // namespace qnet
