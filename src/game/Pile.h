#pragma once
// A stack of cards: a board pile (tagged "Board"), the hand (tagged "Hand") or
// the discard pile. Keeps the cards bottom first, lays them out as a fan, and
// for board piles shows and pays the hidden bonus (children "BonusImage" with
// "Icon", and "StarIcon"). Lives on a pile element of the game screen; the turn
// engine deals into it and moves cards between piles.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/PileBonus.h"

namespace torvane {

class FlipCard;
class GameArbiter;
class Node;

class Pile : public Component {
public:
    using PileBonusType = ::torvane::PileBonusType;

    static constexpr const char* kBoardTag = "Board";
    static constexpr const char* kHandTag = "Hand";

    // Bottom card first; the last entry is the top card.
    std::vector<FlipCard*> Cards;
    bool VerticalStack = false;
    bool HorizontalStack = false;
    float xOffset = 0.1f;
    float yOffset = -0.1f;
    // When above 0, a horizontal fan closes up so that its cards never span
    // more than this width (a hand grown past its usual size).
    float FitWidth = 0;
    PileBonusType PileBonus = PileBonusType::None;
    GameArbiter* Arbiter = nullptr;

    bool IsBoard() const;
    bool IsHand() const;

    int GetCount() const { return static_cast<int>(Cards.size()); }
    void AddCard(FlipCard& card);
    // Takes the card out of the list (it stays where it is in the tree).
    void RemoveCard(const FlipCard& card);
    FlipCard* GetTopCard() const { return Cards.empty() ? nullptr : Cards.back(); }
    bool IsPileComplete() const { return Cards.empty(); }
    bool Contains(const FlipCard& card) const;

    // Drops cards that left, puts every card at its fan position, redraws in order.
    void OrganizeStack();
    Vec2 GetOrganizedPositionOfCardAtIndex(int cardIndex) const;
    // The fan offset of position cardIndex; (0, 0) for a negative index.
    Vec2 GetOffsetVector2FromPileAtIndex(int cardIndex) const;
    // Plate first, marker second, then the cards bottom to top.
    void RefreshSiblingIndexes();
    void ClearSelected();
    // Empty, no bonus, the marker down: as a fresh screen's pile before its
    // first deal (a screen reused between games).
    void ResetForNextGame();

    // --- the bonus display ---
    void HideBonusType();
    void RevealBonusType(bool isCompleted);
    void MarkMissed();
    void ChangeIcon(const std::string& iconResourcePath);
    // Reveals and pays the bonus; true when it showed a banner of its own.
    bool DoPileComplete();

    // The resource path the result marker shows, empty while hidden.
    const std::string& MarkerIcon() const { return _markerIcon; }
    bool MarkerVisible() const;
    // The plate's colour as painted last (for tests and the sim's trace).
    Color PlateColor() const;

protected:
    void Awake() override;
    void Start() override;

private:
    void ResetBonusDisplay();
    // The horizontal step between cards of a fan of `cards` cards.
    float FanStep(int cards) const;
    Vec2 FanOffset(int cardIndex, float step) const;

    Node* _bonusImage = nullptr;
    Node* _icon = nullptr;
    Node* _starIcon = nullptr;
    std::string _markerIcon;
    Color _builtColor = Color::White();
};

}  // namespace torvane
