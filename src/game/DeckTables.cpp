/*
 * Supplies the stock card values, picks the table for a mode, and works out what a Dungeon run
 * takes along to its next floor. ChooseDeckTable reads one table for the current deck, while
 * BuildDungeonCarryOver makes the list that can later come back to it as `carried`. The functions
 * keep no state, so the same arguments give the same cards.
 */
#include "game/DeckTables.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace torvane {

namespace {

// 13 values times 4, plus 2 demons, makes 54 cards.
std::vector<int> FourOfEachThenDemons() {
    std::vector<int> deck;
    for (int v = 2; v <= 14; ++v) deck.insert(deck.end(), 4, v);
    deck.insert(deck.end(), 2, 15);
    return deck;
}

}  // namespace

DeckTables DeckTables::Defaults() {
    DeckTables t;
    t.StandardDeck = FourOfEachThenDemons();
    t.HardcoreDeck = t.StandardDeck;

    // Grows from 54 to 90 cards: seven each of 2 to 10, six each of 11 to 14, and three demons.
    t.JumboDeck = t.StandardDeck;
    for (int v = 2; v <= 14; ++v) t.JumboDeck.insert(t.JumboDeck.end(), 2, v);
    t.JumboDeck.push_back(15);
    for (int v = 2; v <= 10; ++v) t.JumboDeck.push_back(v);

    // 54 cards plus one of each value (14) plus the eight listed ones makes 76.
    t.DungeonDeck1 = t.StandardDeck;
    for (int v = 2; v <= 15; ++v) t.DungeonDeck1.push_back(v);
    for (int v : {2, 8, 9, 10, 11, 12, 13, 14}) t.DungeonDeck1.push_back(v);

    t.DungeonDeck2 = {2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8,
                      8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 14, 14, 15};
    // Order matters in this table and the next, because cards are taken from the front: a chain of
    // 3 brings 11, 12 and 13.
    t.DungeonBonusDeck1 = {11, 12, 13, 14, 15, 10, 2, 14, 15, 13, 14, 7, 15};
    t.DungeonCampingDeck1 = {14, 8, 15, 7, 13, 6, 12, 9, 11, 2, 10, 3, 15, 4, 5, 14, 15, 2, 8, 12, 15, 14, 11, 12, 3, 5};
    return t;
}

ActiveBoostList ActiveBoostsFor(GameControl::GameMode mode, bool option1, bool option2, bool option3) {
    ActiveBoostList list;
    if (mode != GameControl::GameMode::Boost) return list;
    // Packs the kinds without gaps: options 1 and 3 give Bomb, Bomb, Phoenix, Phoenix and a Count
    // of 4. Three options fill the six slots exactly, so a further one needs a larger array.
    auto add = [&](bool on, BoostType kind) {
        if (!on) return;
        list.Boosts[static_cast<std::size_t>(list.Count++)] = kind;
        list.Boosts[static_cast<std::size_t>(list.Count++)] = kind;
    };
    add(option1, BoostType::Bomb);
    add(option2, BoostType::Guardian);
    add(option3, BoostType::BirdOfParadise);
    return list;
}

// Returns a reference into `tables` or to `*carried`, so both must outlive its use.
const std::vector<int>& ChooseDeckTable(const DeckTables& tables, GameControl::GameMode mode,
                                        bool useSavedDungeonData, int dungeonLevel,
                                        const std::vector<int>* carried) {
    using M = GameControl::GameMode;
    switch (mode) {
        case M::Boost: return tables.StandardDeck;
        case M::Hardcore: return tables.HardcoreDeck;
        case M::JumboDeck:
        case M::Zen: return tables.JumboDeck;
        case M::Dungeon:
            if (useSavedDungeonData) return carried ? *carried : tables.DungeonDeck2;
            return dungeonLevel < 2 ? tables.DungeonDeck1 : tables.DungeonDeck2;
    }
    return tables.HardcoreDeck;
}

int CardsForPile(GameControl::GameMode mode, int pileIndex) {
    using M = GameControl::GameMode;
    return mode == M::JumboDeck || mode == M::Zen ? 8 : pileIndex + 1;
}

int CampingCardsEntering(int newLevel) {
    // Floors 4, 7 and 10 pass, giving 11, 8 and 5 cards; from floor 14 on the formula would reach
    // 1 or less, so floor 16 gives 1.
    if (newLevel < 2 || (newLevel - 1) % 3 != 0) return 0;
    return std::max(15 - newLevel, 1);
}

int DungeonBonusCardsFor(int chain, const DeckTables& tables) {
    return std::clamp(chain, 0, static_cast<int>(tables.DungeonBonusDeck1.size()));
}

std::vector<int> BuildDungeonCarryOver(const std::vector<int>& handValues, const std::vector<int>& deckValues,
                                       int chain, int newLevel, const DeckTables& tables) {
    std::vector<int> carried = handValues;
    carried.insert(carried.end(), deckValues.begin(), deckValues.end());
    // Copies a prefix of a table, with the count held to its size so that the end iterator stays
    // valid.
    const auto take = [&](const std::vector<int>& from, int count) {
        const auto n = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(from.size())));
        carried.insert(carried.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
    };
    // With a chain of 2 on entering floor 4, this adds 11 and 12, and the camping step then adds
    // its first 11 values.
    take(tables.DungeonBonusDeck1, DungeonBonusCardsFor(chain, tables));
    if (int camping = CampingCardsEntering(newLevel); camping > 0) {
        Log::Info("Adding Camping Cards");
        take(tables.DungeonCampingDeck1, camping);
    }
    return carried;
}

}  // namespace torvane
