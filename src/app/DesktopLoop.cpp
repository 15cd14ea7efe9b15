// The desktop frame loop: each display frame hands its measured (or fixed) time to the runtime, which runs the
// game's 1/60 s steps that time holds, then draws once. The clock is the runtime's unscaled one, so --screenshot
// and --exit-after times agree with --script times and still advance while the game is paused.
#include "app/DesktopLoop.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DisplayFrames.h"
#include "app/MatchPitch.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/Application.h"

#if SOCCER_DESKTOP
#include "platform/desktop/Desktop.h"
#endif

#if SOCCER_DESKTOP

bool DesktopAvailable(std::string& why) { return eng::DesktopFrontend::DisplayAvailable(why); }

// Returns 0 after a clean run, or 1 when the window can't open, a requested screenshot can't be
// saved, or the game ends before one was due.
int RunDesktop(const AppOptions& options, const std::string& scene, const std::string& dataDir,
               const std::function<std::unique_ptr<eng::Runtime>()>& makeRuntime) {
  eng::DesktopConfig config;
  config.width = options.width;
  config.height = options.height;
  config.fullscreen = options.fullscreen;
  config.vsync = options.vsync;
  config.sound = options.sound;
  config.pitch = MatchPitch();
  eng::DesktopFrontend frontend;
  std::string error;
  // Opening comes before the runtime is made, so this early return has nothing to detach or
  // destroy.
  if (!frontend.Open(config, error)) {
    std::fprintf(stderr, "soccer: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<eng::Runtime> runtime = makeRuntime();
  frontend.Attach(*runtime);
  // Scene loads as the player waits for them: the build, then the frame that first draws the scene (its
  // textures are made and uploaded there); --stats prints them.
  struct SceneLoad {
    std::string scene;
    // buildMs runs from loadStart to the start of drawing, so it includes the game steps of that
    // frame; drawMs covers Render alone, without Present.
    double buildMs, drawMs;
  };
  std::vector<SceneLoad> loads;
  double loadStart = frontend.Seconds();
  runtime->LoadScene(scene);
  // Stays true until the first frame is drawn, which keeps the loadStart taken before LoadScene
  // and records the opening scene even though sceneLoads doesn't change during that pass.
  bool loading = true;
  DisplayFrames display(options, *runtime, frontend.Seconds());

  // A copy, because the options are const and each request is marked done as it is served.
  std::vector<ScreenshotRequest> shots = options.screenshots;
  int f12Count = 0;
  const double start = frontend.Seconds();
  double drawing = 0;
  std::uint64_t frames = 0;
  std::uint64_t drawCalls = 0;
  int mostDrawCalls = 0;
  int status = 0;
  while (!frontend.quitRequested() && !eng::Application::quitRequested()) {
    frontend.PumpEvents(*runtime);
    // Compared again after Render: a difference means the steps of this frame loaded a scene. Two
    // loads within one frame give a single entry, named after the scene active at the end.
    const int loadsBefore = runtime->sceneLoads();
    if (!loading) loadStart = frontend.Seconds();
    display.Run(frontend.Seconds());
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
      // The tolerance absorbs rounding in the summed step times: a shot asked for at 2.0 s is
      // taken when the clock reads 1.9999999999, not a frame later.
      if (s.done || clock + 1e-9 < s.time) continue;
      // Marked before saving, so a failed save is reported once and not tried again on every later
      // frame.
      s.done = true;
      if (!frontend.SaveScreenshot(s.path, error, options.screenshotShrink)) {
        std::fprintf(stderr, "soccer: %s\n", error.c_str());
        status = 1;
      }
    }
    // Screenshots are taken between Render and Present, while the frame just drawn can still be
    // read back. A failure here only logs a warning and leaves the exit status alone.
    if (frontend.TakeScreenshotRequest()) {
      std::error_code ec;
      const std::filesystem::path dir = std::filesystem::path(dataDir) / "screenshots";
      std::filesystem::create_directories(dir, ec);
      const std::string path = (dir / ("soccer-" + std::to_string(++f12Count) + ".png")).string();
      if (frontend.SaveScreenshot(path, error)) eng::Log("screenshot saved to " + path);
      else eng::LogWarning(error);
    }
    frontend.Present();
    // Includes saving screenshots and any wait inside Present, so with vsync on this can exceed
    // the real cost of drawing.
    drawing += frontend.Seconds() - drawStart;
    // A negative exitAfter means no limit, and 0 stops after the first frame. Checked last, so a
    // screenshot due at the same moment is still taken.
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
    const eng::gl::ScenePassSize pass = frontend.scenePassLastFrame();
    std::printf("stats: 3D pass %dx%d (scale %.3f), UI at %dx%d\n", pass.width, pass.height,
                static_cast<double>(pass.scale), frontend.width(), frontend.height());
    for (const SceneLoad& l : loads)
      std::printf("stats: scene %s loaded in %.1f ms (build and first step %.1f ms, first draw %.1f ms)\n",
                  l.scene.c_str(), l.buildMs + l.drawMs, l.buildMs, l.drawMs);
  }
  for (const ScreenshotRequest& s : shots)
    if (!s.done) {
      std::fprintf(stderr, "soccer: no screenshot at %.2f s for %s (the game ended first)\n", s.time, s.path.c_str());
      status = 1;
    }
  // Set-up is undone in reverse: the runtime is detached and destroyed while the frontend is still
  // open.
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
