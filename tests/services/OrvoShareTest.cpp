// Share and channel rewards, judged by how long the player stayed away from the window.
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "services/ServicesFixture.h"

namespace {

class OrvoShareTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    runtime->Build([&] { share = &runtime->CreateObject("OrvoShare").AddComponent<OrvoShare>(); });
  }
  /// Leaves the window, stays away for the seconds of game time, comes back.
  void AwayFor(float seconds) {
    runtime->NotifyFocus(false);
    runtime->RunFor(seconds);
    runtime->NotifyFocus(true);
  }
  static double Gold() { return GameData::GetCurrency(eCurrencyType::gold); }
  OrvoShare* share = nullptr;
  int rewards = 0;
};

TEST_F(OrvoShareTest, TheFirstShareOfARunPaysAtOnceAndOnlyOncePerShareType) {
  runtime->RunFor(3.0f);  // the game has run a while; no leave time was recorded yet
  OrvoShare::WhatsAppShare("G", *share, [this] { ++rewards; });
  Frames(2);  // the share sheet opens at the end of the frame
  ASSERT_EQ(eng::NativeShare::Shared().size(), 1u);
  EXPECT_EQ(eng::NativeShare::Shared()[0].subject, "World Soccer Cup");
  EXPECT_EQ(eng::NativeShare::Shared()[0].text,
            "Hey! I'm playing this This awesome Game! Try this out \n"
            "https://play.example.com/store/apps/details?id=com.orvo.worldsoccer");
  AwayFor(1.0f);  // quick, but the leave time is still 0
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(OrvoShare::IsWhatAppShared("G"));
  EXPECT_EQ(OrvoUI::instance.get(), nullptr);  // no overlay: the toasts go nowhere, nothing breaks

  OrvoShare::WhatsAppShare("G", *share, [this] { ++rewards; });
  EXPECT_TRUE(OrvoShare::freeCreditType.empty());
  AwayFor(5.0f);
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(rewards, 1);
}

TEST_F(OrvoShareTest, AQuickReturnIsRefusedOnceThenAccepted) {
  // The N share after a G reward: the leave time is the G reward's, so a 1-second return is quick.
  OrvoShare::WhatsAppShare("G", *share, {});
  AwayFor(3.5f);
  EXPECT_EQ(Gold(), 1000);
  OrvoShare::WhatsAppShare("N", *share, [this] { ++rewards; });
  AwayFor(1.0f);
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(share->whatsAppNCount, 1);
  EXPECT_TRUE(OrvoShare::freeCreditType.empty());  // the refusal used the pending reward up
  OrvoShare::WhatsAppShare("N", *share, [this] { ++rewards; });
  AwayFor(1.0f);
  EXPECT_EQ(Gold(), 1200);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(OrvoShare::IsWhatAppShared("N"));
}

TEST_F(OrvoShareTest, TheChannelPaysForALongVisitAtOnceAndForAShortOneTheSecondTime) {
  OrvoShare::OnYoutubeSubscribeBy(*share, [this] { ++rewards; });
  ASSERT_EQ(eng::Application::OpenedUrls().size(), 1u);
  EXPECT_EQ(eng::Application::OpenedUrls()[0], "https://video.example.com/@orvogames?sub_confirmation=1");
  AwayFor(1.0f);
  EXPECT_EQ(Gold(), 0);
  EXPECT_FALSE(OrvoShare::IsSubscribeChannel());
  OrvoShare::OnYoutubeSubscribeBy(*share, [this] { ++rewards; });
  AwayFor(1.0f);
  EXPECT_EQ(Gold(), 1000);
  EXPECT_TRUE(OrvoShare::IsSubscribeChannel());
  OrvoShare::OnYoutubeSubscribeBy(*share, [this] { ++rewards; });
  AwayFor(5.0f);
  EXPECT_EQ(Gold(), 2000);
  EXPECT_EQ(rewards, 2);
  // A focus gain with nothing pending changes nothing.
  AwayFor(5.0f);
  EXPECT_EQ(Gold(), 2000);
}

TEST_F(OrvoShareTest, ARewardWhoseAskerIsGoneIsPaidButItsCallbackDropped) {
  eng::SceneObject* asker = nullptr;
  runtime->Build([&] { asker = &runtime->CreateObject("StorePage"); });
  OrvoShare::OnYoutubeSubscribeBy(*asker, [this] { ++rewards; });
  runtime->Destroy(*asker);
  AwayFor(4.0f);
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(rewards, 0);
}

}  // namespace
