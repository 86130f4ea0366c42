#pragma once
// One card on the table: its value, boost kind and side, the three pictures it
// shows, and its motions (a flip, a move to a pile). Lives on a card element of
// the game screen's pool (children "Face" with "CenterText", "UpperLeftText"
// and "Portrait", plus "Outline" and "Shadow"). The turn engine owns the rules;
// a tap arrives through the card's Button and goes to OnClicked, which the sim
// calls too. Raises six notifications, each with the card.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/CardRules.h"
#include "game/Loot.h"

namespace torvane {

class GameArbiter;
class Graphic;
class Image;
class Label;
class Pile;
class Node;

class FlipCard : public Component {
public:
    using BoostType = ::torvane::BoostType;

    // Seconds per unit of width while turning over (0.1 s from full width to none).
    static constexpr float kFlipRate = 10.0f;
    static constexpr float kMoveSeconds = 0.45f;
    static constexpr float kMoveExtraSeconds = 0.15f;
    static constexpr float kMessyDegrees = 2.5f;

    int Number = 0;
    BoostType Boost = BoostType::None;
    // While set, the card may be turned over outside the player's turn.
    bool FlipOverride = false;
    std::string FlippedSprite;
    std::string IconSprite;
    std::string BackSprite;
    std::unique_ptr<StatBonus> Loot;
    // Offset from the pile anchor where the card last came to rest.
    Vec2 Offset{};
    // The engine this card reports to; set when the engine collects it.
    GameArbiter* Arbiter = nullptr;

    Signal<FlipCard&> FlipStarted;
    Signal<FlipCard&> FlipComplete;
    Signal<FlipCard&> CalloutMoveComplete;
    Signal<FlipCard&> RevealTypeStarted;
    Signal<FlipCard&> RevealTypeComplete;
    Signal<FlipCard&> MoveComplete;

    bool IsFlipped() const { return _isFlipped; }
    // false -> true starts the turn-over animation; true -> false only clears the flag.
    void SetIsFlipped(bool value);
    bool Selected() const { return _selected; }
    void SetSelected(bool value);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);

    // A tap on the card (its button, the sim, scouting, dealing).
    void OnClicked();
    // Chooses or un-chooses the card as the hand card or the board card.
    void OnSelected();
    // Face up, or the state lets it turn over outside the player's turn.
    bool IsSpecialFlipSituation() const;

    void Reset();
    // Back to the card the builder made (no value, face down, unchosen, at the
    // place and turn it was built with), for a screen reused between games.
    // Its reward object stays, for the next deal to renew.
    void ResetForNextGame();
    void SetAppearance();
    void UpdateSelectedAppearance(bool value);

    // Starts a move to the pile's anchor plus its fan offset for `pileIndex`.
    void MoveFlipCardTo(Pile& target, int pileIndex);
    Sequence DoMoveFlipCardTo(Pile& target, int pileIndex);
    // Moves the card (local to its parent) to `targetOffset` of `targetTransform`.
    // Stops a move under way; empty handle when the card is not active.
    SequenceHandle MoveTo(Node& targetTransform, Vec2 targetOffset);
    bool IsMoving() const { return _move.Running(); }
    bool IsTurning() const { return _flip.Running(); }

    // The pile this card lies in (its parent's Pile), or null.
    Pile* ParentPile() const;
    // One scale pulse of the whole card.
    void Pulse(float maxScale = 1.1f, float duration = 0.25f);
    // Tints the face picture and the centre label's outline (play feedback).
    void SetPlayTint(Color picture, Color centerOutline);

    Node* FaceNode() const { return _face; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Sequence FlipRoutine();
    Sequence MoveRoutine(Node* target, Vec2 targetOffset, float duration);
    void ShowSprite(const std::string& path);
    // Horizontal scale of the face and its shadow while turning over (1 = flat).
    void SetTurnWidth(float width);
    bool MessyPiles() const;

    bool _isFlipped = false;
    bool _selected = false;
    bool _interactable = true;
    Node* _face = nullptr;
    Node* _centerText = nullptr;
    Node* _upperLeftText = nullptr;
    Node* _portrait = nullptr;
    Node* _outline = nullptr;
    Node* _shadow = nullptr;
    // Their parts, found once: the face is repainted on every flip and deal.
    Image* _faceImage = nullptr;
    Label* _centerLabel = nullptr;
    Label* _upperLeftLabel = nullptr;
    Image* _portraitImage = nullptr;
    Graphic* _portraitGraphic = nullptr;
    Graphic* _outlineGraphic = nullptr;
    SequenceHandle _move;
    SequenceHandle _flip;
    // Moves replaced before they ended: their MoveComplete is raised with the
    // move that replaced them, so the engine's count of moving cards balances.
    int _movesOwed = 0;
    mutable NodeRef _pileParent;
    mutable Pile* _pile = nullptr;
    // As built, for ResetForNextGame.
    std::string _builtBack;
    Vec2 _builtPosition{};
    float _builtRotation = 0;
    Color _builtCenterOutline{};
};

}  // namespace torvane
