// Procedural poses. Each move is a few sine curves over its clip; the values were tuned by eye on the pitch.
#include "platform/gl/FigurePose.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng::gl {
namespace {

// Chooses joint angles for a figure from its animator state and time. ClassifyPose turns the state
// name into a PoseKind, and PoseFor starts from the default pose and overwrites the joints that
// move uses, so the others stay at rest. Two clocks drive the curves: clip time shapes single
// moves, running seconds drive gaits and sways that must not jump when a clip restarts. Smooth and
// Hump ease the clip-time curves, while Gait and Dive are shared by several kinds.
constexpr float kPi = 3.14159265f;

// The equal lengths make b[i] valid in the loop. The casts matter because tolower is undefined for
// negative char values.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Eases from 0 to 1 with no slope at either end: 0.25 gives 0.0625 * 2.5 = 0.156. The clamp lets
// callers pass times before or after their window, which yield exactly 0 or 1.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

/// 0 -> 1 -> 0 over the clip, peaking at `peak`.
float Hump(float t, float peak) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Both halves meet at 1. With a peak of 0.4, t = 0.2 and t = 0.7 both give 0.5. The peak must
  // lie below 1, or the second half divides by zero.
  return t < peak ? Smooth(t / peak) : 1.0f - Smooth((t - peak) / (1.0f - peak));
}

// Phase counts one full cycle from 0 to 1. Legs move opposite to each other and each arm opposite
// to the leg on its side: at 0.25 a stride of 38 puts the left hip at 38 and the right at -38.
void Gait(FigurePose& p, float phase, float stride, float armSwing) {
  const float s = std::sin(phase * 2.0f * kPi);
  const float c = std::cos(phase * 2.0f * kPi);
  p.hip[0] = stride * s;
  p.hip[1] = -stride * s;
  // The knees take turns: max stops a knee from bending backward, and 10 keeps it slightly bent.
  // At phase 0.5 and stride 38 the left is at 51.8, the right at 10.
  p.knee[0] = stride * 1.1f * std::max(0.0f, -c) + 10;
  p.knee[1] = stride * 1.1f * std::max(0.0f, c) + 10;
  p.shoulder[0] = -armSwing * s;
  p.shoulder[1] = armSwing * s;
  p.elbow[0] = p.elbow[1] = 70;
  // The absolute value gives two rises a cycle, one per step.
  p.bob = 0.015f * std::abs(s);
}

void Dive(FigurePose& p, float t, bool right, bool high) {
  const float d = Smooth(t * 2.5f);  // most of the stretch in the first 40% of the clip
  const float dir = right ? 1.0f : -1.0f;
  p.roll = dir * (high ? 70.0f : 85.0f) * d;
  p.side = dir * 0.25f * d;
  // A brief lift plus a lasting drop: when the clip ends the lift is gone and the body stays 0.075
  // of its height lower after a high dive, 0.15 after a low one.
  p.bob = (high ? 0.15f : -0.05f) * Hump(t, 0.35f) - 0.25f * d * (high ? 0.3f : 0.6f);
  // The arms reach toward the ball, above the head in the direction of the dive.
  p.armRaise[0] = p.armRaise[1] = 160.0f * d + 8;
  p.elbow[0] = p.elbow[1] = 5;
  // The leg away from the dive swings forward and the near one back: diving right, the left hip
  // goes to 20 and the right to -10.
  p.hip[right ? 0 : 1] = 20.0f * d;
  p.hip[right ? 1 : 0] = -10.0f * d;
  p.knee[0] = p.knee[1] = 15;
}

}  // namespace

// Whole names are tried before the "run" prefix; an empty or unknown name falls through to Stand,
// so there is a pose for any state.
PoseKind ClassifyPose(std::string_view n) {
  struct Entry {
    std::string_view name;
    PoseKind kind;
  };
  static constexpr Entry kTable[] = {
      {"repose", PoseKind::Stand},
      {"run", PoseKind::Run},
      {"run_ball", PoseKind::Run},
      {"start", PoseKind::Run},
      {"start_ball", PoseKind::Run},
      {"steps_behind", PoseKind::StepBack},
      {"back_loop", PoseKind::StepBack},
      {"change_sense", PoseKind::Turn},
      {"pass", PoseKind::Kick},
      {"corner_kick", PoseKind::Kick},
      {"shoot", PoseKind::Shoot},
      {"enter", PoseKind::Tackle},
      {"serve_the_band", PoseKind::ThrowIn},
      {"guard", PoseKind::Guard},
      {"goalkeeper_front_guard", PoseKind::Catch},
      {"goalkeeper_lifts_ball", PoseKind::Catch},
      {"goalkeeper_serve_high_hand", PoseKind::KeeperThrow},
      {"goalkeeper_high_left", PoseKind::DiveHighLeft},
      {"goalkeeper_high_right", PoseKind::DiveHighRight},
      {"goalkeeper_low_left", PoseKind::DiveLowLeft},
      {"goalkeeper_low_right", PoseKind::DiveLowRight},
  };
  for (const Entry& e : kTable)
    if (IEquals(n, e.name)) return e.kind;
  // Variants the controllers may add ("run_fast", "run2") still run.
  if (n.size() > 3 && IEquals(n.substr(0, 3), "run")) return PoseKind::Run;
  return PoseKind::Stand;
}

// The switch has no default, so a new PoseKind without a case here would show the resting pose.
FigurePose PoseFor(PoseKind kind, float t, float seconds) {
  FigurePose p;
  t = std::clamp(t, 0.0f, 1.0f);
  switch (kind) {
    case PoseKind::Stand: {
      const float sway = std::sin(seconds * 1.7f);
      p.shoulder[0] = 3 * sway;
      p.shoulder[1] = -3 * sway;
      p.bob = 0.003f * sway;
      break;
    }
    case PoseKind::Run:
      // Game time drives the gait, so "start" -> "run" and looping passes carry on without a hitch.
      Gait(p, std::fmod(seconds * 1.6f, 1.0f), 38, 35);
      p.lean = 10;
      break;
    case PoseKind::StepBack:
      // Running the phase from 1 down to 0 plays the same gait backward.
      Gait(p, 1.0f - std::fmod(seconds * 1.6f, 1.0f), 18, 12);
      p.lean = -4;
      break;
    case PoseKind::Turn:
      // Hump is back at 0 when the clip ends, so the lean and the lifted left leg return to
      // neutral.
      p.lean = 15 * Hump(t, 0.4f);
      p.hip[0] = 25 * Hump(t, 0.4f);
      p.knee[0] = 30 * Hump(t, 0.4f);
      p.armRaise[0] = p.armRaise[1] = 30;
      break;
    case PoseKind::Kick:
    case PoseKind::Shoot: {
      const float big = kind == PoseKind::Shoot ? 1.3f : 1.0f;
      // Back swing to 35% of the clip, strike at 50%, follow through, then settle.
      float hip;
      // The pieces join without a jump: the hip goes from 0 to -40, then by 105 to 65, then back
      // to 0. A shot scales this by 1.3, to -52 and 84.5.
      if (t < 0.35f) hip = -40 * big * Smooth(t / 0.35f);
      else if (t < 0.55f) hip = -40 * big + (105 * big) * Smooth((t - 0.35f) / 0.2f);
      else hip = 65 * big * (1.0f - Smooth((t - 0.55f) / 0.45f));
      p.hip[1] = hip;
      // The knee is fully bent at 35%, holds until 45% and is straight by 60%, so it snaps open
      // during the strike.
      p.knee[1] = t < 0.45f ? 70 * Smooth(t / 0.35f) : 70 * (1.0f - Smooth((t - 0.45f) / 0.15f));
      p.knee[0] = 15;
      p.shoulder[0] = 0.5f * hip;
      p.armRaise[0] = p.armRaise[1] = 35 * Hump(t, 0.5f) + 8;
      p.lean = -8 * Hump(t, 0.5f);
      break;
    }
    case PoseKind::Tackle:
      p.hip[1] = 70 * Hump(t, 0.3f);
      p.knee[1] = 5;
      p.hip[0] = -10;
      p.knee[0] = 60 * Hump(t, 0.3f);
      p.lean = -20 * Hump(t, 0.3f);
      p.bob = -0.15f * Hump(t, 0.3f);
      p.armRaise[0] = p.armRaise[1] = 50;
      break;
    case PoseKind::ThrowIn: {
      // Ball held behind the head, then both arms whip forward.
      const float release = Smooth((t - 0.35f) / 0.25f);
      p.shoulder[0] = p.shoulder[1] = 190 - 110 * release;
      p.elbow[0] = p.elbow[1] = 100 * (1.0f - release) + 10;
      p.armRaise[0] = p.armRaise[1] = 10;
      p.lean = -12 * (1.0f - release) + 12 * release;
      p.hip[0] = 15;
      p.hip[1] = -10;
      break;
    }
    case PoseKind::Guard: {
      const float sway = std::sin(seconds * 3.0f);
      p.hip[0] = 12;
      p.hip[1] = 12;
      p.knee[0] = p.knee[1] = 35;
      p.lean = 18;
      p.bob = -0.04f;
      p.armRaise[0] = p.armRaise[1] = 35 + 4 * sway;
      p.shoulder[0] = p.shoulder[1] = 30;
      p.elbow[0] = p.elbow[1] = 40;
      break;
    }
    case PoseKind::Catch:
      p.shoulder[0] = p.shoulder[1] = 75 + 20 * Hump(t, 0.5f);
      p.elbow[0] = p.elbow[1] = 35;
      p.armRaise[0] = p.armRaise[1] = 12;
      p.lean = 12;
      p.knee[0] = p.knee[1] = 20;
      p.hip[0] = p.hip[1] = 8;
      break;
    case PoseKind::KeeperThrow: {
      // The same scheme for one arm, between 40% and 65%: the right shoulder comes down from 200
      // to 70.
      const float release = Smooth((t - 0.4f) / 0.25f);
      p.shoulder[1] = 200 - 130 * release;
      p.elbow[1] = 20;
      p.shoulder[0] = 40;
      p.hip[0] = 20;
      p.hip[1] = -15;
      p.lean = -10 + 20 * release;
      break;
    }
    case PoseKind::DiveHighLeft: Dive(p, t, false, true); break;
    case PoseKind::DiveHighRight: Dive(p, t, true, true); break;
    case PoseKind::DiveLowLeft: Dive(p, t, false, false); break;
    case PoseKind::DiveLowRight: Dive(p, t, true, false); break;
  }
  return p;
}

}  // namespace eng::gl
