#pragma once
// The deck tables and the choice of table and boost cards per mode. Values
// only: GameArbiter::PopulateDeck turns a table into cards. The game screen may
// configure other tables of the same form; Defaults() gives the stock ones.
#include <array>
#include <vector>

#include "game/CardRules.h"
#include "game/GameControl.h"

namespace torvane {

struct DeckTables {
    std::vector<int> StandardDeck;
    std::vector<int> HardcoreDeck;
    std::vector<int> JumboDeck;
    std::vector<int> DungeonDeck1;
    std::vector<int> DungeonDeck2;
    std::vector<int> DungeonBonusDeck1;
    std::vector<int> DungeonCampingDeck1;

    static DeckTables Defaults();
};

// The six boost slots of a Boost game: two entries per option that is on, in
// option order (Bomb, Guardian, Phoenix), the rest None; Count says how many are used.
struct ActiveBoostList {
    std::array<BoostType, 6> Boosts{};
    int Count = 0;
};
ActiveBoostList ActiveBoostsFor(GameControl::GameMode mode, bool option1, bool option2, bool option3);

// The table a deck is built from. For a Dungeon floor built from saved data the
// carried list is used (DungeonDeck2 when there is none); otherwise floor 1 takes
// DungeonDeck1 and later floors DungeonDeck2.
const std::vector<int>& ChooseDeckTable(const DeckTables& tables, GameControl::GameMode mode,
                                        bool useSavedDungeonData, int dungeonLevel,
                                        const std::vector<int>* carried);

// Cards dealt to board pile `pileIndex` (0-based): eight each in JumboDeck and
// Zen, else pileIndex + 1.
int CardsForPile(GameControl::GameMode mode, int pileIndex);

// Number of camping cards added on entering floor `newLevel`: max(15 - L, 1) when
// (L - 1) is a multiple of 3, else 0.
int CampingCardsEntering(int newLevel);

// Bonus cards a cleared Dungeon floor adds to the next: one per point of
// chain, while DungeonBonusDeck1 lasts.
int DungeonBonusCardsFor(int chain, const DeckTables& tables);

// The values carried into the next Dungeon floor: the hand, the undealt deck,
// the first `chain` bonus values and any camping cards, in that order.
std::vector<int> BuildDungeonCarryOver(const std::vector<int>& handValues, const std::vector<int>& deckValues,
                                       int chain, int newLevel, const DeckTables& tables);

}  // namespace torvane
