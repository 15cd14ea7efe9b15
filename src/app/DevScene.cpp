// The showcase scene: used while developing the renderer and by the renderer's end-to-end test, which needs
// a scene whose content it knows exactly.
#include "app/DevScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Runtime.h"
#include "platform/input/Joystick.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"

namespace {

using namespace eng;

// Builds a fixed demonstration scene out of runtime objects and keeps parts of it moving.
// RegisterShowcaseScene hands BuildShowcase to the runtime under a name; when it runs, it parses
// the pose table below into one controller shared by the figures, then creates the camera, pitch,
// goal, figures, loose props and HUD, mostly through the AddShape and Ui helpers. ShowcaseMotion
// is attached last, because it needs references to the ball, net, clock and fill bar made earlier.
// The states named in the figure list are keys of the pose table, so a rename has to be made in
// both.
const char* kPoses = R"({
  "default": "repose",
  "states": {
    "repose": { "length": 1.0, "loop": true },
    "run": { "length": 0.7, "loop": true },
    "shoot": { "length": 1.2, "loop": true },
    "serve_the_band": { "length": 1.4, "loop": true },
    "goalkeeper_high_left": { "length": 1.5, "loop": true },
    "guard": { "length": 1.0, "loop": true }
  }
})";

/// Spins the ball and breathes the net so both changes are visible in a still.
class ShowcaseMotion : public Component {
 public:
  Ref<SceneObject> ball;
  Ref<MeshFilter> net;
  Ref<Text> clock;
  Ref<Image> fill;
  void Update() override {
    // Everything below is worked out from the absolute time and nothing is added up from frame to
    // frame, so a given moment gives the same picture whatever the frame rate was.
    const float t = static_cast<float>(runtime().time().time);
    if (ball) ball->transform().SetRotation(EulerToQuat({t * 240.0f, t * 90.0f, 0}));
    if (net) {
      Mesh& m = net->mesh;
      // The sine is moved from -1..1 to 0..1 and then scaled, so the push swings between 0 and 0.4
      // and never changes sign. At t = 0 it is 0.4 * 0.5 = 0.2.
      const float push = 0.4f * (0.5f + 0.5f * std::sin(t * 3.0f));
      for (size_t i = 0; i < m.vertices.size(); ++i) {
        const glm::vec2 uv = m.uvs[i];
        // Both half waves are zero (to rounding) where u or v is 0 or 1, so the net's border stays
        // on its frame, while a vertex at uv (0.5, 0.5) takes the full push. The height is
        // overwritten, not added to, so the bulge cannot grow over time. uvs must hold an entry
        // for each vertex.
        m.vertices[i].y = push * std::sin(uv.x * 3.14159f) * std::sin(uv.y * 3.14159f);
      }
      m.RecalculateNormals();
    }
    if (clock) {
      // Fractions are cut off and seconds below ten get a leading zero: 75.4 s gives 75, shown as
      // 1:15, and 5 s gives 0:05.
      const int s = static_cast<int>(t);
      clock->SetText(std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60));
    }
    // The bar fills in four seconds and starts again from empty: at t = 5 the product is 1.25 and
    // the remainder 0.25.
    if (fill) fill->SetFillAmount(std::fmod(t * 0.25f, 1.0f));
  }
};

Renderer& AddShape(SceneObject& o, Shape shape, glm::vec3 size, Color color, std::string material = {}) {
  auto& r = o.AddComponent<Renderer>();
  r.shape = shape;
  r.size = size;
  r.material.color = color;
  r.material.name = std::move(material);
  return r;
}

// The anchor is a fraction of the parent, with 1 as the top or right edge, and pos is an offset
// from it. Elements at those edges therefore get negative offsets: the flag at anchor (1, 1) moves
// 70 left and 40 down.
SceneObject& Ui(Runtime& rt, const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  SceneObject& o = rt.CreateObject(name, parent);
  auto& r = o.AddComponent<RectTransform>();
  r.SetAnchor(anchor);
  r.SetSize(size);
  r.SetAnchoredPosition(pos);
  return o;
}

void BuildShowcase(Runtime& rt) {
  auto controller = AnimatorController::Parse(kPoses, "showcase poses");

  SceneObject& cam = rt.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  auto& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = 50;
  cam.transform().SetPosition({7, 6, -22});
  // Aiming depends on where the camera stands, so the position is set first.
  cam.transform().LookAt({0, 1, -36});

  SceneObject& pitch = rt.CreateObject("Pitch");
  AddShape(pitch, Shape::Plane, {64, 1, 92}, Color::White(), "pitch");

  // The home goal at z = -40: posts, bar and a back net bulging outwards.
  SceneObject& goal = rt.CreateObject("Goal_Home");
  goal.transform().SetPosition({0, 0, -40});
  for (float x : {-3.66f, 3.66f}) {
    SceneObject& post = rt.CreateObject("Post", &goal.transform());
    post.transform().SetLocalPosition({x, 1.22f, 0});
    AddShape(post, Shape::Cylinder, {0.12f, 2.44f, 0.12f}, Color::White());
  }
  SceneObject& bar = rt.CreateObject("Crossbar", &goal.transform());
  bar.transform().SetLocalPosition({0, 2.44f, 0});
  // 7.44 is the 7.32 between the post centres plus one post thickness of 0.12, so the bar ends
  // flush with the outer sides of the posts.
  AddShape(bar, Shape::Box, {7.44f, 0.12f, 0.12f}, Color::White());
  SceneObject& net = rt.CreateObject("Net", &goal.transform());
  net.transform().SetLocalPosition({0, 1.22f, -2.0f});
  net.transform().SetLocalEulerAngles({90, 0, 0});
  auto& filter = net.AddComponent<MeshFilter>();
  // The grid has the goal's width and height and is subdivided so that ShowcaseMotion has inner
  // vertices to push; a single quad has only border points, which that motion leaves in place.
  filter.mesh = Mesh::Grid(16, 8, 7.32f, 2.44f);
  AddShape(net, Shape::Mesh, glm::vec3(1.0f), Color{0.95f, 0.95f, 0.95f, 0.9f}, "net");

  const Color home = Color::FromBytes(230, 40, 40), away = Color::FromBytes(40, 90, 230);
  struct ShowcaseFigure {
    const char* name;
    glm::vec3 pos;
    float yaw;
    const char* state;
    Color kit;
    const char* tag;
  };
  const ShowcaseFigure figures[] = {
      {"Keeper", {0, 0.9f, -39}, 0, "goalkeeper_high_left", Color::FromBytes(250, 220, 30), "GoalKeeper"},
      {"Runner", {-5, 0.9f, -30}, 30, "run", home, "PlayerTeam1"},
      {"Shooter", {3, 0.9f, -31}, 200, "shoot", away, "OponentTeam"},
      {"Thrower", {8, 0.9f, -33}, 250, "serve_the_band", home, "PlayerTeam1"},
      {"Stander", {-9, 0.9f, -34}, 120, "repose", away, "OponentTeam"},
      {"Guard", {0, 0.9f, -26}, 180, "guard", away, "OponentTeam"},
  };
  for (const ShowcaseFigure& f : figures) {
    SceneObject& o = rt.CreateObject(f.name);
    o.SetTag(f.tag);
    o.transform().SetPosition(f.pos);
    o.transform().SetEulerAngles({0, f.yaw, 0});
    auto& r = AddShape(o, Shape::Figure, {0.6f, 1.8f, 0.4f}, f.kit);
    r.materials = {{"shirt", f.kit, nullptr}, {"shorts", Color::White(), nullptr}, {"socks", f.kit, nullptr}};
    auto& animator = o.AddComponent<Animator>();
    animator.SetController(controller);
    animator.Play(f.state);
  }

  SceneObject& ball = rt.CreateObject("Ball");
  ball.SetTag("Ball");
  ball.transform().SetPosition({1.5f, 0.22f, -31});
  AddShape(ball, Shape::Sphere, glm::vec3(0.44f), Color::White());

  SceneObject& marker = rt.CreateObject("Marker");
  marker.SetTag("PlayerSelected");
  // Same x and z as the Runner, so the disc lies under that figure; the 0.02 lift keeps it from
  // sharing a plane with the pitch and flickering.
  marker.transform().SetPosition({-5, 0.02f, -30});
  AddShape(marker, Shape::Disc, {1.4f, 1, 1.4f}, Color{1, 1, 0.2f, 0.7f}).castShadow = false;

  SceneObject& corner = rt.CreateObject("CornerFlag");
  corner.transform().SetPosition({-26, 0.75f, -40});
  AddShape(corner, Shape::Flag, {0.6f, 1.5f, 1}, Color::FromBytes(250, 200, 20));

  // HUD: score, clock, a flag image from a texture, a fill bar, a button and the joystick.
  SceneObject& canvasObj = rt.CreateObject("Canvas");
  canvasObj.AddComponent<Canvas>();
  Transform* canvas = &canvasObj.transform();
  SceneObject& scorePanel = Ui(rt, "ScorePanel", canvas, {0.5f, 1}, {0, -40}, {300, 60});
  scorePanel.AddComponent<Image>().SetColor({0, 0, 0, 0.55f});
  SceneObject& score = Ui(rt, "Score", &scorePanel.transform(), {0.5f, 0.5f}, {0, 0}, {300, 60});
  auto& scoreText = score.AddComponent<Text>();
  scoreText.SetText("RED 1 - 0 BLUE");
  scoreText.SetFontSize(30);
  SceneObject& clockObj = Ui(rt, "Clock", canvas, {0, 1}, {90, -40}, {140, 50});
  auto& clock = clockObj.AddComponent<Text>();
  clock.SetFontSize(34);

  // Three vertical stripes of ten columns each. The 30 by 20 texture and the 75 by 50 element have
  // the same 3:2 ratio, so the picture is not distorted.
  auto flagTex = std::make_shared<Texture2D>(30, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) flagTex->SetPixel(x, y, x < 10 ? Color::FromBytes(0, 140, 70) : x < 20 ? Color::White() : Color::FromBytes(205, 33, 42));
  SceneObject& flag = Ui(rt, "Flag", canvas, {1, 1}, {-70, -40}, {75, 50});
  flag.AddComponent<Image>().SetSprite(Sprite::Create(flagTex));

  SceneObject& bar2 = Ui(rt, "Stamina", canvas, {0.5f, 0}, {0, 30}, {300, 16});
  auto& fill = bar2.AddComponent<Image>();
  fill.SetColor(Color::FromBytes(80, 220, 90));
  fill.SetFillMethod(FillMethod::Horizontal);

  SceneObject& button = Ui(rt, "PassButton", canvas, {1, 0}, {-110, 110}, {140, 140});
  button.AddComponent<Image>().SetColor({1, 1, 1, 0.6f});
  button.AddComponent<Button>();
  SceneObject& label = Ui(rt, "Label", &button.transform(), {0.5f, 0.5f}, {0, 0}, {140, 140});
  auto& labelText = label.AddComponent<Text>();
  labelText.SetText("PASS");
  labelText.SetColor(Color::Black());

  SceneObject& stick = Ui(rt, "UjoyStick", canvas, {0, 0}, {130, 130}, {200, 200});
  stick.AddComponent<Image>().SetColor({1, 1, 1, 0.25f});
  auto& joystick = stick.AddComponent<Joystick>();
  SceneObject& knob = Ui(rt, "Knob", &stick.transform(), {0.5f, 0.5f}, {0, 0}, {80, 80});
  knob.AddComponent<Image>().SetColor({1, 1, 1, 0.7f});
  joystick.SetKnob(knob.GetComponent<RectTransform>());

  auto& motion = canvasObj.AddComponent<ShowcaseMotion>();
  motion.ball = Ref<SceneObject>(ball);
  motion.net = Ref<MeshFilter>(filter);
  motion.clock = Ref<Text>(clock);
  motion.fill = Ref<Image>(fill);
}

}  // namespace

void RegisterShowcaseScene() { Runtime::RegisterScene("Desktop_Showcase", BuildShowcase); }
