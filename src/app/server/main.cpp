// The stand-in web server program: `orvo_server --data tools/server [--port N] [--port-file FILE] [--site DIR]`
// (--site: the web build's folder, answered at /).
// Port 0 (the default) picks a free one; the port is printed and written to the port file. Ends on SIGINT/SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/server/StandInServer.h"

int main(int argc, char** argv) {
  standin::ServerConfig config;
  std::string portFile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "orvo_server: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--data") config.dataDir = next();
    else if (a == "--port") config.port = std::atoi(next().c_str());
    else if (a == "--host") config.host = next();
    else if (a == "--port-file") portFile = next();
    else if (a == "--site") config.siteDir = next();
    else {
      std::fprintf(stderr, "usage: orvo_server --data DIR [--port N] [--host 127.0.0.1] [--port-file FILE] [--site DIR]\n");
      return 2;
    }
  }
  if (config.dataDir.empty() || config.port < 0 || config.port > 65535) {
    std::fprintf(stderr, "orvo_server: give --data DIR and a port from 0 to 65535\n");
    return 2;
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // the server's threads inherit the mask

  standin::Server server;
  std::string error;
  if (!server.Start(config, error)) {
    std::fprintf(stderr, "orvo_server: %s\n", error.c_str());
    return 1;
  }
  if (!portFile.empty()) std::ofstream(portFile) << server.port() << "\n";
  std::printf("orvo_server: listening on %s/orvo/\n", server.base().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.Stop();
  return 0;
}
