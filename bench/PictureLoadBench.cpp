// What loading the in-house ad pictures costs the game: the stand-in server answers every picture with a valid
// PNG of 4096 or 2048 pixels a side (or its usual small JPEGs), its settings name eleven slots, and the frames
// run from the settings fetch until every picture has arrived or been refused. Reported: the longest frame, the memory added at the peak (resident set,
// from just before the set-up to the end), the pictures kept and the frames it took.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/server/StandInServer.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/net/Picture.h"
#include "platform/net/PictureDecoder.h"
#include "platform/net/WebRequest.h"
#include "services/OrvoInHouseAds.h"
#include "services/OrvoSettings.h"

namespace {

/// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  return 0;
}

/// Starts the peak resident set afresh (Linux: writing 5 to clear_refs).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

standin::Server& Server() {
  static standin::Server server;
  static const bool started = [] {
    std::string error;
    standin::ServerConfig config;
    config.dataDir = SOCCER_SOURCE_DIR "/tools/server";
    return server.Start(config, error);
  }();
  (void)started;
  return server;
}

void LoadPictures(benchmark::State& state, const std::string& mode) {
  eng::SetLogEcho(false, false, false);
  eng::LogCapture log;
  const std::string folder = Server().base() + "/" + (mode.empty() ? "" : mode + "/") + "orvo/";
  double longestMs = 0, addedMiB = 0, frames = 0, kept = 0;
  for (auto _ : state) {
    // The settings come from the server's script as in the game (its scripts answer as usual in every mode).
    eng::Settings::Clear();
    eng::Settings::Set("serverFolderUrl", folder);
    eng::Settings::Set("imageFolderUrl", folder + "images/");
    eng::Settings::Set("settingsJsonPrefix", "{\"basicSettings\":");
    eng::Settings::Set("packageId", "com.orvo.worldsoccer");
    eng::Settings::Set("version", "1.0.0");
    OrvoSettings::basicSettings.reset();
    OrvoSettings::GameSettingsFetchNotifies.Clear();
    auto runtime = std::make_unique<eng::Runtime>();
    runtime->Frame(1.0f / 60.0f);
    const double before = StatusMiB("VmRSS");
    ResetPeak();
    OrvoInHouseAds* ads = nullptr;
    runtime->Build([&] {
      eng::SceneObject& services = runtime->CreateObject("Services");
      ads = &services.AddComponent<OrvoInHouseAds>();
      services.AddComponent<OrvoSettings>();
    });
    int n = 0;
    double longest = 0;
    while ((ads->moregamesAdData.empty() || ads->PicturesLoading() > 0) && n < 100000) {
      const auto t0 = std::chrono::steady_clock::now();
      runtime->Frame(1.0f / 60.0f);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      ++n;
      // The rest of a 60 Hz frame: the network and the decoder work on meanwhile.
      if (auto* web = runtime->Find<eng::WebClient>()) web->WaitForActivity(2);
      if (auto* pictures = runtime->Find<eng::PictureDecoder>()) pictures->WaitForActivity(2);
    }
    // The worst of the runs: a later one may find the heap grown already by the one before.
    addedMiB = std::max(addedMiB, StatusMiB("VmHWM") - before);
    longestMs = std::max(longestMs, longest);
    frames = n;
    kept = 0;
    for (const auto* slot : {&ads->bigAdData, &ads->bigAdDataPortrait, &ads->smallAdData, &ads->featureAdData,
                             &ads->exitAdData})
      kept += (*slot)->sprite != nullptr;
    for (const auto& slot : ads->moregamesAdData) kept += slot->sprite != nullptr;
    runtime.reset();
    OrvoSettings::basicSettings.reset();
    OrvoSettings::GameSettingsFetchNotifies.Clear();
    malloc_trim(0);  // the next run starts from a heap handed back to the system
  }
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["added_MiB"] = addedMiB;
  state.counters["frames"] = frames;
  state.counters["pictures_kept"] = kept;
}

/// One valid 4096-pixel PNG decoded at full size where it is asked for: what each picture cost a frame when the
/// frame decoded it, and the memory it took (pixels, plus the decoder's own buffer while it runs).
void BM_DecodeOneFullSize4096Png(benchmark::State& state) {
  const std::string png = standin::LargePicture(4096, 4096);
  const std::vector<std::uint8_t> bytes(png.begin(), png.end());
  double addedMiB = 0;
  for (auto _ : state) {
    const double before = StatusMiB("VmRSS");
    ResetPeak();
    std::string error;
    auto texture = eng::DecodePicture(bytes, error);
    benchmark::DoNotOptimize(texture);
    addedMiB = StatusMiB("VmHWM") - before;
  }
  state.counters["added_MiB"] = addedMiB;
  state.counters["png_KiB"] = static_cast<double>(png.size()) / 1024.0;
}
BENCHMARK(BM_DecodeOneFullSize4096Png)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InHousePictures_Png4096(benchmark::State& state) { LoadPictures(state, "png4096"); }
void BM_InHousePictures_Png2048(benchmark::State& state) { LoadPictures(state, "png2048"); }
void BM_InHousePictures_Usual(benchmark::State& state) { LoadPictures(state, ""); }
BENCHMARK(BM_InHousePictures_Png4096)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InHousePictures_Png2048)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InHousePictures_Usual)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
