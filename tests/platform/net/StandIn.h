// The stand-in web server started in-process on a free port, and a frame driver that waits for the network
// between frames (bounded by a frame count, never by the clock).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/server/StandInServer.h"
#include "platform/core/Runtime.h"
#include "platform/net/WebRequest.h"

namespace test {

inline std::unique_ptr<standin::Server>& StandInSlot() {
  static std::unique_ptr<standin::Server> server;
  return server;
}

/// One server per test program, started on first use.
inline standin::Server& StandInServer() {
  auto& server = StandInSlot();
  if (!server) {
    server = std::make_unique<standin::Server>();
    std::string error;
    standin::ServerConfig config;
    config.dataDir = SOCCER_ASSETS_DIR "/../tools/server";
    if (!server->Start(config, error)) ADD_FAILURE() << error;
  }
  return *server;
}

/// Stops the server when the tests are over, before the program's statics (the server library's among them)
/// are destroyed under a request still being answered.
class StandInEnvironment : public testing::Environment {
 public:
  void TearDown() override {
    StandInSlot().reset();  // stopped and gone while the program is still whole
  }
};
inline const bool kStandInEnvironment = (testing::AddGlobalTestEnvironment(new StandInEnvironment), true);

/// The server folder address for a mode ("" for normal answers, else "slow", "garbage", "huge", "error",
/// "hugepicture"), ending in "/".
inline std::string ServerFolder(const std::string& mode = "") {
  return StandInServer().base() + "/" + (mode.empty() ? "" : mode + "/") + "orvo/";
}

/// An address on this machine where nothing listens (a port that a server held and gave back).
inline std::string DeadFolder() {
  static const std::string folder = [] {
    standin::Server s;
    std::string error;
    standin::ServerConfig config;
    config.dataDir = SOCCER_ASSETS_DIR "/../tools/server";
    if (!s.Start(config, error)) ADD_FAILURE() << error;
    std::string base = s.base();
    s.Stop();
    return base + "/orvo/";
  }();
  return folder;
}

/// Runs frames of 1/60 s until done() holds, at most maxFrames (generous: a loaded machine answers slowly);
/// between frames it waits a little for network activity, so a fast headless loop does not run out of frames
/// before the answer arrives.
inline bool RunUntil(eng::Runtime& rt, const std::function<bool()>& done, int maxFrames = 12000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    rt.Frame(1.0f / 60.0f);
    if (auto* web = rt.Find<eng::WebClient>()) web->WaitForActivity(20);
  }
  return done();
}

}  // namespace test
