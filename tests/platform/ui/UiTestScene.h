// Small UI fixtures for tests: a canvas and rect elements placed in screen pixels.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = &runtime->CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
  }

  /// An element whose lower-left corner is at (x, y) with the given size (anchored and pivoted at lower-left).
  eng::SceneObject& Element(std::string name, float x, float y, float w, float h, eng::SceneObject* parent = nullptr) {
    eng::SceneObject& o = runtime->CreateObject(std::move(name), &(parent ? *parent : *canvas).transform());
    auto& rt = o.AddComponent<eng::RectTransform>();
    rt.SetAnchor({0, 0});
    rt.SetPivot({0, 0});
    rt.SetSize(w, h);
    o.transform().SetLocalPosition({x, y, 0});
    return o;
  }

  /// A button with an image at (x, y, w, h).
  eng::Button& MakeButton(std::string name, float x, float y, float w = 100, float h = 50) {
    eng::SceneObject& o = Element(std::move(name), x, y, w, h);
    o.AddComponent<eng::Image>();
    return o.AddComponent<eng::Button>();
  }

  eng::InputSystem& input() { return runtime->Get<eng::InputSystem>(); }

  /// Pointer 0 down, then up, each in its own frame.
  void Tap(glm::vec2 down, glm::vec2 up) {
    input().PushPointer(0, down, true);
    Frames(1);
    input().PushPointerMove(0, up);
    input().PushPointer(0, up, false);
    Frames(1);
  }
  void Tap(glm::vec2 at) { Tap(at, at); }

  eng::SceneObject* canvas = nullptr;
};
