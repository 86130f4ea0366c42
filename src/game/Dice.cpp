/*
 * Runs the die from tap to result. OnClicked filters the tap, OnSelected makes the die the chosen
 * hand-side or board-side partner through the Arbiter, and SetIsFlipped draws the number before
 * RollRoutine animates it. FlipStarted and FlipComplete tell listeners when a roll begins and when
 * its Number may be used. `_isFlipped` is true only while a roll is under way, which keeps a
 * second one from starting.
 */
#include "game/Dice.h"

#include "game/ModeRules.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Fader.h"
#include "fx/Scaler.h"
#include "game/DieRules.h"
#include "game/GameArbiter.h"
#include "game/GameSounds.h"
#include "game/Pile.h"
#include "game/TableTheme.h"
#include "game/UiBits.h"
#include "scene/GameManager.h"

namespace torvane {

namespace {
constexpr Color kGreyedOut{0.55f, 0.55f, 0.55f, 1};
constexpr int kDieTip = 2;
}  // namespace

void Dice::Awake() {
    _face = GetNode().FindDescendant("DieFace");
    if (!_face) _face = &GetNode();
    _outline = GetNode().FindDescendant("Outline");
    if (Node* parent = GetNode().Parent()) _highlight = parent->Find("DiceHighlight");
    ui::SetVisible(_outline, false);
    ui::SetVisible(_highlight, false);
    // Two copies are kept because ShowFace moves `_startSprite`, while `_builtSprite` stays as the
    // picture ResetForNextGame goes back to.
    _startSprite = ui::GetSprite(_face);
    _builtSprite = _startSprite;
    _builtRotation = GetNode().Rect().LocalRotation();
    // The die and its slot both take taps.
    if (auto* button = GetNode().GetComponent<Button>()) button->Clicked.Connect([this] { OnClicked(); });
    if (Node* slot = GetNode().Parent())
        if (auto* button = slot->GetComponent<Button>()) button->Clicked.Connect([this] { OnClicked(); });
    Number = 0;
    // -1 equals no face of the die, so it stands for no earlier roll.
    LastRoll = -1;
    FlipOverride = false;
}

void Dice::SetSelected(bool value) {
    _selected = value;
    UpdateSelectedAppearance(value);
}

void Dice::SetInteractable(bool value) {
    _interactable = value;
    ui::SetInteractable(&GetNode(), value);
    ui::SetInteractable(GetNode().Parent(), value);
}

void Dice::UpdateSelectedAppearance(bool value) { ui::SetVisible(_outline, value); }

// The cases where the die may roll although the game is not waiting for the player: an override,
// the set-up of a game, or a comparison with the die already chosen.
bool Dice::IsSpecialFlipSituation() const {
    if (FlipOverride) return true;
    if (!Arbiter) return false;
    const GameState s = Arbiter->State();
    return s == GameState::Initializing || (s == GameState::Comparing && Arbiter->DieSelected);
}

// More than a query: it greys the face and pulses when the die is barred, and restores white when
// it is not. The die is barred when the mode forbids it with a single hand card and at most one
// card is left.
bool Dice::IsLastHandCardSituation() {
    if (!Arbiter || !Arbiter->Hand) return false;
    if (!RulesFor(Arbiter->Mode()).DieWithSingleHandCard && Arbiter->Hand->GetCount() <= 1) {
        ui::SetColor(_face, kGreyedOut);
        Pulse();
        return true;
    }
    ui::SetColor(_face, Color::White());
    return false;
}

void Dice::OnClicked() {
    if (!Arbiter) return;
    GameControl* gc = GameControl::Instance();
    GameManager* gm = GameManager::Instance();
    // While this tip is not completed, a tap that PressTipPip accepts is used up by the tip and
    // does not reach the die.
    if (gc && !gc->TipsCompleted[kDieTip] && gm && gm->PressTipPip(kDieTip)) return;
    if (IsLastHandCardSituation()) return;
    if (Arbiter->State() != GameState::WaitingForPlayer && !IsSpecialFlipSituation()) return;

    OnSelected();
    ToggleDiceHighlightEffect(false);

    // This test comes after OnSelected because the selection just made can be what completes the
    // comparison. If it is not ready, or a roll is still running, the tap only pulses.
    if (IsFlipped() || (!Arbiter->CompareReady() && !IsSpecialFlipSituation())) {
        Pulse();
        if (Arbiter->State() != GameState::Initializing) sfx::Play(SoundType::DiceSelect, 0.5f);
    } else {
        sfx::Play(SoundType::DiceRoll);
        SetIsFlipped(true);
        FlipStarted.Emit(*this);
    }
}

// On a board slot a tap toggles the choice: a chosen die is cleared, otherwise the other piles are
// cleared first and the die is chosen.
void Dice::OnSelected() {
    if (!Arbiter) return;
    Node* parent = GetNode().Parent();
    if (parent && parent->Tag() == Pile::kBoardTag) {
        if (Arbiter->DieSelected) {
            Arbiter->ClearBoardSelected();
        } else {
            Arbiter->ClearAllBoardPilesSelected();
            Arbiter->ChooseDie(true);
            RectTransform& rt = GetNode().Rect();
            // The tilt adds to the current angle, so it builds up over several choices until
            // ResetForNextGame. It uses the cosmetic source and so leaves the game's own draws
            // unchanged.
            if (World* w = GetWorld()) rt.SetLocalRotation(rt.LocalRotation() + w->GetCosmeticRandom().Range(-20.0f, 20.0f));
        }
    }
    Arbiter->CompareReady();
}

// Setting true starts a roll and does nothing during one; setting false only clears the flag and
// does not stop the animation.
void Dice::SetIsFlipped(bool value) {
    if (!value) {
        _isFlipped = false;
        return;
    }
    if (_isFlipped) return;
    _isFlipped = true;
    World* world = GetWorld();
    if (world) {
        // The number comes from the game's random source and is settled before the animation, so
        // frame timing cannot affect it.
        const DieRoll roll = RollDie(world->GetRandom(), LastRoll);
        if (roll.Rerolled) Log::Info("Doing Another Roll Chance!");
        Number = roll.Number;
    } else {
        Number = 1;
    }
    Log::Infof("Doing Dice Roll = {}", Number);
    LastRoll = Number;
    // Faces are stored from index 0, so a 4 uses entry 3.
    FlippedSprite = DiceSides[static_cast<std::size_t>(Number - 1)];
    // When the sequence is not held, the result is shown and reported at once, so listeners still
    // get FlipComplete.
    if (!StartSequence(RollRoutine()).Held()) {
        ui::SetSprite(_face, FlippedSprite);
        _isFlipped = false;
        FlipComplete.Emit(*this);
    }
}

Sequence Dice::RollRoutine() {
    World* world = GetWorld();
    auto scaleX = [this](float w) {
        Vec3 s = _face->Rect().LocalScale();
        s.x = w;
        _face->Rect().SetLocalScale(s);
    };
    float width = 1;
    while (width > 0) {
        width = std::max(0.0f, width - kFlipRate * world->GetClock().DeltaTime());
        scaleX(width);
        if (width > 0) co_await NextFrame();
    }
    // The picture changes at zero width, where the swap cannot be seen.
    ui::SetSprite(_face, FlippedSprite);
    while (width < 1) {
        co_await NextFrame();
        width = std::min(1.0f, width + kFlipRate * world->GetClock().DeltaTime());
        scaleX(width);
    }
    co_await Wait(1.0f);
    // Cleared before the signal, so a listener that asks for another roll is not turned away by
    // the guard in SetIsFlipped.
    _isFlipped = false;
    FlipComplete.Emit(*this);
}

void Dice::ToggleDiceHighlightEffect(bool value) {
    Scaler* scaler = GetNode().GetComponent<Scaler>();
    if (!scaler) return;
    _highlightOn = value;
    if (value) {
        scaler->Pulse();
        ui::SetVisible(_highlight, true);
        if (Fader* f = _highlight ? _highlight->GetComponent<Fader>() : nullptr)
            f->BounceColor(0.5f, Color{1, 1, 0.8f, 0}, TableTheme::Current().UIAccentColor, 0.9f);
    } else {
        scaler->Stop();
        scaler->StopAllSequences();
        // Stopping can leave the die in mid-pulse, so its size is put back explicitly.
        GetNode().Rect().SetLocalScale(scaler->StartScale());
        if (Fader* f = _highlight ? _highlight->GetComponent<Fader>() : nullptr) {
            f->StopColorLerp();
            f->StopAllSequences();
        }
        ui::SetVisible(_highlight, false);
    }
}

// Leaves Number, LastRoll and the tilt alone; ResetForNextGame clears those as well.
void Dice::Reset() {
    SetInteractable(true);
    _isFlipped = false;
    FlipOverride = false;
    if (!_startSprite.empty()) ui::SetSprite(_face, _startSprite);
    ui::SetColor(_face, Color::White());
    UpdateSelectedAppearance(false);
}

void Dice::ResetForNextGame() {
    // Comes first so that a roll still running cannot change the face or emit FlipComplete after
    // the reset.
    for (auto& c : GetNode().Components()) c->StopAllSequences();
    Number = 0;
    LastRoll = -1;
    FlippedSprite.clear();
    DiceSides = BuiltSides();
    // Has to precede Reset, which paints `_startSprite` on the face.
    _startSprite = _builtSprite;
    _selected = false;
    _highlightOn = false;
    GetNode().Rect().SetLocalRotation(_builtRotation);
    GetNode().Rect().SetLocalScale(Vec3::One());
    Reset();
    ui::SetVisible(_highlight, false);
}

void Dice::ShowFace(int n) {
    if (n < 1 || n > 6) return;
    ui::SetSprite(_face, DiceSides[static_cast<std::size_t>(n - 1)]);
    // Remembered as the start picture too, so a later Reset keeps showing this face. Number is not
    // changed.
    _startSprite = DiceSides[static_cast<std::size_t>(n - 1)];
}

void Dice::Pulse() { ui::Pulse(&GetNode()); }

}  // namespace torvane
