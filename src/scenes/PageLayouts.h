// Every shipped layout that pages bind to, with the pages each holds: start-up walks them all, so a missing or
// mistyped path in any of them stops the game before a page is ever opened.
#pragma once

#include <string>
#include <vector>

/// One line per fault, "<file>: <path>: <problem>", over every page of every listed layout; empty when sound.
/// A layout that cannot be read at all throws, naming the file and the place.
std::vector<std::string> CheckPageLayouts();
