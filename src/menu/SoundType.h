#pragma once
// The game's sound effects by id. The value is the index into the effects
// controller's clip table, so the numbers are fixed.
#include <cstdint>
#include <string_view>

namespace torvane {

enum class SoundType : std::int32_t {
    ButtonClick = 0,
    OpenWindow = 1,
    Money1 = 2,
    CardFlip1 = 3,
    CardFlip2 = 4,
    Swipe = 5,
    DiceRoll = 6,
    FameBig = 7,
    Lose = 8,
    Win = 9,
    ClearBoardVictory = 10,
    OutOfCards = 11,
    DiceSelect = 12,
    RunScale1 = 13,
    RunScale2 = 14,
    RunScale3 = 15,
    RunScale4 = 16,
    RunScale5 = 17,
    RunScale6 = 18,
    RunScale7 = 19,
    RunScale8 = 20,
    Joker = 21,
    Win2 = 22,
    ButtonClick2 = 23,
    Coins1 = 24,
    TurnPage = 25,
    PileBonus = 26,
    CameraShot = 27,
};

inline constexpr int kSoundTypeCount = 28;

// The enumerator's own name ("RunScale3"); "" for a value outside the list.
constexpr std::string_view SoundTypeName(SoundType type) {
    constexpr std::string_view kNames[kSoundTypeCount] = {
        "ButtonClick", "OpenWindow", "Money1",    "CardFlip1", "CardFlip2",  "Swipe",        "DiceRoll",
        "FameBig",     "Lose",       "Win",       "ClearBoardVictory",       "OutOfCards",   "DiceSelect",
        "RunScale1",   "RunScale2",  "RunScale3", "RunScale4", "RunScale5",  "RunScale6",    "RunScale7",
        "RunScale8",   "Joker",      "Win2",      "ButtonClick2",            "Coins1",       "TurnPage",
        "PileBonus",   "CameraShot"};
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < kSoundTypeCount ? kNames[i] : std::string_view{};
}

}  // namespace torvane
