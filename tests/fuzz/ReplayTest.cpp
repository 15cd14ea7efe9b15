// Every fuzz harness over its seed corpus (tests/fuzz/corpus/<harness>) and over the inputs fuzzing once
// found (tests/fuzz/found/<harness>): a found input stays a test case for good.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/core/Log.h"

namespace {

TEST(FuzzReplay, EveryHarnessRunsCleanOverItsCorpusAndFoundInputs) {
  namespace fs = std::filesystem;
  const fs::path root = SOCCER_FUZZ_DIR;
  ASSERT_FALSE(fuzz::Targets().empty());
  std::set<std::string> names;
  for (const auto& [name, target] : fuzz::Targets()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second) << "two harnesses share the name";
    int inputs = 0;
    for (const char* folder : {"corpus", "found"}) {
      std::error_code error;
      if (!fs::is_directory(root / folder / name, error)) continue;
      for (const auto& entry : fs::directory_iterator(root / folder / name)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        eng::LogCapture quiet;  // the readers' own error lines are expected here
        target(input);
        ++inputs;
      }
    }
    EXPECT_GT(inputs, 0) << "a harness without seeds: add some under " << (root / "corpus" / name);
  }
}

}  // namespace
