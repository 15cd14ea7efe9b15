// Placements by the camera's aspect ratio: bounds included, the last matching entry wins.
#include <gtest/gtest.h>

#include "platform/device/Screen.h"
#include "services/OrvoResAdjustor.h"
#include "support/EngineTest.h"

namespace {

class OrvoResAdjustorTest : public EngineTest {};

TEST_F(OrvoResAdjustorTest, EveryMatchingPlacementIsAppliedInListOrder) {
  eng::Screen::SetSize(1280, 720);
  eng::SceneObject *target = nullptr, *other = nullptr;
  OrvoResAdjustor* adjustor = nullptr;
  runtime->Build([&] {
    auto& cameraObject = runtime->CreateObject("MainCamera");
    auto& camera = cameraObject.AddComponent<eng::Camera>();
    target = &runtime->CreateObject("Logo");
    other = &runtime->CreateObject("Badge");
    adjustor = &runtime->CreateObject("Adjustor").AddComponent<OrvoResAdjustor>();
    adjustor->cam = camera;
    const float a = camera.aspect();
    adjustor->listOfAspectData = {
        {{a, 2.0f}, *target, {1, 0, 0}},     // lower bound exactly
        {{1.0f, a}, *target, {2, 0, 0}},     // upper bound exactly, later: wins
        {{0.4f, 0.7f}, *other, {9, 9, 9}},   // a portrait range: not applied
        {{1.5f, 1.9f}, *other, {3, 0, 0}},
    };
  });
  other->transform().SetLocalPosition({5, 5, 5});
  Frames(1);
  EXPECT_EQ(target->transform().localPosition(), glm::vec3(2, 0, 0));
  EXPECT_EQ(other->transform().localPosition(), glm::vec3(3, 0, 0));
}

}  // namespace
