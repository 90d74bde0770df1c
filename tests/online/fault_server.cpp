/*
 * A small HTTP server on the loopback address that gives prepared replies, including stalled and
 * oversized ones. One thread accepts connections and hands each to its own worker, which reads the
 * request headers, counts the path, answers and closes. The reply table, the counts and the last
 * headers are shared with the test's thread under one mutex.
 */
#include "fault_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

FaultServer::FaultServer() {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(fd_, 64);
  socklen_t len = sizeof addr;
  // The port was left at 0, so the system picked a free one at bind; this reads back which.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
}

FaultServer::~FaultServer() {
  stopping_ = true;
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  // The accepting thread must end first, since it appends to workers_ and would otherwise change
  // the vector during the loop below.
  thread_.join();
  for (auto& t : workers_) t.join();
}

void FaultServer::set(const std::string& pathAndQuery, const FaultReply& reply) {
  std::lock_guard lock(mutex_);
  replies_[pathAndQuery] = reply;
}

int FaultServer::requestsFor(const std::string& pathAndQuery) {
  std::lock_guard lock(mutex_);
  const auto it = requests_.find(pathAndQuery);
  return it == requests_.end() ? 0 : it->second;
}

int FaultServer::requestsStartingWith(const std::string& prefix) {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& [path, count] : requests_)
    if (path.rfind(prefix, 0) == 0) n += count;
  return n;
}

std::string FaultServer::lastHeaders() {
  std::lock_guard lock(mutex_);
  return lastHeaders_;
}

void FaultServer::serve() {
  while (!stopping_) {
    const int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    workers_.emplace_back([this, client] { handle(client); });
  }
}

void FaultServer::handle(int client) {
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = recv(client, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<std::size_t>(n));
  }
  // From "GET /a?b=1 HTTP/1.1" this keeps "/a?b=1", so the query is part of the key.
  std::string path = request.substr(request.find(' ') + 1);
  path = path.substr(0, path.find(' '));
  FaultReply reply{404, "{\"code\":404}"};
  {
    // The reply is copied out under the lock, so a slow or stalled send holds up neither other
    // workers nor the test's calls. Unknown paths are counted too.
    std::lock_guard lock(mutex_);
    ++requests_[path];
    lastHeaders_ = request;
    if (const auto it = replies_.find(path); it != replies_.end()) reply = it->second;
  }
  if (reply.stall) {
    // Hold the connection until the client gives up or the server stops.
    while (!stopping_) {
      pollfd p{client, POLLIN, 0};
      // The 50 ms timeout lets the loop notice stopping_, which the destructor's join relies on.
      if (poll(&p, 1, 50) > 0 && recv(client, buf, sizeof buf, 0) <= 0) break;
    }
    close(client);
    return;
  }
  const std::size_t length = reply.hugeBytes ? reply.hugeBytes : reply.body.size();
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) +
                     " X\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
  // MSG_NOSIGNAL makes a client that hung up early a failed send instead of a SIGPIPE that would
  // end the test process.
  send(client, head.data(), head.size(), MSG_NOSIGNAL);
  if (reply.hugeBytes) {
    // One 64 KiB block is sent repeatedly, so a huge body is never held in memory.
    const std::string chunk(64 * 1024, ' ');
    for (std::size_t sent = 0; sent < reply.hugeBytes && !stopping_; sent += chunk.size())
      if (send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
  } else {
    send(client, reply.body.data(), reply.body.size(), MSG_NOSIGNAL);
  }
  close(client);
}
