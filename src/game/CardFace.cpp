/*
 * Builds a card's look in layers, table colours first, then the demon's, then the boost's, with
 * later layers overwriting earlier ones.
 */
#include "game/CardFace.h"

namespace torvane {

CardFace ComputeCardFace(int number, BoostType boost, bool isFlipped, bool hasIcon, const TableTheme& theme) {
    CardFace f;
    f.CenterText = std::to_string(number);
    const CornerLabel corner = CornerLabelFor(number);
    f.CornerText = corner.Text;
    f.CornerIsTerm = corner.IsTerm;
    f.LabelColor = theme.CardTextColor;
    f.OutlineColor = theme.OutlineColor;
    f.IconColor = theme.CardIconBasicColor;

    if (IsDemon(number)) {
        f.LabelColor = theme.CardSpecialColor;
        f.IconColor = Color::White();
        if (isFlipped) f.OutlineColor = theme.CardSpecialColor;
    }
    // A boost replaces the corner set from its value, so a Guardian at 10 shows the term "G"
    // there. Face down its outline keeps the table colour.
    if (isFlipped && boost != BoostType::None) {
        f.OutlineColor = theme.CardSpecialColor;
        f.LabelColor = theme.CardSpecialColor;
        f.IconColor = Color::White();
        f.CornerText = std::string(BoostCornerTerm(boost));
        f.CornerIsTerm = true;
    }
    f.ShowBack = !isFlipped;
    f.LabelsVisible = isFlipped;
    f.IconVisible = isFlipped && hasIcon;
    return f;
}

}  // namespace torvane
