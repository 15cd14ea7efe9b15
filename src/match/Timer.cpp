/*
 * Keeps a countdown in minutes and seconds, writes it to a text component and tells the director
 * when it runs out. Start looks up the text, so it has to run before StartTime for the first tick
 * to be displayed.
 */
#include "match/Timer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "match/InGameState_Script.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

void Timer::Start() {
  instance = this;
  timerTxt = GetComponent<eng::Text>();
}

void Timer::StartTime() {
  CountDown();
  InvokeRepeating("CountDown", 1.0f, 1.0f, [this] { CountDown(); });
}

void Timer::CountDown() {
  // The borrow comes before the subtraction: 3:00 becomes 2:60 and shows as 2:59. After 0:00 the
  // next borrow leaves -1:60, which passes neither test below, so the clock stands still and full
  // time is not reported twice.
  if (Seconds <= 0.0f) {
    Minutes -= 1.0f;
    Seconds = 60.0f;
  }
  if (Minutes >= 0.0f) MinusSeconds();
  if (Minutes <= 0.0f && Seconds <= 0.0f) {
    eng::Log("Time Up");
    if (InGameState_Script* director = InGameState_Script::instance.get()) director->CheckScoreBeforeFinish();
  }
}

void Timer::MinusSeconds() {
  Seconds -= 1.0f;
  RefreshText();
}

void Timer::MinusMinute() { Minutes -= 1.0f; }

void Timer::StopTimer() {
  Minutes = 0.0f;
  Seconds = 0.0f;
}

eng::Routine Timer::Wait() {
  co_await eng::WaitForSeconds{1.0f};
  CountDown();
  StartCoroutine(Wait());
}

void Timer::RefreshText() {
  // Called once per tick, so the text is rebuilt once a second and never in between. The counters hold whole
  // numbers and print without a decimal part ("2:05", "1:59").
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%g%s%g", static_cast<double>(Minutes), Seconds > 9.0f ? ":" : ":0",
                              static_cast<double>(Seconds));
  if (eng::Text* t = timerTxt.get())
    t->SetText(std::string_view(text, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1))));
}
