#include "menu/DealsMenu.h"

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

constexpr GameMode kDealsModeOrder[] = {GameMode::Hardcore, GameMode::Zen, GameMode::Boost, GameMode::Dungeon,
                                        GameMode::JumboDeck};
constexpr std::size_t kDealsMaxDigits = 10;

GameMode DealsMenuMode() {
    const GameControl* gc = GameControl::Instance();
    return gc ? gc->Mode : GameMode::Hardcore;
}

// How many of today's deals are played, shown whenever the modes screen is.
class DailyDealStatus : public Component {
protected:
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
    using namespace menu_kit;
    Node& column = Box(modesPanel, "DealsColumn", {0.815f, 0.2f}, {0.985f, 0.7f});
    ComponentRef<MainMenu> ref(menu);
    auto open = [ref] {
        MainMenu* m = ref.Get();
        if (World* w = m ? m->GetWorld() : nullptr) DealsPanel::Open(*w, m, DealsMenuMode());
    };
    MakeButton(column, "DailyDealButton", Term("Todays Deal"), {0, 0}, open, {menu_kit::kGold, kInk, "ui/button", "icons/menu_rate", 38})
        .Rect()
        .SetAnchors({0, 0.68f}, {1, 1});
    MakeButton(column, "PlayDealButton", Term("Play Deal"), {0, 0}, open, {kTeal, kInk, "ui/button", {}, 38})
        .Rect()
        .SetAnchors({0, 0.34f}, {1, 0.64f});
    MakeButton(column, "StatisticsButton", Term("Statistics"), {0, 0},
               [ref] {
                   MainMenu* m = ref.Get();
                   if (World* w = m ? m->GetWorld() : nullptr) StatsPanel::Open(*w, DealsMenuMode());
               },
               {kTeal, kInk, "ui/button", "icons/trophy", 38})
        .Rect()
        .SetAnchors({0, 0}, {1, 0.3f});
    Node& status = Box(modesPanel, "DailyDealStatus", {0.815f, 0.7f}, {0.985f, 0.76f});
    Text(status, std::string(), 30, kParchment, Alignment::MiddleCenter, false);
    status.AddComponent<DailyDealStatus>();
    for (const char* name : {"DailyDealButton", "PlayDealButton", "StatisticsButton"})
        if (Node* b = column.Find(name)) b->Rect().SetSizeDelta({0, 0});
}

namespace {

void PaintOddsAssistToggle(Node& button) {
    const World* w = button.GetWorld();
    const bool on = SettingsMenu::Store && SettingsMenu::Store->GetInt(OddsAssist::kSettingKey, 0) != 0;
    ui::SetSprite(button.Find("Image"), on ? "icons/checkMark" : "icons/exit_icon");
    ui::SetText(button.Find("Label"), kit::Texts{w}.Term(on ? "Odds Assist On" : "Odds Assist Off"));
}

class OddsAssistToggle : public Component {
protected:
    void OnEnable() override { PaintOddsAssistToggle(GetNode()); }
};

}  // namespace

void BuildOddsAssistToggle(Node& settingsGrid) {
    using namespace menu_kit;
    ButtonLook look;
    look.Face = kParchment;
    look.Icon = "icons/checkMark";
    look.TextSize = 42;
    Node& b = MakeButton(settingsGrid, "OddsAssistButton", std::string(), {380, 150}, {}, look, "Label");
    NodeRef self(&b);
    OnClick(b, [self] {
        Node* button = self.Get();
        if (!button || !SettingsMenu::Store) return;
        const bool on = SettingsMenu::Store->GetInt(OddsAssist::kSettingKey, 0) != 0;
        SettingsMenu::Store->SetInt(OddsAssist::kSettingKey, on ? 0 : 1);
        PaintOddsAssistToggle(*button);
    });
    b.AddComponent<OddsAssistToggle>();
}

DealsPanel* DealsPanel::Open(World& world, MainMenu* menu, GameMode mode) {
    if (DealsPanel* open = Current(world)) open->Close();
    PlayRecords::Ensure(world);
    Node& root = kit::Overlay(world, kPanelName);
    auto& panel = root.AddComponent<DealsPanel>();
    panel.menu_ = menu;
    panel.mode_ = mode;
    panel.Build();
    return &panel;
}

DealsPanel* DealsPanel::Current(const World& world) {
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
    if (GetNode().PendingDestroy()) return;
    if (World* w = GetWorld()) w->BackInterceptor = previousBack_;
    previousBack_ = nullptr;
    GetNode().SetActive(false);
    GetNode().Destroy();
}

void DealsPanel::Build() {
    const kit::Texts texts{GetWorld()};
    Node& window = kit::Box(GetNode(), "DealsWindow", {0.5f, 0.5f}, {0.5f, 0.5f}, {-700, -480}, {700, 480});
    kit::Panel(window);
    kit::Text(kit::Box(window, "TitleText", {0.05f, 0.88f}, {0.95f, 0.98f}), texts.Term("Deals Title"), 60, kit::Gold);
    Node& tabs = kit::Box(window, "ModeTabs", {0.04f, 0.77f}, {0.96f, 0.86f});
    for (std::size_t i = 0; i < std::size(kDealsModeOrder); ++i) {
        const GameMode mode = kDealsModeOrder[i];
        const float left = static_cast<float>(i) / 5.0f, right = static_cast<float>(i + 1) / 5.0f;
        Node& tab = kit::Button(tabs, std::string("DealsTab_") + GameControl::ModeName(mode),
                                texts.Term(GameControl::ModeTermKey(mode)), kit::Muted, {0, 0},
                                [this, mode] { ChooseMode(mode); }, 34);
        tab.Rect().SetAnchors({left + 0.01f, 0}, {right - 0.01f, 1});
        tab.Rect().SetSizeDelta({0, 0});
    }
    // Today's deal on the left, a number of one's own on the right.
    kit::Text(kit::Box(window, "TodayTitle", {0.04f, 0.64f}, {0.48f, 0.74f}), texts.Term("Todays Deal"), 44,
              kit::Parchment);
    kit::Text(kit::Box(window, "TodayText", {0.04f, 0.36f}, {0.48f, 0.63f}), "", 34, kit::Parchment,
              Alignment::MiddleCenter, false);
    Node& today = kit::Button(window, "PlayTodayButton", texts.Term("Play Todays Deal"), kit::Gold, {0, 0},
                              [this] { PlayToday(); }, 40);
    today.Rect().SetAnchors({0.08f, 0.2f}, {0.44f, 0.32f});
    today.Rect().SetSizeDelta({0, 0});

    kit::Text(kit::Box(window, "NumberTitle", {0.52f, 0.64f}, {0.96f, 0.74f}), texts.Term("Deal Number Entry"), 40,
              kit::Parchment);
    Node& display = kit::Box(window, "NumberDisplay", {0.56f, 0.54f}, {0.92f, 0.64f});
    auto& well = display.AddComponent<Image>();
    well.SetColor(kit::Backdrop);
    well.raycastTarget = false;
    kit::Text(kit::Box(display, "Text", {0.04f, 0.05f}, {0.96f, 0.95f}), "", 48, kit::Gold);
    Node& keys = kit::Box(window, "Keypad", {0.56f, 0.14f}, {0.92f, 0.53f});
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
            const int digit = k == 10 ? 0 : k + 1;
            press = [this, digit] { TypeDigit(digit); };
        }
        Node& key = kit::Button(keys, name, k == 11 ? texts.Term("Play") : label, k == 11 ? kit::Gold : kit::Parchment,
                                {0, 0}, press, 40);
        key.Rect().SetAnchors({col / 3.0f + 0.01f, 1.0f - (row + 1) / 4.0f + 0.015f},
                              {(col + 1) / 3.0f - 0.01f, 1.0f - row / 4.0f - 0.015f});
        key.Rect().SetSizeDelta({0, 0});
    }
    Node& close = kit::Button(window, "CloseDealsButton", texts.Term("Back"), kit::Muted, {0, 0}, [this] { Close(); },
                              38);
    close.Rect().SetAnchors({0.4f, 0.02f}, {0.6f, 0.1f});
    close.Rect().SetSizeDelta({0, 0});
    Refresh();
}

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
    std::string status = texts.Format("Deal Number", DailyDealNumber(today, mode_)) + "\n" +
                         texts.Format(done ? "Daily Deal Done Streak" : "Daily Deal Open Streak",
                                      records ? records->Daily.CurrentStreak(mode_, today) : 0, record.Best);
    if (done) status += "\n" + texts.Format("Daily Deal Day Best", record.DayBest);
    ui::SetText(window->Find("TodayText"), status);
    ui::SetText(window->Find("NumberDisplay/Text"),
                refused_ ? texts.Term("Deal Number Refused") : typed_.empty() ? std::string("#") : "#" + typed_);
    ui::SetTextColor(window->Find("NumberDisplay/Text"), refused_ ? Color::Hex(0xE0705AFF) : kit::Gold);
}

void DealsPanel::ChooseMode(GameMode mode) {
    mode_ = mode;
    Refresh();
}

void DealsPanel::TypeDigit(int digit) {
    refused_ = false;
    if (typed_.size() < kDealsMaxDigits && digit >= 0 && digit <= 9) {
        // No leading zeros: "0" stays one digit.
        if (typed_ == "0") typed_.clear();
        typed_ += static_cast<char>('0' + digit);
    }
    Refresh();
}

void DealsPanel::Erase() {
    refused_ = false;
    if (!typed_.empty()) typed_.pop_back();
    Refresh();
}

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
    if (!gc || !menu) return;
    gc->AskForDeal(mode_, deal, daily);
    Log::Infof("Deal {} asked for in {}", deal, GameControl::GameModeName(mode_));
    const GameMode mode = mode_;
    Close();
    switch (mode) {
        case GameMode::Boost: menu->GoToBoostSelectState(); break;
        case GameMode::Zen: menu->StartGameModeZen(); break;
        case GameMode::Dungeon: menu->StartGameModeDungeon(); break;
        case GameMode::JumboDeck: menu->StartGameModeDoubleDeck(); break;
        default: menu->StartGameModeHardcode(); break;
    }
}

}  // namespace torvane
