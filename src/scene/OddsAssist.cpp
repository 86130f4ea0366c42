/*
 * Turns the current choice on the board into percentage badges over its piles. Board events and
 * taps on the followed buttons all lead into Refresh, which works everything out again from the
 * board's state instead of tracking changes. Refresh picks the die's or the hand's odds, fills one
 * optional value per pile, then creates, repaints or hides badges to match. Badges and followed
 * buttons are held as references that can go empty, and dead ones are dropped when new ones are
 * gathered.
 */
#include "scene/OddsAssist.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/World.h"
#include "engine/services/SettingsStore.h"
#include "game/Dice.h"
#include "game/DieRules.h"
#include "game/FlipCard.h"
#include "game/GameArbiter.h"
#include "game/ModeRules.h"
#include "game/Pile.h"
#include "game/TableTheme.h"
#include "game/UiBits.h"

namespace torvane {

namespace {

constexpr const char* kOddsBadgeName = "OddsBadge";
constexpr Color kOddsBadgeInk = Color::Hex(0x1B1408FF);

}  // namespace

std::string OddsAssist::PercentText(double chance) {
    if (chance <= 0.0) return "0%";
    if (chance >= 1.0) return "100%";
    // Rounding alone would turn near certainties into certain ones: 0.004 rounds to 0 and reads
    // "<1%", 0.996 rounds to 100 and reads ">99%". 0.734 gives "73%".
    const long percent = std::lround(chance * 100.0);
    if (percent < 1) return "<1%";
    if (percent > 99) return ">99%";
    return fmt::format("{}%", percent);
}

bool OddsAssist::Enabled() const {
    const World* w = GetWorld();
    const SettingsStore* settings = w ? w->GetServices().settings : nullptr;
    return settings && settings->GetInt(kSettingKey, 0) != 0;
}

void OddsAssist::Start() {
    if (GameArbiter* board = Board.Get())
        _eventConnection = board->GameEvent.Connect([this](std::string_view event) {
            // A deal can bring new cards, so their buttons are connected before the badges are
            // worked out.
            if (event == "deal") Follow();
            Refresh();
        });
    Follow();
}

void OddsAssist::OnDestroy() {
    // The handler captures this component, so it must not stay connected to a board that outlives
    // it.
    if (GameArbiter* board = Board.Get(); board && _eventConnection) board->GameEvent.Disconnect(_eventConnection);
    _eventConnection = 0;
    // A newer screen's copy may already have taken the pointer, and then it must be left alone.
    if (current_ == this) current_ = nullptr;
}

// Taps on the cards and the die change the choice: each is followed once
// (a later Dungeon floor brings new cards).
void OddsAssist::Follow() {
    GameArbiter* board = Board.Get();
    if (!board) return;
    std::vector<Button*> buttons;
    for (FlipCard* card : board->Cards)
        if (Button* b = card->GetNode().GetComponent<Button>()) buttons.push_back(b);
    if (board->Die)
        for (Button* b : board->Die->GetNode().GetComponentsInChildren<Button>(true)) buttons.push_back(b);
    // Every deal asks again: the live ones, sorted, answer without a scan each.
    std::erase_if(_followed, [](const ComponentRef<Component>& f) { return !f.Get(); });
    std::vector<const Component*> known;
    known.reserve(_followed.size());
    for (const ComponentRef<Component>& f : _followed) known.push_back(f.Get());
    std::sort(known.begin(), known.end());
    for (Button* b : buttons) {
        // A button already followed is skipped. Connecting it again on each deal would make one
        // tap refresh several times.
        if (std::binary_search(known.begin(), known.end(), static_cast<const Component*>(b))) continue;
        _followed.emplace_back(b);
        b->Clicked.Connect([this] { Refresh(); });
    }
}

Node* OddsAssist::FoundBadge(const Node& pile) const {
    for (const NodeRef& ref : _badges)
        if (Node* badge = ref.Get(); badge && badge->Parent() == &pile) return badge;
    return nullptr;
}

bool OddsAssist::AnyBadgeUp() const {
    return std::any_of(_badges.begin(), _badges.end(), [](const NodeRef& ref) {
        const Node* badge = ref.Get();
        return badge && badge->ActiveSelf();
    });
}

Node* OddsAssist::BadgeOf(Node& pile) {
    if (Node* badge = FoundBadge(pile)) return badge;
    // A new deal's piles leave the old ones' badges behind.
    std::erase_if(_badges, [](const NodeRef& ref) { return !ref; });
    Node& badge = pile.CreateChild(kOddsBadgeName);
    _badges.emplace_back(&badge);
    // A chip over the pile's top edge, clear of the card's value.
    RectTransform& rt = badge.Rect();
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 0.5f});
    // Half of the 52 height is 26, so with its centre 22 above the edge the chip reaches 4 below
    // the edge and 48 above it.
    rt.SetAnchoredPosition({0, 22});
    rt.SetSizeDelta({120, 52});
    auto& chip = badge.AddComponent<Image>();
    chip.SetSprite("ui/button");
    chip.SetSliceBorder({16, 16, 16, 16});
    // Neither chip nor label takes part in hit tests, so a tap on the badge still reaches what
    // lies under it.
    chip.raycastTarget = false;
    Node& text = badge.CreateChild("Text");
    text.Rect().SetAnchors({0.06f, 0.08f}, {0.94f, 0.92f});
    text.Rect().SetSizeDelta({0, 0});
    auto& label = text.AddComponent<Label>();
    label.SetBestFit(true);
    label.SetBestFitRange(12, 36);
    label.SetFontSize(36);
    label.SetBold(true);
    label.SetColor(kOddsBadgeInk);
    label.raycastTarget = false;
    return &badge;
}

void OddsAssist::Refresh() {
    GameArbiter* board = Board.Get();
    if (!board) return;
    const bool choosing = board->State() == GameState::WaitingForPlayer && !board->TurnResolving();
    const bool dieOdds = choosing && board->DieSelected;
    // The die takes precedence: with both selected, only its odds are shown.
    const bool handOdds = choosing && !dieOdds && board->HandSelected;
    if (!(dieOdds || handOdds) || !Enabled()) {
        // Every game event lands here, with the assist off too: hiding is only
        // work while a badge stands.
        if (AnyBadgeUp())
            for (Pile* pile : board->Piles) ui::SetVisible(FoundBadge(pile->GetNode()), false);
        _shown.clear();
        return;
    }
    std::vector<std::optional<double>> shown(board->Piles.size());
    const TableTheme theme = TableTheme::Current();
    Color tint = theme.BuffColor;
    if (dieOdds) {
        // The die scouts among the piles that still hold a card.
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < board->Piles.size(); ++i)
            if (board->Piles[i]->GetCount() > 0) candidates.push_back(i);
        // The chances are indexed by place among the candidates, not by pile. If pile 0 is empty,
        // chances[0] belongs to pile 1, and candidates[k] leads back to it. A pile whose top is
        // flipped still counts as a candidate but shows no badge.
        const std::vector<double> chances = DieScoutChances(static_cast<int>(candidates.size()));
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const FlipCard* top = board->Piles[candidates[k]]->GetTopCard();
            if (top && !top->IsFlipped()) shown[candidates[k]] = chances[k];
        }
        tint = theme.UIAccentColor;
    } else {
        const std::vector<int> unseen = board->UnseenByPlayer();
        // The chosen card meets the same unseen cards at every pile, so one chance is computed and
        // shared by all unflipped tops.
        const double chance = ChanceToBeat(board->HandSelected->Number, board->Mode(), unseen);
        for (std::size_t i = 0; i < board->Piles.size(); ++i) {
            const FlipCard* top = board->Piles[i]->GetTopCard();
            if (top && !top->IsFlipped()) shown[i] = chance;
        }
    }
    for (std::size_t i = 0; i < board->Piles.size(); ++i) {
        Node& pile = board->Piles[i]->GetNode();
        if (!shown[i].has_value()) {
            ui::SetVisible(FoundBadge(pile), false);
            continue;
        }
        Node* badge = BadgeOf(pile);
        badge->SetActive(true);
        // Cards added to the pile since the last refresh would otherwise come after the badge and
        // be drawn over it.
        badge->SetAsLastSibling();
        ui::SetColor(badge, tint);
        ui::SetText(badge->Find("Text"), PercentText(*shown[i]));
    }
    _shown = std::move(shown);
}

}  // namespace torvane
