// Web requests over HTTP(S): form POSTs and downloads, run by libcurl's multi interface and advanced once per frame
// on the main thread. Routines wait for them with `co_await WaitForRequest(request)`; nothing here ever blocks a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/System.h"

namespace eng {

/// Limits of one request. Values come from the settings "webConnectTimeoutMs", "webTimeoutMs",
/// "webMaxRedirects" and "webMaxBytes" when present (see WebLimits::FromSettings).
struct WebLimits {
  long connectTimeoutMs = 5000;        // to open the connection
  long totalTimeoutMs = 20000;         // the whole request, answer included
  long maxRedirects = 3;               // redirects followed (to http or https only)
  std::size_t maxBytes = 8u << 20;     // bytes of the answer body; more fails the request

  /// The defaults, overridden by the settings named above.
  static WebLimits FromSettings();
};

/// How a request ended.
enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

/// One request; shared by the caller and the client that runs it. Read its results once isDone().
class WebRequest {
 public:
  /// A form POST (application/x-www-form-urlencoded, fields in the given order) started on the current runtime.
  static std::shared_ptr<WebRequest> Post(std::string url, std::vector<std::pair<std::string, std::string>> form,
                                          WebLimits limits = WebLimits::FromSettings());
  /// A GET of the address (a picture or a page) started on the current runtime.
  static std::shared_ptr<WebRequest> Get(std::string url, WebLimits limits = WebLimits::FromSettings());

  bool isDone() const { return result_ != WebResult::InProgress; }
  WebResult result() const { return result_; }
  /// The HTTP status (0 when no answer arrived).
  long responseCode() const { return responseCode_; }
  /// Empty on success; otherwise one line such as "Cannot connect to destination host", "Request timeout",
  /// "HTTP/1.1 404 Not Found", "More than 3 redirects", "Response body exceeds 8388608 bytes" or "Address refused
  /// (not an http or https address): ftp://..." (an address quoted escaped and cut, see LogSafe).
  const std::string& error() const { return error_; }
  /// The answer body (also kept for error statuses).
  const std::vector<std::uint8_t>& data() const { return body_; }
  std::string text() const { return std::string(body_.begin(), body_.end()); }
  /// Moves the answer body out (data() is empty afterwards), so a large one is never copied.
  std::vector<std::uint8_t> TakeData() { return std::move(body_); }
  const std::string& url() const { return url_; }

 private:
  friend class WebClient;
  friend struct WebRequestAccess;
  std::string url_;
  std::string postBody_;
  bool post_ = false;
  WebLimits limits_;
  WebResult result_ = WebResult::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::vector<std::uint8_t> body_;
  void* easy_ = nullptr;
  bool overCap_ = false;
};

/// The routine wait for a request; it also resumes while the game is paused (the network does not pause).
WaitUntil WaitForRequest(std::shared_ptr<WebRequest> request);

/// The runtime's request runner: started by WebRequest::Post/Get, advanced at the start of every frame.
/// Requests still running when the runtime goes end as "Request aborted".
class WebClient final : public System {
 public:
  explicit WebClient(Runtime& runtime);
  ~WebClient() override;

  /// Starts a request (checks the address first: only http and https; a bad one fails at once).
  void Start(const std::shared_ptr<WebRequest>& request);
  /// Moves every running request forward without waiting.
  void Pump();
  void BeginFrame(float unscaledDt) override;
  /// Requests still running.
  int running() const { return static_cast<int>(active_.size()); }
  /// Waits up to maxMs for network activity on the running requests, then pumps. For tests and tools that
  /// drive frames faster than the network answers; the game's own frames never call it.
  void WaitForActivity(int maxMs);
  /// Ends a request that never started, as a connection error with that text.
  static void FailAtOnce(WebRequest& request, std::string error);

 private:
  void Finish(const std::shared_ptr<WebRequest>& request, int curlCode);
  void* multi_ = nullptr;
  std::vector<std::shared_ptr<WebRequest>> active_;
};

/// Percent-encodes everything but letters, digits and "-._~" (a query value or a path segment).
std::string PercentEncode(std::string_view text);
/// Percent-encodes one path segment (everything but letters, digits and "-._~"), so an identifier taken from a
/// server answer cannot add folders, queries or fragments to an address.
std::string EncodePathSegment(std::string_view segment);
/// The status line a failed answer reports, such as "HTTP/1.1 404 Not Found".
std::string HttpStatusLine(long code);
/// True for an absolute http:// or https:// address with a host.
bool IsWebAddress(std::string_view url);

/// Longest address requested or opened, characters.
constexpr std::size_t kMaxWebAddress = 2048;
/// Why an address is not requested or opened ("an address of 2118 characters, more than 2048", "not an http or
/// https address", "a space or control character in the address"); empty when it is a web address of at most
/// kMaxWebAddress characters.
std::string WebAddressFault(std::string_view url);

}  // namespace eng
