// Share and channel rewards, judged by how long the player stayed away from the window.
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "platform/ui/Text.h"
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
  /// An overlay whose toast line the test reads.
  eng::Text& ToastLine() {
    eng::Text* toast = nullptr;
    runtime->Build([&] {
      eng::SceneObject& o = runtime->CreateObject("Overlay");
      toast = &runtime->CreateObject("textToastMsg", &o.transform()).AddComponent<eng::Text>();
      o.AddComponent<OrvoUI>().textToastMsg = toast;
    });
    return *toast;
  }
  OrvoShare* share = nullptr;
  int rewards = 0;
};

TEST_F(OrvoShareTest, AShareIsTimedFromItsRequestAndPaysOncePerShareType) {
  eng::Text& toast = ToastLine();
  runtime->RunFor(10.0f);  // the game has run a while before the first share
  OrvoShare::WhatsAppShare("G", *share, [this] { ++rewards; });
  Frames(2);  // the share sheet opens at the end of the frame
  ASSERT_EQ(eng::NativeShare::Shared().size(), 1u);
  EXPECT_EQ(eng::NativeShare::Shared()[0].subject, "World Soccer Cup");
  EXPECT_EQ(eng::NativeShare::Shared()[0].text,
            "Hey! I'm playing this This awesome Game! Try this out \n"
            "https://play.example.com/store/apps/details?id=com.orvo.worldsoccer");
  AwayFor(1.0f);  // a second away is no share, however long the game ran before
  EXPECT_EQ(Gold(), 0);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(toast.text(), "Must Share With Group, Try Again");
  EXPECT_FALSE(OrvoShare::IsWhatAppShared("G"));

  // Three seconds or more away from the request pay at once (the N share has no refusal to spend yet).
  runtime->RunFor(10.0f);
  OrvoShare::WhatsAppShare("N", *share, [this] { ++rewards; });
  AwayFor(3.2f);
  EXPECT_EQ(Gold(), 200);
  EXPECT_EQ(toast.text(), "Successfully Rewarded 200 Coins");
  EXPECT_EQ(share->whatsAppNCount, 0);

  // The refused G share is accepted at the next quick return, then never pays again.
  OrvoShare::WhatsAppShare("G", *share, [this] { ++rewards; });
  AwayFor(1.0f);
  EXPECT_EQ(Gold(), 1200);
  EXPECT_EQ(rewards, 2);
  EXPECT_TRUE(OrvoShare::IsWhatAppShared("G"));
  OrvoShare::WhatsAppShare("G", *share, [this] { ++rewards; });
  EXPECT_EQ(toast.text(), "Already Rewarded for sharing");
  EXPECT_TRUE(OrvoShare::freeCreditType.empty());
  AwayFor(5.0f);
  EXPECT_EQ(Gold(), 1200);
  EXPECT_EQ(rewards, 2);
}

TEST_F(OrvoShareTest, WithoutAnOverlayTheToastsGoNowhere) {
  OrvoShare::WhatsAppShare("G", *share, [this] { ++rewards; });
  AwayFor(3.2f);
  EXPECT_EQ(OrvoUI::instance.get(), nullptr);
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(rewards, 1);
}

TEST_F(OrvoShareTest, AQuickReturnIsRefusedOnceThenAccepted) {
  // A 1-second return from the share is quick, even right after another share's reward.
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

TEST_F(OrvoShareTest, TheChannelPaysOnceForALongVisitOrTheSecondShortOne) {
  eng::Text& toast = ToastLine();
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
  // Subscribed: a later visit, however long, opens the page and pays nothing.
  OrvoShare::OnYoutubeSubscribeBy(*share, [this] { ++rewards; });
  EXPECT_EQ(toast.text(), OrvoShare::kAlreadySubscribed);
  EXPECT_TRUE(OrvoShare::freeCreditType.empty());
  EXPECT_EQ(eng::Application::OpenedUrls().size(), 3u);
  AwayFor(5.0f);
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(rewards, 1);
  // A focus gain with nothing pending changes nothing.
  AwayFor(5.0f);
  EXPECT_EQ(Gold(), 1000);

  // On a profile not yet subscribed, a long visit pays at once.
  eng::PlayerPrefs::Close();
  OrvoShare::OnYoutubeSubscribeBy(*share, [this] { ++rewards; });
  AwayFor(5.0f);
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(toast.text(), "You just rewarded 1,000 coins for subscribing our channel");
  EXPECT_TRUE(OrvoShare::IsSubscribeChannel());
  EXPECT_EQ(rewards, 2);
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
