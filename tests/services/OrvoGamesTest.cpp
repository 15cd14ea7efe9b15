// The publisher site chosen from the catalogue, and the other-games list fetched from the stand-in server.
#include <gtest/gtest.h>

#include "services/ServicesFixture.h"

namespace {

// Every address is made from the name, so a wrongly chosen site shows in the result. The second
// store's page stays empty unless given.
OrvoSitesData Site(std::string name, std::string appStorePage = "") {
  OrvoSitesData s;
  s.siteName = name;
  s.privacyPolicyUrl = "https://" + name + ".example.com/privacy";
  s.termsOfUseUrl = "https://" + name + ".example.com/terms";
  s.urlPlayStoreAccount = "https://play.example.com/dev?id=" + name;
  s.urlAppStoreAccount = appStorePage;
  return s;
}

class OrvoGamesTest : public ServicesTest {
 protected:
  // Without a catalogue argument the component keeps the one it comes with.
  OrvoGames& Build(std::shared_ptr<const OrvoSitesDataScriptable> sites = nullptr) {
    OrvoGames* made = nullptr;
    runtime->Build([&] {
      made = &runtime->CreateObject("OrvoGames").AddComponent<OrvoGames>();
      if (sites) made->sitesBasicData = sites;
    });
    return *made;
  }
};

TEST_F(OrvoGamesTest, TheFirstSiteWhoseNameOccursInThePackageWinsWhateverTheCase) {
  auto sites = std::make_shared<OrvoSitesDataScriptable>();
  // The package contains both "orvo" and "worldsoccer". The earlier entry must win, although the
  // later one is longer and has a second store page.
  sites->listOfSitesData = {Site("kickline"), Site("orvo"), Site("worldsoccer", "https://apps.example.com/ws")};
  eng::Settings::Set("packageId", "Com.ORVO.WorldSoccer");
  OrvoGames& games = Build(sites);
  games.InitializeBasicSitesData();
  EXPECT_EQ(OrvoGames::privacyPolicyUrl, "https://orvo.example.com/privacy");
  EXPECT_EQ(OrvoGames::termsOfUseUrl, "https://orvo.example.com/terms");
  EXPECT_EQ(OrvoGames::urlPlayStoreAccount, "https://play.example.com/dev?id=orvo");
  // That site has no page in the second store: the default stays.
  EXPECT_EQ(OrvoGames::urlAppStoreAccount, "https://apps.example.com/developer/orvo-games");

  eng::Settings::Set("packageId", "com.other.maker");
  // The chosen addresses are static and would otherwise still hold the first site's values, hiding
  // whether the default is used.
  OrvoGames::ResetForNewRun();
  games.InitializeBasicSitesData();
  EXPECT_EQ(OrvoGames::privacyPolicyUrl, "https://orvo.example.com/privacy.html");  // the default
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Site Data Not found for the package com.other.maker"));
}

TEST_F(OrvoGamesTest, TheShippedCatalogueServesThisGameFromTheServerFolder) {
  OrvoGames& games = Build();
  ASSERT_TRUE(games.sitesBasicData);
  games.InitializeBasicSitesData();
  EXPECT_EQ(OrvoGames::privacyPolicyUrl, test::ServerFolder() + "privacy-policy.html");
  EXPECT_EQ(OrvoGames::termsOfUseUrl, test::ServerFolder() + "terms-of-use.html");
}

TEST_F(OrvoGamesTest, TheGamesListIsPublishedAfterTheFetchAndKeptOnFailure) {
  std::vector<std::string> messages;
  OrvoGames& games = Build();
  // Added before the first frame runs, so the message cannot be missed.
  OrvoGames::MoreGamesFetchNotifies.Add(games, [&](std::string_view m) { messages.emplace_back(m); });
  ASSERT_TRUE(RunUntil([&] { return !messages.empty(); }));
  EXPECT_EQ(messages.front(), "Success");
  ASSERT_EQ(OrvoGames::gamesList.gamesdata.size(), 6u);
  EXPECT_EQ(OrvoGames::gamesList.GetAppStoreId("com.orvo.goalkeeperpro"), "1400000002");
  EXPECT_EQ(OrvoGames::gamesList.GetAppStoreId("com.orvo.GoalkeeperPro"), "");  // exact match only

  // The list is static and outlives each runtime, so the six games fetched above must survive
  // every failed round.
  for (const char* mode : {"error", "garbage", "huge", "offline"}) {
    SCOPED_TRACE(mode);
    const bool offline = std::string(mode) == "offline";  // no server address: played so on purpose
    if (offline)
      eng::Settings::Set("serverFolderUrl", "");
    else
      UseServer(mode);
    log.Clear();
    runtime.reset();
    runtime = std::make_unique<eng::Runtime>();
    Build();
    // Lets the fetch begin. Without this frame nothing would be running yet and the wait below
    // would end at once.
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return runtime->Find<eng::WebClient>()->running() == 0; }));
    Frames(2);
    EXPECT_EQ(OrvoGames::gamesList.gamesdata.size(), 6u);
    // Each server fault warns exactly once, while playing without a server is no fault.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), offline ? 0 : 1) << log.Text(eng::LogLevel::Warning);
  }
}

TEST(ReadGamesAnswer, KeepsTheListsBracketsAndRefusesAnOverlongList) {
  OrvoGamesList list;
  std::string error;
  // The prefix opens an object that the answer does not close, so the reader has to complete it.
  // Brackets inside a name must survive.
  ASSERT_TRUE(ReadGamesAnswer("{\"gamesdata\":", R"([{"sno":1,"packageName":"a[1]","appStoreId":"9"}])", list, error));
  ASSERT_EQ(list.gamesdata.size(), 1u);
  EXPECT_EQ(list.gamesdata[0].packageName, "a[1]");
  std::string many = "[";
  // Counting up to and including the limit makes one entry too many, the smallest list that must
  // be refused.
  for (size_t i = 0; i <= OrvoGames::kMaxGames; ++i) many += std::string(i ? "," : "") + "{\"sno\":1}";
  many += "]";
  EXPECT_FALSE(ReadGamesAnswer("{\"gamesdata\":", many, list, error));
  // The refused list must not replace or extend the one read before.
  EXPECT_EQ(list.gamesdata.size(), 1u);
  // An answer containing "Not Found" is valid and not an error: it returns true and leaves the
  // list as it was.
  EXPECT_TRUE(ReadGamesAnswer("{\"gamesdata\":", "xx Not Found xx", list, error));
  EXPECT_EQ(list.gamesdata.size(), 1u);
}

}  // namespace
