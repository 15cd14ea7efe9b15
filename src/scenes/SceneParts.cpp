// Small builders shared by the scene builders.
#include "scenes/SceneParts.h"

#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace SceneParts {

// Only shape, size and base colour are set; callers adjust the other renderer fields through the
// returned reference.
eng::Renderer& AddRenderer(eng::SceneObject& o, eng::Shape shape, glm::vec3 size, eng::Color color) {
  auto& r = o.AddComponent<eng::Renderer>();
  r.shape = shape;
  r.size = size;
  r.material.color = color;
  return r;
}

eng::CapsuleCollider& AddStandingCapsule(eng::SceneObject& o, float radius, float height) {
  auto& body = o.AddComponent<eng::RigidBody>();
  // Kinematic with gravity off, the body goes where game code puts it and neither falls nor gets
  // pushed.
  body.SetKinematic(true);
  body.SetUseGravity(false);
  auto& capsule = o.AddComponent<eng::CapsuleCollider>();
  capsule.SetRadius(radius);
  capsule.SetHeight(height);
  // A centre at half the height puts the capsule's foot on the origin: height 1.8 gives centre y
  // 0.9.
  capsule.SetCenter({0.0f, height / 2.0f, 0.0f});
  return capsule;
}

eng::RectTransform& Rect(eng::SceneObject& o, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& rect = o.AddComponent<eng::RectTransform>();
  rect.SetAnchor(anchor);
  rect.SetSize(size);
  // The pixel offset lives in the object's own transform, not in the rect, and z stays zero.
  o.transform().SetLocalPosition({position.x, position.y, 0.0f});
  return rect;
}

eng::SceneObject& UiObject(eng::Runtime& rt, std::string name, eng::SceneObject& parent, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size) {
  // The parent is given at creation, so the anchor and offset set next refer to it.
  eng::SceneObject& o = rt.CreateObject(std::move(name), &parent.transform());
  Rect(o, anchor, position, size);
  return o;
}

eng::Text& AddText(eng::SceneObject& o, std::string text, int fontSize, eng::Color color) {
  auto& t = o.AddComponent<eng::Text>();
  t.SetText(std::move(text));
  t.SetFontSize(fontSize);
  t.SetColor(color);
  // A label usually lies over its button and would otherwise take the click meant for it.
  t.SetRaycastTarget(false);
  return t;
}

eng::Image& AddImage(eng::SceneObject& o, eng::Color color, bool catchesPointer) {
  auto& image = o.AddComponent<eng::Image>();
  image.SetColor(color);
  image.SetRaycastTarget(catchesPointer);
  return image;
}

}  // namespace SceneParts
