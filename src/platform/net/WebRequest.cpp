// Web requests over libcurl's multi interface (the browser build runs them through fetch: platform/web/WebFetch.cpp).
#include "platform/net/WebRequest.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

namespace eng {
namespace {

#ifdef __EMSCRIPTEN__
void GlobalInit() {}
#else
// Post, Get and the client's constructor all come through here, and call_once lets the first of
// them initialise libcurl for the whole process.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
#endif

}  // namespace

// A code outside the table gives the number alone: 418 becomes "HTTP/1.1 418". The version is
// fixed text, not the one the server spoke.
std::string HttpStatusLine(long code) {
  const char* reason = "";
  switch (code) {
    case 400: reason = " Bad Request"; break;
    case 401: reason = " Unauthorized"; break;
    case 403: reason = " Forbidden"; break;
    case 404: reason = " Not Found"; break;
    case 405: reason = " Method Not Allowed"; break;
    case 408: reason = " Request Timeout"; break;
    case 429: reason = " Too Many Requests"; break;
    case 500: reason = " Internal Server Error"; break;
    case 502: reason = " Bad Gateway"; break;
    case 503: reason = " Service Unavailable"; break;
    case 504: reason = " Gateway Timeout"; break;
    default: break;
  }
  return "HTTP/1.1 " + std::to_string(code) + reason;
}

#ifndef __EMSCRIPTEN__
namespace {
std::string ErrorText(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
    case CURLE_COULDNT_RESOLVE_HOST: return "Cannot resolve destination host";
    case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
    case CURLE_URL_MALFORMAT: return "Malformed URL";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION: return "Unable to complete SSL connection";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return "Connection closed by the server";
    default: return std::string("Request failed: ") + curl_easy_strerror(code);
  }
}
}  // namespace
#endif

// libcurl calls back a plain function, which cannot reach the request's private body; this friend
// does it on its behalf.
struct WebRequestAccess {
  static bool Write(WebRequest& r, const char* data, size_t n) {
    // The cap is counted here: a stream without a declared length is stopped all the same.
    if (r.body_.size() + n > r.limits_.maxBytes) {
      // libcurl reports a refused write as a general write error, so this flag is how Finish
      // recognises the cap. With a cap of 10 and 8 bytes held, 2 more are taken but 3 are refused
      // whole.
      r.overCap_ = true;
      return false;
    }
    r.body_.insert(r.body_.end(), data, data + n);
    return true;
  }
};

#ifndef __EMSCRIPTEN__
namespace {
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  // Returning fewer bytes than were offered makes libcurl abort the transfer.
  return WebRequestAccess::Write(*static_cast<WebRequest*>(user), data, n) ? n : 0;
}
}  // namespace
#endif

// The lower bounds matter to libcurl: a total timeout of 0 means no timeout at all, and a negative
// redirect count does not mean "none". The byte cap is raised to at least 1 while still signed,
// because a negative value cast to size_t would become an enormous cap.
WebLimits WebLimits::FromSettings() {
  WebLimits l;
  l.connectTimeoutMs = std::max(1, Settings::GetInt("webConnectTimeoutMs", static_cast<int>(l.connectTimeoutMs)));
  l.totalTimeoutMs = std::max(1, Settings::GetInt("webTimeoutMs", static_cast<int>(l.totalTimeoutMs)));
  l.maxRedirects = std::clamp(Settings::GetInt("webMaxRedirects", static_cast<int>(l.maxRedirects)), 0, 20);
  l.maxBytes = static_cast<size_t>(std::max(1, Settings::GetInt("webMaxBytes", static_cast<int>(l.maxBytes))));
  return l;
}

namespace {
std::shared_ptr<WebRequest> StartOnCurrent(std::shared_ptr<WebRequest> r) {
  if (!Runtime::HasCurrent()) {
    // The request is returned already done, so callers handle this case like any other connection
    // error.
    WebClient::FailAtOnce(*r, "Request aborted: no runtime");
    return r;
  }
  Runtime::Current().Get<WebClient>().Start(r);
  return r;
}
}  // namespace

// Builds the whole body before the request starts, keeping the fields in order and any duplicate
// keys. The fields ("a", "b c") and ("d", "") become "a=b%20c&d=". Keys and values are both
// escaped, so an "&" or "=" inside them cannot split a field.
std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<std::pair<std::string, std::string>> form,
                                             WebLimits limits) {
  GlobalInit();
  auto r = std::make_shared<WebRequest>();
  r->url_ = std::move(url);
  r->post_ = true;
  r->limits_ = limits;
  for (const auto& [key, value] : form) {
#ifdef __EMSCRIPTEN__
    // The same escaping as curl's: everything but letters, digits and "-._~".
    if (!r->postBody_.empty()) r->postBody_ += '&';
    r->postBody_ += EncodePathSegment(key) + '=' + EncodePathSegment(value);
    continue;
#else
    // A length of 0 makes curl measure the text itself, which still works for an empty string
    // because std::string ends its data with a zero. The returned strings belong to curl and are
    // released with curl_free.
    char* k = curl_easy_escape(nullptr, key.data(), static_cast<int>(key.size()));
    char* v = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    if (!r->postBody_.empty()) r->postBody_ += '&';
    r->postBody_ += k ? k : "";
    r->postBody_ += '=';
    r->postBody_ += v ? v : "";
    curl_free(k);
    curl_free(v);
#endif
  }
  return StartOnCurrent(std::move(r));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebLimits limits) {
  GlobalInit();
  auto r = std::make_shared<WebRequest>();
  r->url_ = std::move(url);
  r->limits_ = limits;
  return StartOnCurrent(std::move(r));
}

WaitUntil WaitForRequest(std::shared_ptr<WebRequest> request) {
  return WaitUntil{[request] { return !request || request->isDone(); }, true};
}

// Setting the result is what makes isDone() true. The response code is not touched, so a request
// that never started keeps its 0.
void WebClient::FailAtOnce(WebRequest& r, std::string error) {
  r.result_ = WebResult::ConnectionError;
  r.error_ = std::move(error);
}

#ifndef __EMSCRIPTEN__
WebClient::WebClient(Runtime& runtime) : System(runtime) {
  GlobalInit();
  multi_ = curl_multi_init();
}

// Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
// last. Callers may still hold these requests, so each is given an end that a waiting routine can
// see.
WebClient::~WebClient() {
  for (auto& r : active_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r->easy_));
    curl_easy_cleanup(static_cast<CURL*>(r->easy_));
    r->easy_ = nullptr;
    FailAtOnce(*r, "Request aborted");
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// On return the request is either in active_ with a live easy handle or already failed, never in
// between.
void WebClient::Start(const std::shared_ptr<WebRequest>& r) {
  if (const std::string fault = WebAddressFault(r->url_); !fault.empty()) {
    FailAtOnce(*r, "Address refused (" + fault + "): " + LogSafe(r->url_));
    return;
  }
  CURL* easy = curl_easy_init();
  if (!easy || !multi_) {
    if (easy) curl_easy_cleanup(easy);
    FailAtOnce(*r, "Request failed: cannot start the transfer");
    return;
  }
  curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // The address check covers only the first address; this option holds redirect targets to the
  // same two protocols.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, r->limits_.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, r->limits_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, r->limits_.totalTimeoutMs);
  // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
  // several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Refuses an answer whose declared length is over the cap before its body is read; OnBody counts
  // the rest.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r->limits_.maxBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  // curl keeps this raw pointer for the whole transfer; the entry in active_ keeps the request
  // alive behind it.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "soccer/1");
  // Also turns the transfer into a POST. curl measures the text up to its first zero byte, which
  // the escaping guarantees is the end of the body.
  if (r->post_) curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r->postBody_.c_str());
  r->easy_ = easy;
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    r->easy_ = nullptr;
    FailAtOnce(*r, "Request failed: cannot start the transfer");
    return;
  }
  active_.push_back(r);
}

void WebClient::Pump() {
  if (active_.empty()) return;
  int still = 0;
  // Does whatever can be done now and returns without waiting for the network.
  curl_multi_perform(static_cast<CURLM*>(multi_), &still);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    // Copied out now because the message is no longer valid once Finish removes the handle.
    const CURLcode code = msg->data.result;
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& r) { return r->easy_ == easy; });
    if (it == active_.end()) continue;
    std::shared_ptr<WebRequest> r = *it;
    // The local shared pointer keeps the request alive after its entry is erased.
    active_.erase(it);
    Finish(r, static_cast<int>(code));
  }
}

void WebClient::Finish(const std::shared_ptr<WebRequest>& r, int curlCode) {
  CURL* easy = static_cast<CURL*>(r->easy_);
  long status = 0;
  // The status belongs to the easy handle, so it has to be read before the cleanup below.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  curl_easy_cleanup(easy);
  r->easy_ = nullptr;
  r->responseCode_ = status;
  const auto code = static_cast<CURLcode>(curlCode);
  // Tested first, since a body stopped by OnBody arrives as a write error and would otherwise get
  // the general failure text. The partial body is dropped, so data() is empty.
  if (r->overCap_ || code == CURLE_FILESIZE_EXCEEDED) {
    r->result_ = WebResult::DataProcessingError;
    r->error_ = "Response body exceeds " + std::to_string(r->limits_.maxBytes) + " bytes";
    r->body_.clear();
    r->body_.shrink_to_fit();
  } else if (code == CURLE_TOO_MANY_REDIRECTS) {
    r->result_ = WebResult::ConnectionError;
    r->error_ = "More than " + std::to_string(r->limits_.maxRedirects) + " redirects";
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    // The first address was checked before the start, so this is a redirect away from the web.
    r->result_ = WebResult::ConnectionError;
    r->error_ = "Redirect refused (only http and https)";
  } else if (code != CURLE_OK) {
    // A transfer error outranks the status: a 404 whose body breaks off ends as a connection
    // error, with responseCode() still 404.
    r->result_ = WebResult::ConnectionError;
    r->error_ = ErrorText(code);
  } else if (status >= 400) {
    r->result_ = WebResult::ProtocolError;
    r->error_ = HttpStatusLine(status);
  } else {
    // Any completed answer below 400 counts as success, a 304 included.
    r->result_ = WebResult::Success;
  }
}

void WebClient::BeginFrame(float) { Pump(); }

void WebClient::WaitForActivity(int maxMs) {
  if (active_.empty()) return;
  int fds = 0;
  // Returns early when a transfer has activity; a negative wait counts as 0 and only polls.
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, std::max(0, maxMs), &fds);
  Pump();
}
#endif

std::string PercentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Works byte by byte, so a UTF-8 letter becomes several escapes: "é" (C3 A9) gives "%C3%A9". The
  // unsigned type keeps both hex digit indexes within 0 to 15.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string EncodePathSegment(std::string_view segment) {
  std::string out = PercentEncode(segment);
  // "." and ".." are folder steps even when left as they are.
  if (out == ".") return "%2E";
  if (out == "..") return "%2E%2E";
  return out;
}

std::string WebAddressFault(std::string_view url) {
  if (url.size() > kMaxWebAddress)
    return "an address of " + std::to_string(url.size()) + " characters, more than " + std::to_string(kMaxWebAddress);
  if (IsWebAddress(url)) return {};
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return "a space or control character in the address";
  return "not an http or https address";
}

bool IsWebAddress(std::string_view url) {
  auto starts = [&](std::string_view p) {
    if (url.size() < p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  size_t host = 0;
  if (starts("http://")) host = 7;
  else if (starts("https://")) host = 8;
  else return false;
  if (url.size() <= host || url[host] == '/') return false;
  // Read as unsigned, bytes above 0x7f pass; as signed values they would be negative and count as
  // control characters.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;  // no spaces or control characters anywhere
  return true;
}

}  // namespace eng
