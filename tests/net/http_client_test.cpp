// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "net/http_client.h"
#include "tests/support/test_dir.h"
#include "tests/support/test_server.h"

namespace {

namespace fs = std::filesystem;
using qnet::THttpClient;
using qnet::THttpOptions;

// Each test gets its own loopback server, and a body path in its scratch folder that it can seed
// with old content and read back after the call.
class HttpClientTest : public ScratchTest {
 protected:
  TestServer server;
  std::string file = dir_ / "body";
};

// A listening socket whose accept queue is full: further connections are never
// answered, as with a dead host.
class DeadHost {
 public:
  // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then reads
  // back for Url.
  DeadHost() {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 0);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    for (int& c : fillers) {
      // Non-blocking, so connect returns at once even though its handshake may never be answered;
      // these sockets fill the queue that the listener allows.
      c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
  }
  // The fillers are closed before the listener they were queued on.
  ~DeadHost() {
    for (int c : fillers) close(c);
    close(listener);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/update.ini"; }

 private:
  int listener = -1;
  int fillers[3] = {-1, -1, -1};
  int port = 0;
};

TEST_F(HttpClientTest, GetWritesTheBodyAsTheUpdateClient) {
  // A proxy in the environment is not used.
  setenv("http_proxy", "http://127.0.0.1:9/", 1);
  server.Serve("/update/update.ini", "[UpdateInfo]\r\nUpdateItemCount=1\r\n");
  // The old body is longer than the new one, so a leftover tail would show if the file were
  // written over in place instead of replaced.
  TestDir::Write(file, "an older and much longer body");
  THttpClient http;
  const bool ok = http.GetToFile(server.Url("/update/update.ini"), file);
  // Unset before the assertions, so a failed request cannot leave the proxy variable set for the
  // tests that follow.
  unsetenv("http_proxy");
  ASSERT_TRUE(ok) << http.LastError();
  EXPECT_EQ(TestDir::Read(file), "[UpdateInfo]\r\nUpdateItemCount=1\r\n");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].strVersion, "HTTP/1.1");
  EXPECT_EQ(requests[0].strAgent, "Mozilla/3.0 (compatible; Indy Library)");
}

TEST_F(HttpClientTest, ReplyOtherThanSuccessIsAnErrorAndItsBodyStays) {
  struct Case {
    int nStatus;
    const char* szLine;
  };
  // The 204 case has no status line to expect and an empty body: any success status passes, while
  // each error's LastError is the full status line.
  for (const Case& c : {Case{404, "HTTP/1.1 404 Not Found"}, Case{500, "HTTP/1.1 500 Internal Server Error"},
                        Case{204, nullptr}}) {
    SCOPED_TRACE(c.nStatus);
    server.Serve("/page", c.szLine ? "the error page" : "", c.nStatus);
    THttpClient http;
    if (!c.szLine) {
      EXPECT_TRUE(http.GetToFile(server.Url("/page"), file)) << http.LastError();
      continue;
    }
    EXPECT_FALSE(http.GetToFile(server.Url("/page"), file));
    EXPECT_EQ(http.LastError(), c.szLine);
    // The error page is still written to the file, even though the call reports failure.
    EXPECT_EQ(TestDir::Read(file), "the error page");
  }
}

TEST_F(HttpClientTest, RedirectIsNotFollowed) {
  server.Serve("/real.ini", "[UpdateInfo]");
  server.Redirect("/moved.ini", server.Url("/real.ini"), "moved away");
  THttpClient http;
  EXPECT_FALSE(http.GetToFile(server.Url("/moved.ini"), file));
  EXPECT_EQ(http.LastError(), "HTTP/1.1 302 Found");
  EXPECT_EQ(TestDir::Read(file), "moved away");
  // Only the first path reached the server, which shows that the Location target was never
  // requested.
  EXPECT_EQ(server.Paths(), std::vector<std::string>{"/moved.ini"});
}

TEST_F(HttpClientTest, ConnectionFailuresAreErrors) {
  int port;
  {
    // The server is destroyed at the end of this block, so nothing listens on its port afterwards;
    // the port is parsed from the text that follows the Url prefix.
    TestServer gone;
    port = std::stoi(gone.Url("").substr(std::string("http://127.0.0.1:").size()));
  }
  THttpClient http;
  EXPECT_FALSE(http.GetToFile("http://127.0.0.1:" + std::to_string(port) + "/x", file));
  EXPECT_FALSE(http.LastError().empty());
  EXPECT_EQ(TestDir::Read(file), "");

  // Only web addresses are fetched.
  TestDir::Write(dir_ / "local.ini", "secret");
  // A file address is refused, and its content does not reach the body file.
  EXPECT_FALSE(http.GetToFile("file://" + (dir_ / "local.ini"), file));
  EXPECT_EQ(TestDir::Read(file), "");
  EXPECT_FALSE(http.GetToFile("", file));
}

// A loopback https server with a certificate for 127.0.0.1 signed with its own key and
// vouched for by nobody, as a host in the way of the maker's site would present one.
class SelfSignedHost {
 public:
  // The paths are plain concatenations, so dir is expected to end with a separator.
  explicit SelfSignedHost(const std::string& dir) : cert(dir + "cert.pem"), key(dir + "key.pem") {
    MakeCertificate();
    server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    server->Get("/update.ini", [this](const httplib::Request&, httplib::Response& res) {
      ++nAnswered;
      res.set_content("[UpdateInfo]", "text/plain");
    });
    port = server->bind_to_any_port("127.0.0.1");
    // Listening runs on its own thread; the loop below waits until the server runs, so a request
    // cannot arrive before the listener is ready.
    listener = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SelfSignedHost() {
    server->stop();
    listener.join();
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/update.ini"; }
  bool Valid() const { return server->is_valid(); }

  std::atomic<int> nAnswered{0};

 private:
  void MakeCertificate() {
    EVP_PKEY* pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from a minute ago until an hour ahead, so neither clock skew nor the test's length
    // makes the certificate out of date.
    X509_gmtime_adj(X509_getm_notBefore(x), -60);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // The name is right: only whom the certificate comes from is wrong.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate, which makes it self-signed.
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(x, san, -1);
    X509_EXTENSION_free(san);
    X509_sign(x, pkey, EVP_sha256());
    std::FILE* f = std::fopen(cert.c_str(), "w");
    PEM_write_X509(f, x);
    std::fclose(f);
    f = std::fopen(key.c_str(), "w");
    PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(x);
    EVP_PKEY_free(pkey);
  }

  std::string cert, key;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread listener;
  int port = 0;
};

TEST_F(HttpClientTest, HttpsServerWithACertificateNobodyVouchesForIsRefused) {
  SelfSignedHost host(dir_.path());
  ASSERT_TRUE(host.Valid());
  THttpClient http;
  EXPECT_FALSE(http.GetToFile(host.Url(), file));
  EXPECT_NE(http.LastError().find("certificate"), std::string::npos) << http.LastError();
  // The handler never ran, so the refusal came during the TLS handshake, before any request was
  // sent.
  EXPECT_EQ(host.nAnswered, 0);
  EXPECT_EQ(TestDir::Read(file), "");
}

TEST_F(HttpClientTest, DeadHostIsGivenUpAfterTheConnectTimeOut) {
  DeadHost host;
  THttpClient http(nullptr, {200, 60});
  EXPECT_FALSE(http.GetToFile(host.Url(), file));
  EXPECT_NE(http.LastError().find("connect"), std::string::npos) << http.LastError();
}

TEST_F(HttpClientTest, StalledTransferIsGivenUp) {
  server.Hold("/slow.zip");
  THttpClient http(nullptr, {15000, 1});
  EXPECT_FALSE(http.GetToFile(server.Url("/slow.zip"), file));
  // The stalled transfer ends with an error, and that error must differ from the one for
  // cancelling.
  EXPECT_NE(http.LastError(), "The transfer was cancelled.");
  EXPECT_FALSE(http.LastError().empty());
}

TEST_F(HttpClientTest, BodyOverTheCapIsRefused) {
  // With a cap of 100000, /exact fits to the byte and /declared declares three times the cap;
  // /endless declares no length, so only the count of bytes received can stop it.
  server.Serve("/exact", std::string(100000, 'x'));
  server.Serve("/declared", std::string(300000, 'x'));
  server.ServeEndless("/endless", std::chrono::milliseconds(0));
  struct Case {
    const char* szPath;
    std::int64_t nCap;
    const char* szError;  // null: the body is taken whole
    std::int64_t nMaxKept;
  };
  // A declared length over the cap is refused before any of the body is kept.
  for (const Case& c : {Case{"/exact", 100000, nullptr, 100000},
                        Case{"/declared", 100000, "The download is larger than 100000 bytes.", 0},
                        Case{"/endless", 64 * 1024, "The download is larger than 64 KB.", 64 * 1024},
                        Case{"/endless", 1 << 20, "The download is larger than 1 MB.", 1 << 20}}) {
    SCOPED_TRACE(std::string(c.szPath) + " capped at " + std::to_string(c.nCap));
    THttpOptions options;
    options.nMaxBytes = c.nCap;
    // Should the cap fail, the endless reply still ends.
    options.nTotalTimeoutSec = 30;
    THttpClient http(nullptr, options);
    const bool ok = http.GetToFile(server.Url(c.szPath), file);
    // file_size throws if the file is missing, so every case also requires the file to exist after
    // the call.
    const auto kept = std::int64_t(fs::file_size(file));
    EXPECT_LE(kept, c.nMaxKept);
    if (!c.szError) {
      EXPECT_TRUE(ok) << http.LastError();
      // A body exactly as large as the cap is taken, so the limit includes the cap itself.
      EXPECT_EQ(kept, c.nCap);
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(http.LastError(), c.szError);
  }
}

TEST_F(HttpClientTest, TransferOverTheTotalTimeOutIsGivenUp) {
  // Bytes keep coming, so only the limit on the whole transfer can end it.
  server.ServeEndless("/trickle", std::chrono::milliseconds(20));
  server.Hold("/silent");
  struct Case {
    const char* szPath;
    long nStallSec;
    long nTotalSec;
    bool bTooLong;
  };
  // Trickle sends a byte every 20 ms, so a 60 s stall limit never fires and the 1 s total limit
  // ends it; silent sends nothing, so its 1 s stall limit fires long before the 30 s total.
  for (const Case& c : {Case{"/trickle", 60, 1, true}, Case{"/silent", 1, 30, false}}) {
    SCOPED_TRACE(c.szPath);
    THttpOptions options;
    options.nStallTimeoutSec = c.nStallSec;
    options.nTotalTimeoutSec = c.nTotalSec;
    THttpClient http(nullptr, options);
    EXPECT_FALSE(http.GetToFile(server.Url(c.szPath), file));
    EXPECT_EQ(http.LastError() == "The download took longer than 1 second.", c.bTooLong) << http.LastError();
    EXPECT_FALSE(http.LastError().empty());
  }
}

TEST_F(HttpClientTest, CancelStopsARunningTransfer) {
  server.Hold("/slow.zip");
  std::atomic<bool> bCancel{false};
  THttpClient http(&bCancel);
  bool ok = true;
  // The request runs on another thread; WaitForHeld makes the cancel land while the server holds
  // the transfer, not before the connection is made.
  std::thread t([&] { ok = http.GetToFile(server.Url("/slow.zip"), file); });
  server.WaitForHeld();
  bCancel = true;
  t.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ(http.LastError(), "The transfer was cancelled.");
}

TEST_F(HttpClientTest, FileThatCannotBeCreatedIsAnErrorBeforeAnyRequest) {
  server.Serve("/a", "body");
  fs::create_directories(dir_ / "folder");
  TestDir::Write(dir_ / "readonly", "kept");
  // Read-only for its owner, so opening it for writing fails, and its content must stay as it was.
  fs::permissions(dir_ / "readonly", fs::perms::owner_read);
  THttpClient http;
  // A directory, a read-only file and a file inside a missing folder: the error names each target,
  // and no request reaches the server, so the file is opened before anything is fetched.
  for (const std::string& target : {dir_ / "folder", dir_ / "readonly", dir_ / "missing/body"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(http.GetToFile(server.Url("/a"), target));
    EXPECT_NE(http.LastError().find(target), std::string::npos);
  }
  EXPECT_EQ(TestDir::Read(dir_ / "readonly"), "kept");
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
