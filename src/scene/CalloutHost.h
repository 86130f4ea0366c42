#pragma once
// Makes and animates the game's floating badges (Callout): the coin that flies
// from a completed pile to the coin counter and is credited when it lands, the
// big bonus icon that flies to the middle of the board and fades, floating
// texts. One sits on the game screen's HUD as "CalloutHost"; the turn engine,
// the piles and the cards call it. Its flights are its own timed sequences.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace torvane {

class Callout;
class Loot;
class Node;

class CalloutHost : public Component {
public:
    static constexpr const char* kChipSprite = "boardgamePack_v2/PNG/Chips/chipWhite";

    // Builds a badge (the host's template) outside the tree.
    std::unique_ptr<Node> CreateNode() const;
    // A new badge already under the host.
    Callout& Create();
    // Moves a badge under the host (its world position is not kept).
    void Add(Callout& callout);
    Callout& Add(const std::string& icon, const std::string& text);
    Callout& Add(const Loot& loot);

    // A coin flies from `source` to the coin counter; `amount` is credited on arrival.
    void GiveCoinToBank(Node& source, int amount);
    // A big icon (the chip when iconPath is empty) flies from `source` to the board.
    void ShowBigBonusFeedback(Node& source, Color col, const std::string& iconPath);
    // A text rises a little above `source` and goes.
    void FloatingMessage(Node& source, const std::string& txt);
    // Shows nothing; a caller that waits on it waits one frame.
    SequenceHandle GiveToPlayer(const Loot& loot, Node& source);

    // Coin flights under way (the results wait for none; tests do).
    int CoinsInFlight() const { return _coinsInFlight; }
    int BadgeCount() const;

private:
    Sequence CoinFlight(Node* source, int amount);
    Sequence BigBonusFlight(Node* source, Color col, std::string iconPath);
    Sequence FloatingRoutine(Node* source, std::string txt);
    Node* CoinTarget() const;
    Node* BoardTarget() const;

    int _coinsInFlight = 0;
};

}  // namespace torvane
