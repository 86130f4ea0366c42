#pragma once
// The hidden bonus of a board pile: its kinds, the two tables dealt per game,
// the icon each shows and what it pays. Pile holds one as Pile::PileBonus; the
// turn engine deals a shuffled table with the piles.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Random.h"
#include "game/GameControl.h"

namespace torvane {

enum class PileBonusType : std::int32_t {
    None = 0,
    ScoreX2 = 1,
    CoinsSmall = 2,
    CoinsBig = 3,
    ExtraCard = 4,
    StaticPointsSmall = 5,
    StaticPointsBig = 6,
    AddRandomCardsToDeck = 7,
};

using PileBonusTable = std::array<PileBonusType, 8>;

// The mode's table before shuffling (the Dungeon one in Dungeon, else the standard one).
PileBonusTable PileBonusTableFor(GameControl::GameMode mode);
// A copy of the mode's table shuffled by forward Fisher-Yates.
PileBonusTable ShuffledPileBonuses(GameControl::GameMode mode, Random& random);

// Which theme colour a revealed plate takes.
enum class PlateColor { Accent, Buff, Coin, Red };
PlateColor PlateColorFor(PileBonusType bonus);
// Resource path of the bonus icon ("icons/2X_icon_512", ...).
std::string_view PileBonusIcon(PileBonusType bonus);
// Coins paid on completion: 5 small, 10 big, else 0.
int PileBonusCoins(PileBonusType bonus);
// Flat points added to the holding on completion: 25 small, 50 big, else 0.
int PileBonusStaticPoints(PileBonusType bonus);

}  // namespace torvane
