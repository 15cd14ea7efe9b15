// The currencies of the profile. There is one: gold, kept under the profile key "Coins".
// Game code, global namespace.
#pragma once

enum class eCurrencyType : int { gold = 0 };
