// Opening addresses: only http and https ones reach the system's open call, each recorded; the share sheet.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/NativeShare.h"

namespace {

// Replaces the system's open call and share sheet with lambdas and checks what reaches them and
// what is recorded. The backends and records are static, so each test clears them at both ends.
TEST(ApplicationOpenURL, OnlyWebAddressesReachTheSystem) {
  eng::LogCapture log;
  std::vector<std::string> handed;
  eng::Application::ClearOpened();
  eng::Application::SetOpenUrlBackend([&](const std::string& u) {
    handed.push_back(u);
    return true;
  });
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "", "mailto:a@b.c", "http://a b", "sh -c ls",
                          "https://", "intent://x"})
    EXPECT_FALSE(eng::Application::OpenURL(bad)) << bad;
  // Length is checked as well as the scheme: this address is well formed but over 5000 characters.
  EXPECT_FALSE(eng::Application::OpenURL("https://example.com/" + std::string(5000, 'a')));
  EXPECT_TRUE(handed.empty());
  EXPECT_TRUE(eng::Application::OpenURL("https://play.example.com/store/apps/details?id=com.orvo.x"));
  EXPECT_TRUE(eng::Application::OpenURL("HTTP://127.0.0.1:8765/orvo/terms-of-use.html"));
  EXPECT_EQ(handed.size(), 2u);
  EXPECT_EQ(eng::Application::OpenedUrls(), handed);
  // Eight refused addresses in the loop and the overlong one make nine warnings.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 9);
  // The backend holds a reference to the local vector, so it must be removed before the test
  // returns.
  eng::Application::SetOpenUrlBackend({});
  eng::Application::ClearOpened();
}

TEST(NativeShareTest, TheBackendsLineComesBackForTheUser) {
  eng::NativeShare::ClearShared();
  // Without a backend the answer is empty, but the request is still recorded, hence two entries
  // below.
  EXPECT_EQ(eng::NativeShare::Share("Game", "text"), "");
  eng::NativeShare::SetBackend([](const eng::ShareRequest& r) { return "copied " + r.text; });
  EXPECT_EQ(eng::NativeShare::Share("Game", "link"), "copied link");
  ASSERT_EQ(eng::NativeShare::Shared().size(), 2u);
  EXPECT_EQ(eng::NativeShare::Shared()[1].subject, "Game");
  eng::NativeShare::SetBackend({});
  eng::NativeShare::ClearShared();
}

}  // namespace
