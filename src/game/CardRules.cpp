/*
 * Maps a boost kind or a card value to its fixed number, icon index or term key, with no state
 * kept between calls. The boost switches have no default case: None, and a value outside the enum,
 * reach the return after the switch.
 */
#include "game/CardRules.h"

namespace torvane {

int BoostCardNumber(BoostType boost) {
    switch (boost) {
        case BoostType::Bomb: return 8;
        case BoostType::Guardian: return 10;
        case BoostType::BirdOfParadise: return 14;
        case BoostType::None: break;
    }
    return 0;
}

int BoostIconIndex(BoostType boost) {
    switch (boost) {
        case BoostType::Bomb: return 0;
        case BoostType::Guardian: return 1;
        case BoostType::BirdOfParadise: return 2;
        case BoostType::None: break;
    }
    // Not 0, because 0 is the Bomb's icon; a caller has to rule out -1 before indexing.
    return -1;
}

std::string_view BoostNameTerm(BoostType boost) {
    switch (boost) {
        case BoostType::Bomb: return "Bomb";
        case BoostType::Guardian: return "Guardian";
        // The key differs from the enumerator, and the texts are looked up by the key.
        case BoostType::BirdOfParadise: return "Phoenix";
        case BoostType::None: break;
    }
    return {};
}

std::string_view BoostDescriptionTerm(BoostType boost) {
    switch (boost) {
        case BoostType::Bomb: return "Bomb Description";
        case BoostType::Guardian: return "Guardian Description";
        case BoostType::BirdOfParadise: return "Phoenix Description";
        case BoostType::None: break;
    }
    return {};
}

std::string_view BoostCornerTerm(BoostType boost) {
    switch (boost) {
        case BoostType::Bomb: return "B";
        case BoostType::Guardian: return "G";
        case BoostType::BirdOfParadise: return "P";
        case BoostType::None: break;
    }
    return {};
}

CornerLabel CornerLabelFor(int number) {
    switch (number) {
        case 11: return {"J", true};
        case 12: return {"Q", true};
        case 13: return {"K", true};
        case 14: return {"A", true};
        case 15: return {"D", true};
        // Also takes numbers that are no card. For 7 the result is "7" with IsTerm false, so it is
        // shown as it stands.
        default: return {std::to_string(number), false};
    }
}

std::string_view CardNameTerm(int number) {
    switch (number) {
        case 2: return "Scout";
        case 11: return "Jack";
        case 12: return "Queen";
        case 13: return "King";
        case 14: return "Ace";
        case 15: return "Demon";
        // 3 to 10 have no name, and numbers outside 2 to 15 give the same empty view.
        default: return {};
    }
}

}  // namespace torvane
