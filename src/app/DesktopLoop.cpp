// The desktop frame loop: each display frame hands its measured (or fixed) time to the runtime, which runs the
// game's 1/60 s steps that time holds, then draws once. The clock is the runtime's unscaled one, so --screenshot
// and --exit-after times agree with --script times and still advance while the game is paused.
#include "app/DesktopLoop.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "match/PitchLayout.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/Application.h"

#if SOCCER_DESKTOP
#include "platform/desktop/Desktop.h"
#endif

#if SOCCER_DESKTOP

bool DesktopAvailable(std::string& why) { return eng::DesktopFrontend::DisplayAvailable(why); }

namespace {

eng::gl::PitchMarkings MatchPitch() {
  eng::gl::PitchMarkings m;
  m.halfLength = PitchLayout::kHalfLength;
  m.halfWidth = PitchLayout::kHalfWidth;
  m.penaltyDepth = PitchLayout::kPenaltyAreaDepth;
  m.penaltyHalfWidth = PitchLayout::kPenaltyAreaHalfWidth;
  // The goal area reaches 5.5 m out and past each post by 5.5 m on a full-size pitch; kept in proportion here.
  m.goalAreaDepth = PitchLayout::kPenaltyAreaDepth * 0.34f;
  m.goalAreaHalfWidth = PitchLayout::kGoalHalfWidth + PitchLayout::kPenaltyAreaDepth * 0.34f;
  m.penaltySpot = PitchLayout::kPenaltyAreaDepth * 0.66f;
  m.centreRadius = 9.15f;  // the full-size circle, as the scene's centre disc has it
  return m;
}

}  // namespace

int RunDesktop(const AppOptions& options, const std::string& scene, const std::string& dataDir,
               const std::function<std::unique_ptr<eng::Runtime>()>& makeRuntime) {
  eng::DesktopConfig config;
  config.width = options.width;
  config.height = options.height;
  config.fullscreen = options.fullscreen;
  config.vsync = options.vsync;
  config.sound = options.sound;
  config.pitch = MatchPitch();
  // Measured frames that cannot keep up run at most this many steps (a tenth of a second of game): the game
  // slows down for a moment instead of each frame taking longer than the last.
  constexpr int kMeasuredStepCap = 6;
  const bool measured = !(options.frameTime > 0) && !options.fixedStep;
  eng::DesktopFrontend frontend;
  std::string error;
  if (!frontend.Open(config, error)) {
    std::fprintf(stderr, "soccer: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<eng::Runtime> runtime = makeRuntime();
  frontend.Attach(*runtime);
  if (measured) runtime->SetMaxStepsPerFrame(kMeasuredStepCap);
  // Scene loads as the player waits for them: the build, then the frame that first draws the scene (its
  // textures are made and uploaded there); --stats prints them.
  struct SceneLoad {
    std::string scene;
    double buildMs, drawMs;
  };
  std::vector<SceneLoad> loads;
  double loadStart = frontend.Seconds();
  runtime->LoadScene(scene);
  bool loading = true;

  std::vector<ScreenshotRequest> shots = options.screenshots;
  int f12Count = 0;
  double last = frontend.Seconds();
  const double start = last;
  double drawing = 0;
  std::uint64_t frames = 0;
  std::uint64_t drawCalls = 0;
  int mostDrawCalls = 0;
  int status = 0;
  while (!frontend.quitRequested() && !eng::Application::quitRequested()) {
    frontend.PumpEvents(*runtime);
    const double now = frontend.Seconds();
    // The frame as measured: the runtime clamps a stall and runs the whole steps it holds, keeping the rest.
    const float dt = !measured ? (options.frameTime > 0 ? options.frameTime : 1.0f / 60.0f)
                               : static_cast<float>(now - last);
    last = now;
    const int loadsBefore = runtime->sceneLoads();
    if (!loading) loadStart = frontend.Seconds();
    runtime->Frame(dt);
    ++frames;
    const double drawStart = frontend.Seconds();
    frontend.Render(*runtime);
    if (loading || runtime->sceneLoads() != loadsBefore) {
      loads.push_back({runtime->activeScene(), 1000.0 * (drawStart - loadStart), 1000.0 * (frontend.Seconds() - drawStart)});
      loading = false;
    }
    drawCalls += static_cast<std::uint64_t>(frontend.drawCallsLastFrame());
    mostDrawCalls = std::max(mostDrawCalls, frontend.drawCallsLastFrame());
    const double clock = runtime->time().unscaledTime;
    for (ScreenshotRequest& s : shots) {
      if (s.done || clock + 1e-9 < s.time) continue;
      s.done = true;
      if (!frontend.SaveScreenshot(s.path, error, options.screenshotShrink)) {
        std::fprintf(stderr, "soccer: %s\n", error.c_str());
        status = 1;
      }
    }
    if (frontend.TakeScreenshotRequest()) {
      std::error_code ec;
      const std::filesystem::path dir = std::filesystem::path(dataDir) / "screenshots";
      std::filesystem::create_directories(dir, ec);
      const std::string path = (dir / ("soccer-" + std::to_string(++f12Count) + ".png")).string();
      if (frontend.SaveScreenshot(path, error)) eng::Log("screenshot saved to " + path);
      else eng::LogWarning(error);
    }
    frontend.Present();
    drawing += frontend.Seconds() - drawStart;
    if (options.exitAfter >= 0 && clock + 1e-9 >= options.exitAfter) break;
  }
  const double total = frontend.Seconds() - start;
  if (options.stats && frames > 0) {
    std::printf("stats: %llu frames in %.1f s: %.2f ms per frame (%.1f fps) at %dx%d, drawing %.2f ms, "
                "%.1f draw calls per frame (most %d); %s\n",
                static_cast<unsigned long long>(frames), total, 1000.0 * total / static_cast<double>(frames),
                static_cast<double>(frames) / total, frontend.width(), frontend.height(),
                1000.0 * drawing / static_cast<double>(frames),
                static_cast<double>(drawCalls) / static_cast<double>(frames), mostDrawCalls,
                frontend.glDescription().c_str());
    for (const SceneLoad& l : loads)
      std::printf("stats: scene %s loaded in %.1f ms (build and first step %.1f ms, first draw %.1f ms)\n",
                  l.scene.c_str(), l.buildMs + l.drawMs, l.buildMs, l.drawMs);
  }
  for (const ScreenshotRequest& s : shots)
    if (!s.done) {
      std::fprintf(stderr, "soccer: no screenshot at %.2f s for %s (the game ended first)\n", s.time, s.path.c_str());
      status = 1;
    }
  frontend.Detach(*runtime);
  runtime.reset();
  frontend.Close();
  std::fflush(stdout);
  return status;
}

#else

bool DesktopAvailable(std::string& why) {
  why = "this build has no window frontend";
  return false;
}

int RunDesktop(const AppOptions&, const std::string&, const std::string&,
               const std::function<std::unique_ptr<eng::Runtime>()>&) {
  return 1;
}

#endif
