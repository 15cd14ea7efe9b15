// Animator controller assets: the states, parameters, transitions and clip events an Animator plays.
// Parsed once from JSON under the assets directory and shared (read-only) by every animator that uses it.
//
// File format (assets/anim/<name>.json; unknown members are refused so typos do not go unnoticed):
//
//   {
//     "default": "repose",                          // state played when the controller is set (optional;
//                                                   // without it nothing plays until Play)
//     "parameters": { "Shoot": "trigger", "HasBall": "bool" },           // optional; bools start false
//     "states": {                                   // clip name == state name; file order is kept
//       "repose": { "length": 1.2, "loop": true },
//       "pass":   { "length": 0.5, "next": "repose", "speed": 1.0,
//                   "events": [ { "time": 0.25, "name": "Kick" }, { "time": 0.5, "name": "PassEnd" } ] }
//     },
//     "transitions": [                              // optional; checked in file order, the first that holds wins
//       { "from": "any", "to": "shoot", "trigger": "Shoot" },
//       { "from": "run", "to": "run_ball", "bool": "HasBall", "value": true, "immediate": false }
//     ]
//   }
//
// State members: "length" (seconds of clip, > 0, required), "loop" (default false), "next" (state entered
// when a non-looping clip ends; without it the clip holds its last frame), "speed" (playback rate, >= 0,
// default 1), "events" (named calls at clip times in [0, length]; an event at the length fires as the clip
// ends). Transition members: "from" (a state or "any"; an "any" transition never re-enters the state
// already playing), "to", exactly one of "trigger" (consumed when taken) or "bool" with "value" (default
// true), and "immediate" (default true: switch on the next animator step; false: switch when the current
// clip reaches its end, in place of its "next" or its loop).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"

namespace eng {

/// A clip playing on a layer. Clip name == state name.
struct AnimatorClipInfo {
  std::string name;
  float length = 0;  // seconds
};

/// Where the animator is in its current state. Like the engine's, normalizedTime keeps growing over loops
/// (1.5 = halfway through the second pass).
struct AnimatorStateInfo {
  std::string name;
  float length = 0;          // seconds
  float time = 0;            // seconds of clip time since the state was entered
  float normalizedTime = 0;  // time / length
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

/// A malformed or missing controller asset. Like every asset fault its message is one line naming the file
/// and the place: "<file>: line L, column C: <member path>: <problem>".
class AnimatorControllerError : public AssetError {
 public:
  /// line and column count from 1; line 0 when the fault has no position (a file that cannot be read).
  AnimatorControllerError(std::string file, int line, int column, std::string problem);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  int line_ = 0;
  int column_ = 0;
  std::string problem_;
};

struct AnimatorEvent {
  float time = 0;  // seconds of clip time
  std::string name;
};

struct AnimatorState {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  float speed = 1;
  int next = -1;                     // state index entered when a non-looping clip ends, or -1
  std::vector<AnimatorEvent> events;  // sorted by time
  bool leftMidClip = false;           // some immediate transition may leave this state (found when parsed)
};

enum class AnimatorParameterType { Trigger, Bool };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
};

struct AnimatorTransition {
  int from = -1;          // state index, or AnimatorController::kAnyState
  int to = 0;             // state index
  int parameter = 0;      // parameter index
  bool value = true;      // required bool value (triggers: always true)
  bool immediate = true;  // false: taken only when the current clip ends
};

class AnimatorController {
 public:
  static constexpr int kAnyState = -1;

  /// Parses controller JSON; `file` names the source in error messages. Throws AnimatorControllerError.
  static std::shared_ptr<const AnimatorController> Parse(std::string_view text, std::string file);
  /// Reads and parses a controller file. Throws AnimatorControllerError (also when it cannot be read).
  static std::shared_ptr<const AnimatorController> LoadFile(const std::string& path);

  /// The file it came from.
  const std::string& file() const { return file_; }
  /// Index of the default state, or -1 when the controller has none.
  int defaultState() const { return defaultState_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  /// Index of the state with that name, or -1.
  int FindState(std::string_view name) const;
  /// Index of the parameter with that name, or -1.
  int FindParameter(std::string_view name) const;
  /// The one-clip list a state plays (what Animator::GetCurrentAnimatorClipInfo returns), kept ready so
  /// queries never build strings.
  const std::vector<AnimatorClipInfo>& ClipInfo(int state) const { return clipInfos_.at(static_cast<size_t>(state)); }

 private:
  friend class AnimatorControllerParser;
  std::string file_;
  int defaultState_ = -1;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<std::vector<AnimatorClipInfo>> clipInfos_;
};

}  // namespace eng
