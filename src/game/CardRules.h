#pragma once
// The plain facts about a card's value and a boost card's kind: comparison,
// the corner letters, the names shown in the card description, and what each
// boost is worth. Pure functions; FlipCard, the turn engine and the banners use
// them, and the tests check them by table.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/GameControl.h"

namespace torvane {

// Values with a role of their own.
inline constexpr int kScoutNumber = 2;
inline constexpr int kAceNumber = 14;
inline constexpr int kDemonNumber = 15;

// The kind of a boost card; None for every table card. Stored in one byte.
enum class BoostType : std::uint8_t { None = 0, Bomb = 1, Guardian = 2, BirdOfParadise = 3 };

// The value a boost card plays at: Bomb 8, Guardian 10, Phoenix 14; 0 for None.
int BoostCardNumber(BoostType boost);
// Index of the boost's icon in Skin::Boosts (0, 1, 2); -1 for None.
int BoostIconIndex(BoostType boost);
// Term keys: shown name ("Bomb", "Guardian", "Phoenix"), description and the
// corner letter ("B", "G", "P"). Empty for None.
std::string_view BoostNameTerm(BoostType boost);
std::string_view BoostDescriptionTerm(BoostType boost);
std::string_view BoostCornerTerm(BoostType boost);

// True for a demon (any value above an Ace).
inline bool IsDemon(int number) { return number > kAceNumber; }

// The corner label of a face: the term "J", "Q", "K", "A" or "D" for the high
// values (IsTerm true), else the digits (IsTerm false).
struct CornerLabel {
    std::string Text;
    bool IsTerm = false;
};
CornerLabel CornerLabelFor(int number);

// Term of the card's name in its description: "Scout", "Jack", "Queen",
// "King", "Ace", "Demon"; empty for 3..10.
std::string_view CardNameTerm(int number);

// Result of one comparison of a hand card against a pile card.
enum class CompareResult { Loss, Win, ScoutBeatsAce };

// The plain rule without the scout exception. (Inline: the bots weigh every
// pair of hand and pile cards with it each turn.)
inline bool HandBeatsPile(int hand, int pile, GameControl::GameMode mode) {
    return mode == GameControl::GameMode::Zen ? hand >= pile : hand > pile;
}
// A hand 2 beats a pile Ace; otherwise the hand must be higher, and in Zen a tie
// wins too.
inline CompareResult CompareNumbers(int hand, int pile, GameControl::GameMode mode) {
    if (hand == kScoutNumber && pile == kAceNumber) return CompareResult::ScoutBeatsAce;
    return HandBeatsPile(hand, pile, mode) ? CompareResult::Win : CompareResult::Loss;
}

}  // namespace torvane
