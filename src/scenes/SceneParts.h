// Small builders shared by the scene builders: render descriptions and UI pieces made in one call.
// They play the part of an editor's "add component" buttons; each returns what it added.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"

namespace eng {
class CapsuleCollider;
class Image;
class RectTransform;
class Runtime;
class Text;
}  // namespace eng

namespace SceneParts {

/// A render description of a primitive shape in one colour.
eng::Renderer& AddRenderer(eng::SceneObject& o, eng::Shape shape, glm::vec3 size, eng::Color color);
/// A kinematic body with an upright capsule standing on the object's origin (players and keepers).
eng::CapsuleCollider& AddStandingCapsule(eng::SceneObject& o, float radius, float height);
/// A rect at an anchor of its parent, offset by position pixels, of size pixels.
eng::RectTransform& Rect(eng::SceneObject& o, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
/// A new UI object under the parent with its rect.
eng::SceneObject& UiObject(eng::Runtime& rt, std::string name, eng::SceneObject& parent, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size);
/// A text that lets the pointer through.
eng::Text& AddText(eng::SceneObject& o, std::string text, int fontSize, eng::Color color = eng::Color::White());
/// A plain image; it catches the pointer only when asked.
eng::Image& AddImage(eng::SceneObject& o, eng::Color color, bool catchesPointer = false);

}  // namespace SceneParts
