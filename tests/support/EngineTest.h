// A fixture with a fresh runtime and a log capture; a test fails on any error line it did not expect.
// Tests call ExpectErrors() before provoking an error they check for.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Runtime.h"

class EngineTest : public testing::Test {
 protected:
  void SetUp() override { runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{}); }

  void TearDown() override {
    runtime.reset();
    if (!errorsExpected) {
      EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Text(eng::LogLevel::Error);
    }
  }

  /// Runs n frames of 1/60 s.
  void Frames(int n, float dt = 1.0f / 60.0f) { runtime->RunFrames(n, dt); }
  void ExpectErrors() { errorsExpected = true; }

  eng::LogCapture log;
  std::unique_ptr<eng::Runtime> runtime;
  bool errorsExpected = false;
};
