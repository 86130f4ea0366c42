#pragma once
// What the results panel tells the player about a finished game, as plain
// data: the title, the score line, the lines of its body in order, the next
// Dungeon floor and whether the "Best!" badge shows. GameManager formats it
// with the terms and the theme's colours; nothing else decides these figures.
#include <string_view>
#include <vector>

#include "game/DeckTables.h"
#include "game/GameControl.h"

namespace torvane {

// What a body line's term takes after its value: nothing, a second number
// ("Cards Captured": of how many), or the theme's accent colour as {1}.
enum class ResultsLineArg { None, Second, Accent };

// One formatted term appended to the results panel's "Body Text".
struct ResultsLine {
    std::string_view Term;
    int Value = 0;
    ResultsLineArg Arg = ResultsLineArg::None;
    int Second = 0;
    bool operator==(const ResultsLine&) const = default;
};

// The figures of a game that has just ended, as the turn engine left them.
struct FinishedGame {
    GameControl::GameMode Mode = GameControl::GameMode::Hardcore;
    bool Victory = false;
    int DungeonLevel = 1;
    int Chain = 1;
    int Points = 0;
    // The mode's best as recorded after the game (SaveResults has run).
    int Best = 0;
    int CardsCaptured = 0;
    int DeckSize = 0;
    int VictoryBonus = 0;
    int AllPilesClearedPts = 100;
    int DungeonFloorCompletePts = 200;
};

struct GameResults {
    // "Victory", "Dungeon Floor Complete" (with {0} = TitleValue, the floor) or "Game Over".
    std::string_view TitleTerm;
    int TitleValue = 0;
    // "Current Score Description" after a cleared floor, else "Final Score Description".
    std::string_view ScoreTerm;
    std::vector<ResultsLine> Lines;
    // The play button reads "Next Floor" with {0} = this; 0 leaves the label.
    int NextFloor = 0;
    bool BestBadge = false;
};

GameResults ResultsFor(const FinishedGame& game, const DeckTables& tables);

}  // namespace torvane
