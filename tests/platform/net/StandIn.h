// The stand-in web server started in-process on a free port, and a frame driver that waits for the network
// between frames (bounded by a frame count, never by the clock).
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <functional>
#include <memory>
#include <string>

#include "app/server/StandInServer.h"
#include "platform/core/Runtime.h"
#include "platform/net/PictureDecoder.h"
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

/// An address on this machine where nothing listens: a port held by a socket that is bound but never listens, so
/// connections are refused and no other program on the machine can take the port over while the tests run.
inline std::string DeadFolder() {
  static const std::string folder = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "cannot hold a port for the dead address";
    // The socket stays open (and the port held) until the program ends.
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/orvo/";
  }();
  return folder;
}

/// Runs frames of 1/60 s until done() holds, at most maxFrames (generous: a loaded machine answers slowly);
/// between frames it waits a little for network activity and for pictures being decoded, so a fast headless loop does not run out of frames
/// before the answer arrives.
inline bool RunUntil(eng::Runtime& rt, const std::function<bool()>& done, int maxFrames = 12000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    rt.Frame(1.0f / 60.0f);
    if (auto* web = rt.Find<eng::WebClient>()) web->WaitForActivity(20);
    if (auto* pictures = rt.Find<eng::PictureDecoder>()) pictures->WaitForActivity(20);
  }
  return done();
}

}  // namespace test
