// What the simulated ad SDK costs a frame: an empty runtime's frame with and without the SDK idle beside it (one
// lock to move the simulated clock), and a frame while a rewarded video plays; and one load from request to the
// handed-over result.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ads/AdFormats.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Runtime.h"

namespace {

void BM_EmptyFrame(benchmark::State& state) {
  eng::Runtime rt;
  rt.CreateObject("Nothing");
  for (auto _ : state) rt.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithIdleAdSdk(benchmark::State& state) {
  eng::Runtime rt;
  rt.Get<ads::AdSdk>();
  ads::AdOverlay::Ensure(rt);
  for (auto _ : state) rt.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithIdleAdSdk);

void BM_FrameWhileAVideoPlays(benchmark::State& state) {
  eng::Runtime rt;
  auto& sdk = rt.Get<ads::AdSdk>();
  sdk.simulation().rewardedVideoSeconds = 1.0e6f;
  auto ad = std::make_shared<ads::RewardedAd>("bench/rewarded");
  ad->LoadAd({});
  while (!ad->IsLoaded()) rt.Frame(1.0f / 60.0f);
  ad->Show();
  for (auto _ : state) rt.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWhileAVideoPlays);

void BM_LoadToHandedOverResult(benchmark::State& state) {
  eng::Runtime rt;
  auto& sdk = rt.Get<ads::AdSdk>();
  sdk.simulation()[ads::AdFormat::Interstitial].latency = 0.0f;
  for (auto _ : state) {
    auto ad = std::make_shared<ads::InterstitialAd>("bench/interstitial");
    ad->LoadAd({});
    while (!ad->IsLoaded()) rt.Frame(1.0f / 60.0f);  // a frame with no time runs no step, so nothing is handed over
  }
}
BENCHMARK(BM_LoadToHandedOverResult);

}  // namespace
