// HTTP in the page: the browser's fetch does the transfer and calls back on the main thread, so there
// are no workers and no libcurl.
#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/scheduler.h"
#include "internal.h"

namespace eng {

namespace {

// One of these exists for each request sent. It travels through the fetch as userData and is
// deleted by finish().
struct PendingFetch {
  HttpClient* client;
  HttpRequest* request;  // retained
  HttpResponse* response;
  // Copied from the client at send time, so a later change of the limit leaves a running fetch
  // alone.
  std::size_t cap;
  // Kept alive while the fetch runs: emscripten_fetch reads them when it starts.
  std::vector<std::string> headerParts;
  // Points into the strings of headerParts, which must not change once this is filled. A null
  // pointer ends the list.
  std::vector<const char*> headerPointers;
};

// Both outcomes end here: fills the response, frees the fetch, runs the callback, then drops the
// references taken in send().
void finish(emscripten_fetch_t* fetch, bool transferred) {
  auto* pending = static_cast<PendingFetch*>(fetch->userData);
  HttpResponse* response = pending->response;
  const long status = fetch->status;
  // Tested before the status, so an oversized body is dropped even with status 200. A body of
  // exactly cap bytes still passes.
  if (transferred && static_cast<std::size_t>(fetch->numBytes) > pending->cap) {
    response->setResponseCode(-1);
    response->setSucceed(false);
    response->setErrorBuffer("the response is larger than the limit");
  } else if (status == 0) {
    // The browser gives no status for a refused connection, a timeout or a blocked cross-origin reply.
    response->setResponseCode(-1);
    response->setSucceed(false);
    response->setErrorBuffer("the server could not be reached");
  } else {
    // An HTTP error such as 404 also comes through here: the caller gets its code, body and
    // headers, with succeed false.
    response->setResponseCode(status);
    response->setSucceed(status >= 200 && status < 300);
    if (fetch->data && fetch->numBytes > 0)
      response->getResponseData()->assign(fetch->data, fetch->data + fetch->numBytes);
    if (!response->isSucceed()) response->setErrorBuffer("HTTP status " + std::to_string(status));
    if (const std::size_t n = emscripten_fetch_get_response_headers_length(fetch); n > 0) {
      // The extra char holds the terminating null, which is not copied into the response.
      std::vector<char> headers(n + 1);
      emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
      response->getResponseHeader()->assign(headers.begin(), headers.begin() + static_cast<long>(n));
    }
  }
  // Closing frees the body, so this must follow the copying above, and fetch must not be used
  // afterwards.
  emscripten_fetch_close(fetch);
  HttpClient* client = pending->client;
  HttpRequest* request = pending->request;
  delete pending;
  // Runs before the releases, so request and response are valid during the callback. One that
  // keeps the response longer must retain it.
  if (const auto& callback = request->getResponseCallback()) callback(client, response);
  response->release();
  request->release();
}

void onSuccess(emscripten_fetch_t* fetch) {
  finish(fetch, true);
}

void onError(emscripten_fetch_t* fetch) {
  finish(fetch, false);
}

const char* methodOf(HttpRequest::Type type) {
  switch (type) {
    case HttpRequest::Type::POST: return "POST";
    case HttpRequest::Type::PUT: return "PUT";
    case HttpRequest::Type::DELETE: return "DELETE";
    default: return "GET";
  }
}

}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  for (Job& job : jobs_) job.request->release();
  jobs_.clear();
}

void HttpClient::send(HttpRequest* request) {
  if (!request) return;
  request->retain();
  auto* pending = new PendingFetch{this, request, new HttpResponse(request), maxResponseSize_, {}, {}};
  // "Name: value" lines become the name/value pairs fetch takes.
  for (const std::string& line : request->getHeaders()) {
    // For "Accept:  text/html" the colon is at 6 and the value starts at 8, giving "Accept" and
    // "text/html". Lines without a colon are skipped.
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto valueStart = line.find_first_not_of(' ', colon + 1);
    pending->headerParts.push_back(line.substr(0, colon));
    // A header without a value still adds an empty string, otherwise later names and values would
    // swap places.
    pending->headerParts.push_back(valueStart == std::string::npos ? std::string() : line.substr(valueStart));
  }
  // A separate pass, because growing headerParts can move its strings and leave earlier c_str()
  // pointers dangling.
  for (const std::string& part : pending->headerParts) pending->headerPointers.push_back(part.c_str());
  pending->headerPointers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, methodOf(request->getRequestType()), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // Seconds to milliseconds: 30 becomes 30000.
  attr.timeoutMSecs = static_cast<unsigned long>(totalTimeout_) * 1000;
  attr.requestHeaders = pending->headerPointers.data();
  // Only POST and PUT carry a body; data set on other types is not sent.
  if (request->getRequestType() == HttpRequest::Type::POST || request->getRequestType() == HttpRequest::Type::PUT) {
    attr.requestData = request->getRequestData();
    attr.requestDataSize = request->getRequestDataSize();
  }
  attr.userData = pending;
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  emscripten_fetch(&attr, request->getUrl().c_str());
}

}  // namespace eng
#endif
