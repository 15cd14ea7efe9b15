// Web requests against the stand-in server: answers, error statuses, a dead port, a stalled answer, an endless
// body, redirect chains, and addresses that must never be fetched.
#include <gtest/gtest.h>

#include "platform/core/Settings.h"
#include "platform/net/StandIn.h"
#include "platform/net/WebRequest.h"
#include "support/EngineTest.h"

namespace {

using eng::WebRequest;
using eng::WebResult;

class WebRequestTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Settings::Clear();
  }
  // Without this, the webMaxRedirects value set by the redirect test would still be in force for
  // whichever test runs next.
  void TearDown() override {
    eng::Settings::Clear();
    EngineTest::TearDown();
  }
  // Runs the runtime until the request reports done, then hands the same request back so the call
  // can be chained. A request that never finishes is a non-fatal failure naming its URL, so the
  // caller's own checks still run on it.
  std::shared_ptr<WebRequest> Finish(std::shared_ptr<WebRequest> r) {
    EXPECT_TRUE(test::RunUntil(*runtime, [&] { return r->isDone(); })) << r->url();
    return r;
  }
};

TEST_F(WebRequestTest, AFormPostGetsTheServersAnswerAndAPictureItsBytes) {
  auto settings = Finish(WebRequest::Post(test::ServerFolder() + "getgamesettings.php",
                                          {{"tablename", "basicsettings"}, {"packageName", "com.orvo.worldsoccer"}}));
  EXPECT_EQ(settings->result(), WebResult::Success) << settings->error();
  EXPECT_EQ(settings->responseCode(), 200);
  EXPECT_NE(settings->text().find("\"delayInAds\":30"), std::string::npos) << settings->text();

  // Form values are encoded: a value with "&" and "=" stays one value (and matches no row).
  auto odd = Finish(WebRequest::Post(test::ServerFolder() + "getgamesettings.php",
                                     {{"tablename", "basicsettings"}, {"packageName", "com.orvo.worldsoccer&x=1"}}));
  // Sent raw, the value would split into packageName=com.orvo.worldsoccer and a separate x=1, and
  // the answer would be the settings found above.
  EXPECT_EQ(odd->text(), "Not Found");

  auto picture = Finish(WebRequest::Get(test::ServerFolder() + "images/icons/com.orvo.penaltyhero.jpg"));
  EXPECT_EQ(picture->result(), WebResult::Success) << picture->error();
  // Fatal, because indexing bytes 0 and 1 of an empty body would read past its end.
  ASSERT_GT(picture->data().size(), 2u);
  EXPECT_EQ(picture->data()[0], 0xFF);  // a JPEG
  EXPECT_EQ(picture->data()[1], 0xD8);
}

TEST_F(WebRequestTest, FailuresComeBackAsOneLineOfTextNeverAsAnException) {
  struct Case {
    std::string url;
    WebResult result;
    std::string error;
  };
  // An answer with an error status is a ProtocolError, no usable answer is a ConnectionError, and
  // a body over the limit is a DataProcessingError.
  const Case cases[] = {
      {test::ServerFolder("error") + "getgamesettings.php", WebResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
      {test::ServerFolder() + "images/icons/no.such.game.jpg", WebResult::ProtocolError, "HTTP/1.1 404 Not Found"},
      {test::DeadFolder() + "getgamesettings.php", WebResult::ConnectionError, "Cannot connect to destination host"},
      {test::ServerFolder("slow") + "getgamesettings.php", WebResult::ConnectionError, "Request timeout"},
      {test::ServerFolder("huge") + "getgamesettings.php", WebResult::DataProcessingError,
       "Response body exceeds 65536 bytes"},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so the short timeout of the stalled case does not carry over to
    // the next one.
    eng::WebLimits limits = eng::WebLimits::FromSettings();
    // The same number appears in the expected text of the endless body, so the two must change
    // together.
    limits.maxBytes = 65536;
    // Only the held answer needs a short total timeout; the others keep the default, so a loaded machine that
    // answers slowly still gets their own error.
    if (c.error == "Request timeout") limits.totalTimeoutMs = 400;
    auto r = Finish(WebRequest::Post(c.url, {{"tablename", "basicsettings"}}, limits));
    EXPECT_EQ(r->result(), c.result) << c.url;
    EXPECT_EQ(r->error(), c.error) << c.url;
    // Holds for the endless body too: what had arrived before the failure may be kept, but not
    // beyond the limit.
    EXPECT_LE(r->data().size(), 65536u) << c.url;
  }
}

TEST_F(WebRequestTest, AStalledAnswerNeverHoldsUpAFrame) {
  auto r = WebRequest::Post(test::ServerFolder("slow") + "getgamesettings.php", {{"tablename", "basicsettings"}});
  // The server holds the answer for far longer than these frames take: each returns without waiting for it.
  Frames(30);
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(runtime->Find<eng::WebClient>()->running(), 1);
  // A runtime that goes ends what it still runs.
  runtime.reset();
  // The shared pointer keeps the request readable after its runtime is gone.
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "Request aborted");
}

TEST_F(WebRequestTest, RedirectsAreFollowedUpToTheLimitAndOnlyToTheWeb) {
  eng::Settings::Set("webMaxRedirects", "3");
  const std::string base = test::StandInServer().base();
  const std::string picture = "orvo/images/icons/com.orvo.penaltyhero.jpg";
  struct Case {
    std::string url;
    WebResult result;
    std::string error;
  };
  // The number in the path is the count of hops, and the limit is inclusive: with 3 allowed,
  // /redirect/3/ still delivers the picture and /redirect/4/ fails.
  const Case cases[] = {
      {base + "/redirect/1/" + picture, WebResult::Success, ""},
      {base + "/redirect/3/" + picture, WebResult::Success, ""},
      {base + "/redirect/4/" + picture, WebResult::ConnectionError, "More than 3 redirects"},
      {base + "/redirect/40/" + picture, WebResult::ConnectionError, "More than 3 redirects"},
      {base + "/redirectaway/" + picture, WebResult::ConnectionError, "Redirect refused (only http and https)"},
  };
  for (const Case& c : cases) {
    auto r = Finish(WebRequest::Get(c.url));
    EXPECT_EQ(r->result(), c.result) << c.url;
    EXPECT_EQ(r->error(), c.error) << c.url;
    if (c.result == WebResult::Success) {
      ASSERT_GT(r->data().size(), 2u) << c.url;
      EXPECT_EQ(r->data()[0], 0xFF) << c.url;  // the picture itself, not a redirect page
    }
  }
  // A form POST keeps its method and fields along the chain.
  auto post = Finish(WebRequest::Post(base + "/redirect/2/orvo/getgamesettings.php",
                                      {{"tablename", "basicsettings"}, {"packageName", "com.orvo.worldsoccer"}}));
  // Two hops fit the limit of 3, and the text looked for below is what the same two fields get
  // when posted directly.
  EXPECT_EQ(post->result(), WebResult::Success) << post->error();
  EXPECT_NE(post->text().find("\"delayInAds\":30"), std::string::npos) << post->text();
  // No redirects allowed: the first one already fails.
  eng::Settings::Set("webMaxRedirects", "0");
  // Zero is a real limit and does not mean unlimited. The new setting applies to the next request
  // without a new runtime.
  EXPECT_EQ(Finish(WebRequest::Get(base + "/redirect/1/" + picture))->error(), "More than 0 redirects");
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAddressesAreFetchedAndTheRefusalSaysWhy) {
  // The prefix has 20 characters, so 20 + 2098 = 2118, the count the refusal must report.
  const std::string tooLong = "https://example.com/" + std::string(2098, 'a');  // 2118 characters
  const std::pair<std::string, const char*> cases[] = {
      {"file:///etc/passwd", "not an http or https address"},
      {"ftp://127.0.0.1/x", "not an http or https address"},
      {"gopher://127.0.0.1/", "not an http or https address"},
      {"", "not an http or https address"},
      {"http://", "not an http or https address"},
      {"http:///path", "not an http or https address"},
      {"javascript:alert(1)", "not an http or https address"},
      {"http://127.0.0.1/a b", "a space or control character"},
      {"http://127.0.0.1/a\r\nerror: forged", "a space or control character"},
      {tooLong, "an address of 2118 characters, more than 2048"},
  };
  for (const auto& [url, reason] : cases) {
    // Finish is left out on purpose: running frames first would hide a refusal that came late.
    auto r = WebRequest::Get(url);
    EXPECT_TRUE(r->isDone()) << url;  // refused before anything starts
    EXPECT_EQ(r->result(), WebResult::ConnectionError) << url;
    // Searched for as a part, since the error also quotes the address.
    EXPECT_NE(r->error().find(reason), std::string::npos) << url << ": " << r->error();
    // Guards the address containing "\r\nerror: forged": quoted as it is, it would turn one error
    // into two lines.
    EXPECT_EQ(r->error().find_first_of("\r\n"), std::string::npos) << r->error();
    // The address of 2118 characters would break this bound if it were quoted whole.
    EXPECT_LT(r->error().size(), 300u) << "the address is quoted in part";
  }
  // The scheme is matched without regard to case.
  EXPECT_TRUE(eng::IsWebAddress("HTTPS://Example.com/x"));
}

// Slashes become %2F, so "../../settings" stays a single segment instead of climbing two folders.
// Dots inside a longer name are kept, but a segment that is exactly "." or ".." has them encoded,
// because a path reads those as the current or parent folder. The percent sign itself becomes %25,
// so it cannot be taken for the start of an escape.
TEST(EncodePathSegment, AnIdentifierStaysOneFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"com.orvo.game", "com.orvo.game"},
      {"../../settings", "..%2F..%2Fsettings"},
      {"a/b", "a%2Fb"},
      {"x?y=1#z", "x%3Fy%3D1%23z"},
      {"..", "%2E%2E"},
      {".", "%2E"},
      {"sp ace%", "sp%20ace%25"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(eng::EncodePathSegment(in), out) << in;
}

}  // namespace
