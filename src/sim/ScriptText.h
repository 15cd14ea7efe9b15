// Writes input script actions back in the text form that eng::ScriptedInput::Parse reads, one action a line,
// so a recorded match can be replayed, read and edited like any hand-written input script.
#pragma once

#include <string>
#include <vector>

#include "platform/input/ScriptedInput.h"

/// One line (without the newline) for the action; frame-timed actions are written "@N", timed ones in seconds.
std::string ScriptLine(const eng::ScriptAction& action);
/// Every action, one per line, each followed by a newline.
std::string ScriptText(const std::vector<eng::ScriptAction>& actions);
