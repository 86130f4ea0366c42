/*
 * Runs one stack of cards: its list, its fan layout and, for board piles, the plate and marker
 * that show a hidden bonus. Awake looks up the child nodes that the display methods paint, so it
 * has to run before them. Cards holds plain pointers and is separate from the node tree;
 * OrganizeStack brings the two into line, then sets positions and sibling order. When a board pile
 * is finished, DoPileComplete paints the result first and then pays the bonus through the Arbiter
 * and its callout host.
 */
#include "game/Pile.h"

#include "game/ModeRules.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/services/Localization.h"
#include "game/FlipCard.h"
#include "game/GameArbiter.h"
#include "game/TableTheme.h"
#include "game/UiBits.h"
#include "scene/CalloutHost.h"

namespace torvane {

namespace {
constexpr Color kPlateGrey{0.7f, 0.7f, 0.7f, 1};
constexpr Color kCompletedBackground{94 / 255.0f, 207 / 255.0f, 1.0f, 74 / 255.0f};
constexpr float kFaintAlpha = 0.35f;
}  // namespace

void Pile::Awake() {
    _bonusImage = GetNode().Find("BonusImage");
    _icon = _bonusImage ? _bonusImage->Find("Icon") : nullptr;
    _starIcon = GetNode().Find("StarIcon");
    // Remembered before any repainting, so ResetForNextGame can undo the background that
    // DoPileComplete puts on a finished pile.
    _builtColor = ui::GetColor(&GetNode());
}

void Pile::Start() {
    if (!IsBoard()) return;
    ResetBonusDisplay();
}

void Pile::ResetForNextGame() {
    Cards.clear();
    PileBonus = PileBonusType::None;
    ui::SetColor(&GetNode(), _builtColor);
    if (IsBoard()) ResetBonusDisplay();
}

void Pile::ResetBonusDisplay() {
    HideBonusType();
    ui::SetVisible(_starIcon, false);
    // Cleared together with hiding the marker, since MarkerIcon promises an empty path while
    // nothing is shown.
    _markerIcon.clear();
}

bool Pile::IsBoard() const { return GetNode().Tag() == kBoardTag; }
bool Pile::IsHand() const { return GetNode().Tag() == kHandTag; }

void Pile::AddCard(FlipCard& card) { Cards.push_back(&card); }

void Pile::RemoveCard(const FlipCard& card) {
    std::erase(Cards, &card);
}

bool Pile::Contains(const FlipCard& card) const {
    return std::find(Cards.begin(), Cards.end(), &card) != Cards.end();
}

// A card counts as gone once its node has another parent, so a card must be moved under this
// pile's node before this call or it is dropped from the list. The dropping comes first because
// the remaining count sets the fan step.
void Pile::OrganizeStack() {
    std::erase_if(Cards, [this](FlipCard* c) { return !c || c->GetNode().Parent() != &GetNode(); });
    // One step for the whole fan: finding it asks for a card's laid-out width.
    const float step = FanStep(GetCount());
    for (int k = 0; k < GetCount(); ++k)
        Cards[static_cast<std::size_t>(k)]->GetNode().Rect().SetAnchoredPosition(FanOffset(k, step));
    RefreshSiblingIndexes();
}

Vec2 Pile::GetOrganizedPositionOfCardAtIndex(int cardIndex) const {
    // The bottom card rests on the pile's own position (its pivot).
    return Vec2{0, 0} + GetOffsetVector2FromPileAtIndex(cardIndex);
}

// The index may lie past the last card, for a card about to join: with five cards and index 5, the
// step is worked out for six, which is the spacing OrganizeStack will use once the card is in.
Vec2 Pile::GetOffsetVector2FromPileAtIndex(int cardIndex) const {
    if (cardIndex < 0) return {0, 0};
    return FanOffset(cardIndex, FanStep(std::max(GetCount(), cardIndex + 1)));
}

// The first card takes its full width and the others share what is left. With FitWidth 500, cards
// 100 wide and an xOffset of 120, five cards get min(120, 400 / 4) = 100, and nine get 50. Cards
// wider than FitWidth give a step of 0 instead of fanning backwards. An empty pile uses its own
// width in place of a card's.
float Pile::FanStep(int cards) const {
    if (!(HorizontalStack && FitWidth > 0 && cards > 1)) return xOffset;
    const float cardWidth = Cards.empty() ? GetNode().Rect().Size().x : Cards.front()->GetNode().Rect().Size().x;
    return std::min(xOffset, std::max(0.0f, (FitWidth - cardWidth) / static_cast<float>(cards - 1)));
}

// Only the horizontal step closes up; a vertical fan keeps yOffset however many cards it has.
Vec2 Pile::FanOffset(int cardIndex, float step) const {
    const float k = static_cast<float>(cardIndex);
    return {HorizontalStack ? step * k : 0.0f, VerticalStack ? yOffset * k : 0.0f};
}

void Pile::RefreshSiblingIndexes() {
    // Mostly in order already: a look at the slot spares the search for the node.
    Node& self = GetNode();
    // Slots are filled from 0 upwards, so moving a node into its slot leaves those already placed
    // untouched. The cards are expected to be children of this node, which OrganizeStack makes
    // sure of before calling.
    std::size_t index = 0;
    auto place = [&](Node& n) {
        if (self.Child(index) != &n) n.SetSiblingIndex(static_cast<int>(index));
        ++index;
    };
    if (_bonusImage && _bonusImage->Parent() == &self) place(*_bonusImage);
    if (_starIcon && _starIcon->Parent() == &self) place(*_starIcon);
    for (FlipCard* c : Cards) place(c->GetNode());
}

// The cards are unselected even without an Arbiter. A pile that is neither board nor hand leaves
// both of the Arbiter's selections alone.
void Pile::ClearSelected() {
    for (FlipCard* c : Cards) c->SetSelected(false);
    if (!Arbiter) return;
    if (IsBoard()) Arbiter->PileSelected = nullptr;
    if (IsHand()) Arbiter->HandSelected = nullptr;
}

// Changes only the look; PileBonus keeps its value, so a later reveal still shows the right bonus.
void Pile::HideBonusType() {
    ui::SetColor(_icon, Color::White());
    ui::SetColor(_bonusImage, kPlateGrey);
    ui::SetSprite(_icon, "icons/Question_Mark");
}

void Pile::RevealBonusType(bool isCompleted) {
    const TableTheme& theme = TableTheme::Current();
    Color plate = theme.UIAccentColor;
    switch (PlateColorFor(PileBonus)) {
        case PlateColor::Accent: plate = theme.UIAccentColor; break;
        case PlateColor::Buff: plate = theme.BuffColor; break;
        case PlateColor::Coin: plate = theme.CoinColor; break;
        case PlateColor::Red: plate = Color{1, 0, 0, 1}; break;
    }
    // An unfinished pile shows its bonus colour at 0.35 alpha, which sets it apart from one that
    // was completed.
    if (!isCompleted) plate.a = kFaintAlpha;
    ui::SetColor(_icon, Color::White());
    ui::SetColor(_bonusImage, plate);
    ui::SetSprite(_icon, PileBonusIcon(PileBonus));
    ui::Pulse(_icon);
}

// Repaints the plate alone, so an icon already revealed stays readable on the grey.
void Pile::MarkMissed() { ui::SetColor(_bonusImage, kPlateGrey); }

void Pile::ChangeIcon(const std::string& iconResourcePath) {
    _markerIcon = iconResourcePath;
    ui::SetVisible(_starIcon, true);
    ui::SetSprite(_starIcon, iconResourcePath);
    ui::Pulse(_starIcon);
}

bool Pile::MarkerVisible() const { return ui::IsVisible(_starIcon); }
Color Pile::PlateColor() const { return ui::GetColor(_bonusImage); }

// The painting above the Arbiter check happens in any case; without an Arbiter nothing is paid.
// The result tells the caller whether a banner text was set here.
bool Pile::DoPileComplete() {
    RevealBonusType(true);
    ChangeIcon(std::string(RulesFor(Arbiter ? Arbiter->Mode() : GameControl::GameMode::Hardcore).CompletedPileMarker));
    ui::SetColor(&GetNode(), kCompletedBackground);
    if (!Arbiter) return false;

    const TableTheme& theme = TableTheme::Current();
    const std::string coinColor = HexRGBA(theme.CoinColor);
    CalloutHost* host = Arbiter->GameCalloutHost();
    switch (PileBonus) {
        case PileBonusType::ScoreX2: {
            Log::Infof("X2! total added {} static: {}", Arbiter->GetPointsPayoutIfCashedInNow(false, true),
                       Arbiter->BonusStaticPointsInHolding);
            // The banner text is put together before the points below are added, so it reads the
            // earned points as they stood before the bonus.
            Arbiter->ChangeBannerText(
                Arbiter->Format("Point Multiplier Description", coinColor, Arbiter->GetPointsEarnedString(true)),
                false);
            if (host) host->ShowBigBonusFeedback(GetNode(), Color::White(), "icons/2X_icon_512");
            // Doubles by adding the current payout once more as static points: a payout of 30 adds
            // 30.
            Arbiter->AddBonusStaticPointsInHolding(Arbiter->GetPointsPayoutIfCashedInNow(false, false));
            return true;
        }
        case PileBonusType::CoinsSmall:
        case PileBonusType::CoinsBig: {
            const int amount = PileBonusCoins(PileBonus);
            // The coins and the big feedback go through the host, which may be null; the banner
            // does not depend on it.
            if (host) {
                host->GiveCoinToBank(GetNode(), amount);
                host->ShowBigBonusFeedback(GetNode(), Color::White(), "");
            }
            Arbiter->ChangeBannerText(Arbiter->Format("Add Coins Description", coinColor, amount), false);
            return true;
        }
        case PileBonusType::ExtraCard:
            Arbiter->DiscardAndClear();
            Arbiter->DrawCard();
            if (host) host->ShowBigBonusFeedback(GetNode(), Color::White(), "icons/extra_card_512");
            Arbiter->ChangeBannerText(Arbiter->Format("Extra Card Bonus Description", coinColor), false);
            return true;
        case PileBonusType::StaticPointsSmall:
        case PileBonusType::StaticPointsBig:
            Arbiter->AddBonusStaticPointsInHolding(PileBonusStaticPoints(PileBonus));
            // Points are added without a banner, hence false.
            return false;
        case PileBonusType::None:
        case PileBonusType::AddRandomCardsToDeck: return false;
    }
    return false;
}

}  // namespace torvane
