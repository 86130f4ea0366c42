/*
 * Turns taps into choices, flips and moves for one card, and paints its face. A tap enters at
 * OnClicked, which lets OnSelected record the choice with the arbiter, then either pulses the card
 * or turns it over. Flips and moves run as sequences spread over frames and report their end
 * through FlipComplete and MoveComplete; where no sequence can run, the end state and the signal
 * come at once, so listeners are still told. Awake has to run first, since it finds the child
 * nodes and records the built look that ResetForNextGame restores.
 */
#include "game/FlipCard.h"

#include <algorithm>

#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "game/CardFace.h"
#include "game/GameArbiter.h"
#include "game/GameSounds.h"
#include "game/Pile.h"
#include "game/UiBits.h"
#include "scene/GameManager.h"

namespace torvane {

void FlipCard::Awake() {
    _face = GetNode().FindDescendant("Face");
    _centerText = GetNode().FindDescendant("CenterText");
    _upperLeftText = GetNode().FindDescendant("UpperLeftText");
    _portrait = GetNode().FindDescendant("Portrait");
    _outline = GetNode().FindDescendant("Outline");
    _shadow = GetNode().FindDescendant("Shadow");
    _faceImage = ui::ImageOf(_face);
    _centerLabel = ui::LabelOf(_centerText);
    _upperLeftLabel = ui::LabelOf(_upperLeftText);
    _portraitImage = ui::ImageOf(_portrait);
    _portraitGraphic = ui::GraphicOf(_portrait);
    _outlineGraphic = ui::GraphicOf(_outline);
    ui::SetVisible(_outline, false);
    ui::SetVisible(_portrait, false);
    ui::SetVisible(_centerText, false);
    ui::SetVisible(_upperLeftText, false);
    // The back is whatever picture the face holds at this moment, so it must be read before
    // anything paints the face.
    BackSprite = ui::GetSprite(_face);
    _builtBack = BackSprite;
    _builtPosition = GetNode().Rect().AnchoredPosition();
    _builtRotation = GetNode().Rect().LocalRotation();
    if (const Label* center = _centerText ? _centerText->GetComponent<Label>() : nullptr)
        _builtCenterOutline = center->OutlineColor();
    if (auto* button = GetNode().GetComponent<Button>()) button->Clicked.Connect([this] { OnClicked(); });
    Number = 0;
    FlipOverride = false;
    Boost = BoostType::None;
}

void FlipCard::OnDestroy() {
    // A destroyed card leaves its pile's list, so no pile points at it.
    if (Node* parent = GetNode().Parent())
        if (Pile* pile = parent->GetComponent<Pile>()) pile->RemoveCard(*this);
}

// Asked for every card many times a turn: the answer is kept while the card
// stays under the same parent (a pile element never loses or gains its Pile).
Pile* FlipCard::ParentPile() const {
    // The cached pile is tied to the parent it was found on, so moving the card under another node
    // causes one new lookup. A null result is cached too.
    Node* parent = GetNode().Parent();
    if (!parent) return nullptr;
    if (_pileParent.Get() != parent) {
        _pileParent = parent;
        _pile = parent->GetComponent<Pile>();
    }
    return _pile;
}

// Clearing the flag neither repaints the card nor stops a turn under way; Reset does both. Setting
// it on a card already face up does nothing, so one turn cannot raise FlipComplete twice.
void FlipCard::SetIsFlipped(bool value) {
    if (!value) {
        _isFlipped = false;
        return;
    }
    if (_isFlipped) return;
    _isFlipped = true;
    _flip = StartSequence(FlipRoutine());
    if (!_flip.Held()) {
        // Not in a live tree: no animation, but the face must still show.
        ShowSprite(FlippedSprite);
        SetAppearance();
        FlipComplete.Emit(*this);
    }
}

// The picture is swapped while the width is 0, when the face is edge-on and the change cannot be
// seen. At 0.02 s a frame the width drops by 0.2 a step, so five steps close the card and five
// open it.
Sequence FlipCard::FlipRoutine() {
    World* world = GetWorld();
    float width = 1;
    while (width > 0) {
        width = std::max(0.0f, width - kFlipRate * world->GetClock().DeltaTime());
        SetTurnWidth(width);
        if (width > 0) co_await NextFrame();
    }
    ShowSprite(FlippedSprite);
    SetAppearance();
    while (width < 1) {
        co_await NextFrame();
        width = std::min(1.0f, width + kFlipRate * world->GetClock().DeltaTime());
        SetTurnWidth(width);
    }
    if (Number > kAceNumber) sfx::Play(SoundType::Joker);
    // FlipComplete waits one more second after the face is fully open, so whatever listens to it
    // starts later than the visible turn ends.
    co_await Wait(1.0f);
    FlipComplete.Emit(*this);
}

void FlipCard::SetTurnWidth(float width) {
    // The shadow turns with the face: a full-width shadow behind an edge-on
    // face shows as a dark slab, and a dealt stack as a black block.
    for (Node* n : {_face, _shadow}) {
        if (!n) continue;
        Vec3 s = n->Rect().LocalScale();
        s.x = width;
        n->Rect().SetLocalScale(s);
    }
}

void FlipCard::SetSelected(bool value) {
    _selected = value;
    UpdateSelectedAppearance(value);
}

void FlipCard::SetInteractable(bool value) {
    _interactable = value;
    ui::SetInteractable(&GetNode(), value);
}

// True with the override set, during the opening deal's Initializing state, or while Comparing if
// this card is the chosen board card.
bool FlipCard::IsSpecialFlipSituation() const {
    if (FlipOverride) return true;
    if (!Arbiter) return false;
    const GameState s = Arbiter->State();
    return s == GameState::Initializing || (s == GameState::Comparing && Arbiter->PileSelected == this);
}

// A covered board card ignores taps; just the top one answers. Outside the player's turn a tap
// counts only in a special flip situation.
void FlipCard::OnClicked() {
    if (!Arbiter) return;
    Pile* pile = ParentPile();
    if (pile && pile->IsBoard() && pile->GetTopCard() != this) return;
    if (Arbiter->State() != GameState::WaitingForPlayer && !IsSpecialFlipSituation()) return;

    // The choice is recorded before CompareReady is asked below, because this tap may be the one
    // that completes the pair.
    OnSelected();

    const bool initializing = Arbiter->State() == GameState::Initializing;
    // A face-up card, or one tapped before the comparison is ready, just pulses. A face-down card
    // turns over once the comparison is ready or the situation is special.
    if (IsFlipped() || (!Arbiter->CompareReady() && !IsSpecialFlipSituation())) {
        Pulse();
        if (!initializing) {
            const float pitch = GetWorld() ? GetWorld()->GetCosmeticRandom().Range(0.85f, 1.05f) : 1.0f;
            sfx::Play(SoundType::Swipe, 0.5f, pitch);
        }
    } else {
        if (!initializing) sfx::PlayRandomCardFlipSound();
        SetIsFlipped(true);
        FlipStarted.Emit(*this);
    }
}

// Tapping the chosen card again un-chooses it. Otherwise the old choice is cleared before this
// card is marked, so this card ends up as the choice. CompareReady is called on each path past the
// first guard, with its answer unused, so the arbiter re-evaluates after a change.
void FlipCard::OnSelected() {
    if (!Arbiter || !GetNode().Parent()) return;
    Pile* pile = ParentPile();
    GameManager* gm = GameManager::Instance();
    GameControl* gc = GameControl::Instance();
    const bool tutorial = gc && gc->Tutorial;
    if (pile && pile->IsBoard()) {
        if (Arbiter->PileSelected == this) {
            Arbiter->ClearBoardSelected();
            Arbiter->CompareReady();
            return;
        }
        Arbiter->ClearAllBoardPilesSelected();
        SetSelected(true);
        Arbiter->PileSelected = this;
        if (tutorial && gm && gm->TutorialStage == 3) gm->TutorialBannerButtonHandler(true);
    } else if (pile && pile->IsHand()) {
        if (Arbiter->HandSelected == this) {
            pile->ClearSelected();
            Arbiter->CompareReady();
            return;
        }
        pile->ClearSelected();
        SetSelected(true);
        Arbiter->HandSelected = this;
        if (tutorial && gm && gm->TutorialStage == 2) gm->TutorialBannerButtonHandler(true);
    }
    Arbiter->CompareReady();
}

// Value, boost and any move under way are left alone. Stopping the turn also drops its pending
// FlipComplete.
void FlipCard::Reset() {
    SetInteractable(true);
    _isFlipped = false;
    FlipOverride = false;
    _flip.Stop();
    // A turn stopped halfway leaves the face and shadow narrowed, so full width is put back here.
    SetTurnWidth(1);
    if (!BackSprite.empty()) ShowSprite(BackSprite);
    ui::SetColor(_face, Color::White());
    UpdateSelectedAppearance(false);
}

void FlipCard::ResetForNextGame() {
    // Its pulses and flights die with the game; the size stays the layout's.
    for (auto& c : GetNode().Components()) c->StopAllSequences();
    GetNode().StopAllSequences();
    // Owed completions are dropped, or the next game's first move would raise MoveComplete for
    // moves of this one.
    _movesOwed = 0;
    RectTransform& rt = GetNode().Rect();
    rt.SetAnchoredPosition(_builtPosition);
    rt.SetLocalRotation(_builtRotation);
    rt.SetLocalScale(Vec3::One());
    Number = 0;
    Boost = BoostType::None;
    FlippedSprite.clear();
    IconSprite.clear();
    // Must come before Reset, which paints the face with BackSprite.
    BackSprite = _builtBack;
    // The reward stays for the next deal to renew in place.
    Offset = {};
    // Reset hides the outline but does not clear this flag.
    _selected = false;
    Reset();
    ui::SetTextOutlineColor(_centerText, _builtCenterOutline);
    ui::SetSprite(_portrait, "");
    ui::SetVisible(_outline, false);
    ui::SetVisible(_portrait, false);
    ui::SetVisible(_centerText, false);
    ui::SetVisible(_upperLeftText, false);
}

// ComputeCardFace decides what shows and this method applies it. Only the back picture is painted
// here; the front is set by ShowSprite just before this call when a card turns over.
void FlipCard::SetAppearance() {
    const TableTheme& theme = TableTheme::Current();
    const CardFace face = ComputeCardFace(Number, Boost, _isFlipped, !IconSprite.empty(), theme);
    ui::SetText(_centerLabel, face.CenterText);
    std::string corner = face.CornerText;
    // The corner text is then a localization key; with no localization service the key itself is
    // shown.
    if (face.CornerIsTerm) {
        const Localization* loc = GetWorld() ? GetWorld()->GetServices().localization : nullptr;
        if (loc) corner = loc->Get(corner);
    }
    ui::SetText(_upperLeftLabel, corner);
    ui::SetTextColor(_centerLabel, face.LabelColor);
    ui::SetTextColor(_upperLeftLabel, face.LabelColor);
    ui::SetColor(_outlineGraphic, face.OutlineColor);
    ui::SetSprite(_portraitImage, IconSprite);
    ui::SetColor(_portraitGraphic, face.IconColor);
    if (face.ShowBack) ShowSprite(BackSprite);
    ui::SetVisible(_centerText, face.LabelsVisible);
    ui::SetVisible(_upperLeftText, face.LabelsVisible);
    ui::SetVisible(_portrait, face.IconVisible);
}

void FlipCard::UpdateSelectedAppearance(bool value) { ui::SetVisible(_outline, value); }

void FlipCard::ShowSprite(const std::string& path) { ui::SetSprite(_faceImage, path); }

// Reset returns the picture to white, while the label's outline gets its built colour back in
// ResetForNextGame.
void FlipCard::SetPlayTint(Color picture, Color centerOutline) {
    ui::SetColor(_face, picture);
    ui::SetTextOutlineColor(_centerText, centerOutline);
}

void FlipCard::Pulse(float maxScale, float duration) { ui::Pulse(&GetNode(), maxScale, duration); }

bool FlipCard::MessyPiles() const {
    const GameManager* gm = GameManager::Instance();
    return gm ? gm->SettingMessyPiles : true;
}

void FlipCard::MoveFlipCardTo(Pile& target, int pileIndex) {
    MoveTo(target.GetNode(), target.GetOffsetVector2FromPileAtIndex(pileIndex));
}

Sequence FlipCard::DoMoveFlipCardTo(Pile& target, int pileIndex) {
    SequenceHandle move = MoveTo(target.GetNode(), target.GetOffsetVector2FromPileAtIndex(pileIndex));
    co_await move;
}

// A move that replaces a running one takes over its completion. If a card is sent off three times
// before landing, _movesOwed reaches 2 and the last landing raises MoveComplete three times.
SequenceHandle FlipCard::MoveTo(Node& targetTransform, Vec2 targetOffset) {
    if (_move.Running()) {
        ++_movesOwed;
        _move.Stop();
    }
    World* world = GetWorld();
    if (!world || !IsActiveAndEnabled()) {
        // Nothing can animate: arrive at once so whoever counts moves is told.
        if (GetNode().Parent() == &targetTransform) GetNode().Rect().SetAnchoredPosition(targetOffset);
        Offset = targetOffset;
        // The debt is zeroed before the signals go out, so a handler that starts another move does
        // not pay it again.
        const int completes = 1 + std::exchange(_movesOwed, 0);
        for (int i = 0; i < completes; ++i) MoveComplete.Emit(*this);
        return {};
    }
    Random& random = world->GetCosmeticRandom();
    if (MessyPiles()) {
        RectTransform& rt = GetNode().Rect();
        // The random tilt adds to the card's current turn, up to 2.5 degrees either way per move.
        rt.SetLocalRotation(rt.LocalRotation() + random.Range(-kMessyDegrees, kMessyDegrees));
    }
    // Flights last between 0.45 and 0.6 seconds, so cards sent together do not land in step.
    const float duration = kMoveSeconds + random.Range(0.0f, kMoveExtraSeconds);
    _move = StartSequence(MoveRoutine(&targetTransform, targetOffset, duration));
    return _move;
}

Sequence FlipCard::MoveRoutine(Node* target, Vec2 targetOffset, float duration) {
    RectTransform& rt = GetNode().Rect();
    World* world = GetWorld();
    // Work in the card's parent space; the goal is the target's point at the offset.
    auto goalNow = [&]() {
        Node* parent = GetNode().Parent();
        // Under the target itself the offset is already in the right space and needs no
        // conversion.
        if (parent == target || !parent) return targetOffset;
        const Vec2 world = target->Rect().LocalToWorld().Apply(targetOffset);
        const Vec2 local = parent->Rect().WorldToLocal().Apply(world);
        // Converts a local position to an anchored one by adding the distance still to go. With
        // the card at local x 10 and anchored x 30, a target at local x 50 gives 30 + (50 - 10) =
        // 70.
        return rt.AnchoredPosition() + (local - rt.LocalPosition());
    };
    const Vec2 start = rt.AnchoredPosition();
    // Worked out once at the start, so a target that shifts during the flight is not followed.
    const Vec2 goal = goalNow();
    const double startTime = world->GetClock().Time();
    for (;;) {
        const Vec2 d = rt.AnchoredPosition() - goal;
        // Compares squared distance, so the card counts as arrived within about 0.03 units. One
        // already there finishes without waiting a frame.
        if (d.x * d.x + d.y * d.y <= 0.001f) break;
        co_await NextFrame();
        const float t = static_cast<float>((world->GetClock().Time() - startTime) / duration);
        rt.SetAnchoredPosition({SmoothStep(start.x, goal.x, t), SmoothStep(start.y, goal.y, t)});
    }
    rt.SetAnchoredPosition(goal);
    // Stored before the signals, so MoveComplete handlers read the new resting offset.
    Offset = targetOffset;
    const int completes = 1 + std::exchange(_movesOwed, 0);
    for (int i = 0; i < completes; ++i) MoveComplete.Emit(*this);
}

}  // namespace torvane
