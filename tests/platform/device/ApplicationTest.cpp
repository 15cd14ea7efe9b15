// Opening addresses: only http and https ones reach the system's open call, each recorded; the share sheet.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/NativeShare.h"

namespace {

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
  // Well formed, but 5020 characters long, so only the length can refuse it.
  EXPECT_FALSE(eng::Application::OpenURL("https://example.com/" + std::string(5000, 'a')));
  EXPECT_TRUE(handed.empty());
  EXPECT_TRUE(eng::Application::OpenURL("https://play.example.com/store/apps/details?id=com.orvo.x"));
  // The scheme matches in any letter case, and a port is accepted.
  EXPECT_TRUE(eng::Application::OpenURL("HTTP://127.0.0.1:8765/orvo/terms-of-use.html"));
  EXPECT_EQ(handed.size(), 2u);
  EXPECT_EQ(eng::Application::OpenedUrls(), handed);
  // Eight addresses from the list plus the overlong one; the two accepted addresses add no
  // warning.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 9);
  // Each refusal says why, on one line, with the address escaped.
  const std::pair<std::string, const char*> refusals[] = {
      {"https://example.com/" + std::string(2098, 'a'), "refused (an address of 2118 characters, more than 2048)"},
      {"https://play.example.com/x?id=\x1b[31mred\r\nerror: forged", "refused (a space or control character"},
      {"https://play.example.com/x?id=com.\xE2\x80\xAE" "evil", "refused (a character beyond ASCII in the address)"},
      {"javascript:alert(1)", "refused (not an http or https address)"},
  };
  for (const auto& [url, reason] : refusals) {
    // Cleared on each round so that the count of one and the last entry belong to this address
    // alone.
    log.Clear();
    EXPECT_FALSE(eng::Application::OpenURL(url));
    ASSERT_EQ(log.Count(eng::LogLevel::Warning), 1);
    const std::string& line = log.entries().back().text;
    EXPECT_NE(line.find(reason), std::string::npos) << line;
    EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
    EXPECT_EQ(line.find("\xE2\x80\xAE"), std::string::npos) << line;
    // The first address alone has 20 + 2098 = 2118 characters, so the logged line must cut it
    // short.
    EXPECT_LT(line.size(), 320u) << line;
  }
  EXPECT_EQ(handed.size(), 2u);
  // The backend holds a reference to the local list, so it must be gone before the test returns.
  eng::Application::SetOpenUrlBackend({});
  eng::Application::ClearOpened();
}

TEST(ApplicationIdentity, APackageNameIsDotSeparatedSegmentsStartingWithALetter) {
  // The last literal is split because a hex escape would otherwise take in the "e" of "evil" as
  // another digit.
  const std::pair<const char*, bool> cases[] = {
      {"com.orvo.worldsoccer", true}, {"a", true}, {"Com.Orvo_2.x9", true}, {"a.b_", true},
      {"", false}, {"com..orvo", false}, {".com", false}, {"com.", false}, {"com.9a", false},
      {"_com", false}, {"com.orvo-game", false}, {"com/orvo", false}, {"com orvo", false},
      {"javascript:alert(1)", false}, {"../../x?y", false}, {"com.\xE2\x80\xAE" "evil", false},
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(eng::Application::IsPackageName(name), ok) << name;
  // Every character is allowed here, so it is the length of 256 that is refused.
  EXPECT_FALSE(eng::Application::IsPackageName(std::string(256, 'a')));
}

TEST(NativeShareTest, TheBackendsLineComesBackForTheUser) {
  eng::NativeShare::ClearShared();
  EXPECT_EQ(eng::NativeShare::Share("Game", "text"), "");
  eng::NativeShare::SetBackend([](const eng::ShareRequest& r) { return "copied " + r.text; });
  EXPECT_EQ(eng::NativeShare::Share("Game", "link"), "copied link");
  // The share made with no backend set returned an empty line but was recorded too.
  ASSERT_EQ(eng::NativeShare::Shared().size(), 2u);
  EXPECT_EQ(eng::NativeShare::Shared()[1].subject, "Game");
  eng::NativeShare::SetBackend({});
  eng::NativeShare::ClearShared();
}

}  // namespace
