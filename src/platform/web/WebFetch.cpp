// The browser build's request runner: the browser's fetch does the work between frames and its callbacks land on
// the main thread; Pump hands finished requests over at the start of a frame, as the curl client does natively.
// The same limits apply: the body cap is checked as bytes arrive, the whole-request time is fetch's timeout, and
// the browser follows redirects itself (it refuses any that leave http and https).
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Runtime.h"
#include "platform/net/WebRequest.h"

namespace eng {

namespace {

struct Pending {
  std::size_t maxBytes = 0;
  double started = 0;      // page clock, ms
  double timeoutMs = 0;
  bool timedOut = false;
  std::vector<std::uint8_t> body;
  emscripten_fetch_t* fetch = nullptr;
  bool done = false;
  bool overCap = false;
  long status = 0;
};

void OnProgress(emscripten_fetch_t* f) {
  auto* p = static_cast<Pending*>(f->userData);
  if (!p || p->done) return;
  // A declared length over the cap stops the download before its body arrives.
  if (f->totalBytes > p->maxBytes || f->dataOffset + f->numBytes > p->maxBytes) {
    p->overCap = true;
    p->done = true;
  }
}

void OnDone(emscripten_fetch_t* f) {
  auto* p = static_cast<Pending*>(f->userData);
  if (!p || p->done) return;
  p->done = true;
  p->status = f->status;
  // The browser reports a timeout as a failure without a status; the time taken tells the two apart.
  if (f->status == 0 && emscripten_get_now() - p->started >= p->timeoutMs - 1.0) p->timedOut = true;
  if (f->numBytes > p->maxBytes) {
    p->overCap = true;
    return;
  }
  p->body.assign(reinterpret_cast<const std::uint8_t*>(f->data), reinterpret_cast<const std::uint8_t*>(f->data) + f->numBytes);
}

}  // namespace

WebClient::WebClient(Runtime& runtime) : System(runtime) {}

WebClient::~WebClient() {
  for (auto& r : active_) {
    auto* p = static_cast<Pending*>(r->easy_);
    if (p->fetch) {
      p->fetch->userData = nullptr;
      emscripten_fetch_close(p->fetch);
    }
    r->result_ = WebResult::ConnectionError;
    r->error_ = "Request aborted";
    r->easy_ = nullptr;
    delete p;
  }
}

void WebClient::Start(const std::shared_ptr<WebRequest>& r) {
  if (!IsWebAddress(r->url_)) {
    FailAtOnce(*r, "Malformed URL");
    return;
  }
  auto* p = new Pending{r->limits_.maxBytes, emscripten_get_now(), static_cast<double>(r->limits_.totalTimeoutMs)};
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, r->post_ ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(r->limits_.totalTimeoutMs);
  attr.onsuccess = &OnDone;
  attr.onerror = &OnDone;
  attr.onprogress = &OnProgress;
  attr.userData = p;
  static const char* kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
  if (r->post_) {
    attr.requestHeaders = kFormHeaders;
    attr.requestData = r->postBody_.c_str();
    attr.requestDataSize = r->postBody_.size();
  }
  r->easy_ = p;
  active_.push_back(r);
  p->fetch = emscripten_fetch(&attr, r->url_.c_str());
  if (!p->fetch) p->done = true;
}

void WebClient::Pump() {
  for (std::size_t i = 0; i < active_.size();) {
    if (!static_cast<Pending*>(active_[i]->easy_)->done) {
      ++i;
      continue;
    }
    std::shared_ptr<WebRequest> r = active_[i];
    active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
    Finish(r, 0);
  }
}

void WebClient::Finish(const std::shared_ptr<WebRequest>& r, int) {
  auto* p = static_cast<Pending*>(r->easy_);
  if (p->fetch) {
    p->fetch->userData = nullptr;
    emscripten_fetch_close(p->fetch);
  }
  r->easy_ = nullptr;
  r->responseCode_ = p->status;
  if (p->overCap) {
    r->result_ = WebResult::DataProcessingError;
    r->error_ = "Response body exceeds " + std::to_string(r->limits_.maxBytes) + " bytes";
  } else if (p->status == 0) {
    r->result_ = WebResult::ConnectionError;
    r->error_ = p->timedOut ? "Request timeout" : "Cannot connect to destination host";
  } else {
    r->body_ = std::move(p->body);
    r->result_ = p->status >= 400 ? WebResult::ProtocolError : WebResult::Success;
    if (p->status >= 400) r->error_ = HttpStatusLine(p->status);
  }
  delete p;
}

void WebClient::BeginFrame(float) { Pump(); }

void WebClient::WaitForActivity(int) { Pump(); }

}  // namespace eng
