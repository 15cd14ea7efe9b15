// Quitting the application: the game asks, the frontend's loop (window or headless) ends after the frame.
// Process-wide; main thread only.
#pragma once

namespace eng::Application {

/// Asks the frontend to end the run after the current frame.
void Quit();
/// True once Quit was called (until ClearQuit).
bool quitRequested();
/// Forgets a quit request (a new run in the same process; tests).
void ClearQuit();

}  // namespace eng::Application
