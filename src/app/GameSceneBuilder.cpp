/*
 * Builds the table screen as a tree of nodes in code and places its parts for each screen shape.
 * BuildGameScene creates the tree from the back of the picture to the front, using small helpers
 * for pictures, labels, buttons, piles and cards, and notes the nodes whose place depends on the
 * shape in one shared Refs. LayOut reads that Refs: it runs once at the end of the build and again
 * whenever GameManager calls its layout callback, so placements set during the build are often
 * only starting values. Controllers are added after the nodes they need, and button handlers are
 * connected last. Node names are the contract between these steps, because later code finds many
 * parts by name or path.
 */
#include "app/GameSceneBuilder.h"

#include "app/Driver.h"

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Button.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "fx/Fader.h"
#include "fx/Scaler.h"
#include "fx/ScreenFader.h"
#include "fx/SlidingPanel.h"
#include "game/CameraShake.h"
#include "game/Dice.h"
#include "game/FlipCard.h"
#include "game/GameArbiter.h"
#include "game/GameControl.h"
#include "game/GameHooks.h"
#include "game/Pile.h"
#include "game/ScreenShape.h"
#include "game/UiBits.h"
#include "engine/services/Localization.h"
#include "menu/ThemeManager.h"
#include "progress/CurrencyManager.h"
#include "progress/PlayRecords.h"
#include "progress/StatManager.h"
#include "scene/CalloutHost.h"
#include "scene/DealPanel.h"
#include "scene/GameManager.h"
#include "scene/OddsAssist.h"
#include "scene/PauseMenu.h"
#include "scene/StatsPanel.h"
#include "scene/ScreenMaskScript.h"
#include "scene/TooltipWindow.h"
#include "scene/TutorialPointer.h"

namespace torvane {

namespace {

// The table's palette around the themed parts.
constexpr Color kTableClear = Color::Hex(0x0B1E24FF);
constexpr Color kFelt = Color::Hex(0x123C44E6);
constexpr Color kShade = Color::Hex(0x04101480);
constexpr Color kParchment = Color::Hex(0xF3E6C8FF);
constexpr Color kGold = Color::Hex(0xF0C45AFF);
constexpr Color kInk = Color::Hex(0x2A1A0CFF);
constexpr Color kSlot = Color::Hex(0xFFFFFF40);
constexpr Color kPanel = Color::White();
constexpr Color kBackdrop = Color::Hex(0x040C10B0);

// One border serves both ui/button and ui/panel, so changing it alters the corners of buttons and
// panels together.
constexpr std::array<float, 4> kSlice{28, 28, 28, 28};

// The name is more than a label: LayOut, LayOutResults and the wiring at the end look nodes up by
// it. The order of calls counts too, because later siblings are drawn over earlier ones.
Node& Child(Node& parent, const std::string& name) { return parent.CreateChild(name); }

// Pictures ignore the pointer unless `hits` is set. A decorative picture laid over a button would
// otherwise take the press meant for the button, so only hit areas, button faces and blocking
// panels pass true.
Image& AddImage(Node& n, std::string sprite, Color color = Color::White(), bool hits = false) {
    auto& image = n.AddComponent<Image>();
    image.SetSprite(std::move(sprite));
    image.SetColor(color);
    image.raycastTarget = hits;
    return image;
}

// The text shrinks from `maxSize` down to a quarter of it, with 8 as the floor: 64 gives 16 to 64,
// while 30 would give 8 to 30 because 30 / 4 is 7 in whole numbers. A `maxSize` below 8 would turn
// the range upside down. The label does not catch the pointer, so a press on a caption reaches the
// button behind it.
Label& AddLabel(Node& n, std::string text, int maxSize, Color color, Alignment align = Alignment::MiddleCenter,
                bool bold = true) {
    auto& label = n.AddComponent<Label>();
    label.SetText(std::move(text));
    label.SetBestFit(true);
    label.SetBestFitRange(std::max(8, maxSize / 4), maxSize);
    label.SetFontSize(maxSize);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetAlignment(align);
    label.raycastTarget = false;
    return label;
}

// Offsets are measured from the two anchor corners, with y pointing up. They become a size change
// and a midpoint, which is right only for a centred pivot, so the pivot is reset here and a custom
// one must be set after this call. Offsets {10, 0} and {-10, 0} give a size change of -20 and a
// position of 0, an inset of 10 on each side. Equal offsets such as {2, -4} twice change no size
// and only shift the node.
void Anchor(Node& n, Vec2 min, Vec2 max, Vec2 offsetMin = {}, Vec2 offsetMax = {}) {
    RectTransform& rt = n.Rect();
    rt.SetAnchors(min, max);
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(offsetMax - offsetMin);
    rt.SetAnchoredPosition((offsetMin + offsetMax) * 0.5f);
}

// The text is looked up once, when the node is built. Without a localization service the key
// itself is shown, so a label is not left blank.
std::string TermOr(World& world, const char* key) {
    if (const Localization* loc = world.GetServices().localization) return loc->Get(key);
    return key;
}

// Everything the per-shape layout touches, held weakly: the layout may run
// after parts of the tree are gone (a scene on its way out).
struct Refs {
    NodeRef pause, score, best, chainIcon, chainText, coinsIcon, coinsText;
    // Two floor pairs exist because the shapes place them differently: LayOut moves the first pair
    // in landscape and the small pair in the other shapes. It does not decide which of them shows.
    NodeRef floorIcon, floorText, floorIconSmall, floorTextSmall;
    NodeRef boardArea, board, deck, discardArea, discardPile, handArea, hand;
    NodeRef infoPanel, infoText, pushArea, pushPanel, pushButton, cashButton, resultsArea, results, preview;
    NodeRef tutorialBanner, pauseMenu, pauseBackground, hud;
    std::vector<NodeRef> pips;
    // Only the eight board piles go in here; the hand and the discard pile are placed through
    // their own references. LayOut gives each entry the shape's fan step.
    std::vector<NodeRef> piles;
    // Holds the board's node, on which the GameArbiter sits; LayOut fetches the component from it
    // when it needs the list of cards.
    NodeRef arbiter;
};

struct ShapeSizes {
    Vec2 card;
    // Vertical step from one card of a board pile to the next; negative values fan downwards.
    float pileFan;
    float handStep;
    // The span the hand's fan may take, from the left edge of the first card to the right edge of
    // the last. On a phone and a tablet it equals the width of the hand's area on a canvas 1920
    // wide: 1920 - 2 * 40 = 1840 and 1920 - 2 * 390 = 1140. The insets are set in LayOut, so
    // change both together.
    float handWidth;
};

// `fit` (at most 1) shrinks the designed layout's cards for a window not tall
// enough for it (a desktop window between the phone and landscape shapes).
ShapeSizes SizesFor(ScreenShape shape, float fit = 1) {
    // Only the designed shape uses `fit`. The landscape width is six steps and one card, 6 * 150 +
    // 140 = 1040, which is room for seven cards at full step.
    switch (shape) {
        case ScreenShape::Landscape: return {{140, 160}, -7, 150, 6 * 150 + 140};
        case ScreenShape::Tablet: return {{350, 400}, -10, 131, 1140};
        case ScreenShape::Designed: break;
    }
    // The hand's width stays at 1840 while the cards shrink, since `fit` answers a lack of height,
    // not of width. A fit of 0.5 gives cards of 165 by 188.5, a pile step of -7 and a hand step of
    // 125.
    return {Vec2{330, 377} * fit, -14 * fit, 250 * fit, 1840};
}

// The canvas's size in reference pixels for the world's screen.
Vec2 CanvasSize(const Node* hud) {
    const World* world = hud ? hud->GetWorld() : nullptr;
    const Canvas* canvas = hud ? hud->GetComponent<Canvas>() : nullptr;
    // Without a node, a world or a canvas the reference size stands in. DesignedFit then returns
    // its lower limit: (1080 - 600) / 2354 is about 0.2, which is clamped to 0.35.
    if (!world || !canvas) return {1920, 1080};
    const Vec2 screen = world->ScreenSize();
    const float scale = Canvas::ComputeScale(screen, canvas->ReferenceResolution(), canvas->MatchWidthOrHeight(),
                                             canvas->GetScreenMatchMode());
    // Dividing by the scale turns window pixels into the reference pixels that the numbers in this
    // layout are written in.
    return screen * (1.0f / scale);
}

// The designed layout wants a canvas this tall: the top rows (600), the board's
// three rows of 400 with their spacing, the deck row and the hand below.
constexpr float kDesignedHeight = 2954;
// The part of the height that does not shrink with the cards. LayOut starts the phone's board 600
// below the top edge, so that number and this one have to change together.
constexpr float kDesignedTop = 600;

// Gives the share of the designed height that is left once the fixed top is taken off. A canvas
// 1777 tall gives (1777 - 600) / 2354 = 0.5; from 2954 up the result is 1, and below about 1424 it
// stays at 0.35, so the cards keep a minimum size and may then need more room than there is.
float DesignedFit(const Node* hud) {
    const float height = CanvasSize(hud).y;
    return std::clamp((height - kDesignedTop) / (kDesignedHeight - kDesignedTop), 0.35f, 1.0f);
}

// Centred on a point given by an anchor of the parent and an offset from it.
void PlaceAt(Node& n, Vec2 anchor, Vec2 size, Vec2 position) {
    // Both anchors are the same point, so the size delta is the node's real size and does not
    // follow the parent's. Anchor is the one to use for a part that should stretch.
    RectTransform& rt = n.Rect();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
}

// Both vertical offsets count from the top edge and are negative, the lower edge first. On a
// canvas 1920 wide the pause button's row runs from 0.03125 * 1920 + 20 = 80 to about 345 - 165 =
// 180 across, and from 20 to 120 below the top, so it comes out 100 by 100.
void Row(Node* n, float anchorMinX, float anchorMaxX, float left, float right, float bottomFromTop, float topFromTop) {
    if (!n) return;
    Anchor(*n, {anchorMinX, 1}, {anchorMaxX, 1}, {left, bottomFromTop}, {right, topFromTop});
}

// A new pivot for an element that keeps its rectangle where it is.
void PivotKeepingRect(Node* n, Vec2 pivot) {
    if (!n) return;
    RectTransform& rt = n->Rect();
    // The edges have to be read before the pivot changes. Setting the pivot alone would keep the
    // anchored position and so move the rectangle; writing the old edges back afterwards corrects
    // that.
    const Vec2 lo = rt.OffsetMin(), hi = rt.OffsetMax();
    rt.SetPivot(pivot);
    rt.SetOffsetMin(lo);
    rt.SetOffsetMax(hi);
}

// One line that shrinks to fit rather than wrapping: a number never drops to
// a line of its own, nor a last word.
void OneLine(Node* n) {
    if (auto* label = n ? n->GetComponent<Label>() : nullptr) label->SetWrap(false);
}

// Best fit up to `maxSize`, down to a quarter of it (as AddLabel sets it).
void FitText(Node* n, int maxSize) {
    // A missing node, or one without a Label, is skipped, so callers can pass the result of Find
    // straight in.
    auto* label = n ? n->GetComponent<Label>() : nullptr;
    if (!label) return;
    label->SetBestFitRange(std::max(8, maxSize / 4), maxSize);
    label->SetFontSize(maxSize);
}

// The results panel. In portrait the canvas is nearly twice as tall as it is
// in landscape (the reference width holds), so type and buttons sized for
// landscape come out small in the tall panel: there they grow and the rows
// close up towards the top, leaving the boost row its place above the buttons.
// Landscape widens the body so its first line does not wrap.
void LayOutResults(Node& panel, ScreenShape shape) {
    const bool wide = shape == ScreenShape::Landscape;
    // On a tablet the banner is short for its width: the title stays smaller.
    const bool tablet = shape == ScreenShape::Tablet;
    // Paths start at the results panel and must match the names given in BuildGameScene. A path
    // that finds nothing is skipped silently, so a renamed part simply keeps its old place.
    auto place = [&panel](const char* path, Vec2 min, Vec2 max) {
        if (Node* n = panel.Find(path)) Anchor(*n, min, max);
    };
    const float tall = wide ? 0.0f : 1.0f;
    // `tall` is either 0 or 1, so this picks one of the two numbers rather than blending them:
    // mix(0.83f, 0.86f) is 0.83 in landscape and 0.86 otherwise. Tablets use the portrait anchors
    // and differ only in some text sizes below.
    auto mix = [tall](float landscape, float portrait) { return landscape + (portrait - landscape) * tall; };
    // The numbers are fractions of the panel, with 0 at the bottom. In portrait the body text ends
    // at 0.38, just above the boost description's top at 0.36, and the boost row ends at 0.19,
    // above the divider and the buttons.
    place("TitleBanner", {0.08f, mix(0.83f, 0.86f)}, {0.92f, 0.97f});
    place("ScorePanel", {0.06f, mix(0.66f, 0.74f)}, {0.94f, mix(0.82f, 0.85f)});
    place("BestBadge", {mix(0.78f, 0.8f), mix(0.8f, 0.87f)}, {0.99f, 0.99f});
    place("Divider", {0.1f, mix(0.63f, 0.715f)}, {0.9f, mix(0.66f, 0.735f)});
    place("Coins Total Description", {0.04f, mix(0.54f, 0.64f)}, {0.6f, mix(0.63f, 0.7f)});
    place("Coins Total Text", {0.62f, mix(0.54f, 0.64f)}, {0.96f, mix(0.63f, 0.7f)});
    place("Body Text", {0.04f, mix(0.26f, 0.38f)}, {0.96f, mix(0.53f, 0.62f)});
    place("BoostDescriptionText", {0.08f, mix(0.31f, 0.3f)}, {0.92f, mix(0.37f, 0.36f)});
    place("BoostsPanel", {0.08f, mix(0.2f, 0.19f)}, {0.92f, mix(0.31f, 0.29f)});
    place("Divider (3)", {0.1f, mix(0.19f, 0.17f)}, {0.9f, mix(0.2f, 0.18f)});
    place("ButtonPanel", {0.04f, mix(0.04f, 0.04f)}, {0.96f, mix(0.19f, 0.16f)});

    FitText(panel.Find("TitleBanner/TitleText"), wide ? 72 : tablet ? 90 : 120);
    FitText(panel.Find("ScorePanel/Score/ScoreText"), wide ? 72 : 140);
    OneLine(panel.Find("ScorePanel/Score/ScoreText"));
    OneLine(panel.Find("BoostDescriptionText"));
    FitText(panel.Find("BestBadge/Text"), wide ? 40 : tablet ? 44 : 64);
    FitText(panel.Find("Coins Total Description"), wide ? 48 : 96);
    FitText(panel.Find("Coins Total Text"), wide ? 56 : 110);
    FitText(panel.Find("Body Text"), wide ? 44 : 84);
    FitText(panel.Find("BoostDescriptionText"), wide ? 32 : 60);
    const Vec2 button = wide ? Vec2{330, 120} : Vec2{620, 220};
    // Searched at any depth, since the buttons sit inside ButtonPanel. Each caption is found as
    // the button's name plus "Label", the same rule BuildButton uses for the captions it makes.
    for (const char* name : {"PlayButton", "PrizeButton"}) {
        Node* b = panel.FindDescendant(name);
        if (!b) continue;
        b->Rect().SetSizeDelta(button);
        FitText(b->FindDescendant(std::string(name) + "Label"), wide ? 56 : 104);
    }
    if (Node* row = panel.Find("ButtonPanel"))
        if (auto* group = row->GetComponent<HorizontalLayoutGroup>()) {
            group->SetSpacing(wide ? 30.0f : 50.0f);
            // The buttons were resized above, so the row is told to place its children again for
            // their new sizes.
            group->MarkLayoutDirty();
        }
}

// The designed layout for a shape. For landscape GameManager then applies its
// own changes (sizes of the board, discard and banner parents, the hand's and
// the HUD's horizontal offsets); the anchors here are chosen so that those
// changes land everything in the left column, the middle and the right column.
void LayOut(const Refs& r, ScreenShape shape) {
    // Only the designed shape shrinks with the window; for the others SizesFor ignores the value.
    // It is worked out on each call, so a resize that keeps the shape needs a new call before the
    // cards follow.
    const float fit = shape == ScreenShape::Designed ? DesignedFit(r.hud.Get()) : 1.0f;
    const ShapeSizes s = SizesFor(shape, fit);
    const bool wide = shape == ScreenShape::Landscape;

    // HUD rows hang from the top edge.
    Row(r.pause.Get(), 0.03125f, 0.1797f, 20, -165, -120, -20);
    // Each branch places the floor pair its own shape uses. The other pair keeps whatever place it
    // had, because it is not touched here.
    if (wide) {
        Row(r.score.Get(), 0.2656f, 0.5f, 0, 0, -250, -150);
        Row(r.best.Get(), 0.2656f, 0.5f, 0, 0, -320, -250);
        Row(r.chainIcon.Get(), 0, 0.0521f, 0, 0, -400, -340);
        Row(r.chainText.Get(), 0.0625f, 0.2f, 0, 0, -400, -340);
        Row(r.coinsIcon.Get(), 0, 0.0521f, 0, 0, -480, -420);
        Row(r.coinsText.Get(), 0.0625f, 0.2f, 0, 0, -480, -420);
        Row(r.floorIcon.Get(), 0, 0.0521f, 120, 80, -560, -500);
        Row(r.floorText.Get(), 0.0625f, 0.2f, 70, 100, -560, -500);
    } else {
        Row(r.score.Get(), 0.2656f, 0.5f, -250, 0, -200, -40);
        Row(r.best.Get(), 0.2656f, 0.5f, -250, 0, -300, -200);
        // The anchors stay at the left, and large offsets carry the pair over to the right-hand
        // side. On a canvas 1920 wide the icon runs from 1150 to 100 + 1110 = 1210, and the text
        // from 120 + 1100 = 1220 to 384 + 1496 = 1880.
        Row(r.chainIcon.Get(), 0, 0.0521f, 1150, 1110, -130, -50);
        Row(r.chainText.Get(), 0.0625f, 0.2f, 1100, 1496, -130, -50);
        Row(r.coinsIcon.Get(), 0, 0.0521f, 1150, 1110, -230, -150);
        Row(r.coinsText.Get(), 0.0625f, 0.2f, 1100, 1496, -230, -150);
        Row(r.floorIconSmall.Get(), 0, 0.0521f, 1150, 1110, -330, -250);
        Row(r.floorTextSmall.Get(), 0.0625f, 0.2f, 1100, 1496, -330, -250);
    }

    // The score pulses as it changes: from its left edge, so it grows into the
    // screen rather than out of it.
    PivotKeepingRect(r.score.Get(), {0, 0.5f});
    // Both pivot changes must come after the rows are placed, because Row goes through Anchor,
    // which sets the pivot back to the centre.
    PivotKeepingRect(r.best.Get(), {0, 0.5f});

    // Bands from the bottom: the hand; on a phone a row with the deck and the
    // discard pile above it (on a tablet they flank the hand); then the board.
    const bool phone = shape == ScreenShape::Designed;
    const float handBottom = wide ? 25 : 40;
    // These values build on each other from the bottom up. For a phone at full size handTop is 40
    // + 377 + 60 = 477, rowMiddle is 477 + 30 + 188.5 = 695.5, and boardBottom is 477 + 377 + 100
    // = 954. On a tablet handTop is 500, rowMiddle falls to the hand's own middle at 270, and the
    // board starts at 530.
    const float handTop = wide ? 225 : 40 + s.card.y + 60;
    const float rowMiddle = phone ? handTop + 30 + s.card.y * 0.5f : (handBottom + handTop) * 0.5f;
    const float boardBottom = wide ? 232 : phone ? handTop + s.card.y + 100 * fit : handTop + 30;
    // Landscape keeps a band above the board for the banners.
    const float boardTop = wide ? -200 : phone ? -600 : -430;
    if (Node* n = r.boardArea.Get()) Anchor(*n, {0, 0}, {1, 1}, {0, boardBottom}, {0, boardTop});
    if (Node* n = r.board.Get()) Anchor(*n, {0, 0}, {1, 1}, {10, 0}, {-10, 0});
    if (Node* n = r.deck.Get()) {
        // The deck is a child of the board, so its height counts from the board's lower edge and
        // boardBottom is taken off: 695.5 - 954 = -258.5 on a full-size phone, which is below the
        // board. The discard pile's area spans the whole canvas height, so there rowMiddle is used
        // as it is, and the two piles end up level.
        if (wide) PlaceAt(*n, {1, 0.5f}, s.card, {225, 170});
        else PlaceAt(*n, {0, 0}, s.card, {200, rowMiddle - boardBottom});
        // Below the deck where there is room, else over its lower edge.
        if (Node* pip = n->Find("DeckCountPip")) {
            if (wide) Anchor(*pip, {0.22f, -0.42f}, {0.78f, -0.04f});
            else Anchor(*pip, {0.3f, -0.08f}, {0.7f, 0.22f});
        }
    }
    if (Node* n = r.discardArea.Get()) Anchor(*n, {0, 0}, {1, 1}, {10, 0}, {-10, 0});
    if (Node* n = r.discardPile.Get()) {
        if (wide) PlaceAt(*n, {1, 0}, s.card, {225, 440});
        else PlaceAt(*n, {1, 0}, s.card, {-200, rowMiddle});
    }
    // A tablet's inset of 390 keeps the hand clear of the piles beside it. The deck is 350 wide
    // and centred at 10 + 200 = 210, so it ends at 385.
    const float handInset = wide ? 20.0f : phone ? 40.0f : 390.0f;
    if (Node* n = r.handArea.Get()) Anchor(*n, {0, 0}, {1, 0}, {handInset, handBottom}, {-handInset, handTop});
    // The hand's node marks the place of the leftmost card, and the fan runs to the right from
    // there. On a phone it therefore moves by (330 - 1840) / 2 = -755, which puts that card's left
    // edge at -755 - 165 = -920, half the span left of the middle.
    if (Node* n = r.hand.Get()) {
        // The fan's widest span is centred in the hand's area, whatever its width.
        PlaceAt(*n, {0.5f, 0.5f}, s.card, {(s.card.x - s.handWidth) * 0.5f, 0});
        if (auto* pile = n->GetComponent<Pile>()) {
            // The step and the width must come from the same ShapeSizes as the placement above, or
            // the fan would no longer be centred.
            pile->xOffset = s.handStep;
            pile->FitWidth = s.handWidth;
        }
    }
    for (const NodeRef& ref : r.piles)
        if (auto* pile = ref ? ref->GetComponent<Pile>() : nullptr) pile->yOffset = s.pileFan;

    if (Node* n = r.infoPanel.Get()) Anchor(*n, {0, 0}, {1, 1}, {10, 0}, {-10, 0});
    // The line of text has to end above the board: at -590 on a phone where the board starts at
    // -600, at -425 on a tablet where it starts at -430, and at -125 in landscape where it starts
    // at -200.
    if (Node* n = r.infoText.Get()) {
        if (wide) Anchor(*n, {0, 1}, {1, 1}, {10, -125}, {-10, -20});
        else Anchor(*n, {0, 1}, {1, 1}, {40, phone ? -590.0f : -425.0f}, {-40, phone ? -320.0f : -300.0f});
    }
    // Covers the hand's band with 10 to spare above and below, so the push panel lies over the
    // cards and moves with them from shape to shape.
    if (Node* n = r.pushArea.Get()) Anchor(*n, {0, 0}, {1, 0}, {0, handBottom - 10}, {0, handTop + 10});
    if (Node* n = r.pushPanel.Get()) Anchor(*n, {0, 0}, {1, 1}, {62, 0}, {-62, 0});
    if (Node* n = r.resultsArea.Get()) Anchor(*n, {0, 0}, {1, 1}, {0, wide ? 40.0f : 300.0f}, {0, wide ? -40.0f : -300.0f});
    if (Node* n = r.results.Get()) {
        Anchor(*n, {0, 0}, {1, 1}, {110, 0}, {-110, 0});
        LayOutResults(*n, shape);
    }

    // In landscape the banner fills the band kept free above the board: on a canvas 1080 tall its
    // lower edge is at 0.818 * 1080, about 883, and the board's top is at 1080 - 200 = 880.
    if (Node* n = r.tutorialBanner.Get()) {
        // Landscape: across the top of the middle column (GameManager then
        // narrows it); elsewhere across the top of the board.
        if (wide) Anchor(*n, {0, 0.818f}, {1, 0.992f});
        else Anchor(*n, {0, 1}, {1, 1}, {40, phone ? -640.0f : -460.0f}, {-40, phone ? -300.0f : -200.0f});
        FitText(n->FindDescendant("MessageText"), wide ? 100 : 96);
    }
    if (Node* n = r.pauseMenu.Get()) Anchor(*n, {0, 0}, {1, 1}, {10, 0}, {-10, 0});
    if (Node* n = r.pauseBackground.Get()) {
        // The leaderboards button is there only where a platform keeps them.
        const int count = GameHooks::HasLeaderboards && GameHooks::HasLeaderboards() ? 4 : 3;
        // The value is 0 for three buttons and 1 for four. One more button needs its own height
        // and a gap, and since `half` is half of the panel, half of that is added: (120 + 22) / 2
        // = 71 in landscape and (190 + 34) / 2 = 112 elsewhere. An unset hook counts as having no
        // leaderboards.
        const float rows = static_cast<float>(count - 3);
        const Vec2 half = wide ? Vec2{350, 330 + 71 * rows} : Vec2{560, 520 + 112 * rows};
        Anchor(*n, {0.5f, 0.5f}, {0.5f, 0.5f}, half * -1.0f, half);
        const float button = wide ? 120.0f : 190.0f;
        const float width = wide ? 520.0f : 860.0f;
        if (Node* mode = n->Find("ModeLabelText")) {
            mode->Rect().SetSizeDelta({width + 80, wide ? 100.0f : 160.0f});
            FitText(mode, wide ? 64 : 104);
        }
        if (Node* buttons = n->Find("Buttons")) {
            // The height is the buttons and the gaps between them: three in portrait take 3 * 190
            // + 2 * 34 = 638, four in landscape 4 * 120 + 3 * 22 = 546. The 22 and 34 appear again
            // in the spacing below and in the panel's height above, so they change together.
            buttons->Rect().SetSizeDelta(
                {width + 80, static_cast<float>(count) * button + static_cast<float>(count - 1) * (wide ? 22.0f : 34.0f)});
            if (auto* column = buttons->GetComponent<VerticalLayoutGroup>()) column->SetSpacing(wide ? 22.0f : 34.0f);
            for (const char* name : {"Resume", "HelpButton", "Exit", "LeaderboardButton"})
                if (Node* b = buttons->Find(name)) {
                    b->Rect().SetSizeDelta({width, button});
                    FitText(b->Find(std::string(name) + "Label"), wide ? 60 : 96);
                }
        }
    }
    // The preview card takes the size of the cards on the table; in the designed shape that
    // includes the shrinking by `fit`.
    if (Node* n = r.preview.Get()) n->Rect().SetSizeDelta(s.card);
    const Vec2 buttonSize = wide ? Vec2{300, 130} : Vec2{520, 200};
    if (Node* n = r.pushButton.Get()) n->Rect().SetSizeDelta(buttonSize);
    if (Node* n = r.cashButton.Get()) n->Rect().SetSizeDelta(buttonSize);
    // This goes through the arbiter's own list, so a card that joins the list later keeps the size
    // it was built with until the next layout.
    if (shape == ScreenShape::Designed)
        if (auto* arbiter = r.arbiter ? r.arbiter->GetComponent<GameArbiter>() : nullptr)
            for (FlipCard* card : arbiter->Cards) card->GetNode().Rect().SetSizeDelta(s.card);
    // The piles fan downwards: the grid leaves them room below its last row.
    if (Node* board = r.board.Get())
        if (Node* grid = board->Find("BoardGrid"))
            if (auto* g = grid->GetComponent<GridLayoutGroup>()) g->SetPadding({0, 0, 0, -8 * s.pileFan});
    if (shape == ScreenShape::Designed)
        if (Node* board = r.board.Get())
            if (Node* grid = board->Find("BoardGrid"))
                if (auto* g = grid->GetComponent<GridLayoutGroup>()) {
                    // At full size three columns take 3 * 330 + 2 * 120 = 1230 and three rows 3 *
                    // 400 + 2 * 90 = 1380. Cells and gaps shrink by the same `fit` as the cards,
                    // so the proportions hold.
                    g->SetCellSize(Vec2{330, 400} * fit);
                    g->SetSpacing(Vec2{120, 90} * fit);
                }
    // Landscape thins the shadows and outlines; every other shape has them full.
    if (!wide) {
        // These offsets repeat the ones BuildTipPip starts with. Change them in both places, or a
        // marker will look different after the first layout.
        for (const NodeRef& pip : r.pips) {
            if (Node* shadow = pip ? pip->Find("Shadow") : nullptr) Anchor(*shadow, {0, 0}, {1, 1}, {2, -4}, {2, -4});
            if (Node* outline = pip ? pip->Find("Outline") : nullptr) Anchor(*outline, {0, 0}, {1, 1}, {-3, -3}, {3, 3});
        }
        if (Node* hud = r.hud.Get())
            for (Label* l : hud->GetComponentsInChildren<Label>(true))
                if (l->HasShadow()) l->SetShadow(true, l->ShadowColor(), {2, -2});
    }
}

// A tip marker: a "!" bubble with a drop shadow and a light outline, over a
// hit area that takes its press (never the element under it).
Node& BuildTipPip(Node& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
    // The marker is found later by its name, so a new one also has to join the list of names that
    // fills the Refs, or the layout will leave its shadow and outline alone.
    Node& pip = Child(parent, name);
    PlaceAt(pip, anchor, size, position);
    AddImage(pip, "", Color::Clear(), true);
    pip.AddComponent<Button>().SetTinting(false);
    pip.AddComponent<Scaler>();
    // The three pictures use one sprite and depend on the order they are made in: the shadow
    // lowest, then the light outline, 3 larger on each side, then the face on top.
    Node& shadow = Child(pip, "Shadow");
    Anchor(shadow, {0, 0}, {1, 1}, {2, -4}, {2, -4});
    AddImage(shadow, "hud/tip_pip", Color{0, 0, 0, 0.45f}).SetPreserveAspect(true);
    Node& outline = Child(pip, "Outline");
    Anchor(outline, {0, 0}, {1, 1}, {-3, -3}, {3, 3});
    AddImage(outline, "hud/tip_pip", kParchment).SetPreserveAspect(true);
    Node& face = Child(pip, "Face");
    Anchor(face, {0, 0}, {1, 1});
    Image& faceImage = AddImage(face, "hud/tip_pip");
    faceImage.SetPreserveAspect(true);
    // What the marker shows is its face, not the clear hit area.
    pip.GetComponent<Button>()->SetTargetGraphic(&faceImage);
    pip.SetActive(false);
    return pip;
}

// Puts a tooltip on an element, making its picture or text catch the pointer.
Tooltip& AddTooltip(Node& n, std::string termKey, float xOffset = 0) {
    // Call this once the node has its picture or text: the pointer flag is set on the graphic
    // found now, and most pictures and all labels are built with it off.
    if (auto* g = n.GetComponent<Graphic>()) g->raycastTarget = true;
    auto& tip = n.AddComponent<Tooltip>();
    tip.Text = std::move(termKey);
    // `Text` holds a key to look up. A caller that sets TextSource returns finished text instead,
    // so such a function does its own lookup.
    tip.TextIsLocKey = true;
    tip.XOffset = xOffset;
    return tip;
}

// The tutorial's stages: "Dialogue/TutorialMessage0" on.
constexpr int kTutorialStages = 12;

// What a pile's plate says: its bonus once shown, else that one is hidden there.
std::string PlateTooltip(const Node& plate) {
    const World* world = plate.GetWorld();
    const Localization* loc = world ? world->GetServices().localization : nullptr;
    const Pile* pile = plate.Parent() ? plate.Parent()->GetComponent<Pile>() : nullptr;
    // Whether the bonus is still hidden is read from the icon on show, not from the pile. The
    // sprite name must therefore stay the same as the one BuildPile puts on the icon at the start.
    const bool hidden = ui::GetSprite(plate.Find("Icon")) == "icons/Question_Mark";
    std::string key = "Tooltip/Hidden Bonus";
    // A plate whose parent is no pile keeps the hidden text too. The small and big versions of a
    // bonus share one text, and a bonus type not listed here is described as none.
    if (pile && !hidden) {
        switch (pile->PileBonus) {
            case PileBonusType::ScoreX2: key = "Tooltip/Bonus Double"; break;
            case PileBonusType::CoinsSmall:
            case PileBonusType::CoinsBig: key = "Tooltip/Bonus Coins"; break;
            case PileBonusType::ExtraCard: key = "Tooltip/Bonus Card"; break;
            case PileBonusType::StaticPointsSmall:
            case PileBonusType::StaticPointsBig: key = "Tooltip/Bonus Points"; break;
            default: key = "Tooltip/Bonus None"; break;
        }
    }
    return loc ? loc->Get(key) : key;
}

// A pile element: its slot picture, the bonus plate with its icon, the result marker.
Node& BuildPile(Node& parent, const std::string& name, const char* tag, bool slot) {
    Node& pile = Child(parent, name);
    pile.SetTag(tag);
    pile.Rect().Place({0.5f, 0.5f}, {140, 160});
    if (slot) AddImage(pile, "piles/pile_slot", kSlot);
    Node& plate = Child(pile, "BonusImage");
    Anchor(plate, {0.14f, 0.2f}, {0.86f, 0.8f});
    AddImage(plate, "piles/pile_plate", Color{0.7f, 0.7f, 0.7f, 1}).SetPreserveAspect(true);
    Node& icon = Child(plate, "Icon");
    Anchor(icon, {0.2f, 0.2f}, {0.8f, 0.8f});
    AddImage(icon, "icons/Question_Mark").SetPreserveAspect(true);
    // Turning the tag into a std::string compares the characters; comparing two char pointers
    // would only compare addresses. The discard pile also has a slot picture but an empty tag, so
    // its plate gets no tooltip.
    if (slot && std::string(tag) == Pile::kBoardTag) {
        // The plate shows once the pile is bare; what it says depends on the bonus.
        Tooltip& tip = AddTooltip(plate, "");
        // The capture refers to the plate node itself, not to a local variable, so it stays valid
        // after this function returns. The tooltip is a component of that same plate and cannot be
        // left behind by it.
        tip.TextSource = [&plate] { return PlateTooltip(plate); };
    }
    Node& star = Child(pile, "StarIcon");
    Anchor(star, {0.62f, 0.74f}, {1.04f, 1.06f});
    AddImage(star, "icons/menu_rate", kGold).SetPreserveAspect(true);
    star.SetActive(false);
    pile.AddComponent<Pile>();
    return pile;
}

// With an empty `text` no caption is made. The pause button uses that to show an icon, and the
// Play and Prize buttons to add a smaller caption of their own; theirs must still be named with
// "Label" at the end so that the layout finds it.
Node& BuildButton(Node& parent, const std::string& name, const std::string& text, Color color, Vec2 size) {
    Node& b = Child(parent, name);
    b.Rect().Place({0.5f, 0.5f}, size);
    auto& image = AddImage(b, "ui/button", color, true);
    image.SetSliceBorder(kSlice);
    b.AddComponent<Button>();
    b.AddComponent<Scaler>();
    if (!text.empty()) {
        Node& label = Child(b, name + "Label");
        Anchor(label, {0.08f, 0.12f}, {0.92f, 0.88f});
        AddLabel(label, text, 64, kInk);
    }
    return b;
}

// A node without a Button is skipped silently. The action is kept by the button, so whatever it
// captures by reference has to live at least as long as the button.
void Connect(Node& button, std::function<void()> action) {
    if (auto* b = button.GetComponent<Button>()) b->Clicked.Connect(std::move(action));
}

}  // namespace

// The card comes back without a parent and belongs to the caller, who hands it to a node with
// AddChild or returns it on. The same build serves the deck's pool, the arbiter's later cards and
// the preview in the push panel.
std::unique_ptr<Node> BuildCard(const char* name) {
    auto card = std::make_unique<Node>(name);
    card->Rect().Place({0.5f, 0.5f}, {140, 160});
    Node& shadow = Child(*card, "Shadow");
    Anchor(shadow, {0, 0}, {1, 1}, {-4, -8}, {8, 4});
    AddImage(shadow, "cards/card_shadow");
    Node& outline = Child(*card, "Outline");
    Anchor(outline, {0, 0}, {1, 1}, {-12, -12}, {12, 12});
    AddImage(outline, "cards/card_highlight");
    Node& face = Child(*card, "Face");
    Anchor(face, {0, 0}, {1, 1});
    // The face is the only picture of the card that catches the pointer. The shadow and the
    // outline reach past the card's edges and must not take presses meant for its neighbours.
    AddImage(face, "cards/card_back", Color::White(), true);
    Node& portrait = Child(face, "Portrait");
    Anchor(portrait, {0.24f, 0.44f}, {0.76f, 0.86f});
    AddImage(portrait, "").SetPreserveAspect(true);
    Node& center = Child(face, "CenterText");
    Anchor(center, {0.1f, 0.08f}, {0.9f, 0.44f});
    auto& centerLabel = AddLabel(center, "", 96, kInk);
    centerLabel.SetOutline(true, Color{1, 1, 1, 0.6f}, 2);
    Node& corner = Child(face, "UpperLeftText");
    Anchor(corner, {0.07f, 0.76f}, {0.42f, 0.95f});
    AddLabel(corner, "", 48, kInk, Alignment::MiddleLeft);
    // No Scaler up front: the first pulse adds one (most cards never pulse).
    card->AddComponent<Button>().SetTinting(false);
    card->AddComponent<FlipCard>();
    return card;
}

namespace {

// A driver's `settle` waits for the table: the deal, a compare, a cash-in and
// every card in flight.
bool GameScreenBusy(World&) {
    const GameManager* gm = GameManager::Instance();
    const GameArbiter* board = gm ? gm->GameBoard : nullptr;
    // With no manager or no board there is nothing to wait for. The check stays registered once
    // the table has been built, so it must also give an answer on screens that have no table.
    if (!board) return false;
    return !board->SetupDone() || gm->State() == GameState::Comparing || board->TurnResolving() ||
           !board->CardsDoneMoving();
}

}  // namespace

std::unique_ptr<Node> BuildGameScene(World& world) {
    // A static local is set up only on the first call, so the check is registered once however
    // many times the scene is built. A plain push_back here would add another copy with each new
    // game scene.
    static const bool busyCheck = (Driver::BusyChecks.push_back(GameScreenBusy), true);
    (void)busyCheck;
    auto root = std::make_unique<Node>("GameScene");
    // The keyboard reaches the cards a player can choose: the hand's and the
    // top card of each board pile, never the deck's or the discards.
    root->AddComponent<EventSystem>().NavigationFilter = [](const Button& b) {
        // The die's slot only widens the die's target: the die takes the focus.
        if (b.GetNode().Name() == "DiceSlot") return false;
        // Buttons that are not cards pass. A card needs a parent pile: any card of the hand will
        // do, but on the board only the top one. A card with no pile, or in one that is neither
        // hand nor board, is refused.
        const FlipCard* card = b.GetNode().GetComponent<FlipCard>();
        if (!card) return true;
        const Pile* pile = card->ParentPile();
        return pile && (pile->IsHand() || (pile->IsBoard() && pile->GetTopCard() == card));
    };
    // The layout callback holds a share of this, so it outlives this function for as long as the
    // callback is kept. The nodes themselves belong to the tree and are only referred to.
    auto refs = std::make_shared<Refs>();

    // Long-lived holders: the first scene that has them keeps them; later
    // copies remove themselves.
    Child(*root, "GameControl").AddComponent<GameControl>();
    Child(*root, "CurrencyManager").AddComponent<CurrencyManager>();
    Child(*root, "StatManager").AddComponent<StatManager>();
    Child(*root, "PlayRecords").AddComponent<PlayRecords>();
    BuildThemeManager(*root);

    Node& cameraNode = Child(*root, "GUI Camera");
    cameraNode.Rect().Place({0.5f, 0.5f}, {1, 1});
    auto& camera = cameraNode.AddComponent<Camera>();
    camera.SetBackgroundColor(kTableClear);
    cameraNode.AddComponent<CameraShake>();

    Node& hud = Child(*root, "HUDCanvas");
    refs->hud = &hud;
    auto& canvas = hud.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1920, 1080});
    canvas.SetScreenMatchMode(Canvas::ScreenMatchMode::Expand);
    canvas.SetRenderCamera(&camera);

    // Background: the theme's portrait behind a shade.
    Node& background = Child(hud, "Background");
    Anchor(background, {0, 0}, {1, 1});
    BuildThemeBackground(background);
    Node& portrait = Child(background, "Portrait");
    Anchor(portrait, {0, 0}, {1, 1});
    Node& surface = Child(portrait, "Surface");
    Anchor(surface, {0, 0}, {1, 1});
    AddImage(surface, "Portraits/Giant_Tree_BG_flat", Color{1, 1, 1, 0.55f}).SetPreserveAspect(true);
    Node& filler = Child(background, "LandscapeFiller");
    Anchor(filler, {0, 0}, {1, 1});
    Child(filler, "Surface");
    Node& prizePortrait = Child(background, "PrizePortrait");
    prizePortrait.SetActive(false);
    Node& shade = Child(background, "Shade");
    Anchor(shade, {0, 0}, {1, 1});
    AddImage(shade, "", kShade);
    AddThemeEffectsSlot(background);

    // --- the table ---
    Node& boardArea = Child(hud, "BoardArea");
    refs->boardArea = &boardArea;
    Node& board = Child(boardArea, "GameBoard");
    refs->board = &board;
    Anchor(board, {0, 0}, {1, 1}, {10, 0}, {-10, 0});
    Node& flipBoard = Child(board, "FlipBoard");
    Anchor(flipBoard, {0, 0}, {1, 1});
    AddImage(flipBoard, "ui/panel", kFelt).SetSliceBorder(kSlice);

    Node& deck = Child(board, "CardDeckParent");
    refs->deck = &deck;
    PlaceAt(deck, {1, 0.5f}, {140, 160}, {225, 170});
    // The whole pool starts as children of the deck, named from Card0 up. The count marker is made
    // after the cards so that it is drawn over them, and CardTemplate further down carries on with
    // the next free number.
    for (int i = 0; i < kCardPoolSize; ++i) deck.AddChild(BuildCard(("Card" + std::to_string(i)).c_str()));
    Node& pip = Child(deck, "DeckCountPip");
    Anchor(pip, {0.22f, -0.42f}, {0.78f, -0.04f});
    AddImage(pip, "hud/deck_count_pip").SetPreserveAspect(true);
    Node& count = Child(pip, "DeckCountText");
    Anchor(count, {0.1f, 0.15f}, {0.9f, 0.85f});
    AddLabel(count, "0", 44, Color::White());
    // In the Dungeon the counter is the player's life, drawn as a heart.
    AddTooltip(pip, "Tooltip/Deck").TextSource = [&pip] {
        // The mode is read when the text is asked for, so the tooltip follows the current mode
        // instead of the one at build time. The captured marker owns this tooltip, so the
        // reference holds for as long as the function can run.
        const GameControl* gc = GameControl::Instance();
        const World* w = pip.GetWorld();
        const Localization* loc = w ? w->GetServices().localization : nullptr;
        const char* key = gc && gc->Mode == GameControl::GameMode::Dungeon ? "Tooltip/Deck Heart" : "Tooltip/Deck";
        return loc ? loc->Get(key) : std::string(key);
    };
    BuildTipPip(pip, "TipPip1", {1, 1}, {64, 64}, {4, 0});

    Node& grid = Child(board, "BoardGrid");
    Anchor(grid, {0, 0}, {1, 1});
    auto& layout = grid.AddComponent<GridLayoutGroup>();
    layout.SetCellSize({140, 160});
    layout.SetSpacing({75, 50});
    layout.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
    layout.SetChildAlignment(Alignment::MiddleCenter);
    // Nine cells in three columns put index 4 in the exact middle. The grid places its children in
    // the order they are made, so the die's slot has to be created at this step of the loop and
    // not before or after it.
    for (int i = 0; i < 9; ++i) {
        if (i == 4) {
            // The die's slot sits in the middle of the grid, tagged like the piles.
            Node& slot = Child(grid, "DiceSlot");
            slot.SetTag(Pile::kBoardTag);
            slot.Rect().Place({0.5f, 0.5f}, {140, 160});
            // The clear picture makes the whole cell take the pointer, so a press beside the die
            // still counts for the slot.
            AddImage(slot, "", Color::Clear(), true);
            slot.AddComponent<Button>().SetTinting(false);
            Node& highlight = Child(slot, "DiceHighlight");
            Anchor(highlight, {0.0f, 0.17f}, {1.0f, 1.05f});
            AddImage(highlight, "dice/die_highlight").SetPreserveAspect(true);
            highlight.AddComponent<Fader>();
            Node& die = Child(slot, "Dice");
            Anchor(die, {0.14f, 0.3f}, {0.86f, 0.92f});
            Node& dieOutline = Child(die, "Outline");
            Anchor(dieOutline, {-0.12f, -0.12f}, {1.12f, 1.12f});
            AddImage(dieOutline, "dice/die_highlight", kGold).SetPreserveAspect(true);
            Node& dieFace = Child(die, "DieFace");
            Anchor(dieFace, {0, 0}, {1, 1});
            AddImage(dieFace, "dice/die_6", Color::White(), true).SetPreserveAspect(true);
            die.AddComponent<Button>().SetTinting(false);
            die.AddComponent<Scaler>();
            die.AddComponent<Dice>();
            Node& dieText = Child(slot, "DiceText");
            Anchor(dieText, {-0.2f, 0.0f}, {1.2f, 0.26f});
            AddLabel(dieText, TermOr(world, "Scout Label"), 40, kParchment);
            Node& tip = BuildTipPip(slot, "TipPip", {0.5f, 0.5f}, {42, 42}, {0, 0});
            // Replaces the fixed size and position given just above with fractions of the slot, so
            // the marker grows and shrinks with the cell: cells are 140 by 160 here but 330 by 400
            // in the designed layout at full size.
            Anchor(tip, {0.76f, 0.8f}, {1.02f, 1.04f});
            AddTooltip(slot, "Tooltip/Die");
            continue;
        }
        // Skips the die without leaving a gap in the names: indexes 0 to 3 become Pile1 to Pile4,
        // and 5 to 8 become Pile5 to Pile8.
        const int number = i < 4 ? i + 1 : i;
        Node& pile = BuildPile(grid, "Pile" + std::to_string(number), Pile::kBoardTag, true);
        refs->piles.emplace_back(&pile);
        pile.GetComponent<Pile>()->VerticalStack = true;
    }

    // --- hand and discard (drawn over the board, so cards fly over it) ---
    Node& handArea = Child(hud, "HandArea");
    refs->handArea = &handArea;
    Node& hand = BuildPile(handArea, "Hand", Pile::kHandTag, false);
    refs->hand = &hand;
    hand.Find("BonusImage")->SetActive(false);
    hand.GetComponent<Pile>()->HorizontalStack = true;

    Node& discardArea = Child(hud, "DiscardArea");
    refs->discardArea = &discardArea;
    // The empty tag marks this pile as neither hand nor board. It still gets a slot picture, so
    // the place can be seen when no card lies there.
    Node& discard = BuildPile(discardArea, "DiscardPile", "", true);
    refs->discardPile = &discard;
    discard.Find("BonusImage")->SetActive(false);
    AddTooltip(discard, "Tooltip/Discard");
    BuildTipPip(handArea, "TipPip4", {0, 1}, {70, 70}, {30, -10});

    // --- HUD labels ---
    Node& pause = BuildButton(hud, "PauseButton", "", Color::White(), {100, 100});
    refs->pause = &pause;
    // The button's own picture is made fully transparent but stays in place as the hit area; the
    // icon on top is what the player sees.
    if (auto* image = pause.GetComponent<Image>()) image->SetColor(Color{1, 1, 1, 0.0f});
    Node& pauseIcon = Child(pause, "Icon");
    Anchor(pauseIcon, {0.1f, 0.1f}, {0.9f, 0.9f});
    AddImage(pauseIcon, "icons/pause", kParchment).SetPreserveAspect(true);
    // Makes a HUD text and notes it in the Refs in one go. It gets no place here: that comes from
    // LayOut, so a new label also needs a row there for both kinds of shape.
    auto label = [&](const char* name, const std::string& text, int size, Alignment align, NodeRef& ref) -> Node& {
        Node& n = Child(hud, name);
        AddLabel(n, text, size, kParchment, align).SetShadow(true, Color{0, 0, 0, 0.6f}, {2, -2});
        ref = &n;
        return n;
    };
    label("ScoreText", "", 80, Alignment::MiddleLeft, refs->score);
    label("BestScoreText", "", 48, Alignment::MiddleLeft, refs->best);
    auto icon = [&](const char* name, const char* sprite, Color color, NodeRef& ref) -> Node& {
        Node& n = Child(hud, name);
        AddImage(n, sprite, color).SetPreserveAspect(true);
        ref = &n;
        return n;
    };
    icon("ChainIcon", "cards/icons/number", kGold, refs->chainIcon);
    label("ChainText", "", 48, Alignment::MiddleLeft, refs->chainText);
    icon("CoinsIcon", "icons/coin_icon_512", kGold, refs->coinsIcon);
    label("CoinsText", "", 48, Alignment::MiddleLeft, refs->coinsText);
    icon("FloorIcon", "icons/dungeon-gate", kParchment, refs->floorIcon).SetActive(false);
    label("FloorText", "", 48, Alignment::MiddleLeft, refs->floorText).SetActive(false);
    icon("FloorIconSmall", "icons/dungeon-gate", kParchment, refs->floorIconSmall).SetActive(false);
    label("FloorTextSmall", "", 48, Alignment::MiddleLeft, refs->floorTextSmall).SetActive(false);
    // The result of Find is used without a check, here and in the lines below, so these names must
    // match nodes created above.
    for (const char* name : {"ChainIcon", "ChainText"}) AddTooltip(*hud.Find(name), "Tooltip/Chain");
    for (const char* name : {"CoinsIcon", "CoinsText"}) AddTooltip(*hud.Find(name), "Tooltip/Coins");
    for (const char* name : {"FloorIcon", "FloorText", "FloorIconSmall", "FloorTextSmall"})
        AddTooltip(*hud.Find(name), "Tooltip/Floor");
    AddTooltip(*hud.Find("ScoreText"), "Tooltip/Holding");
    BuildTipPip(*hud.Find("ScoreText"), "TipPip0", {0, 1}, {64, 64}, {28, 8});
    BuildTipPip(*hud.Find("ChainIcon"), "TipPip3", {1, 1}, {56, 56}, {0, 0});

    // --- the event layer: banner and the push / cash-in panel ---
    Node& events = Child(hud, "EventView");
    Anchor(events, {0, 0}, {1, 1});
    Node& infoPanel = Child(events, "InfoPanel");
    refs->infoPanel = &infoPanel;
    Node& info = Child(infoPanel, "InfoText");
    refs->infoText = &info;
    AddLabel(info, "", 52, kParchment, Alignment::MiddleCenter, false).SetShadow(true, Color{0, 0, 0, 0.7f}, {2, -2});
    Node& pushArea = Child(events, "PushArea");
    refs->pushArea = &pushArea;
    // Dims the hand while a won card waits for push or cash in; shown with the panel.
    Node& backdrop = Child(pushArea, "PushBackdrop");
    // Reaches 2000 past both sides of the area, so the dimming runs beyond the window's edges. It
    // also catches the pointer, which keeps the hand's cards from being pressed while the panel
    // waits for an answer.
    Anchor(backdrop, {0, 0}, {1, 1}, {-2000, -20}, {2000, 20});
    AddImage(backdrop, "", kBackdrop, true);
    backdrop.SetActive(false);
    Node& push = Child(pushArea, "PushAndStopButtons");
    refs->pushPanel = &push;
    AddImage(push, "ui/panel", kPanel, true).SetSliceBorder(kSlice);
    // The row places its children in the order they are made: push on the left, the card in the
    // middle, cash in on the right. Moving a block of code here moves its button on screen.
    auto& row = push.AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(30);
    row.SetPadding({35, 35, 20, 20});
    row.SetChildAlignment(Alignment::MiddleCenter);
    Node& pushButton = BuildButton(push, "PushButton", TermOr(world, "Push On"), Color::Hex(0x8FE3EEFF), {300, 130});
    refs->pushButton = &pushButton;
    Node& preview = push.AddChild(BuildCard("FlipCardPreviewPushAndStop"));
    refs->preview = &preview;
    // The preview is only looked at. Without its Button it cannot be pressed, chosen with the
    // keyboard or listed among the driver's pressable elements.
    preview.RemoveComponent(*preview.GetComponent<Button>());
    Node& cash = BuildButton(push, "CashInButton", TermOr(world, "Cash In"), kGold, {300, 130});
    // The caption moves to the upper part of the button, to make room for the points line that is
    // added below it.
    if (Node* cashLabel = cash.Find("CashInButtonLabel")) Anchor(*cashLabel, {0.08f, 0.42f}, {0.92f, 0.9f});
    refs->cashButton = &cash;
    Node& pts = Child(cash, "PtsText");
    Anchor(pts, {0.08f, 0.08f}, {0.92f, 0.44f});
    AddLabel(pts, "", 40, kInk, Alignment::MiddleCenter, false);
    events.AddComponent<SlidingPanel>().SlideDirection = SlideDirection::Down;
    events.GetComponent<SlidingPanel>()->StartOpen = true;

    Node& calloutHost = Child(hud, "CalloutHost");
    Anchor(calloutHost, {0, 0}, {1, 1});
    calloutHost.AddComponent<CalloutHost>();

    // --- the tutorial: its mask, the finger, the hand arrows and the banner ---
    Node& mask = Child(hud, "TutorialScreenMask");
    Anchor(mask, {0, 0}, {1, 1}, {-2000, -2000}, {2000, 2000});
    // One clear picture over the whole area catches the pointer. The four dark pieces on top of it
    // are only for show and let presses fall through to it.
    AddImage(mask, "", Color::Clear(), true);
    for (const char* name : {"HandMask", "DeckMask", "BoardPile1Mask", "BottomBorderMask"})
        AddImage(Child(mask, name), "", Color::Hex(0x020A0DB8));
    mask.AddComponent<ScreenMaskScript>();
    Node& arrows = Child(handArea, "TutorialHandArrows");
    Anchor(arrows, {0, 1}, {1, 1}, {0, -10}, {0, 90});
    for (int side = 0; side < 2; ++side) {
        Node& arrow = Child(arrows, side == 0 ? "ArrowLeft" : "ArrowRight");
        Anchor(arrow, {side == 0 ? 0.2f : 0.72f, 0}, {side == 0 ? 0.28f : 0.8f, 1});
        AddImage(arrow, "ui/tutorial_arrow", kGold).SetPreserveAspect(true);
    }
    arrows.SetActive(false);
    Node& finger = Child(hud, "TutorialFinger");
    finger.Rect().Place({0.5f, 0.5f}, {150, 150});
    finger.Rect().SetPivot({0.2f, 0.92f});
    AddImage(finger, "ui/tutorial_finger").SetPreserveAspect(true);
    finger.AddComponent<TutorialPointer>();
    finger.SetActive(false);
    // Two nodes share the work: LayOut places this outer panel, while the inner one fills it and
    // carries the button and the Scaler, so a pulse does not disturb the placement.
    Node& bannerPanel = Child(hud, "TutorialBannerPanel");
    refs->tutorialBanner = &bannerPanel;
    Node& tutorialBanner = Child(bannerPanel, "TutorialBanner");
    Anchor(tutorialBanner, {0, 0}, {1, 1});
    AddImage(tutorialBanner, "ui/panel", Color::White(), true).SetSliceBorder(kSlice);
    tutorialBanner.AddComponent<Button>();
    tutorialBanner.AddComponent<Scaler>();
    Node& message = Child(tutorialBanner, "MessageText");
    // The text stops 110 short of the right edge, because the arrow picture takes the space from
    // 96 to 24 before that edge.
    Anchor(message, {0, 0}, {1, 1}, {36, 22}, {-110, -22});
    AddLabel(message, "", 60, kParchment, Alignment::MiddleLeft, false);
    Node& advance = Child(tutorialBanner, "AdvanceImage");
    Anchor(advance, {1, 0}, {1, 0}, {-96, 18}, {-24, 90});
    AddImage(advance, "hud/next_pip", kGold).SetPreserveAspect(true);
    bannerPanel.SetActive(false);

    // --- the results panel ---
    Node& resultsArea = Child(hud, "ResultsArea");
    refs->resultsArea = &resultsArea;
    Node& results = Child(resultsArea, "EndGamePanel");
    refs->results = &results;
    AddImage(results, "ui/panel", Color::White(), true).SetSliceBorder(kSlice);
    auto part = [](Node& parent, const char* name, Vec2 min, Vec2 max) -> Node& {
        Node& n = Child(parent, name);
        Anchor(n, min, max);
        return n;
    };
    // The anchors in this block are close to the landscape numbers of LayOutResults, which sets
    // most of them again for each shape. To move one of those rows, change it there; a change made
    // only here is lost at the first layout.
    Node& banner = part(results, "TitleBanner", {0.08f, 0.83f}, {0.92f, 0.97f});
    AddImage(banner, "ui/results_banner").SetPreserveAspect(true);
    AddLabel(part(banner, "TitleText", {0.18f, 0.28f}, {0.82f, 0.86f}), "", 72, kParchment);
    Node& scorePanel = part(results, "ScorePanel", {0.06f, 0.66f}, {0.94f, 0.82f});
    Node& scoreBox = part(scorePanel, "Score", {0, 0}, {0.78f, 1});
    AddLabel(part(scoreBox, "ScoreText", {0, 0}, {1, 1}), "", 72, kParchment);
    Node& shareButton = part(scorePanel, "ShareButton", {0.82f, 0.15f}, {0.98f, 0.85f});
    AddImage(shareButton, "icons/share", kParchment, true).SetPreserveAspect(true);
    shareButton.AddComponent<Button>();
    Node& bestBadge = part(results, "BestBadge", {0.78f, 0.8f}, {0.99f, 0.99f});
    AddImage(bestBadge, "ui/best_badge").SetPreserveAspect(true);
    AddLabel(part(bestBadge, "Text", {0.2f, 0.3f}, {0.8f, 0.7f}), "", 40, kInk);
    bestBadge.SetActive(false);
    AddImage(part(results, "Divider", {0.1f, 0.63f}, {0.9f, 0.66f}), "ui/divider").SetPreserveAspect(true);
    AddLabel(part(results, "Coins Total Description", {0.08f, 0.54f}, {0.6f, 0.63f}), "", 48, kParchment,
             Alignment::MiddleRight, false);
    AddLabel(part(results, "Coins Total Text", {0.62f, 0.54f}, {0.92f, 0.63f}), "", 56, kGold, Alignment::MiddleLeft);
    AddLabel(part(results, "Body Text", {0.08f, 0.26f}, {0.92f, 0.53f}), "", 44, kParchment, Alignment::UpperCenter,
             false);
    Node& boosts = part(results, "BoostsPanel", {0.08f, 0.2f}, {0.92f, 0.31f});
    boosts.SetActive(false);
    std::array<Node*, 3> boostButtons{};
    // This list, the prices and the buttons share one index: number 1 is the guardian picture with
    // the price 20. The price is only shown here; the click handler passes the boost's number and
    // no price.
    const std::array<const char*, 3> boostPictures{"boosts/bomb", "boosts/guardian", "boosts/phoenix"};
    const std::array<int, 3> boostPrices{10, 20, 10};
    for (std::size_t i = 0; i < 3; ++i) {
        // Each button takes a third of the row less 0.02 on either side. The middle one runs from
        // about 0.353 to 0.647, which leaves gaps of 0.04 between neighbours.
        const float left = static_cast<float>(i) / 3.0f, right = static_cast<float>(i + 1) / 3.0f;
        Node& b = part(boosts, ("BoostButton" + std::to_string(i)).c_str(), {left + 0.02f, 0}, {right - 0.02f, 1});
        AddImage(b, "ui/button", Color::White(), true).SetSliceBorder(kSlice);
        b.AddComponent<Button>();
        b.AddComponent<Scaler>().MaxScale = 1.08f;
        AddImage(part(b, "Image", {0.06f, 0.1f}, {0.56f, 0.9f}), boostPictures[i]).SetPreserveAspect(true);
        // The price: a coin over the number of coins the boost costs.
        Node& price = part(b, "PricePanel", {0.56f, 0.08f}, {0.96f, 0.92f});
        AddImage(part(price, "CoinIconBoost", {0.15f, 0.46f}, {0.85f, 1}), "icons/coin_icon_512", kGold)
            .SetPreserveAspect(true);
        AddLabel(part(price, "PriceText", {0, 0}, {1, 0.46f}), std::to_string(boostPrices[i]), 40, kInk);
        boostButtons[i] = &b;
    }
    part(results, "Divider (3)", {0.1f, 0.19f}, {0.9f, 0.2f}).SetActive(false);
    AddLabel(part(results, "BoostDescriptionText", {0.08f, 0.31f}, {0.92f, 0.37f}), "", 32, kParchment).GetNode().SetActive(false);
    Node& buttons = part(results, "ButtonPanel", {0.04f, 0.04f}, {0.96f, 0.19f});
    auto& buttonRow = buttons.AddComponent<HorizontalLayoutGroup>();
    buttonRow.SetSpacing(30);
    buttonRow.SetChildAlignment(Alignment::MiddleCenter);
    Node& play = BuildButton(buttons, "PlayButton", "", kGold, {330, 120});
    Node& playLabel = Child(play, "PlayButtonLabel");
    Anchor(playLabel, {0.08f, 0.12f}, {0.92f, 0.88f});
    AddLabel(playLabel, TermOr(world, "Play Again"), 56, kInk);
    Node& prize = BuildButton(buttons, "PrizeButton", "", Color::Hex(0x8FE3EEFF), {330, 120});
    Node& prizeLabel = Child(prize, "PrizeButtonLabel");
    Anchor(prizeLabel, {0.08f, 0.12f}, {0.92f, 0.88f});
    AddLabel(prizeLabel, TermOr(world, "Prize Machine"), 56, kInk);
    Node& glint = part(prize, "Glint", {0, 0}, {0.2f, 1});
    AddImage(glint, "ui/glint", Color{1, 1, 1, 0.5f}).SetClipToParent(true);
    glint.SetActive(false);
    // The deal's number over its two ways on; DealPanel moves the row for a Boost panel.
    Node& dealRow = part(results, "DealRow", {0.06f, 0.2f}, {0.94f, 0.31f});
    AddLabel(part(dealRow, "DealNumberText", {0, 0.54f}, {1, 1}), "", 34, kParchment);
    Node& replay = BuildButton(dealRow, "ReplayDealButton", TermOr(world, "Replay Deal"), Color::Hex(0x8FE3EEFF), {0, 0});
    // Anchor sets the size as well, so the zero size passed to BuildButton is replaced here and
    // the button stretches with its row.
    Anchor(replay, {0.06f, 0}, {0.49f, 0.5f});
    replay.SetActive(false);
    Node& statsButton = BuildButton(dealRow, "StatsButton", TermOr(world, "Statistics"), Color::Hex(0x8FE3EEFF), {0, 0});
    Anchor(statsButton, {0.51f, 0}, {0.94f, 0.5f});
    // Over the whole panel, so nothing under it takes a tap while it shows.
    Node& warning = part(results, "BoostWarningMessagePanelEndGameVersion", {0, 0}, {1, 1});
    AddImage(warning, "", kBackdrop, true);
    Node& warningBox = part(warning, "WarningBox", {0.03f, 0.3f}, {0.97f, 0.72f});
    AddImage(warningBox, "ui/panel", Color::White(), true).SetSliceBorder(kSlice);
    AddLabel(part(warningBox, "WarningText", {0.08f, 0.45f}, {0.92f, 0.9f}), TermOr(world, "No Boosts Selected Warning"),
             52, kParchment);
    Node& warningButtons = part(warningBox, "WarningButtons", {0.05f, 0.08f}, {0.95f, 0.42f});
    auto& warningRow = warningButtons.AddComponent<HorizontalLayoutGroup>();
    warningRow.SetSpacing(24);
    warningRow.SetChildAlignment(Alignment::MiddleCenter);
    Node& warningBack = BuildButton(warningButtons, "WarningBackButton", TermOr(world, "Back"), kGold, {250, 110});
    Node& warningPlay = BuildButton(warningButtons, "WarningPlayButton", TermOr(world, "Play Without Boosts"),
                                    Color::Hex(0x8FE3EEFF), {250, 110});
    warning.SetActive(false);
    auto& slide = results.AddComponent<SlidingPanel>();
    slide.SlideDirection = SlideDirection::Up;
    slide.StartOpen = false;


    // --- the pause menu ---
    Node& pauseMenu = Child(hud, "PauseMenu");
    refs->pauseMenu = &pauseMenu;
    Anchor(pauseMenu, {0, 0}, {1, 1}, {10, 0}, {-10, 0});
    Node& dim = Child(pauseMenu, "Dim");
    // Wider than the menu by 2000 on each side, so the shade covers the canvas past the menu's own
    // margins. It catches the pointer, which keeps the table from being played while the menu is
    // open.
    Anchor(dim, {0, 0}, {1, 1}, {-2000, 0}, {2000, 0});
    AddImage(dim, "", kBackdrop, true);
    Node& pauseBackground = Child(pauseMenu, "PauseMenuBackground");
    refs->pauseBackground = &pauseBackground;
    Anchor(pauseBackground, {0.5f, 0.5f}, {0.5f, 0.5f}, {-350, -250}, {350, 250});
    AddImage(pauseBackground, "ui/panel", Color::White(), true).SetSliceBorder(kSlice);
    // The column stacks the mode, the deal and the button block in the order they are made. Sizes
    // given here are starting values, since LayOut sets the panel, the mode line and the buttons
    // again.
    auto& pauseColumn = pauseBackground.AddComponent<VerticalLayoutGroup>();
    pauseColumn.SetSpacing(24);
    pauseColumn.SetPadding({50, 50, 40, 40});
    pauseColumn.SetChildAlignment(Alignment::MiddleCenter);
    pauseBackground.AddComponent<Scaler>().MaxScale = 1.05f;
    Node& modeLabel = Child(pauseBackground, "ModeLabelText");
    modeLabel.Rect().Place({0.5f, 0.5f}, {600, 110});
    AddLabel(modeLabel, "", 64, kGold);
    Node& dealLabel = Child(pauseBackground, "DealLabelText");
    dealLabel.Rect().Place({0.5f, 0.5f}, {600, 44});
    AddLabel(dealLabel, "", 34, kParchment);
    Node& pauseButtons = Child(pauseBackground, "Buttons");
    pauseButtons.Rect().Place({0.5f, 0.5f}, {600, 290});
    auto& buttonColumn = pauseButtons.AddComponent<VerticalLayoutGroup>();
    buttonColumn.SetSpacing(30);
    buttonColumn.SetChildAlignment(Alignment::UpperCenter);
    BuildButton(pauseButtons, "Resume", TermOr(world, "Resume"), kGold, {520, 130});
    BuildButton(pauseButtons, "HelpButton", TermOr(world, "Pause Help"), Color::Hex(0x8FE3EEFF), {520, 130});
    BuildButton(pauseButtons, "Exit", TermOr(world, "Main Menu"), Color::Hex(0x8FE3EEFF), {520, 130});
    // Built on each platform, whether or not there are leaderboards; LayOut only changes the room
    // the panel keeps for it.
    BuildButton(pauseButtons, "LeaderboardButton", TermOr(world, "Pause Leaderboard"), Color::Hex(0x8FE3EEFF),
                {520, 130});
    // The panel fades; the dim behind it keeps its own see-through shade.
    pauseBackground.AddComponent<Fader>();
    pauseMenu.AddComponent<PauseMenu>();

    Node& tooltip = Child(hud, "TooltipWindow");
    AddImage(tooltip, "ui/panel", Color{1, 1, 1, 0.97f}).SetSliceBorder(kSlice);
    Node& tooltipText = part(tooltip, "Text", {0, 0}, {1, 1});
    Anchor(tooltipText, {0, 0}, {1, 1}, {28, 20}, {-28, -20});
    auto& tooltipLabel = AddLabel(tooltipText, "", 36, kParchment, Alignment::MiddleLeft, false);
    // AddLabel turned best fit on, so it is switched off again: a long tooltip should stay at 36
    // and not shrink to fit its box.
    tooltipLabel.SetBestFit(false);
    tooltipLabel.SetFontSize(36);
    tooltip.AddComponent<TooltipWindow>();

    // The screen opens on the table's own colour and the table fades in
    // out of it; its pictures are rasterised while the veil is still up.
    Node& fader = Child(hud, "ScreenFader");
    // The last child of the canvas, so it covers everything on the screen, tooltips included.
    // Anything added to the HUD after it would show through the veil.
    Anchor(fader, {0, 0}, {1, 1});
    AddImage(fader, "", kTableClear);
    fader.AddComponent<ScreenFader>();

    // --- controllers ---
    auto& arbiter = board.AddComponent<GameArbiter>();
    refs->arbiter = &board;
    // Named on from the pool, so every card on the table has a name of its own.
    arbiter.CardTemplate = [next = kCardPoolSize]() mutable {
        // The counter lives inside the function object and starts right after the pool's last
        // number, so each call uses up one name. A copy of the function would count on its own and
        // could give out the same names again.
        return BuildCard(("Card" + std::to_string(next++)).c_str());
    };
    auto& manager = root->AddComponent<GameManager>();
    // The markers must exist by now, as they are looked up by name. A name that finds nothing
    // leaves an empty reference, which LayOut skips.
    for (const char* name : {"TipPip0", "TipPip1", "TipPip", "TipPip3", "TipPip4"}) refs->pips.emplace_back(hud.FindDescendant(name));
    manager.LayoutCallback = [refs](ScreenShape shape) { LayOut(*refs, shape); };
    for (int i = 0; i < kTutorialStages; ++i) manager.TutorialStageMessages.push_back("TutorialMessage" + std::to_string(i));
    // Runs up to and including 5, so there are six tip messages, TipMessage0 to TipMessage5.
    for (int i = 0; i <= 5; ++i) manager.TipMessages.push_back("TipMessage" + std::to_string(i));
    // Gives the HUD parts their first real places; until here the labels and icons have none. It
    // has to come after the Refs are filled, because an empty reference is skipped without a word.
    LayOut(*refs, ScreenShape::Designed);
    // The panel gets plain pointers to nodes and components of this same tree. They hold only
    // while those parts exist, so removing one of them means clearing its pointer here too.
    auto& deals = root->AddComponent<DealPanel>();
    deals.Board = &arbiter;
    deals.Manager = &manager;
    deals.ResultsRow = &dealRow;
    deals.ResultsLabel = dealRow.Find("DealNumberText");
    deals.ReplayButton = &replay;
    deals.PauseLabel = &dealLabel;
    root->AddComponent<OddsAssist>().Board = &arbiter;

    // The handlers below refer to components held by the tree, so they stay valid once this
    // function has returned. The local `root` must not be captured by reference: it is moved out
    // on return and the name is gone.
    Connect(pushButton, [&arbiter] { arbiter.DoNextComparisonHandler(); });
    Connect(cash, [&arbiter] { arbiter.EndTurnAndCashInHandler(); });
    Connect(play, [&manager] {
        // A replay the boost warning turned back is not this button's deal.
        if (GameControl* gc = GameControl::Instance()) gc->NextDeal.reset();
        // Runs after the reset above, so no deal left over from the replay button is still set
        // when the handler starts.
        manager.PlayAgainButtonHandler();
    });
    Connect(replay, [&deals] { deals.OnReplayClicked(); });
    Connect(statsButton, [&world] {
        if (const GameControl* gc = GameControl::Instance()) StatsPanel::Open(world, gc->Mode);
    });
    Connect(prize, [&manager] { manager.PrizeButtonHandler(); });
    Connect(shareButton, [&manager] { manager.OnClickCapture(); });
    Connect(pause, [&manager] { manager.PauseButtonHandler(); });
    // The index is captured by value, so each button keeps its own. GameManager numbers boosts
    // from 1, so button 0 toggles boost 1 and button 2 toggles boost 3.
    for (std::size_t i = 0; i < boostButtons.size(); ++i)
        Connect(*boostButtons[i], [&manager, i] { manager.ToggleBoostOptionActiveState(static_cast<int>(i) + 1); });
    Connect(warningBack, [&manager] { manager.TurnOffBoostWarningMessageBackHandler(); });
    Connect(warningPlay, [&manager] { manager.PlayWithoutBoostsHandler(); });
    return root;
}

}  // namespace torvane
