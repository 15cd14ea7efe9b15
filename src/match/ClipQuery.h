// The layer-0 clip query behind the IsPlaying checks of field players, keepers and the director: it keeps the
// component's scratch copy of the playing clips current without allocating, since the checks run every frame.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"

/// Stores the clips playing on layer 0 in clips (copied only when they changed, so the copy keeps its room)
/// and the first one's name in name; returns that name, or null when no clip plays (name then stays as it was).
inline const std::string* QueryFirstClip(const eng::Animator& animator, std::vector<eng::AnimatorClipInfo>& clips,
                                         std::string& name) {
  const std::vector<eng::AnimatorClipInfo>& playing = animator.GetCurrentAnimatorClipInfo(0);
  bool same = playing.size() == clips.size();
  for (std::size_t i = 0; same && i < playing.size(); ++i)
    same = playing[i].length == clips[i].length && playing[i].name == clips[i].name;
  if (!same) {
    if (clips.size() == playing.size()) {
      for (std::size_t i = 0; i < playing.size(); ++i) clips[i] = playing[i];  // into the room already there
    } else {
      clips = playing;
    }
  }
  if (clips.empty()) return nullptr;
  if (name != clips.front().name) name = clips.front().name;
  return &name;
}
