#pragma once
// What a card's face shows, derived from its value, boost kind and side: the
// two labels, their colours, the outline and icon tints, and what is visible.
// FlipCard::SetAppearance applies it; the rules are tested here without a screen.
#include <string>

#include "engine/core/Math.h"
#include "game/CardRules.h"
#include "game/TableTheme.h"

namespace torvane {

struct CardFace {
    std::string CenterText;
    // The corner label; a term key when CornerIsTerm.
    std::string CornerText;
    bool CornerIsTerm = false;
    Color LabelColor;
    Color OutlineColor;
    Color IconColor;
    bool LabelsVisible = false;
    bool IconVisible = false;
    // Face down: the main picture is the back.
    bool ShowBack = true;
};

CardFace ComputeCardFace(int number, BoostType boost, bool isFlipped, bool hasIcon, const TableTheme& theme);

}  // namespace torvane
