// The animation service: the per-frame pass over enabled animators and the controller cache.
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Assets.h"

namespace eng {
AnimationSystem::AnimationSystem(Runtime& runtime) : System(runtime) {}

// Clears the back-pointer of each animator still registered, so none is left pointing at a
// destroyed system. Slots can be null when an animator left during a pass.
AnimationSystem::~AnimationSystem() {
  for (Animator* a : animators_)
    if (a) a->system_ = nullptr;
}

void AnimationSystem::Animate(float dt) {
  // Written as a negated test so that a NaN step is rejected along with zero and negative ones.
  if (!(dt > 0)) return;
  // Animators enabled by an event during this pass start on the next one.
  const std::size_t count = animators_.size();
  stepping_ = true;
  // Goes by index because Register may grow the vector during the pass, which would invalidate
  // iterators.
  for (std::size_t i = 0; i < count; ++i)
    if (Animator* a = animators_[i]) a->Advance(dt);
  stepping_ = false;
  if (emptied_) std::erase(animators_, nullptr);
  emptied_ = false;
}

// The cache key is the name as given, so "hero" and "hero.json" load the same file into two
// entries. A load that throws adds no entry, and the next call tries again.
std::shared_ptr<const AnimatorController> AnimationSystem::LoadController(std::string_view assetName) {
  for (const CachedController& c : cache_)
    if (c.name == assetName) return c.controller;
  std::string relative(assetName);
  if (!assetName.ends_with(".json")) relative += ".json";
  std::shared_ptr<const AnimatorController> controller;
  if (assetsDirectory_.empty()) {
    controller = AnimatorController::Parse(Assets::ReadText(relative), Assets::PathOf(relative));
  } else {
    controller = AnimatorController::LoadFile(assetsDirectory_ + "/" + relative);
  }
  cache_.push_back({std::string(assetName), controller});
  return controller;
}

std::string AnimationSystem::assetsDirectory() const {
  return assetsDirectory_.empty() ? AppPaths::AssetsDir() : assetsDirectory_;
}

void AnimationSystem::SetAssetsDirectory(std::string directory) {
  assetsDirectory_ = std::move(directory);
  // Cached names would still resolve to the old directory's files. Controllers already handed out
  // stay alive through their shared pointers.
  cache_.clear();
}

int AnimationSystem::animatorCount() const {
  return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a != nullptr; }));
}

// Returns true once for each combination of the three strings and remembers it.
bool AnimationSystem::FirstTime(std::string_view category, std::string_view scope, std::string_view name) {
  for (const Seen& s : seen_)
    if (s.category == category && s.scope == scope && s.name == name) return false;
  seen_.push_back({std::string(category), std::string(scope), std::string(name)});
  return true;
}

void AnimationSystem::Register(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) != animators_.end()) return;
  animators_.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
  auto it = std::find(animators_.begin(), animators_.end(), &animator);
  if (it == animators_.end()) return;
  // During a pass the slot is only emptied, because erasing would shift later animators and make
  // the loop skip one. Animate removes the empty slots afterwards.
  if (stepping_) {
    *it = nullptr;
    emptied_ = true;
  } else {
    animators_.erase(it);
  }
}

}  // namespace eng
