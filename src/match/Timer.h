// The match clock on the HUD text: counts the remaining time down once per second of game time and
// reports full time to the director exactly once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace eng {
class Text;
}

class Timer : public eng::Component {
 public:
  /// The clock of the current match scene; set when the component starts.
  static inline eng::Ref<Timer> instance;

  eng::Ref<eng::Text> timerTxt;  ///< the text on the same object
  float Minutes = 3.0f;          ///< whole minutes remaining (a scene setting)
  float Seconds = 0.0f;          ///< seconds remaining within the minute, 0..60

  /// Runs CountDown at once and then every second of game time, for the life of the component.
  void StartTime();
  /// One tick: subtracts a second, refreshes the text and reports full time when it reaches 0:00.
  void CountDown();
  void MinusSeconds();
  void MinusMinute();
  /// Sets both counters to 0: later ticks change nothing and report no full time.
  void StopTimer();
  /// A self-renewing tick (1 s wait, CountDown, again); nothing in the match starts it.
  eng::Routine Wait();

  void Start() override;

 private:
  void RefreshText();
};
