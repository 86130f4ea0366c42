#pragma once
// The board's die: chosen instead of a board card, it is rolled twice and each
// roll scouts one pile. Sits in a slot of its own under an element tagged
// "Board" (so choosing it works like choosing a board card), beside its
// highlight "DiceHighlight" and tip marker "TipPip". A tap arrives through its
// Button (and its slot's) and goes to OnClicked; the turn engine runs the rolls.
#include <array>
#include <string>

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace torvane {

class GameArbiter;
class Node;

class Dice : public Component {
public:
    static constexpr float kFlipRate = 10.0f;

    int Number = 0;
    int LastRoll = -1;
    bool FlipOverride = false;
    std::string FlippedSprite;
    // The six faces, face n at index n - 1 (the engine's DiceSkin).
    std::array<std::string, 6> DiceSides = BuiltSides();
    GameArbiter* Arbiter = nullptr;

    Signal<Dice&> FlipStarted;
    Signal<Dice&> FlipComplete;

    bool IsFlipped() const { return _isFlipped; }
    // Setting it true rolls: Number is drawn at once, then the face turns.
    void SetIsFlipped(bool value);
    bool Selected() const { return _selected; }
    void SetSelected(bool value);
    bool Interactable() const { return _interactable; }
    // Applies to the die's button and to its slot's.
    void SetInteractable(bool value);

    void OnClicked();
    void OnSelected();
    // Outside the Dungeon, one hand card or none: the die greys, pulses and refuses.
    bool IsLastHandCardSituation();
    bool IsSpecialFlipSituation() const;
    void ToggleDiceHighlightEffect(bool value);
    bool HighlightOn() const { return _highlightOn; }
    void UpdateSelectedAppearance(bool value);
    void Reset();
    static std::array<std::string, 6> BuiltSides() {
        return {"dice/die_1", "dice/die_2", "dice/die_3", "dice/die_4", "dice/die_5", "dice/die_6"};
    }
    // No roll yet, the builder's faces and turn, unchosen: as a fresh
    // screen's die (a screen reused between games).
    void ResetForNextGame();
    // Shows face n (1..6) without rolling.
    void ShowFace(int n);
    void Pulse();

protected:
    void Awake() override;

private:
    Sequence RollRoutine();

    bool _isFlipped = false;
    bool _selected = false;
    bool _interactable = true;
    bool _highlightOn = false;
    std::string _startSprite;
    std::string _builtSprite;
    float _builtRotation = 0;
    Node* _face = nullptr;
    Node* _outline = nullptr;
    Node* _highlight = nullptr;
};

}  // namespace torvane
