// What a headless match leaves undone: the pictures only a renderer would show and the sounds only a device
// would play wait for their first read, and the next match of the process takes the same pictures.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "match/MatchFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Texture.h"

namespace matchtest {
namespace {

class MatchPicturesTest : public MatchFixture {
 protected:
  /// Every texture the scene shows: on its renderers (the crowd) and its images (the HUD's shapes, the flags).
  std::vector<std::shared_ptr<eng::Texture2D>> Textures() const {
    std::vector<std::shared_ptr<eng::Texture2D>> out;
    for (eng::Renderer* r : runtime->FindObjectsOfType<eng::Renderer>(true))
      if (r->material.texture) out.push_back(r->material.texture);
    for (eng::Image* image : runtime->FindObjectsOfType<eng::Image>(true))
      if (image->sprite() && image->sprite()->texture) out.push_back(image->sprite()->texture);
    return out;
  }
  std::shared_ptr<eng::Texture2D> Crowd() const {
    for (const std::shared_ptr<eng::Texture2D>& t : Textures())
      if (t->name == "crowd") return t;
    return nullptr;
  }
};

TEST_F(MatchPicturesTest, AHeadlessMatchPaintsAndSynthesisesNothingUntilRead) {
  UntilLive();  // the whistles and the crowd have started by now
  Seconds(2.0f);
  const std::vector<std::shared_ptr<eng::Texture2D>> textures = Textures();
  std::set<std::string> names;
  for (const auto& t : textures) {
    names.insert(t->name);
    EXPECT_FALSE(t->painted()) << t->name;
    EXPECT_GT(t->width(), 0) << t->name;
  }
  for (const char* name : {"crowd", "hud.disc", "hud.ring", "hud.panel", "hud.passIcon", "hud.shootIcon",
                           "hud.pauseIcon", "Germany flag", "Brazil flag"})
    EXPECT_TRUE(names.count(name)) << "the scene shows no " << name;
  int clips = 0;
  for (eng::AudioSource* source : runtime->FindObjectsOfType<eng::AudioSource>(true))
    if (eng::AudioClip* clip = source->clip()) {
      ++clips;
      EXPECT_FALSE(clip->synthesised()) << clip->name();
      EXPECT_GT(clip->frames(), 0) << clip->name();
    }
  EXPECT_GT(clips, 3);

  // A render path reads the pixels and gets them: painted once, opaque where the picture is.
  const std::shared_ptr<eng::Texture2D> crowd = Crowd();
  ASSERT_TRUE(crowd);
  int opaque = 0;
  for (std::size_t i = 3; i < crowd->rgba().size(); i += 4) opaque += crowd->rgba()[i] == 255;
  EXPECT_TRUE(crowd->painted());
  EXPECT_EQ(opaque, crowd->width() * crowd->height()) << "every seat, step and spectator is opaque";
}

TEST_F(MatchPicturesTest, TheNextMatchTakesTheSamePicturesUnlessOneWasPaintedOver) {
  Frames(1);
  const std::vector<std::shared_ptr<eng::Texture2D>> first = Textures();
  const std::shared_ptr<eng::Texture2D> crowd = Crowd();
  ASSERT_TRUE(crowd);
  const std::vector<std::uint8_t> painted = crowd->rgba();

  Reopen(8, "pro");
  Frames(1);
  EXPECT_EQ(Textures(), first) << "the same pictures, in the same places";

  // A scene that paints over its crowd keeps that texture to itself: the next match gets a fresh one.
  crowd->SetPixel(3, 3, eng::Color::Black());
  Reopen(9, "");
  Frames(1);
  const std::shared_ptr<eng::Texture2D> fresh = Crowd();
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, crowd);
  EXPECT_EQ(fresh->rgba(), painted);
}

}  // namespace
}  // namespace matchtest
