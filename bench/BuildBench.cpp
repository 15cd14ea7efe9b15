// Scene builds counted in instructions under callgrind: the first match of a process (catalogues, sounds and
// pictures made for the first time), a second match, then the menu. `soccer_bench --builds` run under
// `valgrind --tool=callgrind --collect-atstart=no` dumps one part per build, named after its key; the
// ./benchmark script reads their totals. Outside valgrind it only runs the builds.
#include <valgrind/callgrind.h>

#include "platform/core/Runtime.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"
#include "sim/MatchRun.h"

namespace {

/// Counts fn under callgrind as one part named `key`.
template <class F>
void Counted(const char* key, F&& fn) {
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  fn();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(key);
}

/// A match scene as the simulator builds it: the runtime, the scene and its first frame (every Start).
void BuildMatch(std::unique_ptr<MatchRun>& run) {
  MatchSetup setup;
  setup.seed = 1;
  run = std::make_unique<MatchRun>(setup);
  run->Step();
}

}  // namespace

/// The three counted builds; the preference store must be open.
int MeasureBuilds() {
  std::unique_ptr<MatchRun> run;
  Counted("first_build", [&] { BuildMatch(run); });
  run.reset();
  Counted("match_build", [&] { BuildMatch(run); });
  run.reset();
  RegisterAllScenes();
  std::unique_ptr<eng::Runtime> rt;
  Counted("menu_build", [&] {
    rt = std::make_unique<eng::Runtime>();
    rt->LoadScene(kMenuScene);
    rt->Frame(1.0f / 60.0f);
  });
  rt.reset();
  return 0;
}
