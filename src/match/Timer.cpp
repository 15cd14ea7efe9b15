#include "match/Timer.h"

#include <cstdio>
#include <string>

#include "match/InGameState_Script.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace {

/// The counters hold whole numbers and print without a decimal part ("1", "59").
void AppendNumber(std::string& out, float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  out += buffer;
}

}  // namespace

void Timer::Start() {
  instance = this;
  timerTxt = GetComponent<eng::Text>();
}

void Timer::StartTime() {
  CountDown();
  InvokeRepeating("CountDown", 1.0f, 1.0f, [this] { CountDown(); });
}

void Timer::CountDown() {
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
  // Called once per tick, so the text is rebuilt once a second and never in between.
  std::string text;
  AppendNumber(text, Minutes);
  text += Seconds > 9.0f ? ":" : ":0";
  AppendNumber(text, Seconds);
  if (eng::Text* t = timerTxt.get()) t->SetText(std::move(text));
}
