// The roster role of a player in the team catalogue (goalkeeper, defender, midfielder, attacker).
// Its display labels come from StaticData::GetPlayerType.
#pragma once

enum class EPlayerType : int { goalKeeper = 0, defenders = 1, midFielders = 2, attacker = 3 };
