// The HTTP client: requests run on a few worker threads with libcurl; completions are delivered on the
// main thread (through the scheduler, during a later frame). TLS certificates are verified. Each
// request has a connect time-out, a total time-out and a response size cap; a failure of any kind
// completes with isSucceed() false and an error text, never a hang.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ref.h"

namespace eng {

class HttpClient;
class HttpResponse;
class Scheduler;

class HttpRequest : public Ref {
 public:
  enum class Type { GET, POST, PUT, DELETE, UNKNOWN };
  using Callback = std::function<void(HttpClient*, HttpResponse*)>;

  HttpRequest() = default;
  void setUrl(const std::string& url) { url_ = url; }
  const std::string& getUrl() const { return url_; }
  void setRequestType(Type type) { type_ = type; }
  Type getRequestType() const { return type_; }
  // Header lines such as "Content-Type: application/json".
  void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
  const std::vector<std::string>& getHeaders() const { return headers_; }
  void setRequestData(const char* data, std::size_t length) { data_.assign(data, data + length); }
  const char* getRequestData() const { return data_.data(); }
  std::size_t getRequestDataSize() const { return data_.size(); }
  void setTag(const std::string& tag) { tag_ = tag; }
  const std::string& getTag() const { return tag_; }
  void setResponseCallback(const Callback& callback) { callback_ = callback; }
  const Callback& getResponseCallback() const { return callback_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

 private:
  std::string url_;
  Type type_ = Type::GET;
  std::vector<std::string> headers_;
  std::vector<char> data_;
  std::string tag_;
  Callback callback_;
  void* userData_ = nullptr;
};

class HttpResponse : public Ref {
 public:
  explicit HttpResponse(HttpRequest* request);
  ~HttpResponse() override;

  HttpRequest* getHttpRequest() const { return request_; }
  // True when a complete reply arrived with a status from 200 to 299.
  bool isSucceed() const { return succeed_; }
  // The HTTP status, or -1 when no reply arrived (connection failure, time-out, size cap).
  long getResponseCode() const { return responseCode_; }
  std::vector<char>* getResponseData() { return &data_; }
  std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
  std::vector<char>* getResponseHeader() { return &headers_; }
  // Why the request failed ("" on success).
  const char* getErrorBuffer() const { return error_.c_str(); }

  void setSucceed(bool succeed) { succeed_ = succeed; }
  void setResponseCode(long code) { responseCode_ = code; }
  void setErrorBuffer(const std::string& error) { error_ = error; }

 private:
  HttpRequest* request_;  // retained
  bool succeed_ = false;
  long responseCode_ = -1;
  std::vector<char> data_;
  std::vector<char> headers_;
  std::string error_;
};

class HttpClient {
 public:
  static HttpClient* getInstance();
  // Stops the worker (running requests are abandoned without completion) and frees the client.
  static void destroyInstance();

  // Queues the request (retained until its completion has run).
  void send(HttpRequest* request);
  // Seconds; applied to requests started afterwards.
  void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
  int getTimeoutForConnect() const { return connectTimeout_; }
  void setTimeoutForRead(int seconds) { totalTimeout_ = seconds; }
  int getTimeoutForRead() const { return totalTimeout_; }
  // Replies with a larger body fail (bytes).
  void setMaxResponseSize(std::size_t bytes) { maxResponseSize_ = bytes; }
  std::size_t getMaxResponseSize() const { return maxResponseSize_; }
  // A file of trusted certificates instead of the system's (for tests against a local server).
  void setSSLVerification(const std::string& caFile) { caFile_ = caFile; }

 private:
  HttpClient();
  ~HttpClient();
  void workerLoop();
  struct Settings {
    int connectTimeout;
    int totalTimeout;
    std::size_t maxResponseSize;
    std::string caFile;
  };
  struct Job {
    HttpRequest* request;
    Settings settings;
    Scheduler* scheduler;
  };
  void perform(const Job& job, HttpResponse* response);
  std::deque<Job> jobs_;

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stopping_{false};
  int connectTimeout_ = 10;
  int totalTimeout_ = 30;
  std::size_t maxResponseSize_ = 8 * 1024 * 1024;
  std::string caFile_;
};

}  // namespace eng
