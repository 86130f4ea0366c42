/*
 * Builds the how-to-play pages in code and keeps one copy under a fixed name on the persistent
 * root, which is how Open, IsOpen and CloseIfOpen find it again. Closing deactivates the node, so
 * the next Open reuses it. The page number and the texts belong to GameControl: a page turn
 * changes the number there, and Redraw then copies the result into the labels. While enabled, the
 * overlay also redraws on a language change.
 */
#include "menu/HowToPlayOverlay.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "game/GameControl.h"
#include "game/UiBits.h"
#include "menu/UiKit.h"

namespace torvane {

namespace {

Node* Overlay(const World& world) { return world.PersistentRoot().Find(HowToPlayOverlay::kName); }

// The close button's width and its margin from the sheet's corner, and a gap.
constexpr float kHowToPlayCloseRoom = 240 + 40 + 20;

menu_kit::ButtonLook TealLook() {
    menu_kit::ButtonLook look;
    look.Face = menu_kit::kTeal;
    return look;
}

// Returns the overlay inactive; Open does the showing, so a first use and a later one follow the
// same path.
HowToPlayOverlay& Build(World& world) {
    using namespace menu_kit;
    Node& root = Box(world.PersistentRoot(), HowToPlayOverlay::kName, {0, 0}, {1, 1});
    root.SetTag("Panel");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1920, 1080});
    canvas.SetMatchWidthOrHeight(0.5f);
    // The dim takes every press, so nothing under the pages reacts.
    Picture(root, "ui/backdrop", Color::White(), true);
    Node& sheet = Sheet(root, "HowToPlaySheet", {0.12f, 0.06f}, {0.88f, 0.94f});
    // The title is centred in the room left of the close button: a narrow
    // (portrait) sheet once put the button over its last letters.
    Text(Box(sheet, "Title", {0, 0.86f}, {1, 0.97f}, {40, 0}, {-kHowToPlayCloseRoom, 0}),
         Term("How To Play"), 64, kGold);
    Node& body = Box(sheet, "Body Text", {0.06f, 0.2f}, {0.94f, 0.85f});
    Text(body, std::string(), 44, kParchment, Alignment::UpperLeft, false).SetWrap(true);
    Node& nav = Box(sheet, "NavigationPanel", {0.05f, 0.03f}, {0.95f, 0.17f});
    auto& overlay = root.AddComponent<HowToPlayOverlay>();
    // The button handlers capture this pointer. The buttons sit under the node that holds the
    // overlay, so they belong to the same subtree.
    HowToPlayOverlay* self = &overlay;
    MakeButton(nav, "PreviousPageButton", std::string("<"), {150, 100}, [self] { self->PreviousPage(); })
        .Rect().Place({0.12f, 0.5f}, {150, 100});
    Text(Box(nav, "NavigationText", {0.3f, 0}, {0.7f, 1}), std::string(), 44, kParchment);
    MakeButton(nav, "NextPageButton", std::string(">"), {150, 100}, [self] { self->NextPage(); })
        .Rect().Place({0.88f, 0.5f}, {150, 100});
    MakeButton(sheet, "CloseHowToPlayButton", Term("Close"), {260, 100}, [self] { self->Close(); },
               TealLook())
        .Rect().Place({1, 1}, {240, 90}, {-40, -40});
    root.SetActive(false);
    return overlay;
}

}  // namespace

HowToPlayOverlay* HowToPlayOverlay::Open(World& world) {
    Node* node = Overlay(world);
    // A node found without its component gives null here instead of a second build under the same
    // name.
    HowToPlayOverlay* overlay = node ? node->GetComponent<HowToPlayOverlay>() : &Build(world);
    if (!overlay) return nullptr;
    overlay->GetNode().SetActive(true);
    overlay->GetNode().SetAsLastSibling();
    // The page or the language may have changed while the overlay was hidden and not listening, so
    // its texts are written at each opening.
    overlay->Redraw();
    if (EventSystem* events = EventSystem::Of(world))
        if (Node* next = overlay->GetNode().FindDescendant("NextPageButton")) events->SetSelected(next->GetComponent<Button>());
    return overlay;
}

bool HowToPlayOverlay::IsOpen(const World& world) {
    const Node* node = Overlay(world);
    return node && node->ActiveSelf();
}

// The result says whether the overlay was showing, so a caller can stop there; the menu's
// HandleBackKey does.
bool HowToPlayOverlay::CloseIfOpen(World* world) {
    if (!world || !IsOpen(*world)) return false;
    if (auto* overlay = Overlay(*world)->GetComponent<HowToPlayOverlay>()) overlay->Close();
    return true;
}

void HowToPlayOverlay::Close() {
    // The in-game pages start again from the first next time.
    if (GameControl* gc = GameControl::Instance()) gc->HowToPlayPageNumber = 0;
    GetNode().SetActive(false);
}

void HowToPlayOverlay::NextPage() {
    if (GameControl* gc = GameControl::Instance()) gc->GoToNextPageHowToPlay();
    Redraw();
}

void HowToPlayOverlay::PreviousPage() {
    if (GameControl* gc = GameControl::Instance()) gc->GoToPreviousPageHowToPlay();
    Redraw();
}

// Without a GameControl the labels keep their last text.
void HowToPlayOverlay::Redraw() {
    GameControl* gc = GameControl::Instance();
    if (!gc) return;
    ui::SetText(GetNode().FindDescendant("Body Text"), gc->GetHowToPlayString());
    ui::SetText(GetNode().FindDescendant("NavigationText"), gc->GetHowToPlayPageNavigationString());
}

// The service is remembered so that OnDisable disconnects from the very object connected here;
// null there means no connection was made.
void HowToPlayOverlay::OnEnable() {
    if (World* w = GetWorld(); w && (language_ = w->GetServices().localization))
        languageConnection_ = language_->LanguageChanged.Connect([this](const std::string&) { Redraw(); });
}

void HowToPlayOverlay::OnDisable() {
    if (language_) language_->LanguageChanged.Disconnect(languageConnection_);
    language_ = nullptr;
}

}  // namespace torvane
