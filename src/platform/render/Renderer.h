// What an object looks like to the renderer: a built-in shape or its mesh, a size and materials.
// Plain data; the desktop renderer draws every enabled renderer on an active object, headless builds ignore them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/ui/Texture.h"

namespace eng {

/// Built-in shapes, all centred on the object and scaled by Renderer::size and the transform.
/// Figure is a player/keeper body posed by the object's Animator; Flag is a cloth on a pole; Mesh uses the MeshFilter.
enum class Shape { None, Box, Sphere, Capsule, Cylinder, Plane, Disc, Mesh, Figure, Flag };

struct Material {
  std::string name;
  Color color;
  std::shared_ptr<Texture2D> texture;  // null: plain colour
};

class Renderer : public Component {
 public:
  Shape shape = Shape::None;
  glm::vec3 size{1.0f};  // extent in local units (diameter for round shapes)
  Material material;
  /// Per-part materials of shapes with parts (Figure: shirt, shorts, socks, skin, hair); empty: material everywhere.
  std::vector<Material> materials;
  bool castShadow = true;

  void SetMaterial(Material m) { material = std::move(m); }
  /// Enabled on an active object.
  bool visible() const { return isActiveAndEnabled(); }
};

}  // namespace eng
