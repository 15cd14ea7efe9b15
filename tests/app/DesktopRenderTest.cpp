// The desktop renderer's context-free parts: poses by state name, unit shapes and game meshes, the pitch, ball
// and shadow textures, text layout with the shipped fonts, and the screenshot row order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/desktop/Desktop.h"
#include "platform/gl/FigurePose.h"
#include "platform/gl/Font.h"
#include "platform/gl/ScenePass.h"
#include "platform/gl/Shapes.h"
#include "platform/gl/Textures.h"

namespace {

using namespace eng::gl;

TEST(DesktopScenePass, LargeWindowsShadeAboutOneMegapixel) {
  struct Case {
    int width, height;
    float fixedScale;  // 0: automatic
    int passWidth, passHeight;
  };
  const Case cases[] = {
      {1280, 720, 0, 1280, 720},     // under the budget: full size, no stretching
      {640, 360, 0, 640, 360},       // small windows are never drawn larger
      {1920, 1080, 0, 1333, 750},    // landscape and portrait get the same budget
      {1080, 1920, 0, 750, 1333},
      {7680, 4320, 0, 3840, 2160},   // at least half size, whatever the window
      {1280, 720, 0.5f, 640, 360},   // a set scale holds at any size
      {1920, 1080, 1.0f, 1920, 1080},
      {1920, 1080, 0.75f, 1440, 810},
      {1920, 1080, 0.2f, 960, 540},  // kept to the smallest scale
  };
  for (const Case& c : cases) {
    const ScenePassSize pass = ScenePassFor(c.width, c.height, c.fixedScale);
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.fixedScale);
    EXPECT_EQ(pass.width, c.passWidth) << what;
    EXPECT_EQ(pass.height, c.passHeight) << what;
    EXPECT_NEAR(pass.scale, static_cast<float>(c.passWidth) / static_cast<float>(c.width), 1e-3f) << what;
    if (c.fixedScale == 0 && pass.scale > kSmallestSceneScale) {
      EXPECT_LE(static_cast<double>(pass.width) * pass.height, kScenePassPixels) << what;
    }
  }
}

TEST(DesktopScenePass, TheSettingIsReadWithAWarningForBadValues) {
  struct Case {
    const char* text;
    float scale;
    bool warns;
  };
  const Case cases[] = {
      {"", 0.0f, false},     {"0.5", 0.5f, false}, {"1", 1.0f, false},  {"0.8", 0.8f, false},
      {"0.25", 0.5f, true},  {"2", 1.0f, true},    {"-1", 0.5f, true},  {"half", 0.0f, true},
      {"0.7x", 0.0f, true},  {"nan", 0.0f, true},
  };
  for (const Case& c : cases) {
    std::string warning = "stale";
    EXPECT_FLOAT_EQ(RenderScaleSetting(c.text, warning), c.scale) << c.text;
    EXPECT_EQ(!warning.empty(), c.warns) << c.text << ": " << warning;
    if (c.warns) {
      EXPECT_NE(warning.find("renderScale"), std::string::npos) << warning;
    }
  }
}

TEST(DesktopPose, StateNamesPickTheirMoves) {
  struct Case {
    const char* state;
    PoseKind kind;
  };
  const Case cases[] = {
      {"repose", PoseKind::Stand},          {"", PoseKind::Stand},
      {"no_such_state", PoseKind::Stand},   {"run", PoseKind::Run},
      {"RUN_BALL", PoseKind::Run},          {"start_ball", PoseKind::Run},
      {"run_fast", PoseKind::Run},          {"steps_behind", PoseKind::StepBack},
      {"back_loop", PoseKind::StepBack},    {"change_sense", PoseKind::Turn},
      {"pass", PoseKind::Kick},             {"corner_kick", PoseKind::Kick},
      {"Shoot", PoseKind::Shoot},           {"enter", PoseKind::Tackle},
      {"serve_the_band", PoseKind::ThrowIn}, {"guard", PoseKind::Guard},
      {"goalkeeper_front_guard", PoseKind::Catch}, {"goalkeeper_lifts_ball", PoseKind::Catch},
      {"goalkeeper_serve_high_hand", PoseKind::KeeperThrow},
      {"goalkeeper_high_left", PoseKind::DiveHighLeft}, {"goalkeeper_high_right", PoseKind::DiveHighRight},
      {"goalkeeper_low_left", PoseKind::DiveLowLeft},   {"goalkeeper_low_right", PoseKind::DiveLowRight},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyPose(c.state), c.kind) << c.state;
}

TEST(DesktopPose, MovesShowTheirShape) {
  // A kick draws the right leg back, then strikes through forward.
  EXPECT_LT(PoseFor(PoseKind::Kick, 0.3f, 0).hip[1], -20);
  EXPECT_GT(PoseFor(PoseKind::Kick, 0.55f, 0).hip[1], 40);
  EXPECT_GT(PoseFor(PoseKind::Shoot, 0.55f, 0).hip[1], PoseFor(PoseKind::Kick, 0.55f, 0).hip[1]);
  // Running legs swing against each other, and the figure leans into the run.
  const FigurePose run = PoseFor(PoseKind::Run, 0, 0.25f / 1.6f);
  EXPECT_GT(run.hip[0] * run.hip[1] * -1, 100);
  EXPECT_GT(run.lean, 0);
  // A throw-in starts with the arms over the head and ends with them in front.
  EXPECT_GT(PoseFor(PoseKind::ThrowIn, 0.1f, 0).shoulder[0], 150);
  EXPECT_LT(PoseFor(PoseKind::ThrowIn, 0.9f, 0).shoulder[0], 100);
  // Dives roll the body toward their side, arms stretched out.
  const FigurePose left = PoseFor(PoseKind::DiveHighLeft, 0.5f, 0);
  const FigurePose right = PoseFor(PoseKind::DiveLowRight, 0.5f, 0);
  EXPECT_LT(left.roll, -60);
  EXPECT_LT(left.side, 0);
  EXPECT_GT(right.roll, 60);
  EXPECT_GT(right.side, 0);
  EXPECT_GT(left.armRaise[0], 120);
  // Standing still is upright.
  const FigurePose stand = PoseFor(PoseKind::Stand, 0, 3.0f);
  EXPECT_EQ(stand.roll, 0);
  EXPECT_EQ(stand.lean, 0);
}

TEST(DesktopShapes, UnitShapesFitTheUnitCube) {
  MeshData cloth = ClothGrid(4, 3);
  for (Vertex& v : cloth.vertices) v.position.y -= 0.5f;  // the cloth hangs from y = 0 to 1
  const MeshData shapes[] = {UnitBox(), UnitSphere(16, 8), UnitCylinder(12), UnitPlane(), UnitDisc(16), cloth};
  for (const MeshData& m : shapes) {
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const Vertex& v : m.vertices) {
      for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(v.position[a]), 0.5f + 1e-5f);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
  }
  for (const Vertex& v : UnitSphere(16, 8).vertices) EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);
}

TEST(DesktopShapes, GameMeshesConvertSafely) {
  eng::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  mesh.indices = {0, 2, 1, 0, 1, 7};  // the second triangle names a vertex that is gone
  MeshData out;
  FromMesh(mesh, out);
  ASSERT_EQ(out.indices.size(), 3u);
  for (const Vertex& v : out.vertices) {
    EXPECT_NEAR(std::abs(v.normal.y), 1.0f, 1e-5f);  // computed from the face, as none were given
    EXPECT_EQ(v.uv, glm::vec2(0.0f));
  }
  // Given normals are kept as they are.
  mesh.normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  FromMesh(mesh, out);
  EXPECT_EQ(out.vertices[1].normal, glm::vec3(1, 0, 0));
}

TEST(DesktopShapes, NetStringsKeepOneSpacingAcrossPanels) {
  // A wide back panel and a narrow side panel, each with texture coordinates 0..1 over its own size.
  eng::Mesh net;
  auto panel = [&](glm::vec3 origin, glm::vec3 u, glm::vec3 v) {
    const auto base = static_cast<std::uint32_t>(net.vertices.size());
    for (int j = 0; j <= 4; ++j)
      for (int i = 0; i <= 4; ++i) {
        net.vertices.push_back(origin + u * (i / 4.0f) + v * (j / 4.0f));
        net.uvs.push_back({i / 4.0f, j / 4.0f});
      }
    for (std::uint32_t j = 0; j < 4; ++j)
      for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t a = base + j * 5 + i;
        net.indices.insert(net.indices.end(), {a, a + 1, a + 5, a + 1, a + 6, a + 5});
      }
  };
  panel({-3.66f, 0, 2}, {7.32f, 0, 0}, {0, 2.44f, 0});
  panel({-3.66f, 0, 0}, {0, 0, 2}, {0, 2.44f, 0});
  std::vector<glm::vec2> cells;
  NetCellScales(net, 0.2f, cells);
  ASSERT_EQ(cells.size(), net.vertices.size());
  EXPECT_EQ(cells[0], glm::vec2(37, 12));    // 7.32 / 0.2 and 2.44 / 0.2, whole cells
  EXPECT_EQ(cells[25], glm::vec2(10, 12));   // the side: 2 / 0.2
  // Without texture coordinates there is nothing to scale.
  net.uvs.clear();
  NetCellScales(net, 0.2f, cells);
  EXPECT_EQ(cells[0], glm::vec2(1.0f));
}

TEST(DesktopTextures, PitchLinesLieWhereTheLayoutPutsThem) {
  const PitchMarkings m;  // 80 x 52
  struct Case {
    float x, z;
    bool onLine;
  };
  const Case cases[] = {
      {m.halfWidth, 10, true},                             // touchline
      {5, -m.halfLength, true},                            // goal line
      {10, 0, true},                                       // halfway line
      {0, m.centreRadius, true},                           // centre circle
      {0, 0, true},                                        // centre spot
      {3, m.halfLength - m.penaltyDepth, true},            // penalty area edge
      {m.penaltyHalfWidth, -m.halfLength + 5, true},       // penalty area side
      {0, m.halfLength - m.penaltySpot, true},             // penalty spot
      {m.goalAreaHalfWidth, m.halfLength - 2, true},       // goal area side
      {15, 20, false},                                     // open grass
      {-20, -8, false},
      {2, m.halfLength - m.penaltySpot + 2, false},        // inside the box, off the spot
  };
  for (const Case& c : cases) {
    const float d = DistanceToMarkings(m, c.x, c.z);
    if (c.onLine) EXPECT_LT(d, m.lineWidth * 0.5f) << c.x << ", " << c.z;
    else EXPECT_GT(d, 1.0f) << c.x << ", " << c.z;
  }

  // The image: 100 x 70 units at 4 pixels per unit, lines (a unit wide here) painted white over striped grass.
  PitchMarkings thick = m;
  thick.lineWidth = 1.0f;
  const PixelImage img = MakePitchImage(thick, 100, 70, 4, 2048, {0.3f, 0.6f, 0.25f});
  ASSERT_EQ(img.width, 400);
  ASSERT_EQ(img.height, 280);
  auto at = [&](float x, float z) {
    return img.At(static_cast<int>((x + 50) * 4), static_cast<int>((z + 35) * 4));
  };
  const std::uint8_t* line = at(10, 0);
  EXPECT_GT(line[0], 200);
  EXPECT_GT(line[2], 200);
  const std::uint8_t* grass = at(15, 20);
  EXPECT_GT(grass[1], grass[0] + 40);
  EXPECT_GT(grass[1], grass[2] + 40);
  // Neighbouring mown stripes differ in shade.
  const float stripe = 2 * m.halfLength / static_cast<float>(m.stripes);
  EXPECT_GT(std::abs(at(15, 0.5f * stripe)[1] - at(15, 1.5f * stripe)[1]), 12);
}

// The painter measures the distance to the lines only where a line may reach: every pixel a line covers must
// still show it, and every other pixel must be plain grass, at sizes where the tiles fit and where they do not.
TEST(DesktopTextures, PitchLinesReachEveryPixelTheyCoverAndNoOther) {
  PitchMarkings m;
  m.centreRadius = 9.15f;
  const glm::vec3 grass{0.3f, 0.6f, 0.25f};
  struct Case {
    float extentX, extentZ, pixelsPerUnit;
  };
  const Case cases[] = {{90, 118, 3}, {61.3f, 87.9f, 2.7f}, {52.5f, 80.5f, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.extentX << " x " << c.extentZ << " at " << c.pixelsPerUnit);
    const PixelImage img = MakePitchImage(m, c.extentX, c.extentZ, c.pixelsPerUnit, 2048, grass);
    const float texelX = c.extentX / static_cast<float>(img.width), texelZ = c.extentZ / static_cast<float>(img.height);
    const float texel = std::max(texelX, texelZ);
    // The brightest grass: the light stripe at the top of its noise.
    const int grassRed = static_cast<int>(grass.r * 1.08f * 255.0f + 0.5f);
    int lined = 0;
    for (int j = 0; j < img.height; ++j)
      for (int i = 0; i < img.width; ++i) {
        const float x = -c.extentX * 0.5f + (static_cast<float>(i) + 0.5f) * texelX;
        const float z = -c.extentZ * 0.5f + (static_cast<float>(j) + 0.5f) * texelZ;
        const float cover = std::clamp(0.5f + (m.lineWidth * 0.5f - DistanceToMarkings(m, x, z)) / texel, 0.0f, 1.0f);
        const int red = img.At(i, j)[0];
        if (cover > 0.25f) {  // enough white to lift the darkest grass over the lightest
          ++lined;
          ASSERT_GT(red, grassRed) << "a line pixel left as grass at " << i << ", " << j;
        } else if (cover == 0.0f) {
          ASSERT_LE(red, grassRed) << "grass painted over at " << i << ", " << j;
        }
      }
    EXPECT_GT(lined, img.width) << "the lines show";
  }
}

// Mipmaps made for the renderer: each level half the last down to 1 x 1, the mean of each 2 x 2 block where
// a size halves evenly, and a plain picture stays plain at every level, odd sizes included.
TEST(DesktopTextures, MipLevelsHalveDownToOnePixel) {
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> sizes;
  };
  const Case cases[] = {
      {8, 4, {{4, 2}, {2, 1}, {1, 1}}},
      {5, 3, {{2, 1}, {1, 1}}},
      {1, 6, {{1, 3}, {1, 1}}},
      {1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    std::vector<std::uint8_t> plain(static_cast<std::size_t>(c.w) * c.h * 4);
    for (std::size_t i = 0; i < plain.size(); i += 4) plain[i] = 200, plain[i + 1] = 10, plain[i + 2] = 77, plain[i + 3] = 255;
    const std::vector<PixelImage> levels = MipLevels(c.w, c.h, plain.data());
    ASSERT_EQ(levels.size(), c.sizes.size());
    for (std::size_t l = 0; l < levels.size(); ++l) {
      EXPECT_EQ(std::make_pair(levels[l].width, levels[l].height), c.sizes[l]) << "level " << l + 1;
      for (std::size_t i = 0; i < levels[l].rgba.size(); i += 4)
        ASSERT_EQ(std::vector<int>(levels[l].rgba.begin() + i, levels[l].rgba.begin() + i + 4),
                  (std::vector<int>{200, 10, 77, 255}));
    }
  }
  // 4 x 2 of distinct values: level 1 is the rounded mean of each block.
  const std::vector<std::uint8_t> px = {0, 0, 0, 0,  10, 20, 30, 40,  100, 0, 0, 0,  101, 0, 0, 0,
                                        1, 2, 3, 4,  11, 22, 33, 44,  102, 0, 0, 0,  104, 0, 0, 0};
  const std::vector<PixelImage> levels = MipLevels(4, 2, px.data());
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].rgba, (std::vector<std::uint8_t>{6, 11, 17, 22, 102, 0, 0, 0}));
}

TEST(DesktopTextures, BallIsTwoToneAndShadowsAreSoft) {
  const PixelImage ball = MakeBallImage(128, 64);
  int dark = 0, light = 0;
  for (size_t i = 0; i < ball.rgba.size(); i += 4) {
    if (ball.rgba[i] < 60) ++dark;
    if (ball.rgba[i] > 200) ++light;
  }
  const int total = 128 * 64;
  EXPECT_GT(dark, total / 10);
  EXPECT_GT(light, total / 2);

  const PixelImage shadow = MakeShadowImage(32);
  EXPECT_GT(shadow.At(16, 16)[3], 100);
  EXPECT_LT(shadow.At(16, 16)[3], 255);  // a shadow darkens, it does not black out
  EXPECT_EQ(shadow.At(0, 0)[3], 0);
  EXPECT_GT(shadow.At(16, 16)[3], shadow.At(16, 26)[3]);
}

class DesktopFont : public testing::Test {
 protected:
  void SetUp() override {
    const eng::DesktopConfig defaults;
    if (!std::filesystem::exists(defaults.fontRegular) || !std::filesystem::exists(defaults.fontBold))
      GTEST_SKIP() << "fonts-dejavu-core is not installed";
    ASSERT_TRUE(fonts.Load(defaults.fontRegular, defaults.fontBold));
    atlas = fonts.Get(true, 40, scale);  // one of the baked sizes: drawn unscaled
    ASSERT_NE(atlas, nullptr);
  }
  FontLibrary fonts;
  const FontAtlas* atlas = nullptr;
  float scale = 0;
};

TEST_F(DesktopFont, AGrowingCaptionReusesAFewBakedSizes) {
  // A countdown caption scaled from nothing to 120 px asks for every size on the way; only the fixed
  // ladder is ever baked, and each size is drawn from the nearest baked size at or above it.
  const size_t before = fonts.atlases().size();
  for (float px = 1.0f; px <= 200.0f; px += 0.37f) {
    float s = 0;
    const FontAtlas* a = fonts.Get(true, px, s);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->pixelHeight() * s, px, 1e-3f);
    if (px <= FontLibrary::kMaxBaked) {
      EXPECT_LE(s * a->pixelHeight(), a->pixelHeight() + 0.5f + 1e-3f);  // at most half a pixel up
    }
  }
  EXPECT_LE(fonts.atlases().size() - before, std::size(FontLibrary::kBakedSizes));
}

TEST_F(DesktopFont, AlignsTextInItsRect) {
  EXPECT_FLOAT_EQ(scale, 1.0f);
  const float width = atlas->MeasureLine("2:57");
  ASSERT_GT(width, 20);
  struct Case {
    int horizontal;
    float expectLeft;
  };
  const Case cases[] = {{0, 100}, {1, 100 + (300 - width) / 2}, {2, 400 - width}};
  for (const Case& c : cases) {
    TextPlacement where{100, 50, 300, 80, c.horizontal, 1, 1.0f, true};
    std::vector<GlyphQuad> quads;
    atlas->Layout("2:57", where, quads);
    ASSERT_EQ(quads.size(), 4u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const GlyphQuad& q : quads) {
      minX = std::min(minX, q.min.x);
      maxX = std::max(maxX, q.max.x);
      minY = std::min(minY, q.min.y);
      maxY = std::max(maxY, q.max.y);
    }
    EXPECT_NEAR(minX, c.expectLeft, 4.0f) << c.horizontal;
    EXPECT_GT(minY, 50);
    EXPECT_LT(maxY, 130);
    EXPECT_NEAR((minY + maxY) / 2, 90, 6.0f);  // vertically centred on the rect
  }
}

TEST_F(DesktopFont, WrapsAtSpacesAndDecodesUtf8) {
  std::vector<GlyphQuad> quads;
  const float oneLine = atlas->MeasureLine("Throw In Throw In");
  TextPlacement narrow{0, 0, oneLine * 0.6f, 200, 0, 2, 1.0f, true};
  const float widest = atlas->Layout("Throw In Throw In", narrow, quads);
  EXPECT_LE(widest, narrow.width + 1);
  float top = -1e9f, bottom = 1e9f;
  for (const GlyphQuad& q : quads) {
    top = std::max(top, q.max.y);
    bottom = std::min(bottom, q.min.y);
  }
  EXPECT_GT(top - bottom, atlas->lineHeight());  // two lines
  EXPECT_EQ(quads.size(), 14u);                   // spaces draw nothing; the break eats one

  const std::string text = "S\xC3\xA3o \xE2\x82\xAC";  // "São €": Latin-1 is drawn, the euro sign as '?'
  size_t i = 0;
  std::vector<std::uint32_t> cps;
  while (i < text.size()) cps.push_back(NextCodepoint(text, i));
  EXPECT_EQ(cps, (std::vector<std::uint32_t>{'S', 0xE3, 'o', ' ', 0x20AC}));
  quads.clear();
  atlas->Layout(text, {0, 0, 400, 100, 0, 1, 1.0f, false}, quads);
  EXPECT_EQ(quads.size(), 4u);
  EXPECT_NEAR(atlas->MeasureLine(text), atlas->MeasureLine("S\xC3\xA3o ?"), 1e-3f);
  const std::string broken = "\xC3";
  i = 0;
  EXPECT_EQ(NextCodepoint(broken, i), 0xFFFDu);
}

TEST(DesktopScreenshot, RowsComeOutTopFirstAndShrinkByAveraging) {
  // GL reads the bottom row first; the PNG wants the top row first.
  std::vector<unsigned char> rgba = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  eng::FlipRowsInPlace(rgba, 1, 3);
  EXPECT_EQ(rgba, (std::vector<unsigned char>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));

  // 4 x 2 pixels of one channel value each, shrunk by 2: each output averages a 2 x 2 block.
  std::vector<unsigned char> img;
  for (int v : {0, 100, 10, 20, 200, 40, 30, 50})
    for (int c = 0; c < 4; ++c) img.push_back(static_cast<unsigned char>(v));
  int w = 4, h = 2;
  eng::ShrinkInPlace(img, w, h, 2);
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 1);
  ASSERT_EQ(img.size(), 8u);
  EXPECT_EQ(img[0], 85);  // (0 + 100 + 200 + 40) / 4
  EXPECT_EQ(img[4], 28);  // (10 + 20 + 30 + 50) / 4, rounded
  eng::ShrinkInPlace(img, w, h, 1);  // a factor of 1 changes nothing
  EXPECT_EQ(w, 2);
}

}  // namespace
