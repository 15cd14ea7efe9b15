// The animation service: advances every enabled animator on scaled game time (frame step 7) and keeps
// the parsed controller assets, one per asset name, for the life of the runtime.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/System.h"

namespace eng {

class Animator;

class AnimationSystem : public System {
 public:
  explicit AnimationSystem(Runtime& runtime);
  ~AnimationSystem() override;

  /// Advances the animators by dt seconds of scaled time (nothing moves while the time scale is 0).
  void Animate(float dt) override;

  /// The controller asset "anim/player" -> <assets>/anim/player.json, parsed on first use and cached.
  /// Throws an AssetError (AnimatorControllerError when malformed) naming the file; failures are not cached.
  std::shared_ptr<const AnimatorController> LoadController(std::string_view assetName);
  /// The directory asset names resolve against: AppPaths::AssetsDir() unless set here.
  std::string assetsDirectory() const;
  /// Points this runtime's controller names at another directory (tests, tools; empty: back to
  /// AppPaths::AssetsDir()) and forgets the cached controllers.
  void SetAssetsDirectory(std::string directory);
  /// Enabled animators being advanced.
  int animatorCount() const;

  /// True the first time this (category, scope, name) is seen: warnings are logged once per name.
  bool FirstTime(std::string_view category, std::string_view scope, std::string_view name);

  // Used by Animator.
  void Register(Animator& animator);
  void Unregister(Animator& animator);

 private:
  struct CachedController {
    std::string name;
    std::shared_ptr<const AnimatorController> controller;
  };

  std::string assetsDirectory_;  // empty: AppPaths::AssetsDir()
  std::vector<CachedController> cache_;
  std::vector<Animator*> animators_;  // null slots are removed after the step that emptied them
  struct Seen {
    std::string category, scope, name;
  };
  std::vector<Seen> seen_;
  bool stepping_ = false;
  bool emptied_ = false;  // a slot was emptied during this step
};

}  // namespace eng
