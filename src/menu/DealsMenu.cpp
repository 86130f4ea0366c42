/*
 * Adds numbered and daily deals to the menu: buttons and a played-today count on the modes screen,
 * an odds assist switch in the settings, and the window where a deal is chosen. The buttons call
 * DealsPanel::Open, which builds the window once; after that its keys and tabs change mode_,
 * typed_ or refused_ and Refresh redraws from those. PlayToday and PlayTyped meet in StartDeal,
 * which leaves the deal with GameControl, closes the window and has MainMenu start the mode.
 */
#include "menu/DealsMenu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/ModeRules.h"
#include "game/TableTheme.h"
#include "game/UiBits.h"
#include "engine/services/SettingsStore.h"
#include "menu/MainMenu.h"
#include "menu/SettingsMenu.h"
#include "menu/UiKit.h"
#include "platform/PanelKit.h"
#include "progress/PlayRecords.h"
#include "scene/OddsAssist.h"
#include "scene/StatsPanel.h"

namespace torvane {

namespace {

namespace kit = panel_kit;
using GameMode = GameControl::GameMode;

// Tabs appear in this order from left to right. Build divides the row into fifths with a literal
// 5, so a change in the number of modes has to be made there as well.
constexpr GameMode kDealsModeOrder[] = {GameMode::Hardcore, GameMode::Zen, GameMode::Boost, GameMode::Dungeon,
                                        GameMode::JumboDeck};
// Limits only how much can be typed; ParseDealNumber still decides in PlayTyped whether the number
// is accepted.
constexpr std::size_t kDealsMaxDigits = 10;

// Hardcore stands in when there is no GameControl yet.
GameMode DealsMenuMode() {
    const GameControl* gc = GameControl::Instance();
    return gc ? gc->Mode : GameMode::Hardcore;
}

// How many of today's deals are played, shown whenever the modes screen is.
class DailyDealStatus : public Component {
protected:
    // Counts afresh on each enable, asking the records about every mode for today's date. The text
    // turns to the theme's highlight colour once all kModeCount deals are done.
    void OnEnable() override {
        World* w = GetWorld();
        if (!w) return;
        const PlayRecords& records = PlayRecords::Ensure(*w);
        const CalendarDate today = PlayRecords::Today();
        int done = 0;
        for (int m = 0; m < kModeCount; ++m) done += records.Daily.Done(static_cast<GameMode>(m), today) ? 1 : 0;
        ui::SetText(&GetNode(), kit::Texts{w}.Format("Daily Deals Played", done, kModeCount));
        ui::SetTextColor(&GetNode(), done == kModeCount ? TableTheme::Current().UIHighlightColor : menu_kit::kParchment);
    }
};

}  // namespace

void BuildDealButtons(Node& modesPanel, MainMenu* menu) {
    namespace mk = menu_kit;
    Node& column = mk::Box(modesPanel, "DealsColumn", {0.815f, 0.2f}, {0.985f, 0.7f});
    // The press handlers outlive this call, so they hold a reference that is looked up on each
    // press. If the menu is gone, the press does nothing.
    ComponentRef<MainMenu> ref(menu);
    // Shared by the first two buttons, since one window offers both today's deal and a typed
    // number. The mode is read at the press, not when the buttons are built.
    auto open = [ref] {
        MainMenu* m = ref.Get();
        if (World* w = m ? m->GetWorld() : nullptr) DealsPanel::Open(*w, m, DealsMenuMode());
    };
    // The three buttons share the column's height with gaps of 0.04 between them: 0.68 to 1, 0.34
    // to 0.64 and 0 to 0.3.
    mk::MakeButton(column, "DailyDealButton", mk::Term("Todays Deal"), {0, 0}, open, {mk::kGold, mk::kInk, "ui/button", "icons/menu_rate", 38})
        .Rect()
        .SetAnchors({0, 0.68f}, {1, 1});
    mk::MakeButton(column, "PlayDealButton", mk::Term("Play Deal"), {0, 0}, open, {mk::kTeal, mk::kInk, "ui/button", {}, 38})
        .Rect()
        .SetAnchors({0, 0.34f}, {1, 0.64f});
    mk::MakeButton(column, "StatisticsButton", mk::Term("Statistics"), {0, 0},
               [ref] {
                   MainMenu* m = ref.Get();
                   if (World* w = m ? m->GetWorld() : nullptr) StatsPanel::Open(*w, DealsMenuMode());
               },
               {mk::kTeal, mk::kInk, "ui/button", "icons/trophy", 38})
        .Rect()
        .SetAnchors({0, 0}, {1, 0.3f});
    // DailyDealStatus writes to the text of its own node, so the label is put on this same node
    // and starts out empty.
    Node& status = mk::Box(modesPanel, "DailyDealStatus", {0.815f, 0.7f}, {0.985f, 0.76f});
    mk::Text(status, std::string(), 30, mk::kParchment, Alignment::MiddleCenter, false);
    status.AddComponent<DailyDealStatus>();
    // With no size delta the anchors alone set each button's rectangle. The names must match those
    // given above, or a button is skipped.
    for (const char* name : {"DailyDealButton", "PlayDealButton", "StatisticsButton"})
        if (Node* b = column.Find(name)) b->Rect().SetSizeDelta({0, 0});
}

namespace {

// Any stored value other than 0 counts as on; a setting never written, or no store at all, shows
// as off. The button is repainted through its children "Image" and "Label".
void PaintOddsAssistToggle(Node& button) {
    const World* w = button.GetWorld();
    const bool on = SettingsMenu::Store && SettingsMenu::Store->GetInt(OddsAssist::kSettingKey, 0) != 0;
    ui::SetSprite(button.Find("Image"), on ? "icons/checkMark" : "icons/exit_icon");
    ui::SetText(button.Find("Label"), kit::Texts{w}.Term(on ? "Odds Assist On" : "Odds Assist Off"));
}

// Repaints whenever the button is enabled, so a value changed elsewhere shows the next time the
// settings open.
class OddsAssistToggle : public Component {
protected:
    void OnEnable() override { PaintOddsAssistToggle(GetNode()); }
};

}  // namespace

void BuildOddsAssistToggle(Node& settingsGrid) {
    namespace mk = menu_kit;
    mk::ButtonLook look;
    look.Face = mk::kParchment;
    look.Icon = "icons/checkMark";
    look.TextSize = 42;
    // The last argument names the text child "Label", which is the name PaintOddsAssistToggle
    // looks for.
    Node& b = mk::MakeButton(settingsGrid, "OddsAssistButton", std::string(), {380, 150}, {}, look, "Label");
    NodeRef self(&b);
    mk::OnClick(b, [self] {
        Node* button = self.Get();
        if (!button || !SettingsMenu::Store) return;
        // Reads the store again on each press instead of keeping a flag, so the switch turns over
        // the value actually stored. It writes back 0 or 1.
        const bool on = SettingsMenu::Store->GetInt(OddsAssist::kSettingKey, 0) != 0;
        SettingsMenu::Store->SetInt(OddsAssist::kSettingKey, on ? 0 : 1);
        PaintOddsAssistToggle(*button);
    });
    b.AddComponent<OddsAssistToggle>();
}

// Closes a window that is already open before making the new one, so pressing a button again
// starts over with nothing typed.
DealsPanel* DealsPanel::Open(World& world, MainMenu* menu, GameMode mode) {
    if (DealsPanel* open = Current(world)) open->Close();
    // Refresh reads the records through PlayRecords::Instance(), so they are set up before the
    // window is built.
    PlayRecords::Ensure(world);
    Node& root = kit::Overlay(world, kPanelName);
    auto& panel = root.AddComponent<DealsPanel>();
    // Both members must be set before Build, whose last step is a Refresh that already reads
    // mode_.
    panel.menu_ = menu;
    panel.mode_ = mode;
    panel.Build();
    return &panel;
}

DealsPanel* DealsPanel::Current(const World& world) {
    // A closed window can still be among the children until it is really destroyed, so nodes
    // pending destruction are passed over.
    for (const auto& child : world.PersistentRoot().Children())
        if (child->Name() == kPanelName && !child->PendingDestroy())
            if (auto* panel = child->GetComponent<DealsPanel>()) return panel;
    return nullptr;
}

void DealsPanel::Awake() {
    World* w = GetWorld();
    if (!w) return;
    previousBack_ = w->BackInterceptor;
    w->BackInterceptor = [this] {
        Close();
        return true;
    };
}

void DealsPanel::OnDestroy() {
    if (World* w = GetWorld()) w->BackInterceptor = previousBack_;
}

void DealsPanel::Close() {
    // A second call while the node waits to be destroyed does nothing.
    if (GetNode().PendingDestroy()) return;
    if (World* w = GetWorld()) w->BackInterceptor = previousBack_;
    previousBack_ = nullptr;
    // Hides the window at once instead of leaving it visible until the node is gone.
    GetNode().SetActive(false);
    GetNode().Destroy();
}

namespace {

// Where one part of the deals window sits, as anchors in the window: side by
// side in a wide window, one above the other in a tall one.
struct DealsSpot {
    // Fractions of the window from 0 to 1, with y counted from the bottom: the wide title at 0.88
    // to 0.98 is near the top, the wide Back button at 0.02 to 0.1 near the bottom.
    Vec2 WideMin, WideMax, TallMin, TallMax;
};
constexpr DealsSpot kDealsTitle{{0.05f, 0.88f}, {0.95f, 0.98f}, {0.05f, 0.93f}, {0.95f, 0.985f}};
constexpr DealsSpot kDealsTabs{{0.04f, 0.77f}, {0.96f, 0.86f}, {0.04f, 0.855f}, {0.96f, 0.915f}};
// In the wide layout today's deal ends at x 0.48 and the typed number starts at 0.52. In the tall
// one both use the full width and today's parts stay above y 0.58, so moving one part means
// checking its neighbours in both layouts.
constexpr DealsSpot kDealsTodayTitle{{0.04f, 0.64f}, {0.48f, 0.74f}, {0.04f, 0.78f}, {0.96f, 0.835f}};
constexpr DealsSpot kDealsTodayText{{0.04f, 0.36f}, {0.48f, 0.63f}, {0.04f, 0.665f}, {0.96f, 0.775f}};
constexpr DealsSpot kDealsPlayToday{{0.08f, 0.2f}, {0.44f, 0.32f}, {0.2f, 0.585f}, {0.8f, 0.65f}};
constexpr DealsSpot kDealsNumberTitle{{0.52f, 0.64f}, {0.96f, 0.74f}, {0.04f, 0.505f}, {0.96f, 0.555f}};
constexpr DealsSpot kDealsNumber{{0.56f, 0.54f}, {0.92f, 0.64f}, {0.2f, 0.43f}, {0.8f, 0.5f}};
constexpr DealsSpot kDealsKeypad{{0.56f, 0.14f}, {0.92f, 0.53f}, {0.15f, 0.12f}, {0.85f, 0.415f}};
constexpr DealsSpot kDealsClose{{0.4f, 0.02f}, {0.6f, 0.1f}, {0.33f, 0.025f}, {0.67f, 0.09f}};

}  // namespace

// Creates the nodes once; their changing texts and colours are left to Refresh. Refresh finds them
// by the names given here, so a renamed node has to be renamed there too.
void DealsPanel::Build() {
    const kit::Texts texts{GetWorld()};
    // A tall window draws the overlay's canvas small (it keeps its width), so
    // the window takes the whole height there, one part above the other, with
    // larger letters: side by side it filled a third of a portrait screen.
    const Vec2 screen = GetWorld() ? GetWorld()->ScreenSize() : Vec2{1920, 1080};
    const bool tall = screen.y > screen.x;
    // The canvas stays 1920 wide and its height follows the screen's shape. A 1080 by 1920 screen
    // gives about 3413, and 0.42 of that is about 1434, capped at 1400, so the window is 1800 by
    // 2800. The lower bound of 1 avoids dividing by a zero width.
    const float canvasHeight = 1920.0f * screen.y / std::max(1.0f, screen.x);
    const Vec2 half = tall ? Vec2{900, std::min(canvasHeight * 0.42f, 1400.0f)} : Vec2{700, 480};
    const float s = tall ? 1.6f : 1.0f;
    // The fraction is cut off: 34 points become 54 in a tall window, from 54.4.
    auto size = [s](int points) { return static_cast<int>(static_cast<float>(points) * s); };
    auto box = [tall](Node& parent, const std::string& name, const DealsSpot& spot) -> Node& {
        return kit::Box(parent, name, tall ? spot.TallMin : spot.WideMin, tall ? spot.TallMax : spot.WideMax);
    };
    // For buttons, which kit::Button creates from a size and not from anchors.
    auto place = [tall](Node& n, const DealsSpot& spot) {
        n.Rect().SetAnchors(tall ? spot.TallMin : spot.WideMin, tall ? spot.TallMax : spot.WideMax);
        n.Rect().SetSizeDelta({0, 0});
    };
    // Both anchors sit at the centre, so the offsets alone give the size: 1400 by 960 in a wide
    // window.
    Node& window = kit::Box(GetNode(), "DealsWindow", {0.5f, 0.5f}, {0.5f, 0.5f}, -half, half);
    kit::Panel(window);
    kit::Text(box(window, "TitleText", kDealsTitle), texts.Term("Deals Title"), size(60), kit::Gold);
    Node& tabs = box(window, "ModeTabs", kDealsTabs);
    for (std::size_t i = 0; i < std::size(kDealsModeOrder); ++i) {
        const GameMode mode = kDealsModeOrder[i];
        // Each tab takes a fifth of the row less 0.01 on either side; the second one runs from
        // 0.21 to 0.39.
        const float left = static_cast<float>(i) / 5.0f, right = static_cast<float>(i + 1) / 5.0f;
        Node& tab = kit::Button(tabs, std::string("DealsTab_") + GameControl::ModeName(mode),
                                texts.Term(GameControl::ModeTermKey(mode)), kit::Muted, {0, 0},
                                [this, mode] { ChooseMode(mode); }, size(34));
        tab.Rect().SetAnchors({left + 0.01f, 0}, {right - 0.01f, 1});
        tab.Rect().SetSizeDelta({0, 0});
    }
    // Today's deal on the left (above), a number of one's own on the right (below).
    kit::Text(box(window, "TodayTitle", kDealsTodayTitle), texts.Term("Todays Deal"), size(44), kit::Parchment);
    kit::Text(box(window, "TodayText", kDealsTodayText), "", size(34), kit::Parchment, Alignment::MiddleCenter,
              false);
    Node& today = kit::Button(window, "PlayTodayButton", texts.Term("Play Todays Deal"), kit::Gold, {0, 0},
                              [this] { PlayToday(); }, size(40));
    place(today, kDealsPlayToday);

    kit::Text(box(window, "NumberTitle", kDealsNumberTitle), texts.Term("Deal Number Entry"), size(40),
              kit::Parchment);
    Node& display = box(window, "NumberDisplay", kDealsNumber);
    auto& well = display.AddComponent<Image>();
    well.SetColor(kit::Backdrop);
    well.raycastTarget = false;
    kit::Text(kit::Box(display, "Text", {0.04f, 0.05f}, {0.96f, 0.95f}), "", size(48), kit::Gold);
    Node& keys = box(window, "Keypad", kDealsKeypad);
    // Read in rows of three from the top. Positions 9 and 11 are the erase and play keys, which
    // get plain node names below; the play key shows the "Play" term in place of its '#'.
    const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "\u2190", "0", "#"};
    for (int k = 0; k < 12; ++k) {
        const int row = k / 3, col = k % 3;
        const std::string label = labels[k];
        std::function<void()> press;
        std::string name = "Key" + label;
        if (k == 9) {
            press = [this] { Erase(); };
            name = "KeyErase";
        } else if (k == 11) {
            press = [this] { PlayTyped(); };
            name = "KeyPlay";
        } else {
            // Positions 0 to 8 are the digits 1 to 9, and position 10, in the middle of the last
            // row, is 0.
            const int digit = k == 10 ? 0 : k + 1;
            press = [this, digit] { TypeDigit(digit); };
        }
        Node& key = kit::Button(keys, name, k == 11 ? texts.Term("Play") : label, k == 11 ? kit::Gold : kit::Parchment,
                                {0, 0}, press, size(40));
        // Row 0 is the top one, so y is measured down from 1. Key "6" has row 1 and column 2,
        // which puts it at about 0.677 to 0.99 across and 0.515 to 0.735 up.
        key.Rect().SetAnchors({col / 3.0f + 0.01f, 1.0f - (row + 1) / 4.0f + 0.015f},
                              {(col + 1) / 3.0f - 0.01f, 1.0f - row / 4.0f - 0.015f});
        key.Rect().SetSizeDelta({0, 0});
    }
    Node& close = kit::Button(window, "CloseDealsButton", texts.Term("Back"), kit::Muted, {0, 0}, [this] { Close(); },
                              size(38));
    place(close, kDealsClose);
    Refresh();
}

// Redraws everything that can change from mode_, typed_, refused_ and the records. A handler that
// changes one of these and leaves the window open must call it afterwards.
void DealsPanel::Refresh() {
    Node* window = GetNode().Find("DealsWindow");
    if (!window) return;
    const kit::Texts texts{GetWorld()};
    const TableTheme theme = TableTheme::Current();
    for (const GameMode mode : kDealsModeOrder)
        if (Node* tab = window->FindDescendant(std::string("DealsTab_") + GameControl::ModeName(mode)))
            ui::SetColor(tab, mode == mode_ ? theme.UIAccentColor : kit::Muted);
    const PlayRecords* records = PlayRecords::Instance();
    const CalendarDate today = PlayRecords::Today();
    const bool done = records && records->Daily.Done(mode_, today);
    const DailyRecord record = records ? records->Daily.Of(mode_) : DailyRecord{};
    // Two lines, the deal's number and then the streak beside the best; the day's best is added
    // once today's deal is done. Without records the streak is 0 and the rest comes from a default
    // DailyRecord.
    std::string status = texts.Format("Deal Number", DailyDealNumber(today, mode_)) + "\n" +
                         texts.Format(done ? "Daily Deal Done Streak" : "Daily Deal Open Streak",
                                      records ? records->Daily.CurrentStreak(mode_, today) : 0, record.Best);
    if (done) status += "\n" + texts.Format("Daily Deal Day Best", record.DayBest);
    ui::SetText(window->Find("TodayText"), status);
    // The refusal hides the typed digits but does not clear them. Otherwise "42" shows as "#42"
    // and an empty entry as a bare "#".
    ui::SetText(window->Find("NumberDisplay/Text"),
                refused_ ? texts.Term("Deal Number Refused") : typed_.empty() ? std::string("#") : "#" + typed_);
    ui::SetTextColor(window->Find("NumberDisplay/Text"), refused_ ? Color::Hex(0xE0705AFF) : kit::Gold);
}

// Typed digits are kept, so the same number can be tried in another mode.
void DealsPanel::ChooseMode(GameMode mode) {
    mode_ = mode;
    Refresh();
}

void DealsPanel::TypeDigit(int digit) {
    refused_ = false;
    // Once ten digits are in, further ones are ignored, though the press still clears a refusal.
    // Typing 0 and then 7 leaves "7".
    if (typed_.size() < kDealsMaxDigits && digit >= 0 && digit <= 9) {
        // No leading zeros: "0" stays one digit.
        if (typed_ == "0") typed_.clear();
        typed_ += static_cast<char>('0' + digit);
    }
    Refresh();
}

// After a refusal one press both brings the number back and removes its last digit.
void DealsPanel::Erase() {
    refused_ = false;
    if (!typed_.empty()) typed_.pop_back();
    Refresh();
}

// Works out the number from the date at the moment of the press and the chosen mode; `true` marks
// the deal as the daily one.
void DealsPanel::PlayToday() { StartDeal(DailyDealNumber(PlayRecords::Today(), mode_), true); }

void DealsPanel::PlayTyped() {
    const std::optional<DealNumber> deal = ParseDealNumber(typed_);
    if (!deal) {
        refused_ = true;
        Refresh();
        return;
    }
    StartDeal(*deal, false);
}

void DealsPanel::StartDeal(DealNumber deal, bool daily) {
    GameControl* gc = GameControl::Instance();
    MainMenu* menu = menu_.Get();
    // Without a game or a menu nothing is asked for and the window stays open.
    if (!gc || !menu) return;
    // The request is placed before the menu starts the mode, so it is already waiting when the
    // game begins.
    gc->AskForDeal(mode_, deal, daily);
    Log::Infof("Deal {} asked for in {}", deal, GameControl::GameModeName(mode_));
    // Copied because Close gives up this panel; from there on only locals are used.
    const GameMode mode = mode_;
    Close();
    // Boost goes to its selection screen first, while the others start directly. Hardcore is
    // handled by the default, as would be a mode without a case here.
    switch (mode) {
        case GameMode::Boost: menu->GoToBoostSelectState(); break;
        case GameMode::Zen: menu->StartGameModeZen(); break;
        case GameMode::Dungeon: menu->StartGameModeDungeon(); break;
        case GameMode::JumboDeck: menu->StartGameModeDoubleDeck(); break;
        default: menu->StartGameModeHardcode(); break;
    }
}

}  // namespace torvane
