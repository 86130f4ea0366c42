/*
 * Puts scene builders into the catalogue that share one stage: BuildShowcase makes the managers,
 * camera, canvas and backdrop, then calls a screen function to add its own panels. Work falls into
 * two phases. Panels are built at once with the tree, while anything that needs the managers goes
 * into Showcase::Begin, which runs a frame after the component starts. There the code writes
 * ownership, coins and the active pattern into CurrencyManager first, and only then applies the
 * theme or refreshes the panel.
 */
#include "app/ThemeScreens.h"

#include <functional>

#include "app/App.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Fader.h"
#include "game/GameControl.h"
#include "menu/CollectionPanel.h"
#include "menu/PrizeMachine.h"
#include "menu/ThemeManager.h"
#include "progress/CurrencyManager.h"
#include "progress/StatManager.h"

namespace torvane {

namespace {

// Sets the showcase up on its first frame, once the managers are awake.
class Showcase : public Component {
public:
    // Assigned by the screen function while the tree is being built. It may stay empty, in which
    // case the stage simply stands there.
    std::function<void(Node& root)> Begin;

protected:
    // A frame late, so the managers have had their own first frame.
    void Start() override { StartSequence(Later()); }

private:
    // A coroutine, so the wait holds up nothing else. Showcase sits on the root, so GetNode()
    // hands Begin the root of the whole scene.
    Sequence Later() {
        co_await NextFrame();
        if (Begin) Begin(GetNode());
    }
};

// Anchors at the parent's corners with no extra size or offset make the node cover its parent at
// any window shape.
void Fill(Node& n) {
    n.Rect().SetAnchors({0, 0}, {1, 1});
    n.Rect().SetSizeDelta({0, 0});
    n.Rect().SetAnchoredPosition({0, 0});
}

// Marks the first entries of each collection as owned: Own(4, 1) sets patterns 0 to 3 and scroll
// 0. The counts must fit the collections, as the loops do not check. The totals are recalculated
// afterwards because the entries are written directly.
void Own(int themes, int scrolls) {
    CurrencyManager* cm = CurrencyManager::Instance();
    if (!cm) return;
    for (int i = 0; i < themes; ++i) cm->PatternCollection[static_cast<std::size_t>(i)] = 1;
    for (int i = 0; i < scrolls; ++i) cm->ScrollCollection[static_cast<std::size_t>(i)] = 1;
    cm->CalculateUnlockedThemes();
    cm->CalculateUnlockedScrolls();
}

// The screen function is called before this returns, so it may take references to the canvas and
// the Showcase. Whatever it wants to do later must go into Begin.
std::unique_ptr<Node> BuildShowcase(World& world, const std::function<void(Node& canvas, Showcase& start)>& screen) {
    auto root = std::make_unique<Node>("ThemeShowcase");
    root->AddComponent<EventSystem>();
    root->CreateChild("GameControl").AddComponent<GameControl>();
    root->CreateChild("CurrencyManager").AddComponent<CurrencyManager>();
    root->CreateChild("StatManager").AddComponent<StatManager>();
    BuildThemeManager(*root);
    Node& cameraNode = root->CreateChild("GUI Camera");
    auto& camera = cameraNode.AddComponent<Camera>();
    camera.SetBackgroundColor(Color::Hex(0x0B1E24FF));
    Node& canvasNode = root->CreateChild("Canvas");
    auto& canvas = canvasNode.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1920, 1080});
    canvas.SetScreenMatchMode(Canvas::ScreenMatchMode::Expand);
    canvas.SetRenderCamera(&camera);

    // Made before the screen function runs, so the backdrop comes ahead of the panels among the
    // canvas's children.
    Node& background = canvasNode.CreateChild("Background");
    Fill(background);
    BuildThemeBackdrop(background);
    (void)world;

    auto& start = root->AddComponent<Showcase>();
    screen(canvasNode, start);
    return root;
}

// The header's coin counter, as the menu has it.
Node& Header(Node& canvas) {
    Node& header = canvas.CreateChild("Header");
    // With no size delta the anchors alone give the size: 24% by 9% of the canvas, about 461 x 97
    // on 1920 x 1080.
    header.Rect().SetAnchors({0.38f, 0.9f}, {0.62f, 0.99f});
    header.Rect().SetSizeDelta({0, 0});
    auto& back = header.AddComponent<Image>();
    back.SetSprite("ui/panel");
    back.SetSliceBorder({28, 28, 28, 28});
    header.AddComponent<Fader>();
    Node& icon = header.CreateChild("CoinIcon");
    icon.Rect().SetAnchors({0.06f, 0.15f}, {0.26f, 0.85f});
    icon.Rect().SetSizeDelta({0, 0});
    auto& coin = icon.AddComponent<Image>();
    coin.SetSprite("icons/coin_icon_512");
    coin.SetColor(Color::Hex(0xF9D65AFF));
    coin.SetPreserveAspect(true);
    // AddPrize finds this node by its name. The label has no text until Begin writes the coin
    // count.
    Node& coins = header.CreateChild("CoinsText");
    coins.Rect().SetAnchors({0.3f, 0.1f}, {0.94f, 0.9f});
    coins.Rect().SetSizeDelta({0, 0});
    auto& label = coins.AddComponent<Label>();
    label.SetFontSize(60);
    label.SetBold(true);
    label.SetAlignment(Alignment::MiddleLeft);
    coins.AddComponent<Fader>();
    return header;
}

// The theme is an index, and the patterns from 0 up to it become owned. The lambdas capture by
// value because the catalogue calls them after this function has returned.
void AddPrize(SceneCatalog& catalog, const char* name, int theme, int coins, bool tutorialDone, bool pull) {
    catalog.Add(name, -1, [=](World& world) {
        return BuildShowcase(world, [=](Node& canvas, Showcase& start) {
            Node& header = Header(canvas);
            PrizeMachine& machine = BuildPrizeMachine(canvas);
            machine.Menu.Header = &header;
            machine.Menu.CoinsText = header.Find("CoinsText");
            // Begin runs at least a frame after the machine is built, so it holds this reference
            // and tests it instead of keeping a bare pointer.
            ComponentRef<PrizeMachine> ref(&machine);
            start.Begin = [=](Node&) {
                // The tutorial flag, ownership and coins are all in place before ShowScreen, so
                // the machine opens on the state this screen asks for.
                if (GameControl* gc = GameControl::Instance()) gc->TutorialCompleted = tutorialDone;
                Own(theme + 1, 1);
                if (CurrencyManager* cm = CurrencyManager::Instance()) {
                    cm->Coins = coins;
                    cm->ActivePattern = theme;
                }
                if (ThemeManager* themes = ThemeManager::Instance()) themes->ApplySavedTheme();
                if (PrizeMachine* m = ref.Get()) {
                    m->ShowScreen();
                    // Written from the same number as the manager's balance, so the counter and
                    // the balance agree on opening.
                    if (Node* c = m->Menu.CoinsText.Get())
                        if (auto* l = c->GetComponent<Label>()) l->SetText(std::to_string(coins));
                    // Comes after ShowScreen, so the pull happens on a machine that is already
                    // showing.
                    if (pull) m->PrizeButtonHandler(false);
                }
            };
        });
    });
}

}  // namespace

void AddThemeScreens(SceneCatalog& catalog) {
    // The first two differ only in the pull. The third has the tutorial still open, with pattern 0
    // and 100 coins.
    AddPrize(catalog, "prize", 3, 240, true, false);
    AddPrize(catalog, "prize-reveal", 3, 240, true, true);
    AddPrize(catalog, "prize-dialogue", 0, 100, false, false);
    catalog.Add("collection", -1, [](World& world) {
        return BuildShowcase(world, [](Node& canvas, Showcase& start) {
            CollectionPanel& panel = BuildCollectionPanel(canvas);
            ComponentRef<CollectionPanel> ref(&panel);
            start.Begin = [ref](Node&) {
                // Patterns 0 to 6 and scrolls 0 to 3 become owned, so active pattern 5 below is
                // among them.
                Own(7, 4);
                if (CurrencyManager* cm = CurrencyManager::Instance()) {
                    cm->Coins = 150;
                    cm->ActivePattern = 5;
                }
                // Last, so that the panel is refreshed from the values just written.
                if (CollectionPanel* p = ref.Get()) p->Refresh();
            };
        });
    });
    // The background alone with a theme's look and effect: the starry keep
    // (theme 11) and the watcher's tower (theme 10, the busiest effect).
    for (auto [name, theme] : {std::pair{"backdrop", 11}, std::pair{"backdrop-destiny", 10}}) {
        // A plain copy for the nested lambdas to carry by value, since they run after the loop's
        // own variables are gone.
        const int shown = theme;
        catalog.Add(name, -1, [shown](World& world) {
            return BuildShowcase(world, [shown](Node&, Showcase& start) {
                start.Begin = [shown](Node&) {
                    // Only the active pattern is set here. Own is not called, so the theme is
                    // shown without being marked as owned.
                    if (CurrencyManager* cm = CurrencyManager::Instance()) cm->ActivePattern = shown;
                    if (ThemeManager* themes = ThemeManager::Instance()) themes->ApplySavedTheme();
                };
            });
        });
    }
}

}  // namespace torvane
