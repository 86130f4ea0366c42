/*
 * Deals the bonuses hidden under the board piles and answers how each kind looks and what it pays.
 * A game mode picks one of two fixed tables, which is shuffled in a copy. The remaining functions
 * are stateless lookups from a kind to a plate colour, an icon path, coins or points, so a new
 * kind needs a decision in each of them.
 */
#include "game/PileBonus.h"

namespace torvane {

PileBonusTable PileBonusTableFor(GameControl::GameMode mode) {
    using B = PileBonusType;
    // Dungeon differs from the standard table in two places: its third entry is ScoreX2 and its
    // last StaticPointsBig, where the other has CoinsSmall. Dungeon therefore deals no coins.
    if (mode == GameControl::GameMode::Dungeon)
        return {B::ScoreX2,           B::ExtraCard,         B::ScoreX2,         B::StaticPointsSmall,
                B::StaticPointsSmall, B::StaticPointsSmall, B::StaticPointsBig, B::StaticPointsBig};
    return {B::ScoreX2,           B::ExtraCard,         B::CoinsSmall,      B::StaticPointsSmall,
            B::StaticPointsSmall, B::StaticPointsSmall, B::StaticPointsBig, B::CoinsSmall};
}

PileBonusTable ShuffledPileBonuses(GameControl::GameMode mode, Random& random) {
    PileBonusTable table = PileBonusTableFor(mode);
    const int n = static_cast<int>(table.size());
    for (int i = 0; i < n; ++i) {
        // Drawing from i upward leaves the places already settled alone, and j may equal i. The
        // result is used as an index, so it has to stay below n.
        const int j = random.Range(i, n);
        std::swap(table[static_cast<std::size_t>(i)], table[static_cast<std::size_t>(j)]);
    }
    return table;
}

PlateColor PlateColorFor(PileBonusType bonus) {
    switch (bonus) {
        case PileBonusType::None: return PlateColor::Accent;
        case PileBonusType::CoinsSmall:
        case PileBonusType::CoinsBig: return PlateColor::Coin;
        case PileBonusType::AddRandomCardsToDeck: return PlateColor::Red;
        default: return PlateColor::Buff;
    }
}

std::string_view PileBonusIcon(PileBonusType bonus) {
    switch (bonus) {
        case PileBonusType::None: return "icons/extra_point_512";
        case PileBonusType::ScoreX2: return "icons/2X_icon_512";
        case PileBonusType::CoinsSmall:
        case PileBonusType::CoinsBig: return "icons/coin_icon_512";
        case PileBonusType::ExtraCard: return "icons/extra_card_512";
        case PileBonusType::StaticPointsSmall: return "icons/bonus_small_icon_512";
        case PileBonusType::StaticPointsBig: return "icons/bonus_big_icon_512";
        case PileBonusType::AddRandomCardsToDeck: return "icons/heart";
    }
    // Reached only by a value outside the enum, such as a bad number cast to it; it gets the same
    // icon as None.
    return "icons/extra_point_512";
}

int PileBonusCoins(PileBonusType bonus) {
    return bonus == PileBonusType::CoinsSmall ? 5 : bonus == PileBonusType::CoinsBig ? 10 : 0;
}

int PileBonusStaticPoints(PileBonusType bonus) {
    return bonus == PileBonusType::StaticPointsSmall ? 25 : bonus == PileBonusType::StaticPointsBig ? 50 : 0;
}

}  // namespace torvane
