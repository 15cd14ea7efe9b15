/*
 * Binds the clip event "DisableMe" to hiding the object, and restarts the animator's default state
 * whenever the object is enabled.
 */
#include "match/AnimationEvent.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"

void AnimationEvent::Awake() {
  if (auto* animator = GetComponent<eng::Animator>())
    animator->RegisterEvent("DisableMe", *this, [this] { DisableMe(); });
}

void AnimationEvent::OnEnable() {
  // A one-shot caption plays from its start every time it is shown.
  if (auto* animator = GetComponent<eng::Animator>()) {
    // A negative default state would become a huge index after the cast.
    if (const eng::AnimatorController* c = animator->controller(); c && c->defaultState() >= 0)
      animator->Play(c->states()[static_cast<size_t>(c->defaultState())].name, 0, 0.0f);
  }
}

void AnimationEvent::DisableMe() { gameObject().SetActive(false); }
