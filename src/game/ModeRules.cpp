/*
 * Keeps a constant table with one row per game mode and works out mode-dependent rules from plain
 * arguments. RulesFor is the single way into the table; the name lookup and the coin report read
 * their row through it, while the restart and results-panel decisions test the mode directly.
 * Nothing here changes state once the table is built, so the functions can be called in any order.
 * The last two serve the odds: UnseenValues produces the kind of list that ChanceToBeat takes.
 */
#include "game/ModeRules.h"

#include <algorithm>
#include <array>

#include "game/CardRules.h"

namespace torvane {

namespace {

using GameMode = GameControl::GameMode;

constexpr std::string_view kStarMarker = "icons/menu_rate";
constexpr std::string_view kHeartMarker = "icons/heart-plus";

// Rows in GameMode order.
const std::array<ModeRules, kModeCount>& Table() {
    // Built once, on the first call, and kept for the life of the program, so the references
    // RulesFor hands out stay valid. A field not set below keeps its default from ModeRules.
    static const std::array<ModeRules, kModeCount> rows = [] {
        ModeRules boost;
        boost.Mode = GameMode::Boost;
        boost.NameTerm = "Boost Mode";
        boost.EnumName = "Boost";
        boost.HasBoostCards = true;
        boost.CompletedPileMarker = kStarMarker;
        boost.BestScoreNumber = 3;
        boost.BoostPanelOnResults = true;

        ModeRules hardcore;
        hardcore.Mode = GameMode::Hardcore;
        hardcore.NameTerm = "Vardel Mode";
        hardcore.EnumName = "Hardcore";
        hardcore.CompletedPileMarker = kStarMarker;
        hardcore.BestScoreNumber = 1;

        ModeRules jumbo;
        jumbo.Mode = GameMode::JumboDeck;
        jumbo.NameTerm = "Jumbo Deck";
        jumbo.EnumName = "JumboDeck";
        jumbo.EightCardsPerPile = true;
        jumbo.CompletedPileMarker = kStarMarker;
        jumbo.BestScoreNumber = 2;

        // Starts as a copy of the Jumbo row, so Zen also gets eight cards per pile and the star
        // marker; a change to that row reaches Zen too.
        ModeRules zen = jumbo;
        zen.Mode = GameMode::Zen;
        zen.NameTerm = "Zen Mode";
        zen.EnumName = "Zen";
        zen.TieWins = true;
        zen.DrawAfterLoss = true;
        zen.BestScoreNumber = 4;

        ModeRules dungeon;
        dungeon.Mode = GameMode::Dungeon;
        dungeon.NameTerm = "Dungeon Run";
        dungeon.EnumName = "Dungeon";
        dungeon.DungeonBonusTable = true;
        dungeon.CompletedPileMarker = kHeartMarker;
        dungeon.DieWithSingleHandCard = true;
        dungeon.RefillsEmptyHand = true;
        dungeon.HeartDeckCounter = true;
        dungeon.StartsAtRunningTotal = true;
        dungeon.CoinsPerFloor = true;
        dungeon.BestScoreNumber = 5;

        // RulesFor indexes by the numeric value of the mode, so a swapped pair here would give two
        // modes each other's rules.
        return std::array<ModeRules, kModeCount>{boost, hardcore, jumbo, zen, dungeon};
    }();
    return rows;
}

}  // namespace

const ModeRules& RulesFor(GameMode mode) {
    const int index = static_cast<int>(mode);
    if (index < 0 || index >= kModeCount) return Table()[static_cast<std::size_t>(GameMode::Hardcore)];
    return Table()[static_cast<std::size_t>(index)];
}

std::string_view ModeNameTerm(GameMode mode) {
    return RulesFor(mode).NameTerm;
}

int BoardCardCount(GameMode mode) {
    int total = 0;
    for (int i = 0; i < 8; ++i) total += CardsForPile(mode, i);
    return total;
}

// The order of the tests settles the overlaps: with no board cards left, an empty hand and
// quickEnd set, the answer is still Victory.
TurnStart DecideTurnStart(int boardCardsLeft, int handCount, bool quickEnd) {
    if (boardCardsLeft <= 0) return TurnStart::Victory;
    if (handCount <= 0 || quickEnd) return TurnStart::GameOver;
    return TurnStart::Play;
}

// With the default amounts a won Dungeon floor reports 10 and a lost one 5, however many cards
// were captured. Without CoinsPerFloor, the victory flag and both floor amounts are ignored.
int CoinsReportedAsEarned(GameMode mode, bool victory, int cardsCaptured, int dungeonFloorCoins,
                          int dungeonFloorCoinsGameOver) {
    if (!RulesFor(mode).CoinsPerFloor) return cardsCaptured;
    return victory ? dungeonFloorCoins : dungeonFloorCoinsGameOver;
}

RestartAction RestartActionFor(GameMode mode, bool victory) {
    switch (mode) {
        case GameMode::Boost:
            return RestartAction::SaveThenNewGame;
        case GameMode::Dungeon:
            return victory ? RestartAction::NextFloor : RestartAction::NewRun;
        default:
            return RestartAction::NewGame;
    }
}

ResultsWaysOn PlanResultsWaysOn(GameMode mode, bool forceReturnToPrizeMachine, bool hasCurrency, int coins,
                                bool allPrizesEarned) {
    ResultsWaysOn ways;
    // The pause button is decided before the flag can be cleared below.
    ways.ShowPauseButton = !forceReturnToPrizeMachine;
    if (!hasCurrency) return ways;
    // With 99 coins the prize button stays hidden; exactly 100 is enough. A forced return that
    // cannot buy anything is dropped here, and the play button stays on as the way forward.
    if (coins < kPrizeCost || allPrizesEarned) {
        ways.ClearForceReturn = forceReturnToPrizeMachine;
        return ways;
    }
    if (mode == GameMode::Dungeon) return ways;
    ways.ShowPrizeButton = true;
    if (forceReturnToPrizeMachine) {
        // The prize machine is the only way on.
        ways.ShowPlayButton = false;
        ways.ClearForceReturn = true;
    }
    return ways;
}

// Counts each unseen value that does not end in a Loss, so three such values out of four give
// 0.75. The early return avoids dividing zero by zero.
double ChanceToBeat(int hand, GameMode mode, const std::vector<int>& unseen) {
    if (unseen.empty()) return 0.0;
    const auto wins = std::count_if(unseen.begin(), unseen.end(), [&](int pile) {
        return CompareNumbers(hand, pile, mode) != CompareResult::Loss;
    });
    return static_cast<double>(wins) / static_cast<double>(unseen.size());
}

std::vector<int> UnseenValues(std::span<const int> deck, std::span<const int> seen) {
    // Card values are small: a count per value gives the same sorted multiset
    // difference without sorting, twice a turn for the bots and the odds panel.
    constexpr int kCounted = 64;
    // For the deck {3, 1, 3} and seen {3}, copies[3] goes from 2 to 1, copies[1] stays 1, and the
    // result is {1, 3}.
    std::array<int, kCounted> copies{};
    int top = -1;
    bool counted = true;
    for (int v : deck) {
        if (v < 0 || v >= kCounted) {
            counted = false;
            break;
        }
        ++copies[static_cast<std::size_t>(v)];
        top = std::max(top, v);
    }
    if (counted) {
        // A seen value the deck lacks (any beyond the counted ones) removes nothing.
        for (int v : seen)
            if (v >= 0 && v < kCounted && copies[static_cast<std::size_t>(v)] > 0) --copies[static_cast<std::size_t>(v)];
        std::vector<int> unseen;
        unseen.reserve(deck.size());
        for (int v = 0; v <= top; ++v)
            for (int n = copies[static_cast<std::size_t>(v)]; n > 0; --n) unseen.push_back(v);
        return unseen;
    }
    // Reached when the deck holds a value below 0 or above 63; the partial counts are abandoned.
    // set_difference needs both ranges sorted, hence the sorted copies.
    std::vector<int> sortedDeck(deck.begin(), deck.end());
    std::vector<int> sortedSeen(seen.begin(), seen.end());
    std::sort(sortedDeck.begin(), sortedDeck.end());
    std::sort(sortedSeen.begin(), sortedSeen.end());
    std::vector<int> unseen;
    unseen.reserve(sortedDeck.size());
    // Multiset difference: one seen value removes one copy.
    std::set_difference(sortedDeck.begin(), sortedDeck.end(), sortedSeen.begin(), sortedSeen.end(),
                        std::back_inserter(unseen));
    return unseen;
}

}  // namespace torvane
