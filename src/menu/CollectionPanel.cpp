/*
 * Builds the theme collection out of nodes and keeps its entries in step with the player's
 * progress. BuildCollectionPanel lays out title, list and footer, then AttachCollection fills the
 * grid and adds the controller. Refresh pushes the counts from CurrencyManager into each
 * CustomizeButton, redraws it and selects the active theme, which in turn applies it. Node names
 * tie the pieces together: the controller and the entries find their parts by path, so a renamed
 * child is silently skipped.
 */
#include "menu/CollectionPanel.h"

#include <array>

#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "fx/Fader.h"
#include "fx/GlintScript.h"
#include "fx/Lerper.h"
#include "fx/Scaler.h"
#include "menu/CustomizeButton.h"
#include "menu/PrizeMachine.h"
#include "menu/ThemeManager.h"
#include "progress/CurrencyManager.h"

namespace torvane {

namespace {

constexpr std::array<float, 4> kEntrySlice{28, 28, 28, 28};
constexpr Color kGold = Color::Hex(0xF0C45AFF);

// Anchors are fractions of the parent, and with a zero size delta the child follows the parent's
// size. From {0.06, 0.28} to {0.94, 0.95} it covers 88% of the width and 67% of the height.
Node& Area(Node& parent, const char* name, Vec2 min, Vec2 max) {
    Node& n = parent.CreateChild(name);
    n.Rect().SetAnchors(min, max);
    n.Rect().SetSizeDelta({0, 0});
    n.Rect().SetAnchoredPosition({0, 0});
    return n;
}

Image& Pic(Node& n, std::string sprite, Color c = Color::White()) {
    auto& img = n.AddComponent<Image>();
    img.SetSprite(std::move(sprite));
    img.SetColor(c);
    // Decoration must not take the taps meant for the button it lies on. Images that should be
    // tapped are added directly instead of through Pic.
    img.raycastTarget = false;
    return img;
}

Label& Words(Node& n, int size, Color c) {
    auto& l = n.AddComponent<Label>();
    l.SetBestFit(true);
    // The size passed in is the upper limit; longer text shrinks down to 12.
    l.SetBestFitRange(12, size);
    l.SetFontSize(size);
    l.SetColor(c);
    l.SetBold(true);
    l.SetAlignment(Alignment::MiddleCenter);
    l.raycastTarget = false;
    return l;
}

// Creates one grid entry for a theme definition. The child names and their nesting must match the
// paths that CustomizeButton::Awake looks up.
Node& BuildEntry(Node& grid, const Customizer& c) {
    Node& entry = grid.CreateChild("CustomizeButton_" + std::to_string(c.ItemID));
    entry.Rect().SetSizeDelta({200, 232});
    auto& frame = entry.AddComponent<Image>();
    frame.SetSprite("Cross9SliceSilver");
    frame.SetSliceBorder(kEntrySlice);
    entry.AddComponent<Button>();
    Pic(Area(entry, "BackgroundImage", {0.06f, 0.28f}, {0.94f, 0.95f}), c.BackgroundIcon, Color{1, 1, 1, 0.5f});
    Pic(Area(entry, "BackgroundImage_2", {0.06f, 0.28f}, {0.94f, 0.95f}), c.BackgroundIcon, Color{1, 1, 1, 0.3f});
    Pic(Area(entry, "Portrait", {0.08f, 0.3f}, {0.92f, 0.94f}), c.PortraitThumbnail).SetPreserveAspect(true);
    Node& card = Area(entry, "CardBack", {0.3f, 0.08f}, {0.7f, 0.46f});
    Pic(card, c.CardBack).SetPreserveAspect(true);
    // ui::Pulse finds this Scaler when the entry is tapped and leaves its MaxScale as set here.
    card.AddComponent<Scaler>().MaxScale = 1.15f;
    // Anchors below 0 and above 1 let the outline reach past the card, here by 18% of its width on
    // either side.
    Node& outline = Area(card, "Outline", {-0.18f, -0.14f}, {1.18f, 1.14f});
    Pic(outline, "cards/card_highlight", kGold).SetPreserveAspect(true);
    Node& namePanel = Area(entry, "NamePanel", {0.02f, 0.0f}, {0.98f, 0.16f});
    Pic(namePanel, "", Color{0.02f, 0.06f, 0.1f, 0.75f});
    // The name panel's outline rings the whole entry: the theme in use glows.
    Pic(Area(namePanel, "Outline", {-0.06f, -0.3f}, {1.06f, 6.6f}), "cards/card_highlight", kGold);
    Words(Area(namePanel, "NameText", {0.04f, 0.05f}, {0.96f, 0.95f}), 34, Color::White());
    Node& cost = Area(namePanel, "CostIcon", {0.78f, 0.1f}, {0.98f, 0.9f});
    Pic(cost, "icons/padlock", kGold).SetPreserveAspect(true);
    Words(Area(cost, "CostText", {0, 0}, {1, 1}), 24, Color::White());
    Pic(Area(entry, "ScrollIcon", {0.74f, 0.76f}, {0.96f, 0.96f}), "icons/scroll_1").SetPreserveAspect(true);
    // Added once the children exist, so the parts it looks up on waking are already in place.
    auto& button = entry.AddComponent<CustomizeButton>();
    button.CustomizerAsset = c;
    // The handler holds a reference that is checked on each click, so a click after the component
    // is gone does nothing.
    ComponentRef<CustomizeButton> ref(&button);
    entry.GetComponent<Button>()->Clicked.Connect([ref] {
        if (CustomizeButton* b = ref.Get()) b->HandleCustomize();
    });
    return entry;
}

Node& FooterButton(Node& footer, const char* name, Vec2 min, Vec2 max, const char* icon) {
    Node& b = Area(footer, name, min, max);
    auto& img = b.AddComponent<Image>();
    img.SetSprite("Cross9SliceGold");
    img.SetSliceBorder(kEntrySlice);
    b.AddComponent<Button>();
    Node& i = Area(b, "Image", {0.06f, 0.12f}, {0.3f, 0.88f});
    Pic(i, icon).SetPreserveAspect(true);
    i.AddComponent<Scaler>();
    Words(Area(b, "Label", {0.32f, 0.1f}, {0.94f, 0.9f}), 44, Color::Hex(0x2A1A0CFF));
    return b;
}

}  // namespace

// Collected anew on each call, so entries added later are included and no stored list can go
// stale.
std::vector<CustomizeButton*> CollectionPanel::Entries() const {
    return GetNode().GetComponentsInChildren<CustomizeButton>(true);
}

// Returns the first entry with the id, or null when its definition did not load.
CustomizeButton* CollectionPanel::Entry(int itemId) const {
    for (CustomizeButton* b : Entries())
        if (b->ItemID() == itemId) return b;
    return nullptr;
}

void CollectionPanel::Start() {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    // Without a localization service the key itself serves as the English label.
    if (Node* label = GetNode().Find("Footer/ReaderButton/Label"))
        if (auto* l = label->GetComponent<Label>()) l->SetText(loc ? loc->Get("Read The Story") : "Read The Story");
}

void CollectionPanel::Refresh() {
    const CurrencyManager* cm = CurrencyManager::Instance();
    // Without the manager there are no counts to show, so the entries stay as they were.
    if (!cm) return;
    auto owned = [](const std::vector<std::int32_t>& c, int id) {
        // An id beyond the end of a collection counts as 0 owned, so a list shorter than the
        // number of themes is not read out of range.
        return id >= 0 && id < static_cast<int>(c.size()) ? c[static_cast<std::size_t>(id)] : 0;
    };
    CustomizeButton* active = nullptr;
    for (CustomizeButton* b : Entries()) {
        const int id = b->ItemID();
        // Both lock states go in before UpdateAppearance, which draws from them. The bonus theme
        // is passed as owned whatever the collection says.
        b->SetLockStatus(id == ThemeManager::BonusThemeId ? 1 : owned(cm->PatternCollection, id));
        b->SetScrollLockStatus(owned(cm->ScrollCollection, id));
        b->UpdateAppearance();
        if (id == cm->ActivePattern) active = b;
    }
    // Selection waits until the redraw is over, because UpdateAppearance clears an entry's
    // outline. If no entry carries the active id, nothing is selected and no theme is applied
    // here.
    if (active) active->SetAsSelectedOption();
    UpdateGiftGlint();
}

void CollectionPanel::UpdateGiftGlint() {
    Node* button = GetNode().Find("Footer/GoToPrizeMachineButton");
    Node* glint = button ? button->Find("Glint") : nullptr;
    GlintScript* shine = glint ? glint->GetComponent<GlintScript>() : nullptr;
    CurrencyManager* cm = CurrencyManager::Instance();
    if (!shine || !cm) return;
    // The glint needs enough coins, a prize still to be won and a button that is really on screen.
    const bool ready = cm->Coins >= PrizeMachine::Price && !cm->AllPrizesEarned() && button->ActiveInHierarchy();
    if (!ready) {
        // Only a running loop: a stop also ends the sequences of the fader
        // above, which may be fading this panel in just now.
        if (shine->IsLooping()) shine->Stop();
        return;
    }
    const float w = GetWorld() ? GetWorld()->ScreenSize().x : 1920;
    // A loop already running is left alone, so frequent refreshes do not restart the sweep. On a
    // screen 1920 wide it runs from -640 to 2880, starting and ending well outside the button.
    if (!shine->IsLooping()) shine->LoopGlint(-w / 3, 1.5f * w, 2.5f);
}

// Finds or creates the grid, then appends the entries and the controller. Nothing checks for
// earlier ones, so call it once per panel.
CollectionPanel& AttachCollection(Node& panel, Vec2 cell) {
    Node* grid = panel.Find("ScrollList_Pattern/ElementGrid");
    if (!grid) grid = &Area(Area(panel, "ScrollList_Pattern", {0.02f, 0.14f}, {0.98f, 0.855f}), "ElementGrid", {0, 0}, {1, 1});
    auto* layout = grid->GetComponent<GridLayoutGroup>();
    if (!layout) layout = &grid->AddComponent<GridLayoutGroup>();
    layout->SetCellSize(cell);
    // The gaps scale with the cell: 200 x 232 gives 18 across and 13.92 down.
    layout->SetSpacing({cell.x * 0.09f, cell.y * 0.06f});
    layout->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 6);
    layout->SetChildAlignment(Alignment::MiddleCenter);
    // A definition that fails to load leaves no gap in the grid; the next one takes its cell.
    for (int id = 0; id < ThemeManager::ThemeCount; ++id)
        if (auto c = Customizer::Load(Customizer::AssetName(id))) BuildEntry(*grid, *c);
    return panel.AddComponent<CollectionPanel>();
}

CollectionPanel& BuildCollectionPanel(Node& parent) {
    Node& panel = Area(parent, "CollectionPanel", {0, 0}, {1, 1});
    panel.AddComponent<Fader>();
    Node& title = Area(panel, "TitlePanel", {0.2f, 0.87f}, {0.8f, 0.98f});
    auto& titleBack = title.AddComponent<Image>();
    titleBack.SetSprite("ui/panel");
    titleBack.SetSliceBorder(kEntrySlice);
    titleBack.raycastTarget = false;
    // CustomizeButton::SetAsSelectedOption searches the scene for this name to write the theme's
    // name and progress.
    Words(Area(title, "CollectionInfoText", {0.05f, 0.1f}, {0.95f, 0.9f}), 52, Color::White());

    Node& list = Area(panel, "ScrollList_Pattern", {0.02f, 0.14f}, {0.98f, 0.855f});
    // Left empty for AttachCollection, which finds it by this path and fills it.
    Area(list, "ElementGrid", {0, 0}, {1, 1});
    Node& footer = Area(panel, "Footer", {0.2f, 0.01f}, {0.8f, 0.13f});
    FooterButton(footer, "ReaderButton", {0.02f, 0.05f}, {0.48f, 0.95f}, "icons/book");
    Node& gift = FooterButton(footer, "GoToPrizeMachineButton", {0.52f, 0.05f}, {0.98f, 0.95f}, "icons/Guardian_Icon");
    Node& glint = gift.CreateChild("Glint");
    // Pinned to the button's left edge at full height, 70 wide; the sweep starts from there.
    glint.Rect().SetAnchors({0, 0}, {0, 1});
    glint.Rect().SetSizeDelta({70, 0});
    Pic(glint, "ui/glint", Color{1, 1, 1, 0.6f});
    glint.AddComponent<Lerper>().lerpTime = 1.2f;
    glint.AddComponent<GlintScript>();

    CollectionPanel& controller = AttachCollection(panel);
    ComponentRef<CollectionPanel> ref(&controller);
    footer.Find("ReaderButton")->GetComponent<Button>()->Clicked.Connect([ref] {
        // The callback is read at the time of the click, so the menu may bind it after the panel
        // is built. Until then the button does nothing.
        if (CollectionPanel* p = ref.Get(); p && p->GoToReader) p->GoToReader();
    });
    gift.GetComponent<Button>()->Clicked.Connect([ref] {
        if (CollectionPanel* p = ref.Get(); p && p->GoToPrizeMachine) p->GoToPrizeMachine();
    });
    return controller;
}

}  // namespace torvane
