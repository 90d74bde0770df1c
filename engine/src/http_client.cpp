/*
 * Runs HTTP requests on background threads and hands each finished response to the request's
 * callback on the main thread. send queues a job with a copy of the current settings, a worker
 * takes it and performs the transfer with libcurl, and the result is posted through the scheduler.
 * The mutex guards the queue, and stopping_ wakes idle workers and aborts running transfers at
 * shutdown. References to the request are taken in send and by the response, and each must be
 * released on every path.
 */
#include "engine/http_client.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <mutex>

#include "engine/director.h"
#include "engine/scheduler.h"
#include "internal.h"

namespace eng {

namespace {
HttpClient* instance = nullptr;
}  // namespace

// The page fetches through the browser (web_http_client.cpp); everything else uses libcurl on workers.
#ifndef __EMSCRIPTEN__
namespace {
constexpr long kMaxRedirects = 5;
// Also the limit on simultaneous transfers: a fifth request waits in the queue until a worker is
// free.
constexpr int kWorkers = 4;

struct Transfer {
  std::vector<char>* body;
  std::vector<char>* headers;
  std::size_t cap;
  bool overflow = false;
  // Points at the client's flag, so a shutdown is noticed in the middle of a transfer.
  const std::atomic<bool>* stopping;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Checked before inserting, so the body never grows past cap. With a cap of 100 and 90 bytes
  // held, a block of 20 is refused whole and the flag tells perform why the transfer failed.
  if (t->body->size() + n > t->cap) {
    t->overflow = true;
    return 0;  // aborts the transfer
  }
  t->body->insert(t->body->end(), data, data + n);
  return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // libcurl calls this for every response in a redirect chain, so the headers of the redirects are
  // stored ahead of the final ones.
  t->headers->insert(t->headers->end(), data, data + n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // Any non-zero result makes libcurl abort the transfer.
  return t->stopping->load() ? 1 : 0;
}
}  // namespace
#endif

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
  if (request_) request_->retain();
}

HttpResponse::~HttpResponse() {
  if (request_) request_->release();
}

HttpClient* HttpClient::getInstance() {
  if (!instance) instance = new HttpClient();
  return instance;
}

// Blocks until the workers have finished. A later getInstance starts a fresh client.
void HttpClient::destroyInstance() {
  delete instance;
  instance = nullptr;
}

#ifndef __EMSCRIPTEN__
HttpClient::HttpClient() {
  static std::once_flag once;
  // Global setup has to be complete before a worker makes its first libcurl call.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // A few workers, so that one stalled request does not hold back the others.
  for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that a worker between testing the condition and going to sleep cannot
    // miss the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& w : workers_) w.join();
  // Jobs that no worker took still hold the reference from send; their callbacks are not called.
  for (Job& job : jobs_) job.request->release();
  jobs_.clear();
}

void HttpClient::send(HttpRequest* request) {
  if (!request) return;
  request->retain();
  // Settings are copied here, so changing a timeout later does not affect a request already
  // queued.
  Job job{request, Settings{connectTimeout_, totalTimeout_, maxResponseSize_, caFile_},
          Director::getInstance()->getScheduler()};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(job);
  }
  wake_.notify_one();
}

void HttpClient::workerLoop() {
  while (true) {
    Job job{};
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Shutdown wins over queued work, which is left for the destructor to release.
      if (stopping_) return;
      job = jobs_.front();
      jobs_.pop_front();
    }
    auto* response = new HttpResponse(job.request);
    perform(job, response);
    // The client is shutting down: both references are dropped here and the callback is skipped.
    if (stopping_) {
      response->release();
      job.request->release();
      return;
    }
    HttpRequest* request = job.request;
    // From here the posted function owns both references and gives them up after the callback, so
    // a callback that wants the response for longer must retain it.
    job.scheduler->runOnMainThread([this, request, response] {
      if (const auto& callback = request->getResponseCallback()) callback(this, response);
      response->release();
      request->release();
    });
  }
}

void HttpClient::perform(const Job& job, HttpResponse* response) {
  HttpRequest* request = job.request;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response->setErrorBuffer("could not start a transfer");
    return;
  }
  Transfer transfer{response->getResponseData(), response->getResponseHeader(), job.settings.maxResponseSize,
                    false, &stopping_};
  // Starts empty, so the test at the end can tell whether libcurl wrote a message of its own.
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, request->getUrl().c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  // Keeps libcurl from using signals for timeouts, which is not workable with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same two schemes, so a server cannot send the client on to a file
  // URL.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!job.settings.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, job.settings.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.settings.connectTimeout));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(job.settings.totalTimeout));
  // Rejects a response early when its size is announced; onBody catches those whose size is not
  // known beforehand.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.settings.maxResponseSize));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  // The progress callback, and with it the stop at shutdown, works only with this set to 0.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  struct curl_slist* headers = nullptr;
  for (const std::string& h : request->getHeaders()) headers = curl_slist_append(headers, h.c_str());
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  switch (request->getRequestType()) {
    case HttpRequest::Type::POST:
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize()));
      // libcurl does not copy this data, so the request must stay alive during the transfer; the
      // job's reference sees to that.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request->getRequestData());
      break;
    case HttpRequest::Type::PUT:
      // Sends the body the way a POST does and only replaces the method name.
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request->getRequestData());
      break;
    case HttpRequest::Type::DELETE:
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
      break;
    default:
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      break;
  }
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (code == CURLE_OK) {
    response->setResponseCode(status);
    // A completed transfer is not enough: a 404 keeps its code and body but counts as failed, with
    // "HTTP status 404" as the error.
    response->setSucceed(status >= 200 && status < 300);
    if (!response->isSucceed()) response->setErrorBuffer("HTTP status " + std::to_string(status));
  } else {
    response->setResponseCode(-1);
    response->setSucceed(false);
    // A partial body is discarded, so a failed transfer never passes for a short but complete one.
    response->getResponseData()->clear();
    if (transfer.overflow || code == CURLE_FILESIZE_EXCEEDED) {
      response->setErrorBuffer("the response is larger than the limit");
    } else {
      response->setErrorBuffer(error[0] ? error : curl_easy_strerror(code));
    }
  }
  // The list has to outlive the transfer, as libcurl keeps only a pointer to it.
  if (headers) curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
#endif

}  // namespace eng
