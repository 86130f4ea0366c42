/*
 * Builds badges and flies them across the HUD, each flight being a sequence that makes its badge,
 * moves it and destroys the node at the end. A coin's amount is paid by just one path: by
 * GiveCoinToBank when no flight is held, by CoinFlight on landing, or by the CoinCredit guard if
 * the sequence is dropped first. Targets are looked up through the GameManager, and when one is
 * missing the flight goes on without the move. Texts and icon paths reach the sequences by value,
 * as a sequence can outlive the caller's strings.
 */
#include "scene/CalloutHost.h"

#include "engine/core/Log.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Fader.h"
#include "fx/Scaler.h"
#include "game/GameArbiter.h"
#include "game/GameSounds.h"
#include "game/Loot.h"
#include "game/TableTheme.h"
#include "progress/CurrencyManager.h"
#include "scene/Callout.h"
#include "scene/GameManager.h"

namespace torvane {

namespace {

// Coins still flying when the screen goes are credited anyway: a restart must
// not swallow a bonus the player has already won.
struct CoinCredit {
    int amount;
    bool landed = false;
    // Runs when the flight's coroutine frame is destroyed, finished or not; landed tells the two
    // cases apart.
    ~CoinCredit() {
        if (landed) return;
        if (CurrencyManager* cm = CurrencyManager::Instance()) cm->AddCoins(amount);
    }
};

}  // namespace

std::unique_ptr<Node> CalloutHost::CreateNode() const {
    auto badge = std::make_unique<Node>("Callout");
    badge->Rect().Place({0.5f, 0.5f}, {154, 86});
    // Callout::Awake looks up its parts by the names Icon and Text, so a renamed child would leave
    // the setters doing nothing.
    Node& icon = badge->CreateChild("Icon");
    icon.Rect().Stretch();
    auto& image = icon.AddComponent<Image>();
    image.SetPreserveAspect(true);
    image.raycastTarget = false;
    Node& text = badge->CreateChild("Text");
    text.Rect().Stretch();
    auto& label = text.AddComponent<Label>();
    label.SetAlignment(Label::Alignment::MiddleCenter);
    label.SetBestFit(true);
    label.SetBestFitRange(18, 72);
    label.SetBold(true);
    label.SetShadow(true);
    label.raycastTarget = false;
    badge->AddComponent<Scaler>();
    badge->AddComponent<Fader>();
    auto& callout = badge->AddComponent<Callout>();
    // With the default, Callout::Start would set the size to zero and the badge would stay unseen
    // until something resized it.
    callout.StartSizeZero = false;
    return badge;
}

Callout& CalloutHost::Create() {
    Node& node = GetNode().AddChild(CreateNode());
    return *node.GetComponent<Callout>();
}

void CalloutHost::Add(Callout& callout) {
    if (callout.GetNode().Parent() != &GetNode()) callout.GetNode().SetParent(&GetNode(), false);
}

Callout& CalloutHost::Add(const std::string& icon, const std::string& text) {
    Callout& c = Create();
    c.SetIcon(icon);
    c.SetText(text);
    return c;
}

Callout& CalloutHost::Add(const Loot& loot) {
    Callout& c = Create();
    c.SetContent(loot);
    return c;
}

int CalloutHost::BadgeCount() const {
    // A destroyed badge can still be among the children for a while, so those pending are left
    // out.
    int n = 0;
    for (auto& child : GetNode().Children())
        if (child->GetComponent<Callout>() && !child->PendingDestroy()) ++n;
    return n;
}

Node* CalloutHost::CoinTarget() const {
    if (GameManager* gm = GameManager::Instance())
        if (gm->GameBoard)
            if (Node* icon = gm->GameBoard->CoinIcon()) return icon;
    return nullptr;
}

Node* CalloutHost::BoardTarget() const {
    if (GameManager* gm = GameManager::Instance())
        if (gm->GameBoard)
            if (Node* board = gm->GameBoard->GetNode().Find("FlipBoard")) return board;
    return nullptr;
}

void CalloutHost::GiveCoinToBank(Node& source, int amount) {
    // Reduced motion: the coin lands at once (its sound still rings), as when
    // nothing can animate.
    const World* world = GetWorld();
    if (world && world->ReducedMotion()) {
        sfx::Play(SoundType::Coins1);
    } else {
        // Counted before the start because the flight takes itself off the count on landing. If no
        // sequence is held, the count is undone and the coins are paid below.
        ++_coinsInFlight;
        if (StartSequence(CoinFlight(&source, amount)).Held()) return;
        --_coinsInFlight;
    }
    if (CurrencyManager* cm = CurrencyManager::Instance()) cm->AddCoins(amount);
    if (GameManager* gm = GameManager::Instance()) {
        gm->CoinsEarnedThisGame += amount;
        gm->RefreshGameScreenCoinsUI();
    }
}

Sequence CalloutHost::CoinFlight(Node* source, int amount) {
    CoinCredit credit{amount};
    Callout& badge = Create();
    badge.SetIcon(kChipSprite);
    badge.SetText("");
    badge.SetIconColor(TableTheme::Current().CoinColor);
    badge.PlaceAt(source->Rect().Position().xy());
    sfx::Play(SoundType::Coins1);
    co_await NextFrame();
    if (Node* target = CoinTarget()) co_await badge.MoveTo(*target, {0, 0});
    Log::Info("DONE MOVING!!!");
    // Set before AddCoins with no wait between them, so the guard cannot pay the same coins again.
    credit.landed = true;
    --_coinsInFlight;
    if (CurrencyManager* cm = CurrencyManager::Instance()) cm->AddCoins(amount);
    if (GameManager* gm = GameManager::Instance()) {
        gm->CoinsEarnedThisGame += amount;
        gm->RefreshGameScreenCoinsUI();
    }
    if (Scaler* s = badge.GetScaler()) {
        s->MaxScale = 1.4f;
        s->PulseDuration = 0.3f;
        co_await s->Pulse();
    }
    co_await Wait(0.1f);
    badge.GetNode().Destroy();
}

void CalloutHost::ShowBigBonusFeedback(Node& source, Color col, const std::string& iconPath) {
    StartSequence(BigBonusFlight(&source, col, iconPath.empty() ? std::string(kChipSprite) : iconPath));
}

Sequence CalloutHost::BigBonusFlight(Node* source, Color col, std::string iconPath) {
    Callout& badge = Create();
    badge.SetIcon(iconPath);
    badge.SetText("");
    badge.PlaceAt(source->Rect().Position().xy());
    badge.SetIconColor(col);
    badge.SetOutlineColor(TableTheme::Current().BuffColor);
    if (Scaler* s = badge.GetScaler()) s->Grow(7, 0.85f);
    sfx::Play(SoundType::PileBonus);
    co_await NextFrame();
    if (Node* target = BoardTarget()) co_await badge.MoveTo(*target, {0, 0});
    Log::Info("DONE MOVING!!!");
    co_await Wait(0.5f);
    if (Fader* f = badge.GetFader()) co_await f->Fade(Fader::FadeDirection::Out, 0.6f);
    co_await Wait(0.1f);
    badge.GetNode().Destroy();
}

void CalloutHost::FloatingMessage(Node& source, const std::string& txt) {
    StartSequence(FloatingRoutine(&source, txt));
}

Sequence CalloutHost::FloatingRoutine(Node* source, std::string txt) {
    Callout& badge = Create();
    badge.SetText(txt);
    badge.SetIcon("");
    // MoveTo needs a node to aim at, so an empty marker stands 72 reference units above the
    // source; at a scale of 0.5 that is 36 world units.
    Node& marker = GetNode().CreateChild("FloatingMarker");
    marker.Rect().Place({0.5f, 0.5f}, {1, 1});
    const Vec2 from = source->Rect().Position().xy();
    const Affine m = GetNode().Rect().LocalToWorld();
    const Vec2 rise = m.Apply({0, 72}) - m.Apply({0, 0});
    marker.Rect().SetPosition(Vec3(from + rise, 0));
    badge.PlaceAt(from);
    badge.SetIconColor(Color::Clear());
    badge.SetTextColor(TableTheme::Current().UIAccentColor);
    badge.SetSize({0.75f, 0.75f});
    // Not awaited: the half-second rise runs beside the pulse, and the two-second wait sets how
    // long the text stays.
    badge.MoveTo(marker, {0, 0});
    if (Scaler* s = badge.GetScaler()) s->Pulse();
    co_await Wait(2.0f);
    badge.GetNode().Destroy();
    marker.Destroy();
}

SequenceHandle CalloutHost::GiveToPlayer(const Loot&, Node&) {
    // The lambda object is gone once this returns; the coroutine can still run because it captures
    // nothing that it would read later.
    auto oneFrame = []() -> Sequence { co_await NextFrame(); };
    return StartSequence(oneFrame());
}

}  // namespace torvane
