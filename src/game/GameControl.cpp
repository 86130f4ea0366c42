/*
 * Holds the player's choices and acts on them: mode names, the three boost options and the number
 * the next game deals from. A boost press goes through a plan: the options and the coin balance
 * enter PlanBoostToggle, and its result is stored, charged and then shown on the button, the
 * counter and the description text. Deals take two steps, a request through AskForDeal and its use
 * by TakeDealNumber at set-up. CreateAdManager and PreparePageTexts have to be set before
 * AwakeSingleton runs, or it skips them.
 */
#include "game/GameControl.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "fx/Fader.h"
#include "game/BoostRules.h"
#include "game/GameSounds.h"
#include "game/ModeRules.h"
#include "game/TableTheme.h"
#include "game/UiBits.h"
#include "progress/CurrencyManager.h"
#include "scene/GameManager.h"

namespace torvane {

namespace {

constexpr Color kBoostOffGray{0.55f, 0.55f, 0.58f, 1};
constexpr Color kFlashRed{0.9f, 0.12f, 0.12f, 1};
constexpr float kFlashSeconds = 0.2f;

void Paint(Node* button, const BoostButtonPaint& paint) {
    if (!button) return;
    const Color tint = paint.Button == BoostButtonTint::Accent ? TableTheme::Current().UIAccentColor
                       : paint.Button == BoostButtonTint::Gray ? kBoostOffGray
                                                               : Color::White();
    ui::SetColor(button, tint);
    // Keep leaves a part as it is, so a plan can recolour the button without touching its price
    // panel or image.
    if (paint.PricePanel != BoostPartVisibility::Keep)
        ui::SetVisible(button->Find("PricePanel"), paint.PricePanel == BoostPartVisibility::Shown);
    if (paint.Image != BoostImageTint::Keep)
        ui::SetColor(button->Find("Image"), paint.Image == BoostImageTint::White ? Color::White() : Color::Black());
}

// One colour pulse through the element's Fader (made on first use).
void Flash(Node* node, Color from, Color to) {
    // Hidden nodes are left alone, and this test comes first so that they don't gain a Fader
    // either.
    if (!node || !node->ActiveInHierarchy()) return;
    Fader* fader = node->GetComponent<Fader>();
    if (!fader) fader = &node->AddComponent<Fader>();
    fader->PulseColor(kFlashSeconds, from, to, 1);
}

// The coin counter's label: "CoinsPanel"/"Text" where a screen has that
// panel, else the game screen's own "CoinsText".
Node* CoinCounterLabel(Node* from) {
    if (!from) return nullptr;
    Node* top = from;
    while (top->Parent()) top = top->Parent();
    // A CoinsPanel without a "Text" child doesn't end the search; it falls through to "CoinsText".
    if (Node* panel = top->FindDescendant("CoinsPanel"))
        if (Node* text = panel->Find("Text")) return text;
    return top->FindDescendant("CoinsText");
}

// Every name but "Lose" gives the coin sound, so a new sound name in a plan needs its own case
// here.
SoundType SoundNamed(std::string_view name) { return name == "Lose" ? SoundType::Lose : SoundType::Coins1; }

}  // namespace

void GameControl::AwakeSingleton() {
    Log::Info("Creating AdManager");
    if (CreateAdManager) CreateAdManager(*this);
    TipsCompleted = {};
    if (PreparePageTexts) PreparePageTexts(*this);
    Log::Info("GameControl Awakened");
    PlatformActivated = false;
}

bool GameControl::IsMobile() {
    const GameControl* gc = Instance();
    // simulateMobile counts only in a development build with a live instance; otherwise the
    // platform's answer decides, and an unset hook means not mobile.
    if (DevelopmentBuild && gc && gc->simulateMobile) return true;
    return PlatformIsMobile ? PlatformIsMobile() : false;
}

const char* GameControl::ModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Boost: return "boost";
        case GameMode::Hardcore: return "hardcore";
        case GameMode::JumboDeck: return "jumbo";
        case GameMode::Zen: return "zen";
        case GameMode::Dungeon: return "dungeon";
    }
    // Reached only by a number outside the enumerators, which is then treated as Hardcore.
    return "hardcore";
}

// The mode table's names are string literals, so their data outlives any caller.
const char* GameControl::GameModeName(GameMode mode) { return RulesFor(mode).EnumName.data(); }

const char* GameControl::ModeTermKey(GameMode mode) { return ModeNameTerm(mode).data(); }

std::string GameControl::GetActiveModeName() const {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    const std::string_view key = ModeNameTerm(Mode);
    return loc ? loc->Get(key) : std::string(key);
}

int GameControl::GetBoostTypesSelectedCount() const { return BoostOptions::FromControl(*this).SelectedCount(); }

std::string GameControl::GetBoostCardName(BoostType btype) const {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    return BoostShownName(btype, [loc](std::string_view key) { return loc ? loc->Get(key) : std::string(key); });
}

std::string GameControl::GetBoostCardDescription(BoostType btype) const {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    return BoostShownDescription(btype, [loc](std::string_view key) { return loc ? loc->Get(key) : std::string(key); });
}

void GameControl::InitializeBoostButtons(const std::array<Node*, 3>& boostButtons) {
    const BoostOptions options = BoostOptions::FromControl(*this);
    // Options count from 1 and the array from 0, so option 1 paints boostButtons[0] and option 3
    // paints boostButtons[2].
    for (int i = 0; i < kBoostOptionCount; ++i)
        Paint(boostButtons[static_cast<std::size_t>(i)], PaintForInitialize(options.IsOn(i + 1)));
}

void GameControl::ToggleBoostOptionActiveState(int boostSlot, const std::array<Node*, 3>& boostButtons,
                                               Node* descriptionText) {
    CurrencyManager* wallet = CurrencyManager::Instance();
    // The plan is worked out before anything changes, so an ignored press can return below with
    // options, coins and screen untouched. Without a CurrencyManager the balance counts as 0.
    const BoostTogglePlan plan =
        PlanBoostToggle(BoostOptions::FromControl(*this, boostOptionPaid), boostSlot, wallet ? wallet->Coins : 0);
    if (plan.Outcome == BoostToggleOutcome::Ignored) return;
    plan.After.StoreIn(*this);
    // The paid flags travel beside the options: they are handed to FromControl above and copied
    // back here. Storing one without the other would lose track of which options were bought and
    // which started on for free.
    boostOptionPaid = plan.After.Paid;
    // CoinDelta is added as it stands, so a purchase has to arrive as a negative number and a
    // refund as a positive one.
    if (wallet) wallet->Coins += plan.CoinDelta;

    Node* button = boostButtons[static_cast<std::size_t>(plan.ButtonIndex)];
    if (plan.Outcome == BoostToggleOutcome::Refused) {
        if (button) {
            if (Node* price = button->Find("PricePanel")) ui::Pulse(price->Find("CoinIconBoost"));
            Flash(button->Find("Image"), Color::Black(), kFlashRed);
        }
        // Any node of the screen will do as a starting point, since the search climbs to the root
        // first. With neither button nor text the counter is null, which Flash accepts.
        Node* counter = CoinCounterLabel(button ? button : descriptionText);
        Flash(counter, Color::White(), kFlashRed);
        // The game screen's counter text carries its own white colour tag, so
        // its coin icon flashes with it to make the refusal seen.
        if (counter && counter->Name() == "CoinsText" && counter->Parent())
            if (Node* icon = counter->Parent()->Find("CoinsIcon")) Flash(icon, ui::GetColor(icon), kFlashRed);
    } else {
        Paint(button, plan.Paint);
    }
    sfx::Play(SoundNamed(plan.Sound), 1.0f, 1.0f);

    // None stands for no boost to describe, and the general no-boost text is shown instead.
    if (plan.DescriptionBoost != BoostType::None) ui::SetText(descriptionText, GetBoostCardDescription(plan.DescriptionBoost));
    else {
        const World* w = GetWorld();
        const Localization* loc = w ? w->GetServices().localization : nullptr;
        ui::SetText(descriptionText, loc ? loc->Get(kNoBoostDescriptionTerm) : std::string(kNoBoostDescriptionTerm));
    }
    // Comes after the wallet has changed, so that the game screen shows the new balance.
    if (GameManager* gm = GameManager::Instance()) gm->RefreshGameScreenCoinsUI();
}

void GameControl::ClearBoostOptions() {
    BoostOptions options = BoostOptions::FromControl(*this, boostOptionPaid);
    // This changes a local copy only; the options take effect with StoreIn and the paid flags with
    // the line after it. The wallet is not touched.
    options.ClearWithoutRefund();
    options.StoreIn(*this);
    boostOptionPaid = options.Paid;
}

void GameControl::ToggleWarningMessagePanel(Node* msgPanelObject, bool value) { ui::SetVisible(msgPanelObject, value); }

void GameControl::ResetPersistentAndDungeonValues() {
    // Mode and any deal asked for stay as they are, which lets AskForDeal call this before it
    // records its request.
    PointsRunningTotal = 0;
    DungeonLevel = 1;
    DungeonDeckAndHandRemaining.clear();
    DungeonDeckRemainingHandSize = 0;
}

}  // namespace torvane

namespace torvane {

std::uint32_t GameControl::TakeDealNumber(Random& random) {
    // A request counts only while the mode still matches. If deal 7 was asked for in Zen and Mode
    // is now Boost, a random number is drawn and the game is not marked daily.
    const bool asked = NextDeal && NextDealMode == Mode;
    CurrentDeal = asked ? *NextDeal : random.NextU32();
    CurrentDealIsDaily = asked && NextDealIsDaily;
    // Dropped even when the mode did not match, so an old request can't surface in a later game.
    NextDeal.reset();
    NextDealIsDaily = false;
    return CurrentDeal;
}

void GameControl::ForgetAskedDeal() {
    // NextDealMode may keep its old value, because TakeDealNumber looks at it only when NextDeal
    // is set.
    NextDeal.reset();
    NextDealIsDaily = false;
}

void GameControl::AskForDeal(GameMode mode, std::uint32_t deal, bool daily) {
    if (mode == GameMode::Dungeon) ResetPersistentAndDungeonValues();
    Mode = mode;
    // Both modes are set alike so that the request stays valid until the player picks another
    // mode.
    NextDealMode = mode;
    NextDeal = deal;
    NextDealIsDaily = daily;
}

}  // namespace torvane
