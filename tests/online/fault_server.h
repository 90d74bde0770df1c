// A small HTTP server on 127.0.0.1 that answers each path (with its query) as the test says: a status
// and a body, a stall (never answering), or a body of many megabytes. It counts the requests per path.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FaultReply {
  int status = 200;
  std::string body;
  bool stall = false;
  // Bytes of filler sent as the body instead of `body` (for the size cap).
  std::size_t hugeBytes = 0;
};

class FaultServer {
 public:
  FaultServer();
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Paths not set answer 404.
  void set(const std::string& pathAndQuery, const FaultReply& reply);
  int requestsFor(const std::string& pathAndQuery);
  int requestsStartingWith(const std::string& prefix);
  // The header lines of the last request.
  std::string lastHeaders();

 private:
  void serve();
  void handle(int client);

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::map<std::string, FaultReply> replies_;
  std::map<std::string, int> requests_;
  std::string lastHeaders_;
};
