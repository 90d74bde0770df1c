/*
 * Runs the engine's HTTP client against real sockets on loopback and checks what its callback
 * reports for success, failure, time-out, size cap and certificate checks. A test calls fetch,
 * which sends one request and steps frames until the callback has copied the response into an
 * Outcome, and the test then inspects that copy. Plain HTTP is answered by LoopbackServer on
 * threads of this process; HTTPS by TlsServer, which runs the openssl tool as a child process. The
 * fixture's server outlives the client, because TearDown destroys the client before the fixture's
 * members go.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"

namespace {

// A small HTTP server on 127.0.0.1 for the tests: /ok answers 200 with a body, /missing 404, /big
// a body of kBigBody bytes, /stall accepts and never answers, /echo returns the request it got.
class LoopbackServer {
 public:
  // 262144 bytes. The size-cap test first allows a quarter of it, 65536, and then exactly this
  // many.
  static constexpr std::size_t kBigBody = 256 * 1024;

  LoopbackServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so test processes running side by side do not
    // collide; getsockname below reads back which one it was.
    addr.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 16);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, since serve() uses fd_ as soon as it runs and url() needs port_.
    thread_ = std::thread([this] { serve(); });
  }

  // The order matters. The flag is set before shutdown makes the blocked accept return, so serve()
  // ends; only once that thread is joined can nothing append to workers_, and the loop over it may
  // start. A /stall handler looks at the flag only between recv calls, so its join waits for the
  // client to hang up.
  ~LoopbackServer() {
    stopping_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
    for (auto& t : workers_) t.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  // Each connection gets its own thread, so a handler sitting in /stall does not keep a later
  // request from being answered.
  void serve() {
    while (!stopping_) {
      int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      workers_.emplace_back([this, client] { handle(client); });
    }
  }

  void handle(int client) {
    std::string request;
    char buf[4096];
    // TCP may deliver the headers in pieces, so reading goes on until the blank line that ends
    // them, or until the peer closes or fails.
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(client, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    // A POST body follows the headers.
    auto lengthAt = request.find("Content-Length: ");
    if (lengthAt != std::string::npos) {
      // 16 is the length of "Content-Length: ", so the number is parsed from just behind it.
      std::size_t want = std::stoul(request.substr(lengthAt + 16));
      // Counts the body bytes that came along with the headers. If the blank line starts at 180
      // and 190 bytes have arrived, 190 - 180 - 4 = 6 of them are body, and a 7-byte body needs
      // one more.
      std::size_t have = request.size() - request.find("\r\n\r\n") - 4;
      while (have < want) {
        ssize_t n = recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
        have += static_cast<std::size_t>(n);
      }
    }
    // Takes the second word of the request line: "POST /echo HTTP/1.1" gives "/echo". A path that
    // matches no branch below is answered with 200 and an empty body.
    std::string path = request.substr(request.find(' ') + 1);
    path = path.substr(0, path.find(' '));
    std::string status = "200 OK", body;
    if (path == "/ok") {
      body = "{\"results\":[1,2,3]}";
    } else if (path == "/missing") {
      status = "404 Not Found";
      body = "nope";
    } else if (path == "/big") {
      body.assign(kBigBody, 'b');
    } else if (path == "/echo") {
      body = request;
    } else if (path == "/stall") {
      // Hold the connection open without answering until the client gives up.
      while (!stopping_ && recv(client, buf, sizeof buf, 0) > 0) {
      }
      close(client);
      return;
    }
    std::string reply = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body;
    // A client that hits its size cap may hang up in the middle of /big. Without MSG_NOSIGNAL that
    // would raise SIGPIPE, whose default action ends the whole test process.
    send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    close(client);
  }

  int fd_ = -1;
  int port_ = 0;
  // Atomic because the destructor writes it while the accept thread and the handlers read it.
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::vector<std::thread> workers_;
};

// What the callback saw, copied out so that it can be checked after the response is gone. If done
// is still false, no completion arrived at all, which differs from one that reported a failure.
struct Outcome {
  bool done = false;
  bool succeed = false;
  long code = 0;
  std::string body;
  std::string error;
  std::string tag;
  bool onMainThread = false;
};

class Http : public EngineTest {
 protected:
  // gtest calls this before the fixture's destructor, so the client goes while the server is still
  // there to be disconnected from, and before the engine itself is torn down.
  void TearDown() override {
    eng::HttpClient::destroyInstance();
    EngineTest::TearDown();
  }

  // Blocks the test until the request completes. An empty `data` sets no request body; the tag and
  // the two headers go with every request so that tests can look for them.
  Outcome fetch(const std::string& url, eng::HttpRequest::Type type = eng::HttpRequest::Type::GET,
                const std::string& data = "") {
    Outcome out;
    const auto mainThread = std::this_thread::get_id();
    auto* request = new eng::HttpRequest();
    request->setUrl(url);
    request->setRequestType(type);
    request->setTag("tag-1");
    request->setHeaders({"X-Test-Header: yes", "Content-Type: application/json"});
    if (!data.empty()) request->setRequestData(data.data(), data.size());
    request->setResponseCallback([&](eng::HttpClient*, eng::HttpResponse* r) {
      out.done = true;
      out.succeed = r->isSucceed();
      out.code = r->getResponseCode();
      out.body = r->getResponseDataString();
      out.error = r->getErrorBuffer();
      out.tag = r->getHttpRequest()->getTag();
      out.onMainThread = std::this_thread::get_id() == mainThread;
    });
    eng::HttpClient::getInstance()->send(request);
    // Gives up the reference that came with new; nothing here touches the request afterwards
    // except through the callback's response.
    request->release();
    // Frames until the completion arrives; the client's own time-outs bound the wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!out.done && std::chrono::steady_clock::now() < giveUp) {
      step(1, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return out;
  }

  LoopbackServer server;
};

TEST_F(Http, SuccessDeliversTheBodyOnTheMainThreadWithItsTag) {
  Outcome o = fetch(server.url("/ok"));
  ASSERT_TRUE(o.done);
  EXPECT_TRUE(o.succeed);
  EXPECT_EQ(o.code, 200);
  EXPECT_EQ(o.body, "{\"results\":[1,2,3]}");
  EXPECT_EQ(o.tag, "tag-1");
  EXPECT_TRUE(o.onMainThread);
}

// /echo sends back the raw request, so these checks see the bytes that went over the wire. The
// last one requires the body to follow the blank line directly.
TEST_F(Http, HeaderLinesAndPostBodiesAreSent) {
  Outcome o = fetch(server.url("/echo"), eng::HttpRequest::Type::POST, "{\"a\":1}");
  ASSERT_TRUE(o.done);
  EXPECT_EQ(o.body.rfind("POST /echo", 0), 0u);
  EXPECT_NE(o.body.find("X-Test-Header: yes\r\n"), std::string::npos);
  EXPECT_NE(o.body.find("Content-Type: application/json\r\n"), std::string::npos);
  EXPECT_NE(o.body.find("\r\n\r\n{\"a\":1}"), std::string::npos);
}

// An answer with an error status still carries that status, 404, unlike the failures below that
// report -1 because no usable reply was received.
TEST_F(Http, NotFoundCompletesWithItsStatusAndNoSuccess) {
  Outcome o = fetch(server.url("/missing"));
  ASSERT_TRUE(o.done);
  EXPECT_FALSE(o.succeed);
  EXPECT_EQ(o.code, 404);
  EXPECT_FALSE(o.error.empty());
}

// The handler for /stall sends not a single byte, so only the one-second read time-out can end
// this request.
TEST_F(Http, AStalledServerHitsTheTimeOut) {
  eng::HttpClient::getInstance()->setTimeoutForRead(1);
  Outcome o = fetch(server.url("/stall"));
  ASSERT_TRUE(o.done);
  EXPECT_FALSE(o.succeed);
  EXPECT_EQ(o.code, -1);
  EXPECT_FALSE(o.error.empty());
}

TEST_F(Http, AnOversizedBodyFailsInsteadOfGrowingWithoutBound) {
  eng::HttpClient::getInstance()->setMaxResponseSize(LoopbackServer::kBigBody / 4);
  Outcome o = fetch(server.url("/big"));
  ASSERT_TRUE(o.done);
  EXPECT_FALSE(o.succeed);
  EXPECT_EQ(o.code, -1);
  EXPECT_TRUE(o.body.empty());
  EXPECT_NE(o.error.find("larger"), std::string::npos);
  // Within the cap the same body arrives whole.
  eng::HttpClient::getInstance()->setMaxResponseSize(LoopbackServer::kBigBody);
  Outcome whole = fetch(server.url("/big"));
  EXPECT_TRUE(whole.succeed);
  EXPECT_EQ(whole.body.size(), LoopbackServer::kBigBody);
}

TEST_F(Http, ARefusedConnectionFailsCleanly) {
  // Port 1 on loopback has no listener.
  Outcome o = fetch("http://127.0.0.1:1/");
  ASSERT_TRUE(o.done);
  EXPECT_FALSE(o.succeed);
  EXPECT_EQ(o.code, -1);
}

// The empty body shows that nothing of the local file was handed back.
TEST_F(Http, OtherSchemesAreRefused) {
  Outcome o = fetch("file:///etc/passwd");
  ASSERT_TRUE(o.done);
  EXPECT_FALSE(o.succeed);
  EXPECT_TRUE(o.body.empty());
}

}  // namespace

namespace {

// The 20 s time-out is far longer than /ok takes, so the stalled request must still be open when
// fetch returns. A client working through requests one at a time would fail here.
TEST_F(Http, AStalledRequestDoesNotHoldBackTheNextOne) {
  eng::HttpClient::getInstance()->setTimeoutForRead(20);
  bool stalledDone = false;
  auto* stalled = new eng::HttpRequest();
  stalled->setUrl(server.url("/stall"));
  stalled->setResponseCallback([&](eng::HttpClient*, eng::HttpResponse*) { stalledDone = true; });
  eng::HttpClient::getInstance()->send(stalled);
  stalled->release();
  Outcome o = fetch(server.url("/ok"));
  EXPECT_TRUE(o.succeed);
  EXPECT_FALSE(stalledDone);  // still waiting for its 20 s time-out when the second one is done
}

}  // namespace

namespace {

// An HTTPS server on 127.0.0.1 (openssl s_server answering every GET with a status page) whose
// certificate is self-signed and names the address 127.0.0.1 only.
class TlsServer {
 public:
  // `dir` is put straight in front of the file names, so it must end in a separator. If the
  // certificate cannot be made, the constructor returns with pid_ at -1 and ready_ false, which
  // the test sees through ready().
  explicit TlsServer(const std::string& dir) : cert_(dir + "cert.pem") {
    const std::string key = dir + "key.pem";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert_ + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return;
    // Chosen before the fork so that parent and child agree on the port.
    port_ = freePort();
    const std::string accept = "127.0.0.1:" + std::to_string(port_);
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert",
             cert_.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
      // Reached only if execlp failed. _exit leaves the child at once, without running the exit
      // handlers and stream flushes it inherited from the test process.
      _exit(127);
    }
    // Ready once it takes connections.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Tries every 50 ms, for up to 30 s. A failed fork leaves pid_ at -1 and skips the loop.
    while (pid_ > 0 && !ready_ && std::chrono::steady_clock::now() < giveUp) {
      ready_ = connects();
      if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  ~TlsServer() {
    // The guard matters: kill with a pid of -1 would signal every process this user may signal.
    // waitpid then reaps the child so that it does not stay behind as a zombie.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool ready() const { return ready_; }
  const std::string& certificate() const { return cert_; }
  // The host is up to the caller, so the same server can be reached under a name its certificate
  // carries and one it does not.
  std::string url(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port_) + "/";
  }

 private:
  // Binds to port 0 to learn a free port, then closes the socket again so that openssl can bind
  // it.
  static int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
  }

  // A bare TCP connect without a TLS handshake, enough to tell that the server is listening.
  bool connects() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
  }

  std::string cert_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Three fetches from one server separate the two checks: an unknown signer fails, the same address
// succeeds once the certificate is trusted, and "localhost" then fails on the name alone.
TEST_F(Http, CertificatesAreVerifiedAgainstTheTrustedOnesAndTheHostName) {
  TlsServer tls(tempDir());
  ASSERT_TRUE(tls.ready()) << "openssl could not serve HTTPS on loopback";
  // Not signed by anyone the system trusts: refused before any reply.
  Outcome untrusted = fetch(tls.url("127.0.0.1"));
  ASSERT_TRUE(untrusted.done);
  EXPECT_FALSE(untrusted.succeed);
  EXPECT_EQ(untrusted.code, -1);
  EXPECT_TRUE(untrusted.body.empty());
  EXPECT_NE(untrusted.error.find("certificate"), std::string::npos) << untrusted.error;

  // Trusted, and for the address asked: answered.
  eng::HttpClient::getInstance()->setSSLVerification(tls.certificate());
  Outcome trusted = fetch(tls.url("127.0.0.1"));
  ASSERT_TRUE(trusted.done);
  EXPECT_TRUE(trusted.succeed) << trusted.error;
  EXPECT_EQ(trusted.code, 200);

  // Trusted, but the certificate does not name the host asked for.
  Outcome otherName = fetch(tls.url("localhost"));
  ASSERT_TRUE(otherName.done);
  EXPECT_FALSE(otherName.succeed);
  EXPECT_EQ(otherName.code, -1);
  EXPECT_NE(otherName.error.find("match"), std::string::npos) << otherName.error;
}

}  // namespace
