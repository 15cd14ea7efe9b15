// The browser's frame loop. The page's animation frames call Frame, which runs them on the runtime as the
// desktop loop does (DisplayFrames): the game's 1/60 s steps whatever the display rate, a stall (a tab brought
// back) clamped, a frame that cannot keep up capped in steps.
// After a frame that committed profile writes, the data folder is written back to the page's persisted storage
// (one write-back at a time; writes made meanwhile go in the next one), so progress survives a reload and a
// closed tab. The page reads a small state record through soccer_state for its tests and its load timing.
#include "app/WebLoop.h"

#ifdef __EMSCRIPTEN__

#include <cstdio>
#include <map>

#include "app/DisplayFrames.h"
#include "app/MatchPitch.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/input/Joystick.h"
#include "platform/web/WebFrontend.h"

namespace {

struct WebGame {
  AppOptions options;
  eng::WebFrontend frontend;
  std::unique_ptr<eng::Runtime> runtime;
  std::unique_ptr<DisplayFrames> display;
  std::uint64_t frames = 0;
  std::uint64_t syncedCommits = 0;  // profile commits already written back
  bool syncing = false;
  int writeBacks = 0;               // finished write-backs
  std::map<std::string, double> firstFrameMs;  // page clock at the first drawn frame of each scene
  std::map<std::string, double> sceneStart;    // the runtime's unscaled clock then
  std::string state;
};

WebGame* g_game = nullptr;


void WrittenBack(bool ok);

void WriteBackIfChanged(WebGame& g) {
  const std::uint64_t commits = eng::PlayerPrefs::Commits();
  if (g.syncing || commits == g.syncedCommits) return;
  g.syncing = true;
  g.syncedCommits = commits;
  eng::WebFrontend::WriteBackFiles(&WrittenBack);
}

void Frame() {
  WebGame& g = *g_game;
  g.frontend.PumpEvents(*g.runtime);
  const double now = g.frontend.Seconds();
  g.display->Run(now);
  g.frontend.Render(*g.runtime);
  ++g.frames;
  if (g.firstFrameMs.try_emplace(g.runtime->activeScene(), now * 1000.0).second)
    g.sceneStart[g.runtime->activeScene()] = g.runtime->time().unscaledTime;
  WriteBackIfChanged(g);
  if (eng::Application::quitRequested()) eng::WebFrontend::StopFrames();
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + '"';
}

void WrittenBack(bool ok) {
  if (!g_game) return;
  g_game->syncing = false;
  if (ok) ++g_game->writeBacks;
  WriteBackIfChanged(*g_game);  // writes made while this one ran
}

}  // namespace

extern "C" {

/// The game's state for the page: scene, frames, clock, size, write-backs, first frames of each scene.
SOCCER_PAGE_EXPORT const char* soccer_state() {
  if (!g_game || !g_game->runtime) return "{}";
  WebGame& g = *g_game;
  char head[512];
  std::snprintf(head, sizeof head,
                "{\"scene\":%s,\"frames\":%llu,\"time\":%.3f,\"gameTime\":%.3f,\"timeScale\":%.3f,\"width\":%d,\"height\":%d,\"commits\":%llu,"
                "\"writeBacks\":%d,\"pendingWriteBack\":%s,\"drawCalls\":%d,",
                Quoted(g.runtime->activeScene()).c_str(), static_cast<unsigned long long>(g.frames),
                g.runtime->time().unscaledTime, g.runtime->time().time,
                static_cast<double>(g.runtime->time().timeScale), g.frontend.width(), g.frontend.height(),
                static_cast<unsigned long long>(eng::PlayerPrefs::Commits()), g.writeBacks,
                (g.syncing || eng::PlayerPrefs::Commits() != g.syncedCommits) ? "true" : "false",
                g.frontend.drawCallsLastFrame());
  g.state = head;
  g.state += "\"gl\":" + Quoted(g.frontend.glDescription()) + ",\"firstFrameMs\":{";
  bool first = true;
  for (const auto& [scene, ms] : g.firstFrameMs) {
    g.state += (first ? "" : ",") + Quoted(scene) + ":" + std::to_string(ms);
    first = false;
  }
  g.state += "},\"sceneStart\":{";
  first = true;
  for (const auto& [scene, t] : g.sceneStart) {
    g.state += (first ? "" : ",") + Quoted(scene) + ":" + std::to_string(t);
    first = false;
  }
  g.state += "}}";
  return g.state.c_str();
}

/// The screen rect of the first active object of that name with a rect, as "x y width height" in drawing-buffer
/// pixels from the bottom left (the page turns it into touch points); empty when there is none.
SOCCER_PAGE_EXPORT const char* soccer_rect(const char* name) {
  static std::string text;
  text.clear();
  if (!g_game || !g_game->runtime) return "";
  eng::SceneObject* o = g_game->runtime->Find(name);
  const eng::RectTransform* rt = o ? o->GetComponent<eng::RectTransform>() : nullptr;
  if (!rt) return "";
  const eng::Rect r = rt->ScreenRect();
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.1f %.1f %.1f %.1f", r.x, r.y, r.width, r.height);
  text = buf;
  return text.c_str();
}

/// A point of the world on the main camera's screen, "x y depth" in drawing-buffer pixels from the bottom left;
/// empty without a camera (the page's tests draw swipes through the scene with it).
SOCCER_PAGE_EXPORT const char* soccer_world_to_screen(float x, float y, float z) {
  static std::string text;
  text.clear();
  if (!g_game || !eng::Camera::main()) return "";
  const glm::vec3 p = eng::Camera::main()->WorldToScreenPoint({x, y, z});
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.2f %.2f %.3f", p.x, p.y, p.z);
  text = buf;
  return text.c_str();
}

/// The axes of the named on-screen joystick, "h v", or empty when there is none.
SOCCER_PAGE_EXPORT const char* soccer_joystick(const char* name) {
  static std::string text;
  text.clear();
  if (!g_game || !eng::Joystick::Find(name)) return "";
  const glm::vec2 a = eng::Joystick::GetAxes(name);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f %.3f", a.x, a.y);
  text = buf;
  return text.c_str();
}

/// A profile integer (the page's tests read the coins and the like after a reload).
SOCCER_PAGE_EXPORT int soccer_pref_int(const char* key, int def) { return eng::PlayerPrefs::GetInt(key, def); }

/// A profile text; valid until the next call.
SOCCER_PAGE_EXPORT const char* soccer_pref_string(const char* key) {
  static std::string value;
  value = eng::PlayerPrefs::GetString(key, "");
  return value.c_str();
}
}

bool WebAvailable() { return true; }

int RunWeb(const AppOptions& options, const std::string& scene,
           const std::function<std::unique_ptr<eng::Runtime>()>& makeRuntime) {
  g_game = new WebGame();  // lives as long as the page
  WebGame& g = *g_game;
  g.options = options;
  eng::WebConfig config;
  config.sound = options.sound;
  config.pitch = MatchPitch();
  std::string error;
  if (!g.frontend.Open(config, error)) {
    std::fprintf(stderr, "soccer: %s\n", error.c_str());
    return 1;
  }
  g.runtime = makeRuntime();
  g.frontend.Attach(*g.runtime);
  g.runtime->LoadScene(scene);
  g.display = std::make_unique<DisplayFrames>(options, *g.runtime, g.frontend.Seconds());
  g.syncedCommits = eng::PlayerPrefs::Commits();
  eng::WebFrontend::RunFrames(&Frame);
  return 0;
}

#else

bool WebAvailable() { return false; }

int RunWeb(const AppOptions&, const std::string&, const std::function<std::unique_ptr<eng::Runtime>()>&) { return 1; }

#endif
