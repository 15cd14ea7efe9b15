// The main menu on a profile the disk will not take writes for: it opens on the player's country and coins,
// not as a fresh installation, and says once that progress will not be saved.
#include <gtest/gtest.h>

#include <functional>

#include "data/GameData.h"
#include "platform/prefs/FaultyDisk.h"
#include "platform/ui/Text.h"
#include "scenes/MenuFixture.h"

namespace menutest {
namespace {

class ProfileOnAReadOnlyDiskTest : public MenuFixture {};

TEST_F(ProfileOnAReadOnlyDiskTest, TheMenuOpensOnTheStoredProfile) {
  const struct {
    const char* name;
    std::function<void(test::FaultyDisk::Faults&)> fault;
  } cases[] = {
      {"a read-only folder", [](auto& f) { f.readOnly = test::FaultyDisk::ReadOnly::folder; }},
      {"a read-only file", [](auto& f) { f.readOnly = test::FaultyDisk::ReadOnly::file; }},
      {"a full disk",
       [](auto& f) {
         f.write = SQLITE_FULL;
         f.shm = SQLITE_IOERR_SHMSIZE;
       }},
  };
  WithCountry("Brazil");
  eng::PlayerPrefs::SetInt("Coins", 250);
  eng::PlayerPrefs::Close();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runtime.reset();
    log.Clear();
    test::FaultyDisk disk;
    disk.faults.under = dir.path();
    c.fault(disk.faults);
    eng::PlayerPrefs::Open(dir.path());
    Load("Menu");
    EXPECT_FALSE(Shown("countryPage"));
    const eng::SceneObject* coins = Find("textCoins");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->GetComponent<eng::Text>()->text(), "250");
    EXPECT_EQ(MenuHandOver::playerCountry, "Brazil");
    ASSERT_EQ(log.Count(eng::LogLevel::Error), 1) << log.Text(eng::LogLevel::Error);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "progress will not be saved"));
    // Play goes on in memory without another word.
    GameData::SetCoins(GameData::GetCoins() + 10);
    EXPECT_EQ(GameData::GetCoins(), 260);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << log.Text(eng::LogLevel::Error);
    runtime.reset();
    eng::PlayerPrefs::Close();
    log.Clear();
  }
}

}  // namespace
}  // namespace menutest
