// Headless driver: display frames of the fixed frame time, each running the game's 1/60 s steps it holds, as
// on the desktop. A match is finished when the director has written its result; a cap on the simulated time
// keeps a scene that never ends (a menu, a broken match) from spinning for ever.
#include "app/Headless.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "match/InGameState_Script.h"
#include "platform/core/Runtime.h"
#include "platform/device/Application.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kMatchCap = 60.0 * 60.0;  // one hour of simulated time

}  // namespace

int RunHeadless(const AppOptions& options, eng::Runtime& runtime) {
  const bool summary = options.exitAfter < 0;
  const double limit = summary ? kMatchCap : options.exitAfter;
  InGameState_Script::finalResult.clear();
  std::uint64_t frames = 0;
  const auto start = std::chrono::steady_clock::now();
  while (runtime.time().unscaledTime < limit) {
    runtime.Frame(options.frameTime > 0 ? options.frameTime : kFrame);
    ++frames;
    if (summary && !InGameState_Script::finalResult.empty()) break;
    if (eng::Application::quitRequested()) break;
  }
  const double seconds = runtime.time().unscaledTime;
  if (options.stats && frames > 0) {
    // The same frames on any build (the seed and the frame time fix them): the mean is comparable across them.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("stats: %llu headless frames in %.3f s: %.4f ms per frame\n", static_cast<unsigned long long>(frames),
                wall, 1000.0 * wall / static_cast<double>(frames));
  }
  InGameState_Script* director = InGameState_Script::instance.get();
  if (!director) {
    std::printf("%s: ran %llu frames (%.1f s) headless\n", runtime.activeScene().c_str(),
                static_cast<unsigned long long>(frames), seconds);
    return 0;
  }
  const std::string& result = InGameState_Script::finalResult;
  std::printf("%s after %.1f s: %d - %d, %s\n", runtime.activeScene().c_str(), seconds, director->score_eq1,
              director->score_eq2, result.empty() ? "not finished" : result.c_str());
  if (summary && result.empty()) {
    std::fprintf(stderr, "soccer: the match did not reach full time within %.0f s\n", kMatchCap);
    return 1;
  }
  return 0;
}
