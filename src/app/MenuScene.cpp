/*
 * Builds the menu scene and the boot scene as trees of nodes. BuildMenuScene leads to MenuTree,
 * which makes the root and canvas, puts the MainMenu controller on the canvas and then runs the
 * screen builders, which hang boxes, pictures, labels and buttons under the canvas. Control comes
 * back through the buttons: their handlers hold a plain pointer to the controller, so it has to
 * live as long as they do. Several labels start empty and are known to other code only by node
 * name, so renaming a node means changing the code that looks it up. BootTree works the same way
 * on a smaller scale, with a BootScreen as its controller.
 */
#include "app/MenuScene.h"

#include <array>
#include <span>
#include <string>

#include "app/Driver.h"
#include "engine/scene/Button.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "fx/Fader.h"
#include "fx/GlintScript.h"
#include "fx/Lerper.h"
#include "fx/QuitScript.h"
#include "fx/Scaler.h"
#include "fx/ScreenFader.h"
#include "game/GameControl.h"
#include "menu/BootScreen.h"
#include "menu/DealsMenu.h"
#include "menu/CollectionPanel.h"
#include "menu/MainMenu.h"
#include "menu/PrizeMachine.h"
#include "menu/ThemeManager.h"
#include "menu/ThemeMenuHooks.h"
#include "menu/MenuLinks.h"
#include "menu/SettingsMenu.h"
#include "menu/UiKit.h"
#include "progress/CurrencyManager.h"
#include "progress/StatManager.h"

namespace torvane {

// Named, with using-declarations: unity builds put this file beside others
// that have colours of the same names.
namespace menu_scene {

using menu_kit::At;
using menu_kit::Box;
using menu_kit::ButtonLook;
using menu_kit::Felt;
using menu_kit::kFeltBottom;
using menu_kit::kGold;
using menu_kit::kGoldDeep;
using menu_kit::kInk;
using menu_kit::kParchment;
using menu_kit::kTeal;
using menu_kit::MakeButton;
using menu_kit::Panel;
using menu_kit::Picture;
using menu_kit::Sheet;
using menu_kit::Term;
using menu_kit::TermKey;
using menu_kit::Text;

// Every language's own name, as its speakers write it.
struct LanguageName {
    const char* Code;
    const char* Name;
};
// The codes are compared as whole strings, so an entry matches only the exact code the
// localization service reports.
constexpr LanguageName kLanguageNames[] = {{"en", "English"},  {"de", "Deutsch"},  {"fr", "Français"},
                                           {"es", "Español"},  {"it", "Italiano"}, {"pt", "Português"},
                                           {"nl", "Nederlands"}, {"pl", "Polski"}, {"ja", "日本語"}};

// A plain search from the front: "de" gives "Deutsch". The table is short and is read only while
// the language screen is built.
std::string NativeName(const std::string& code) {
    for (const auto& l : kLanguageNames)
        if (code == l.Code) return l.Name;
    // A language missing from the table still gets a readable button, labelled with its bare code,
    // so adding a language does not fail here.
    return code;
}

// A panel part that fades with the screen changes but is not full screen.
Node& Fading(Node& n, bool panel = true) {
    // The Fader goes on in both cases; only the "Panel" tag depends on `panel`. The title's aura,
    // the subtitle and the back button pass false and so fade without counting as panels.
    n.AddComponent<Fader>();
    if (panel) n.SetTag("Panel");
    return n;
}

// Sets only the face, icon and text size; the other fields of ButtonLook keep their defaults. An
// empty icon means a button without one, as on the Play button.
ButtonLook Look(Color face, std::string icon = {}, int textSize = 54) {
    ButtonLook look;
    look.Face = face;
    look.Icon = std::move(icon);
    look.TextSize = textSize;
    return look;
}

// Each press clicks first, the way every menu button sounds.
std::function<void()> Click(MainMenu* menu, std::function<void(MainMenu&)> action) {
    // The action is moved into the handler, which therefore owns it and can outlive the builder
    // that made it. The action must not be empty: calling an empty std::function throws when the
    // button is pressed. Buttons with nothing to do pass {} straight to MakeButton instead.
    return [menu, action = std::move(action)] {
        menu->MainMenuButtonClickedSFX();
        action(*menu);
    };
}

// The title's band is 0.11 of the parent high and hangs down from `top`: the default 0.95 gives
// 0.84 to 0.95. The node is called "Header" on each screen that uses this, so a search for it has
// to start at that screen's panel.
Node& Title(Node& parent, TermKey term, float top = 0.95f) {
    Node& n = Box(parent, "Header", {0.1f, top - 0.11f}, {0.9f, top});
    Text(n, term, 80, kGold).SetOutline(true, kGoldDeep, 2);
    return n;
}

// A menu button's glint crosses just the button, in a quick pass.
constexpr float kMenuGlintSeconds = 0.6f;

// Returns the button, not the streak, so a call can be wrapped around MakeButton and the result
// still used as the button.
Node& Glinting(Node& button) {
    Node& streak = Box(button, "Glint", {0, 0}, {0, 1});
    // Both anchors sit on the button's left edge, from bottom to top, so the 60 is the streak's
    // whole width, while the 0 leaves its height equal to the button's.
    streak.Rect().SetSizeDelta({60, 0});
    Picture(streak, "ui/glint");
    streak.AddComponent<Lerper>().lerpTime = kMenuGlintSeconds;
    streak.AddComponent<GlintScript>();
    return button;
}

// Previous, the page number, next.
void PageTurner(Node& parent, const char* panelName, const char* textName, Vec2 min, Vec2 max,
                std::function<void()> previous, std::function<void()> next) {
    // The two callbacks are bound as they come, without Click, so a page turn makes no menu click
    // of its own here. The number label starts empty; the reader that owns the pages writes it.
    Node& nav = Box(parent, panelName, min, max);
    // The arrows sit beside the page number, never over it: a narrow
    // (portrait) window leaves the number too little room between them.
    // Place pivots a button at the anchor (30 % and 70 % across it), so 108
    // leaves a gap of 10 to the number's box.
    MakeButton(nav, "PreviousPageButton", std::string(), {140, 100}, std::move(previous),
               Look(kTeal, "icons/arrow_left"))
        .Rect()
        .Place({0.3f, 0.5f}, {140, 100}, {-108, 0});
    Text(Box(nav, textName, {0.3f, 0}, {0.7f, 1}), std::string(), 44, kParchment);
    // The mirror image of the previous button. With its pivot 70 % across, 98 of its 140 units lie
    // left of the anchor; moved 108 to the right, its left edge ends 10 beyond the number's box.
    MakeButton(nav, "NextPageButton", std::string(), {140, 100}, std::move(next), Look(kTeal, "icons/arrow_right"))
        .Rect()
        .Place({0.7f, 0.5f}, {140, 100}, {108, 0});
}

// A scene's root with its event system, the long-lived managers (for a run
// that starts there; a later copy removes itself) and a 1920 x 1080 canvas.
Node& SceneRoot(std::unique_ptr<Node>& root, std::string name) {
    // The caller's pointer owns the whole tree, while the canvas comes back as a reference into
    // it. Returning `root` from the caller later moves only the pointer, so references and
    // handlers made in between stay good.
    root = std::make_unique<Node>(std::move(name));
    root->Rect().Stretch();
    root->AddComponent<EventSystem>();
    root->CreateChild("GameControl").AddComponent<GameControl>();
    root->CreateChild("CurrencyManager").AddComponent<CurrencyManager>();
    root->CreateChild("StatManager").AddComponent<StatManager>();
    Node& canvasNode = root->CreateChild("Canvas");
    auto& canvas = canvasNode.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1920, 1080});
    // Halfway between scaling by width and scaling by height. Pixel sizes in the builders are
    // therefore in units of the 1920 x 1080 reference, while anchors are fractions of the parent
    // and follow the window's shape.
    canvas.SetMatchWidthOrHeight(0.5f);
    return canvasNode;
}

// An invisible button over its whole parent: a tap anywhere does `action`.
Node& TapArea(Node& parent, std::string name, std::function<void()> action) {
    Node& tap = Box(parent, std::move(name), {0, 0}, {1, 1});
    // The button needs a graphic as its target, so the clear picture is there even though nothing
    // of it shows.
    auto& face = Picture(tap, "ui/clear", Color::White(), true);
    auto& button = tap.AddComponent<Button>();
    button.SetTargetGraphic(&face);
    // With tinting on, a press would colour the whole area, since the target graphic is as large
    // as the parent.
    button.SetTinting(false);
    button.Clicked.Connect(std::move(action));
    return tap;
}

// The title screen is four separate fading groups side by side under the canvas. Only the title
// and the tap area carry the "Panel" tag; the aura and the subtitle do not, so code that goes by
// that tag passes them over.
void BuildTitle(Node& canvas, MainMenu* menu) {
    Node& aura = Fading(Box(canvas, "TitleContrastAura", {0.2f, 0.5f}, {0.8f, 0.98f}), false);
    // Its shade is in the picture: panels fade their pictures to full opacity.
    Picture(aura, "ui/aura");

    Node& title = Fading(Box(canvas, "TitleGroup", {0, 0.55f}, {1, 1}));
    // The emblem has a fixed size of 260 around its anchor, while the name below it is stretched
    // between anchors. The name ends at 0.4 of the group, which leaves the emblem the upper part.
    Node& emblem = At(title, "Emblem", {0.5f, 0.66f}, {260, 260});
    Picture(emblem, "ui/title_logo").SetPreserveAspect(true);
    Node& name = Box(title, "Title", {0.1f, 0.02f}, {0.9f, 0.4f});
    Label& label = Text(name, std::string("Torvane"), 168, kGold);
    label.SetOutline(true, kGoldDeep, 3);
    label.SetShadow(true, Color{0, 0, 0, 0.55f}, {0, -7});

    Node& sub = Fading(Box(canvas, "SubTitleGroup", {0.1f, 0.47f}, {0.9f, 0.55f}), false);
    Text(sub, Term("Title Subtitle"), 40, kParchment.WithAlpha(0.9f), Alignment::MiddleCenter, false);

    // The whole title screen is one button: any tap begins.
    Node& tap = Fading(TapArea(canvas, "TitleTapArea", [menu] { menu->OnTitleScreenClicked(); }));
    // A child of the tap area, so the prompt fades and hides together with the button it
    // describes.
    Node& prompt = Box(tap, "Prompt", {0.2f, 0.16f}, {0.8f, 0.26f});
    Text(prompt, Term("Tap To Begin"), 52, kParchment);
    auto& breath = prompt.AddComponent<Scaler>();
    breath.MaxScale = 1.06f;
    breath.PulseDuration = 1.6f;
    breath.BounceDelay = 0.6f;
    // The prompt starts to breathe by itself; without this the Scaler would wait for something to
    // set it off.
    breath.BounceOnStart = true;
}

// Play and Quit are placed by hand, above and below a grid that holds the other buttons. The whole
// set sits in one fading group, so it comes and goes as one panel.
void BuildMainButtons(Node& canvas, MainMenu* menu) {
    Node& group = Fading(Box(canvas, "MainButtonGroup", {0.02f, 0.04f}, {0.98f, 0.46f}));
    Node& play = MakeButton(group, "PlayButton", Term("Play"), {520, 140},
                            Click(menu, [](MainMenu& m) { m.PlayButtonHandler(); }), Look(kGold, {}, 68));
    // High enough that its pulse stays clear of the two rows below on a wide screen.
    play.Rect().Place({0.5f, 0.78f}, {520, 140});
    // MakeButton has already put a Scaler on the button, and this dereference relies on that. Its
    // settings are changed here rather than a second Scaler added, which would compete for the
    // same scale.
    auto& pulse = *play.GetComponent<Scaler>();
    pulse.MaxScale = 1.05f;
    pulse.PulseDuration = 1.6f;
    pulse.BounceDelay = 0.6f;
    pulse.BounceOnStart = true;

    // Four in a row on a wide screen, two by two on a tall one (MainMenu::ApplyScreenShape).
    Node& row = Box(group, "Row2Buttons", {0, 0.02f}, {1, 0.48f});
    auto& layout = row.AddComponent<GridLayoutGroup>();
    // Four cells of 330 with three gaps of 24 make 1392, well inside the group's share of a 1920
    // wide canvas. The cell size matches the size given to each button below; change them
    // together.
    layout.SetCellSize({330, 120});
    layout.SetSpacing({24, 20});
    layout.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 4);
    layout.SetChildAlignment(Alignment::MiddleCenter);
    MakeButton(row, "Collection", Term("Collection"), {330, 120},
               Click(menu, [](MainMenu& m) { m.CollectionButtonHandler(); }), Look(kParchment, "icons/book", 44));
    MakeButton(row, "HowToPlayButton", Term("How To Play"), {330, 120},
               Click(menu, [](MainMenu& m) { m.SwitchToMenuState(MainMenu::MenuState::HowToPlay); }),
               Look(kParchment, "icons/Question_Mark", 44));
    MakeButton(row, "SettingsButton", Term("Settings"), {330, 120},
               Click(menu, [](MainMenu& m) { m.SwitchToMenuState(MainMenu::MenuState::Settings); }),
               Look(kParchment, "icons/gear", 44));
    MakeButton(row, "Leaderboards", Term("Pause Leaderboard"), {330, 120},
               Click(menu, [](MainMenu& m) { m.LeaderboardButtonHandler(); }), Look(kParchment, "icons/leaderboard", 44));
    MakeButton(row, "MoreButton", Term("More Games"), {330, 120},
               Click(menu, [](MainMenu& m) { m.GoToCustomAd(); }), Look(kParchment, "icons/heart-plus", 44));
    // Kept for the platforms that sell things; hidden on every screen here.
    MakeButton(row, "Video", Term("Watch Video"), {330, 120}, {}, Look(kParchment, "icons/video", 44))
        .SetActive(false);
    // Like the video button, it has an empty handler: switching it on without binding one would
    // show a button that does nothing.
    MakeButton(row, "Shop", Term("Shop"), {330, 120}, {}, Look(kParchment, "icons/gift", 44)).SetActive(false);
    MakeButton(group, "ExitButton", Term("Quit"), {260, 90}, Click(menu, [](MainMenu& m) { m.ExitApplication(); }),
               Look(kTeal, {}, 40))
        .Rect()
        .Place({0.5f, 0.0f}, {260, 90});
}

// Both anchors lie on the canvas's top edge and the lower offset is -130, so the strip is 130 high
// in any window, unlike the panels, which are sized by fractions.
void BuildHeader(Node& canvas, MainMenu* menu) {
    Node& header = Fading(Box(canvas, "HeaderPanel", {0, 1}, {1, 1}, {0, -130}, {0, 0}));
    Picture(header, "ui/header_shade");
    auto& bar = header.AddComponent<HorizontalLayoutGroup>();
    bar.SetSpacing(24);
    bar.SetChildAlignment(Alignment::MiddleCenter);
    Node& coins = MakeButton(header, "CoinsPanel", std::string(), {280, 100},
                             Click(menu, [](MainMenu& m) { m.GoToPrizeMachineButtonHandler(); }),
                             Look(Color::White(), "icons/coin_icon_512"));
    // MakeButton creates the "Image" child for the icon named in the look. These lookups are not
    // checked, so taking the icon away from this button would break the line.
    coins.Find("Image")->GetComponent<Image>()->SetColor(kGold);
    // The label gets a name of its own so that the coin count can be told from the other "Text"
    // nodes. The next line already has to search for the new name.
    coins.Find("Text")->SetName("CoinsText");
    coins.Find("CoinsText")->AddComponent<Scaler>();

    // Made with no text and no icon in its look, because its face is put together by hand below:
    // the gift at the left, then a gold plate with the words and a coin on it. The plate is made
    // before the words so that it lies behind them.
    Node& reward = Glinting(MakeButton(header, "NoAdsButton", std::string(), {340, 110},
                                       Click(menu, [](MainMenu& m) { m.RewardButtonHandler(); }),
                                       Look(Color::White(), {}, 34)));
    Picture(At(reward, "Image", {0.2f, 0.5f}, {80, 80}), "icons/gift", kInk).SetPreserveAspect(true);
    Picture(Box(reward, "CoinsReadyBackPanel", {0.38f, 0.15f}, {0.95f, 0.85f}), "Cross9SliceGold")
        .SetSliceBorder({20, 20, 20, 20});
    Text(Box(reward, "CoinsReadyText", {0.4f, 0.15f}, {0.8f, 0.85f}), Term("Free Coins"), 40, kInk);
    Picture(At(reward, "CoinsFreeIcon", {0.88f, 0.5f}, {60, 60}), "icons/coin_icon_512", kGoldDeep)
        .SetPreserveAspect(true);

    Node& gift = MakeButton(header, "GoToPrizeMachineButton", std::string(), {380, 110},
                            Click(menu, [](MainMenu& m) { m.GoToPrizeMachineButtonHandler(); }),
                            Look(Color::White(), "icons/Guardian_Icon", 36));
    // This pulses the icon alone, apart from the Scaler MakeButton puts on the button as a whole.
    gift.Find("Image")->AddComponent<Scaler>();
}

// One table drives the five mode buttons, so a new mode is a new row. The second line of each
// button is made empty here and looked up by its name, "SubInfoText", under that button.
void BuildModes(Node& canvas, MainMenu* menu) {
    Node& panel = Panel(canvas, "GameModesPanel");
    Title(panel, Term("Choose A Mode"));
    Node& list = Box(panel, "ModeList", {0.2f, 0.04f}, {0.8f, 0.82f});
    auto& layout = list.AddComponent<VerticalLayoutGroup>();
    // Five buttons of 150 and four gaps of 18 need 822. The list is 0.78 of the panel, about 842
    // on a 1080 high canvas, so a sixth mode would not fit at this size.
    layout.SetSpacing(18);
    layout.SetChildAlignment(Alignment::MiddleCenter);
    // As wide as the list, so a portrait window does not push them under the deals column.
    layout.SetStretchWidth(true);
    // `Button` is the node's name, not what the player reads; the words come from the term that
    // belongs to `Kind`.
    struct Mode {
        const char* Button;
        GameControl::GameMode Kind;
        std::function<void(MainMenu&)> Start;
    };
    const Mode modes[] = {
        {"PlayButton_Hardcore", GameControl::GameMode::Hardcore, [](MainMenu& m) { m.StartGameModeHardcode(); }},
        {"PlayButton_Zen", GameControl::GameMode::Zen, [](MainMenu& m) { m.StartGameModeZen(); }},
        {"PlayButton_Boost", GameControl::GameMode::Boost, [](MainMenu& m) { m.GoToBoostSelectState(); }},
        {"PlayButton_Dungeon", GameControl::GameMode::Dungeon, [](MainMenu& m) { m.StartGameModeDungeon(); }},
        {"PlayButton_Jumbo", GameControl::GameMode::JumboDeck, [](MainMenu& m) { m.StartGameModeDoubleDeck(); }},
    };
    for (const Mode& mode : modes) {
        // The start action is copied into the handler, so the button does not depend on the local
        // table, which is gone when this builder returns.
        Node& b = MakeButton(list, mode.Button, Term(GameControl::ModeTermKey(mode.Kind)), {1000, 150},
                             Click(menu, mode.Start), Look(kParchment, "icons/play", 60));
        // The name on the upper half, what makes the mode different below it;
        // both start a fixed way right of the icon, however wide the button.
        RectTransform& name = b.Find("Text")->Rect();
        // On a button 1000 by 150 the name runs from 150 to 960 across and from 75 to 138 up; the
        // info below takes the same width from 12 to 75. The two boxes meet at half height and do
        // not overlap.
        name.SetAnchors({0, 0.5f}, {0.96f, 0.92f});
        name.SetOffsetMin({150, 0});
        name.SetOffsetMax({0, 0});
        b.Find("Text")->GetComponent<Label>()->SetAlignment(Alignment::MiddleLeft);
        Node& info = Box(b, "SubInfoText", {0, 0.08f}, {0.96f, 0.5f});
        info.Rect().SetOffsetMin({150, 0});
        info.Rect().SetOffsetMax({0, 0});
        Text(info, std::string(), 34, kInk.WithAlpha(0.8f), Alignment::MiddleLeft, false);
    }
    BuildDealButtons(panel, menu);
}

// The boost screen, with its "no boosts chosen" warning as a hidden layer inside the same panel,
// so the warning goes away whenever the panel does.
void BuildBoostSelect(Node& canvas, MainMenu* menu) {
    Node& panel = Panel(canvas, "BoostSelectPanel");
    // Lower than the other titles: the header with the coins shows above it.
    Title(panel, Term("Choose Your Boosts"), 0.85f);
    Node& boosts = Box(panel, "BoostsPanel", {0.12f, 0.4f}, {0.88f, 0.72f});
    // Pictures and prices are parallel arrays read with the same index, so an entry added, removed
    // or moved in one needs the same change in the other, and in the loop's bound.
    const std::array<const char*, 3> pictures{"boosts/bomb", "boosts/guardian", "boosts/phoenix"};
    // These numbers are only written on the buttons. Nothing in this builder charges them, so a
    // price changed here changes the label alone.
    const std::array<int, 3> prices{10, 20, 10};
    for (int i = 0; i < 3; ++i) {
        // Each boost gets a third of the row less 0.02 on either side. The middle one, for
        // example, runs from 0.353 to 0.647, which leaves a gap of 0.04 to its neighbours.
        const float left = static_cast<float>(i) / 3.0f, right = static_cast<float>(i + 1) / 3.0f;
        Node& b = Box(boosts, "BoostButton" + std::to_string(i), {left + 0.02f, 0}, {right - 0.02f, 1});
        auto& face = Picture(b, "ui/button", Color::White(), true);
        face.SetSliceBorder({28, 28, 28, 28});
        // Built by hand instead of through MakeButton, because the face holds a picture and a
        // price column. The slice border, target graphic and Scaler therefore have to be set here.
        auto& button = b.AddComponent<Button>();
        button.SetTargetGraphic(&face);
        // Node names count from 0 but the controller's options count from 1: "BoostButton0"
        // toggles option 1 and "BoostButton2" option 3. `i` is captured by value, as the loop
        // variable does not outlive the loop.
        button.Clicked.Connect([menu, i] { menu->ToggleBoostOptionActiveState(i + 1); });
        b.AddComponent<Scaler>().MaxScale = 1.06f;
        Picture(Box(b, "Image", {0.06f, 0.1f}, {0.56f, 0.9f}), pictures[static_cast<std::size_t>(i)])
            .SetPreserveAspect(true);
        Node& price = Box(b, "PricePanel", {0.56f, 0.1f}, {0.96f, 0.9f});
        Picture(Box(price, "CoinIconBoost", {0.15f, 0.46f}, {0.85f, 1}), "icons/coin_icon_512", kGold)
            .SetPreserveAspect(true);
        Text(Box(price, "PriceText", {0, 0}, {1, 0.46f}), std::to_string(prices[static_cast<std::size_t>(i)]), 48,
             kInk);
    }
    Text(Box(panel, "BoostDescriptionText", {0.12f, 0.22f}, {0.88f, 0.4f}), std::string(), 42, kParchment,
         Alignment::MiddleCenter, false);
    // Passes true, while the warning's own play button passes false: the player who presses that
    // one has already been told that no boost is chosen.
    MakeButton(panel, "PlayBoostButton", Term("Play"), {420, 130},
               Click(menu, [](MainMenu& m) { m.StartGameModeBoost(true); }), Look(kGold, {}, 64))
        .Rect()
        .Place({0.5f, 0.11f}, {420, 130});

    Node& warning = Fading(Box(panel, "BoostWarningMessagePanel", {0, 0}, {1, 1}));
    // The backdrop covers the whole boost panel, so the warning lies over the boosts and the play
    // button, which were made before it.
    Picture(warning, "ui/backdrop", Color::White(), true);
    Node& box = Sheet(warning, "WarningBox", {0.22f, 0.3f}, {0.78f, 0.7f});
    Text(Box(box, "WarningText", {0.08f, 0.45f}, {0.92f, 0.9f}), Term("No Boosts Selected Warning"), 48,
         kParchment, Alignment::MiddleCenter, false);
    Node& buttons = Box(box, "WarningButtons", {0.05f, 0.08f}, {0.95f, 0.42f});
    auto& row = buttons.AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(24);
    row.SetChildAlignment(Alignment::MiddleCenter);
    MakeButton(buttons, "WarningBackButton", Term("Back"), {300, 110},
               Click(menu, [](MainMenu& m) { m.TurnOffBoostWarningMessageBackHandler(); }), Look(kTeal));
    MakeButton(buttons, "WarningPlayButton", Term("Play Without Boosts"), {420, 110},
               Click(menu, [](MainMenu& m) { m.StartGameModeBoost(false); }), Look(kGold, {}, 44));
    // Switched off once its children are in place; it waits for the controller to show it.
    warning.SetActive(false);
}

// Two pages of one grid layout, a page turner and a hidden list of resolutions, all under one
// panel. Presses go either to MainMenu or, through `own` and `turn`, to the SettingsMenu component
// added here.
void BuildSettings(Node& canvas, MainMenu* menu) {
    Node& panel = Panel(canvas, "SettingsGroup");
    panel.AddComponent<SettingsMenu>();
    Title(panel, Term("Settings"));
    // One button of a page. `Name` is the node's name, by which the setting's button is found when
    // its label or icon has to change.
    struct Setting {
        const char* Name;
        const char* Label;  // a term, or empty when the screen writes it
        const char* Icon;
        std::function<void(MainMenu&)> Press;
    };
    // Two pages of the same grid: the general settings, and how things move.
    auto page = [menu](Node& parent, const char* name, std::span<const Setting> settings) -> Node& {
        Node& grid = Box(parent, name, {0.08f, 0.14f}, {0.92f, 0.8f});
        auto& layout = grid.AddComponent<GridLayoutGroup>();
        // Four cells of 380 with three gaps of 24 take 1592 of the roughly 1613 units the grid has
        // on a 1920 wide canvas, so there is no room for wider cells or a fifth column.
        layout.SetCellSize({380, 150});
        layout.SetSpacing({24, 24});
        layout.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 4);
        layout.SetChildAlignment(Alignment::MiddleCenter);
        for (const Setting& s : settings) {
            // Tests the first character: "" starts with its terminator and gets a blank label,
            // while "Language" is passed on as a term to be translated.
            if (s.Label[0])
                MakeButton(grid, s.Name, Term(s.Label), {380, 150}, Click(menu, s.Press), Look(kParchment, s.Icon, 42),
                           "Label");
            else
                MakeButton(grid, s.Name, std::string(), {380, 150}, Click(menu, s.Press),
                           Look(kParchment, s.Icon, 42), "Label");
        }
        return grid;
    };
    // The buttons SettingsMenu keeps reach it through the menu's pointer.
    auto own = [](void (SettingsMenu::*press)()) {
        // SettingsPanel is read when the button is pressed, not when it is built, because the
        // controller finds its panels only after the tree is made. If there is no panel, the press
        // clicks and does nothing else.
        return [press](MainMenu& m) {
            if (m.SettingsPanel) (m.SettingsPanel->*press)();
        };
    };
    // A local table, needed only while `page` runs: the names are copied into nodes and the
    // actions into handlers. Table order is the order of the buttons in the grid.
    const Setting general[] = {
        {"SoundButton", "", "icons/speaker", [](MainMenu& m) { m.SoundToggleHandler(); }},
        {"MessyPilesButton", "", "icons/checkMark", [](MainMenu& m) { m.MessyPilesSettingHandler(); }},
        {"NightModeButton", "", "icons/checkMark", [](MainMenu& m) { m.NightModeSettingHandler(); }},
        {"WindowedButton", "", "icons/expand", [](MainMenu& m) { m.ChangeWindowedSetting(); }},
        {"ResolutionDropDown", "Change Resolution", "icons/contract", [](MainMenu& m) { m.ToggleResolutionList(); }},
        {"Languages", "Language", "icons/globe",
         [](MainMenu& m) { m.SwitchToMenuState(MainMenu::MenuState::Languages); }},
        {"ResetTutorialButton", "Reset Tutorial", "icons/info", [](MainMenu& m) { m.ResetTutorialHandler(); }},
        {"AchievementsButton", "Achievements", "icons/trophy", [](MainMenu& m) { m.AchievementsButtonHandler(); }},
        {"RateUsButton", "Rate Us", "icons/menu_rate", [](MainMenu& m) { m.OpenUrl(MenuLinks::StorePage); }},
        {"Credits", "Credits", "icons/heart", [](MainMenu& m) { m.SwitchToMenuState(MainMenu::MenuState::Credits); }},
        {"AnalyticsButton", "", "icons/checkMark", own(&SettingsMenu::OnAnalyticsPressed)},
    };
    Node& grid = page(panel, SettingsMenu::kGeneralPage, general);
    // Adds to the grid that `page` returned, after the table's buttons, so this toggle comes last
    // on the general page.
    BuildOddsAssistToggle(grid);
    const Setting motion[] = {
        {"AnimationSpeedButton", "", "icons/play", own(&SettingsMenu::OnAnimationSpeedPressed)},
        {"ReducedMotionButton", "", "icons/checkMark", own(&SettingsMenu::OnReducedMotionPressed)},
        {"CameraEffectsButton", "", "icons/checkMark", [](MainMenu& m) { m.CameraEffectsSettingHandler(); }},
        {"BackgroundAnimationButton", "", "icons/checkMark",
         [](MainMenu& m) { m.BackgroundAnimationSettingHandler(); }},
    };
    // Exactly one page is to show at a time, so the second starts hidden. The page names are
    // constants of SettingsMenu, which keeps the builder and the code that switches pages in step.
    page(panel, SettingsMenu::kMotionPage, motion).SetActive(false);

    // The page turner, as the readers have it, with the page's name between.
    Node& nav = Box(panel, "SettingsPages", {0.1f, 0.02f}, {0.9f, 0.13f});
    // Gives a press action for one direction: turn(-1) goes back and turn(1) goes on. As in `own`,
    // the panel is looked up at the press.
    auto turn = [](int delta) {
        return [delta](MainMenu& m) {
            if (m.SettingsPanel) m.SettingsPanel->TurnPage(delta);
        };
    };
    MakeButton(nav, "SettingsPreviousPage", std::string(), {140, 100}, Click(menu, turn(-1)),
               Look(kTeal, "icons/arrow_left"))
        .Rect()
        .Place({0.18f, 0.5f}, {140, 100});
    // On a 1920 wide canvas the row is 1536 wide. The left arrow's right edge falls at about 391
    // and this box begins at about 415, so the page's name stays clear of it.
    Text(Box(nav, SettingsMenu::kPageText, {0.27f, 0}, {0.73f, 1}), std::string(), 44, kParchment);
    MakeButton(nav, "SettingsNextPage", std::string(), {140, 100}, Click(menu, turn(1)),
               Look(kTeal, "icons/arrow_right"))
        .Rect()
        .Place({0.82f, 0.5f}, {140, 100});

    Node& list = Fading(Box(panel, "ResolutionList", {0, 0}, {1, 1}));
    auto& dim = Picture(list, "ui/backdrop", Color::White(), true);
    // A tap beside the list closes it.
    auto& close = list.AddComponent<Button>();
    close.SetTargetGraphic(&dim);
    close.SetTinting(false);
    // The same toggle opens the list from the settings grid. The backdrop can only be tapped while
    // the list is open, so here the toggle closes it.
    close.Clicked.Connect([menu] { menu->ToggleResolutionList(); });
    Node& sheet = Sheet(list, "ResolutionSheet", {0.3f, 0.08f}, {0.7f, 0.92f});
    // Left empty: the column only fixes how the choices will be stacked once they are added under
    // this name.
    Node& choices = Box(sheet, "Choices", {0.05f, 0.05f}, {0.95f, 0.95f});
    auto& column = choices.AddComponent<VerticalLayoutGroup>();
    column.SetSpacing(14);
    column.SetChildAlignment(Alignment::MiddleCenter);
    // The list covers the whole settings panel, so leaving it active would block the buttons
    // underneath.
    list.SetActive(false);
}

// The text and the page number are both blank here and belong to the controller's credits pages,
// which the two arrows step through.
void BuildCredits(Node& canvas, MainMenu* menu) {
    Node& panel = Panel(canvas, "CreditsGroup");
    Title(panel, Term("Credits"));
    Node& sheet = Sheet(panel, "CreditsButtonPanel", {0.15f, 0.2f}, {0.85f, 0.8f});
    Text(Box(sheet, "CreditsText", {0.06f, 0.06f}, {0.94f, 0.94f}), std::string(), 44, kParchment,
         Alignment::MiddleCenter, false);
    PageTurner(panel, "CreditsNavigationPanel", "CreditsNavigationText", {0.3f, 0.05f}, {0.7f, 0.17f},
               [menu] { menu->GoToPreviousPageCredits(); }, [menu] { menu->GoToNextPageCredits(); });
}

// Takes the world as well, because the number of buttons depends on the languages the localization
// service offers.
void BuildLanguages(Node& canvas, MainMenu* menu, World& world) {
    Node& panel = Panel(canvas, "LanguagesPanel");
    Node& header = Box(panel, "LanguagesHeader", {0.1f, 0.84f}, {0.9f, 0.95f});
    // Built without Title, since the words are not a fixed term here: the label starts blank under
    // the name "LanguagesHeader".
    Text(header, std::string(), 80, kGold).SetOutline(true, kGoldDeep, 2);
    Node& grid = Box(panel, "LanguageGrid", {0.1f, 0.1f}, {0.9f, 0.8f});
    auto& layout = grid.AddComponent<GridLayoutGroup>();
    layout.SetCellSize({420, 130});
    layout.SetSpacing({24, 24});
    layout.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
    layout.SetChildAlignment(Alignment::MiddleCenter);
    // The service may be absent. The list then falls back to English alone, so the screen still
    // has one button.
    const Localization* loc = world.GetServices().localization;
    int i = 0;
    // The conditional yields a temporary vector, which the range-based loop keeps alive until it
    // ends.
    for (const std::string& code : loc ? loc->Languages() : std::vector<std::string>{"en"}) {
        // Three columns by three rows. With a tenth language in the service's list, that one and
        // those after it get no button, so the order of the list matters.
        if (i == 9) break;  // the screen holds nine
        // The first button is "Language", the next "Language (1)", and so on up to "Language (8)".
        // The names tell only the position; the language itself travels in the handler's own copy
        // of the code.
        const std::string name = i == 0 ? "Language" : "Language (" + std::to_string(i) + ")";
        MakeButton(grid, name, NativeName(code), {420, 130},
                   Click(menu, [code](MainMenu& m) { m.ChangeGameLanguage(code); }), Look(kParchment, "icons/globe", 48));
        ++i;
    }
}

// The help pages: one text area that the controller rewrites as the arrows turn the page.
void BuildHowToPlay(Node& canvas, MainMenu* menu) {
    Node& panel = Panel(canvas, "HowToPlayPanel");
    Title(panel, Term("How To Play"));
    Node& sheet = Sheet(panel, "HowToPlaySheet", {0.1f, 0.2f}, {0.9f, 0.82f});
    (void)sheet;
    // A sibling of the sheet rather than its child, so its anchors are fractions of the panel:
    // 0.03 inside the sheet on all four sides. Moving the sheet means moving this box by hand as
    // well.
    Node& body = Box(panel, "Body Text", {0.13f, 0.23f}, {0.87f, 0.79f});
    Text(body, std::string(), 46, kParchment, Alignment::UpperLeft, false);
    PageTurner(panel, "NavigationPanel", "NavigationText", {0.3f, 0.05f}, {0.7f, 0.17f},
               [menu] { menu->GoToPreviousPageHowToPlay(); }, [menu] { menu->GoToNextPageHowToPlay(); });
}

void BuildCollection(Node& canvas, MainMenu* menu) {
    // The theme layer fills the grid and the look; the reader and the prize
    // machine are reached from here.
    Node& panel = Panel(canvas, "CollectionPanel");
    // Same place and style as Title would give, but the node is called "TitlePanel" instead of
    // "Header".
    Node& title = Box(panel, "TitlePanel", {0.1f, 0.84f}, {0.9f, 0.95f});
    Text(title, Term("Collection"), 80, kGold).SetOutline(true, kGoldDeep, 2);
    // Dark-edged, as the titles are gold-edged: the line crosses the theme's
    // moon and its brightest sky, where plain parchment was hard to read.
    Label& info = Text(Box(panel, "CollectionInfoText", {0.1f, 0.76f}, {0.9f, 0.83f}), std::string(), 40, kParchment);
    info.SetOutline(true, kFeltBottom, 3);
    info.SetShadow(true, Color{0, 0, 0, 0.6f}, {0, -4});
    Node& scroll = Box(panel, "ScrollList_Pattern", {0.08f, 0.26f}, {0.92f, 0.75f});
    // The grid node is made empty and under a fixed name; AttachCollection is called at the end,
    // when this box already exists.
    Box(scroll, "ElementGrid", {0, 0}, {1, 1});
    Node& footer = Box(panel, "Footer", {0.1f, 0.04f}, {0.9f, 0.22f});
    auto& row = footer.AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(30);
    row.SetChildAlignment(Alignment::MiddleCenter);
    MakeButton(footer, "ReaderButton", Term("Read The Story"), {440, 120},
               Click(menu, [](MainMenu& m) { m.GoToReader(); }), Look(kParchment, "icons/book", 44));
    // The header has a button of the same name with the same handler. A search for this one has to
    // start at the collection panel or its footer, not at the canvas.
    Glinting(MakeButton(footer, "GoToPrizeMachineButton", Term("Prize Machine"), {440, 120},
                        Click(menu, [](MainMenu& m) { m.GoToPrizeMachineButtonHandler(); }),
                        Look(kGold, "icons/Guardian_Icon", 44)));
    // The entries: three rows of six in the list's height.
    AttachCollection(panel, {146, 169});
}

// A thin wrapper: the qualified call goes to the theme layer's function of the same name, and only
// the "Panel" tag is added, so that the machine is treated like the other screens. The controller
// is not needed here.
void BuildPrizeMachine(Node& canvas, MainMenu*) {
    // The theme layer's machine: the guardian, the lever, the reveal and the
    // story beats (the introduction ends by starting the tutorial game).
    torvane::BuildPrizeMachine(canvas).GetNode().SetTag("Panel");
}

void BuildStoryView(Node& canvas, MainMenu* menu) {
    Node& panel = Panel(canvas, "StoryViewPanel");
    // Stretched to fill the panel whatever the window's shape, unlike the icons, which keep their
    // proportions.
    Picture(Box(panel, "StoryPortrait", {0, 0}, {1, 1}), "Portraits/Locked_Door_BG_2").SetPreserveAspect(false);
    // A tap on the picture hides the controls and brings them back.
    TapArea(panel, "StoryViewTapArea", [menu] { menu->ToggleStoryViewControls(); });
    Node& info = Sheet(panel, "StoryViewInfo", {0.25f, 0.82f}, {0.75f, 0.95f});
    Text(Box(info, "StoryViewInfoText", {0.05f, 0.1f}, {0.95f, 0.9f}), std::string(), 44, kParchment);
    Node& scroll = Sheet(panel, "StoryViewScrollTextPanel", {0.15f, 0.2f}, {0.85f, 0.52f});
    Text(Box(scroll, "StoryText", {0.05f, 0.08f}, {0.95f, 0.92f}), std::string(), 40, kParchment,
         Alignment::MiddleCenter, false);
    // A child of the text panel, so it is hidden along with the text, whereas the padlock hangs on
    // the panel itself and can show without it.
    Node& badge = At(scroll, "NewBadge", {0.95f, 0.92f}, {160, 70});
    Picture(badge, "Cross9SliceGold").SetSliceBorder({20, 20, 20, 20});
    Text(Box(badge, "Text", {0, 0}, {1, 1}), Term("New"), 36, kInk);
    Node& lock = At(panel, "PageLockedIcon", {0.5f, 0.84f}, {150, 150});
    Picture(lock, "icons/padlock", kParchment).SetPreserveAspect(true);
    lock.AddComponent<Scaler>();
    PageTurner(panel, "StoryViewNavigationPanel", "StoryViewNavigationText", {0.3f, 0.04f}, {0.7f, 0.16f},
               [menu] { menu->GoToPreviousPageStoryView(); }, [menu] { menu->GoToNextPageStoryView(); });
    Node& share = Box(panel, "SharePhotoPanel", {0.86f, 0.04f}, {0.98f, 0.16f});
    MakeButton(share, "ShareButton", std::string(), {140, 110}, Click(menu, [](MainMenu& m) { m.OnClickCapture(); }),
               Look(kTeal, "icons/camera"));
}

// The picture and its line of text share the sheet, while the button sits below it: the sheet ends
// at 0.24 and the button's box at 0.2.
void BuildCustomAd(Node& canvas, MainMenu* menu) {
    Node& panel = Panel(canvas, "CustomAdPanel");
    Node& body = Sheet(panel, "AdMessageBodyPanel", {0.2f, 0.24f}, {0.8f, 0.84f});
    Picture(Box(body, "AdImage", {0.04f, 0.2f}, {0.96f, 0.96f}), "UI/Ads/Sablecrest_ad_1").SetPreserveAspect(true);
    Text(Box(body, "AdMessageText", {0.05f, 0.03f}, {0.95f, 0.18f}), std::string(), 40, kParchment);
    Node& buttons = Box(panel, "AdMessageBoxButtonPanel", {0.3f, 0.06f}, {0.7f, 0.2f});
    Glinting(MakeButton(buttons, "Button2", Term("Take A Look"), {480, 120},
                        Click(menu, [](MainMenu& m) { m.OpenUrl(MenuLinks::OtherGame); }), Look(kGold, {}, 54)));
}

// The error message covers the whole canvas with a backdrop. Since the messages are built after
// the screens, the header and the back button, they lie over all of those.
void BuildMessages(Node& canvas, MainMenu* menu) {
    Node& error = Fading(Box(canvas, "ErrorMessagePanel", {0, 0}, {1, 1}));
    Picture(error, "ui/backdrop", Color::White(), true);
    Node& box = Sheet(error, "ErrorBox", {0.25f, 0.32f}, {0.75f, 0.68f});
    Text(Box(box, "ErrorText", {0.08f, 0.4f}, {0.92f, 0.9f}), Term("Not Signed In"), 44, kParchment,
         Alignment::MiddleCenter, false);
    MakeButton(box, "ErrorOkButton", Term("OK"), {260, 100}, Click(menu, [](MainMenu& m) { m.HideErrorMessage(); }),
               Look(kTeal))
        .Rect()
        .Place({0.5f, 0.2f}, {260, 100});
    Panel(canvas, "MessagePanel");
    Box(canvas, "InfoButtonsPanel", {0, 0}, {0.1f, 0.1f});
}

// The order of the calls is also the order of the layers: the backdrop first, then the screens,
// the header and back button over them, then the messages, and the fader on top. A new screen
// belongs before the header.
std::unique_ptr<Node> MenuTree(World& world) {
    std::unique_ptr<Node> root;
    Node& canvasNode = SceneRoot(root, "MenuScene");
    // The theme manager hangs on the root, not the canvas, and is set up along with the menu hooks
    // before the controller and the screens are made.
    BuildThemeManager(*root);
    InstallThemeMenuHooks();
    // The controller is made first, so the builders can bind buttons to it; its
    // panels are found by name when the tree wakes.
    auto& menu = canvasNode.AddComponent<MainMenu>();
    MainMenu::LoadDialogueLines(menu);

    Node& background = Box(canvasNode, "Background", {0, 0}, {1, 1});
    BuildThemeBackdrop(background);
    BuildTitle(canvasNode, &menu);
    BuildMainButtons(canvasNode, &menu);
    BuildModes(canvasNode, &menu);
    BuildBoostSelect(canvasNode, &menu);
    BuildSettings(canvasNode, &menu);
    BuildCredits(canvasNode, &menu);
    BuildLanguages(canvasNode, &menu, world);
    BuildHowToPlay(canvasNode, &menu);
    BuildCollection(canvasNode, &menu);
    BuildPrizeMachine(canvasNode, &menu);
    BuildStoryView(canvasNode, &menu);
    BuildCustomAd(canvasNode, &menu);
    BuildHeader(canvasNode, &menu);
    // Pivoted at the canvas's top left corner, so the offset puts its left edge 170 in and its top
    // edge 80 down, whatever the window's size.
    MakeButton(canvasNode, "BackButton", Term("Back"), {260, 100},
               Click(&menu, [](MainMenu& m) { m.GoBack(); }), Look(kTeal, "icons/back_arrow", 44))
        .Rect()
        .Place({0, 1}, {260, 100}, {170, -80});
    // The chain above ends in the button's rectangle, so the node is fetched by name to get its
    // Fader. It goes without the "Panel" tag because it serves several screens.
    Fading(*canvasNode.Find("BackButton"), false);
    BuildMessages(canvasNode, &menu);
    Node& loading = Box(canvasNode, "LoadingText", {0.3f, 0.02f}, {0.7f, 0.1f});
    Text(loading, std::string(), 44, kParchment);
    // Full size and last among the canvas's children, so a fade covers everything else in the
    // scene.
    Node& fade = Box(canvasNode, "ScreenFader", {0, 0}, {1, 1});
    Picture(fade, "", Color::White(), false);
    fade.AddComponent<ScreenFader>();
    return root;
}

// The boot scene has no MainMenu, so its buttons are bound directly to the components made here
// and do not go through Click.
std::unique_ptr<Node> BootTree() {
    std::unique_ptr<Node> root;
    Node& canvasNode = SceneRoot(root, "BootScene");
    Felt(Box(canvasNode, "Background", {0, 0}, {1, 1}));
    auto& boot = canvasNode.AddComponent<BootScreen>();
    BootScreen* screen = &boot;

    // Only shown when the save cannot be read.
    Node& notice = Box(canvasNode, "DamagedSavePanel", {0, 0}, {1, 1});
    // Tagged by hand because Fading would also add a Fader, and this notice is simply switched on
    // or off.
    notice.SetTag("Panel");
    Node& sheet = Sheet(notice, "DamagedSaveSheet", {0.1f, 0.16f}, {0.9f, 0.86f});
    Text(Box(sheet, "Title", {0.06f, 0.78f}, {0.94f, 0.94f}), Term("Damaged Save Title"), 72, kGold)
        .SetOutline(true, kGoldDeep, 2);
    Text(Box(sheet, "Body", {0.08f, 0.4f}, {0.92f, 0.76f}), Term("Damaged Save Body"), 44, kParchment,
         Alignment::MiddleCenter, false);
    // Blank until the path is known, and set in smaller type than the body so that a long one has
    // more room.
    Text(Box(sheet, "DamagedSavePath", {0.08f, 0.26f}, {0.92f, 0.39f}), std::string(), 30,
         kParchment.WithAlpha(0.75f), Alignment::MiddleCenter, false);
    Node& buttons = Box(sheet, "Buttons", {0.05f, 0.06f}, {0.95f, 0.25f});
    auto& row = buttons.AddComponent<HorizontalLayoutGroup>();
    // The two buttons and the gap need 400 + 300 + 40 = 740. The row is 0.9 of a sheet that is 0.8
    // of the canvas, so about 777 on one 1080 wide.
    row.SetSpacing(40);
    row.SetChildAlignment(Alignment::MiddleCenter);
    // Both buttons fit the sheet in a portrait window too.
    MakeButton(buttons, "StartFreshButton", Term("Start Fresh"), {400, 120}, [screen] { screen->StartFresh(); },
               Look(kGold, {}, 52));
    // The component sits on the notice itself, so the pointer the quit button keeps lives as long
    // as the button does.
    const QuitScript* quit = &notice.AddComponent<QuitScript>();
    MakeButton(buttons, "QuitButton", Term("Quit"), {300, 120}, [quit] { quit->QuitGame(); }, Look(kTeal, {}, 52));
    notice.SetActive(false);
    return root;
}

}  // namespace menu_scene

namespace {

// A driver's `settle` waits for a prize reveal to end: its last half second
// shows nothing changing, yet the continue button ignores presses until then.
bool MenuScreenBusy(World&) {
    // There may be no controller, in the boot scene for example; the check then reports that
    // nothing is busy.
    const MainMenu* menu = MainMenu::Instance();
    return menu && menu->isRevealing;
}

}  // namespace

std::unique_ptr<Node> BuildMenuScene(World& world) {
    // A static local is initialised only once, so the check is registered on the first build of
    // the menu and not again each time the scene is reopened. The comma expression does the push
    // and then yields the true that is stored.
    static const bool busyCheck = (Driver::BusyChecks.push_back(MenuScreenBusy), true);
    (void)busyCheck;
    return menu_scene::MenuTree(world);
}
// The world is not used: the boot tree is the same whatever services there are.
std::unique_ptr<Node> BuildBootScene(World&) { return menu_scene::BootTree(); }

}  // namespace torvane
