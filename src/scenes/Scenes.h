// Registers every scene of the game with the runtime under its name ("Football_Match", ...).
// Call once per process before the first LoadScene; registering again replaces the builders.
#pragma once

void RegisterAllScenes();
