// Moves chosen objects to positions prepared for screen shapes: when the scene starts, every placement whose
// aspect range (width / height, bounds included) holds the camera's aspect is applied, in list order.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

/// One prepared placement.
struct AspectData {
  /// Lowest (x) and highest (y) aspect ratio, both included.
  glm::vec2 range{0.0f};
  eng::Ref<eng::SceneObject> objToPlace;
  /// The object's local position for this range.
  glm::vec3 pos{0.0f};
};

class OrvoResAdjustor : public eng::Component {
 public:
  eng::Ref<eng::Camera> cam;
  std::vector<AspectData> listOfAspectData;

  void Start() override;
  /// Applies every placement whose range holds the camera's aspect; the last matching one for an object wins.
  void SetRes();
};
