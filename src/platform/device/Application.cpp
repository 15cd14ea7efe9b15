#include "platform/device/Application.h"

namespace eng::Application {
namespace {
bool quit = false;
}

void Quit() { quit = true; }
bool quitRequested() { return quit; }
void ClearQuit() { quit = false; }

}  // namespace eng::Application
