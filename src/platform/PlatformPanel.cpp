#include "platform/PlatformPanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "fx/Fader.h"
#include "game/TableTheme.h"
#include "platform/LocalSteamStore.h"
#include "platform/PanelKit.h"
#include "platform/SteamPlatform.h"

namespace torvane {

namespace {

namespace kit = panel_kit;
using Mode = GameControl::GameMode;

constexpr const char* kPanelName = "PlatformPanel";
constexpr const char* kNoticeName = "AchievementNotice";
constexpr float kUnlockNoticeSeconds = 3.0f;
// The boards in the order the menu lists the modes.
constexpr std::array<Mode, 5> kBoardModes = {Mode::Hardcore, Mode::Boost, Mode::JumboDeck, Mode::Zen, Mode::Dungeon};
// The stats' labels, in the store's order.
constexpr std::array<std::string_view, SteamPlatform::StatCount> kStatTerms = {
    "Stat Total Clears", "Stat Top Points",   "Stat Games Played", "Stat Gifts",    "Stat Modes Played",
    "Stat Demon Scouted", "Stat Dice Rolled", "Stat Ace Scouted",  "Stat Long Run"};

// The two marker stats read as yes or no.
constexpr std::size_t kDemonStat = 5, kAceStat = 7;

Color PanelAccent() { return TableTheme::Current().UIAccentColor; }
Color PanelHighlight() { return TableTheme::Current().UIHighlightColor; }

// Tints a row of page buttons: the chosen one in the highlight colour.
void MarkChosen(Node* row, int chosen) {
    if (!row) return;
    for (std::size_t i = 0; i < row->ChildCount(); ++i)
        if (auto* image = row->Child(i)->GetComponent<Image>())
            image->SetColor(static_cast<int>(i) == chosen ? PanelHighlight() : PanelAccent());
}

Sequence NoticeRoutine(Node& notice) {
    co_await WaitRealtime(kUnlockNoticeSeconds);
    if (Fader* fader = notice.GetComponent<Fader>()) co_await fader->Fade(Fader::FadeDirection::Out, 0.4f);
    notice.Destroy();
}

// Keeps the notice's sequence on a component of its own node.
class NoticeLife : public Component {
protected:
    void Start() override { StartSequence(NoticeRoutine(GetNode())); }
};

}  // namespace

std::string PlatformPanel::AchievementText(const World* world, std::string_view memberName, bool description) {
    const Localization* loc = world ? world->GetServices().localization : nullptr;
    const std::string key = std::string(memberName) + (description ? " Description" : " Name");
    if (loc && loc->HasTerm(key)) return loc->Get(key);
    return description ? std::string() : std::string(memberName);
}

PlatformPanel::Data PlatformPanel::Collect(Platform& platform, const LocalSteamStore* store) {
    const World* world = platform.GetWorld();
    const kit::Texts texts{world};
    Data data;
    for (const Platform::Achievement_t& a : platform.Achievements()) {
        const std::string_view member = Platform::AchievementName(a.m_eAchievementID);
        Data::AchievementRow row;
        row.Name = AchievementText(world, member, false);
        row.Description = AchievementText(world, member, true);
        row.Unlocked = a.m_bAchieved;
        if (store) row.UnlockedOn = kit::DateOf(store->UnlockTime(member));
        data.Achievements.push_back(std::move(row));
    }
    const Platform::Counters& c = platform.Figures;
    const std::array<std::int32_t, SteamPlatform::StatCount> values = {
        c.Clears, c.Score, c.GamesPlayed, c.PrizesWon, c.ModesPlayed, c.ScoutedDemon, c.DiceRolled, c.ScoutedAce,
        c.RunLength};
    for (std::size_t i = 0; i < values.size(); ++i)
        data.Stats.push_back({texts.Term(kStatTerms[i]), values[i], i == kDemonStat || i == kAceStat});
    Platform::Counters figures = c;
    for (Mode m : kBoardModes) {
        Data::Board board;
        board.Mode = texts.Term(GameControl::ModeTermKey(m));
        board.Best = *Platform::BestFor(figures, m);
        if (store)
            for (const auto& run : store->Runs(SteamPlatform::BoardName(m))) board.Runs.push_back({run.Score, kit::DateOf(run.Date)});
        if (board.Runs.empty() && board.Best > 0) board.Runs.push_back({board.Best, {}});
        data.Boards.push_back(std::move(board));
    }
    return data;
}

PlatformPanel* PlatformPanel::Current(const World& world) {
    const Node* n = world.PersistentRoot().Find(kPanelName);
    return n && !n->PendingDestroy() ? n->GetComponent<PlatformPanel>() : nullptr;
}

PlatformPanel* PlatformPanel::Open(World& world, Data data, Tab tab, std::function<void()> closed) {
    if (PlatformPanel* open = Current(world)) open->Close();
    Node& root = kit::Overlay(world, kPanelName);
    return &root.AddComponent<PlatformPanel>(std::move(data), tab, std::move(closed));
}

PlatformPanel::PlatformPanel(Data data, Tab tab, std::function<void()> closed)
    : data_(std::move(data)), tab_(tab), closed_(std::move(closed)) {}

void PlatformPanel::Awake() {
    World* w = GetWorld();
    if (!w) return;
    previousBack_ = w->BackInterceptor;
    w->BackInterceptor = [this] {
        Close();
        return true;
    };
    Build();
    Log::Info("Platform panel opened");
}

void PlatformPanel::OnDestroy() {
    // A panel removed without Close (a test tearing down) still gives the key back.
    if (!closing_) {
        if (World* w = GetWorld()) w->BackInterceptor = previousBack_;
    }
}

void PlatformPanel::Close() {
    if (closing_) return;
    closing_ = true;
    if (World* w = GetWorld()) w->BackInterceptor = previousBack_;
    GetNode().Destroy();
    Log::Info("Platform panel closed");
    if (auto done = std::exchange(closed_, {})) done();
}

void PlatformPanel::Build() {
    const kit::Texts texts{GetWorld()};
    Node& window = kit::Box(GetNode(), "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {-800, -480}, {800, 480});
    kit::Panel(window);

    Node& tabs = kit::Box(window, "Tabs", {0, 1}, {1, 1}, {40, -130}, {-300, -40});
    struct Page {
        const char* Name;
        std::string Label;
        Tab Shows;
    };
    const std::array<Page, 3> pages = {{{"Achievements", texts.Term("Panel Achievements"), Tab::Achievements},
                                        {"Statistics", texts.Term("Panel Statistics"), Tab::Statistics},
                                        {"Leaderboards", texts.Term("Panel Leaderboards"), Tab::Leaderboards}}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Tab t = pages[i].Shows;
        Node& b = kit::Button(tabs, std::string(pages[i].Name) + "Tab", pages[i].Label, PanelAccent(), {380, 90},
                                    [this, t] { Show(t); });
        b.Rect().SetAnchors({0, 0.5f}, {0, 0.5f});
        b.Rect().SetAnchoredPosition({200 + 400.0f * static_cast<float>(i), 0});
    }
    Node& close = kit::Button(window, "CloseButton", texts.Term("Panel Close"), Color::Hex(0xE8D9B8FF), {220, 90},
                                    [this] { Close(); });
    close.Rect().SetAnchors({1, 1}, {1, 1});
    close.Rect().SetAnchoredPosition({-150, -85});
    Show(tab_);
}

void PlatformPanel::Show(Tab tab) {
    if (closing_) return;
    tab_ = tab;
    Node* window = GetNode().Find("Window");
    if (!window) return;
    if (Node* old = window->Find("Body")) {
        old->SetName("BodyLeaving");
        old->SetActive(false);
        old->Destroy();
    }
    Node& body = kit::Box(*window, "Body", {0, 0}, {1, 1}, {40, 40}, {-40, -150});
    MarkChosen(window->Find("Tabs"), static_cast<int>(tab));
    switch (tab) {
        case Tab::Achievements: BuildAchievements(body); break;
        case Tab::Statistics: BuildStatistics(body); break;
        case Tab::Leaderboards: BuildLeaderboards(body); break;
    }
    if (World* w = GetWorld())
        if (EventSystem* events = EventSystem::Of(*w))
            if (Node* chosen = window->Find("Tabs")->Child(static_cast<std::size_t>(tab)))
                events->SetSelected(chosen->GetComponent<torvane::Button>());
}

void PlatformPanel::BuildAchievements(Node& body) {
    const kit::Texts texts{GetWorld()};
    const int unlocked = static_cast<int>(std::count_if(data_.Achievements.begin(), data_.Achievements.end(),
                                                        [](const auto& a) { return a.Unlocked; }));
    Node& summary = kit::Box(body, "Summary", {0, 1}, {1, 1}, {0, -50}, {0, 0});
    kit::Text(summary, texts.Format("Achievements Unlocked Count", unlocked, static_cast<int>(data_.Achievements.size())), 34,
         kit::Gold);

    // Two columns of nine.
    const int perColumn = (static_cast<int>(data_.Achievements.size()) + 1) / 2;
    const float rowHeight = 80;
    for (std::size_t i = 0; i < data_.Achievements.size(); ++i) {
        const auto& a = data_.Achievements[i];
        const int column = static_cast<int>(i) / std::max(1, perColumn);
        const int row = static_cast<int>(i) % std::max(1, perColumn);
        const float x0 = column == 0 ? 0.0f : 0.5f;
        const float top = -60 - rowHeight * static_cast<float>(row);
        Node& cell = kit::Box(body, "Achievement" + std::to_string(i), {x0, 1}, {x0 + 0.5f, 1}, {8, top - rowHeight + 6},
                         {-8, top});
        auto& shade = cell.AddComponent<Image>();
        shade.SetColor(a.Unlocked ? Color{1, 1, 1, 0.10f} : Color{0, 0, 0, 0.25f});
        shade.raycastTarget = false;
        const Color ink = a.Unlocked ? kit::Parchment : kit::Muted;
        Node& icon = kit::Box(cell, "Icon", {0, 0.5f}, {0, 0.5f}, {10, -28}, {66, 28});
        kit::Icon(icon, a.Unlocked ? "icons/trophy" : "icons/padlock", a.Unlocked ? kit::Gold : kit::Muted);
        Node& name = kit::Box(cell, "Name", {0, 0.5f}, {1, 1}, {80, 0}, {a.Unlocked ? -170.0f : -12.0f, -2});
        kit::Text(name, a.Name, 30, a.Unlocked ? kit::Gold : ink, Alignment::MiddleLeft);
        Node& description = kit::Box(cell, "Description", {0, 0}, {1, 0.5f}, {80, 2}, {-12, 0});
        kit::Text(description, a.Description, 22, ink, Alignment::MiddleLeft, false);
        if (a.Unlocked && !a.UnlockedOn.empty()) {
            Node& date = kit::Box(cell, "Date", {1, 0.5f}, {1, 1}, {-165, 0}, {-12, -2});
            kit::Text(date, a.UnlockedOn, 22, kit::Parchment, Alignment::MiddleRight, false);
        }
    }
}

void PlatformPanel::BuildStatistics(Node& body) {
    const kit::Texts texts{GetWorld()};
    Node& title = kit::Box(body, "Summary", {0, 1}, {1, 1}, {0, -50}, {0, 0});
    kit::Text(title, texts.Term("Lifetime Statistics"), 34, kit::Gold);
    const float rowHeight = 74;
    for (std::size_t i = 0; i < data_.Stats.size(); ++i) {
        const float top = -70 - rowHeight * static_cast<float>(i);
        Node& row = kit::Box(body, "Stat" + std::to_string(i), {0.15f, 1}, {0.85f, 1}, {0, top - rowHeight + 8}, {0, top});
        auto& shade = row.AddComponent<Image>();
        shade.SetColor(i % 2 == 0 ? Color{1, 1, 1, 0.08f} : Color{0, 0, 0, 0.18f});
        shade.raycastTarget = false;
        Node& label = kit::Box(row, "Label", {0, 0}, {0.75f, 1}, {24, 0}, {0, 0});
        kit::Text(label, data_.Stats[i].Label, 32, kit::Parchment, Alignment::MiddleLeft, false);
        Node& value = kit::Box(row, "Value", {0.75f, 0}, {1, 1}, {0, 0}, {-24, 0});
        const Data::StatRow& stat = data_.Stats[i];
        const std::string shown = !stat.YesNo ? std::to_string(stat.Value)
                                  : stat.Value != 0 ? texts.Term("Panel Yes")
                                                    : texts.Term("Panel No");
        kit::Text(value, shown, 34, kit::Gold, Alignment::MiddleRight);
    }
}

void PlatformPanel::ShowBoard(int index) {
    if (data_.Boards.empty()) return;
    board_ = std::clamp(index, 0, static_cast<int>(data_.Boards.size()) - 1);
    if (tab_ == Tab::Leaderboards) Show(Tab::Leaderboards);
}

void PlatformPanel::BuildLeaderboards(Node& body) {
    const kit::Texts texts{GetWorld()};
    if (data_.Boards.empty()) return;
    Node& modes = kit::Box(body, "Modes", {0, 1}, {1, 1}, {0, -90}, {0, 0});
    for (std::size_t i = 0; i < data_.Boards.size(); ++i) {
        const int index = static_cast<int>(i);
        Node& b = kit::Button(modes, "Board" + std::to_string(i), data_.Boards[i].Mode, PanelAccent(), {280, 80},
                                    [this, index] { ShowBoard(index); });
        b.Rect().SetAnchors({0, 0.5f}, {0, 0.5f});
        b.Rect().SetAnchoredPosition({148 + 296.0f * static_cast<float>(i), 0});
    }
    MarkChosen(&modes, board_);

    const Data::Board& board = data_.Boards[static_cast<std::size_t>(board_)];
    Node& best = kit::Box(body, "Best", {0, 1}, {1, 1}, {0, -160}, {0, -100});
    kit::Text(best, texts.Format("Your Best Score", board.Best), 40, kit::Gold);
    if (board.Runs.empty()) {
        Node& none = kit::Box(body, "NoRuns", {0, 1}, {1, 1}, {0, -300}, {0, -200});
        kit::Text(none, texts.Term("No Runs Yet"), 32, kit::Muted, Alignment::MiddleCenter, false);
        return;
    }
    const float rowHeight = 52;
    for (std::size_t i = 0; i < board.Runs.size(); ++i) {
        const float top = -175 - rowHeight * static_cast<float>(i);
        Node& row = kit::Box(body, "Run" + std::to_string(i), {0.2f, 1}, {0.8f, 1}, {0, top - rowHeight + 4}, {0, top});
        auto& shade = row.AddComponent<Image>();
        shade.SetColor(i == 0 ? Color{1, 0.85f, 0.4f, 0.16f} : Color{1, 1, 1, i % 2 ? 0.04f : 0.08f});
        shade.raycastTarget = false;
        const Color ink = i == 0 ? kit::Gold : kit::Parchment;
        Node& rank = kit::Box(row, "Rank", {0, 0}, {0.15f, 1}, {16, 0}, {0, 0});
        kit::Text(rank, std::to_string(i + 1), 30, ink, Alignment::MiddleLeft);
        Node& score = kit::Box(row, "Score", {0.15f, 0}, {0.55f, 1});
        kit::Text(score, std::to_string(board.Runs[i].Score), 30, ink);
        Node& date = kit::Box(row, "Date", {0.55f, 0}, {1, 1}, {0, 0}, {-16, 0});
        kit::Text(date, board.Runs[i].Date, 26, ink, Alignment::MiddleRight, false);
    }
}

void PlatformPanel::ShowUnlocked(World* world, Platform::Achievement ach) {
    if (!world) return;
    if (Node* old = world->PersistentRoot().Find(kNoticeName)) {
        old->SetName("AchievementNoticeLeaving");
        old->Destroy();
    }
    const kit::Texts texts{world};
    Node& root = kit::Overlay(*world, kNoticeName, false);
    Node& box = kit::Box(root, "Box", {0.5f, 1}, {0.5f, 1}, {-420, -150}, {420, -30});
    kit::Panel(box);
    if (auto* image = box.GetComponent<Image>()) image->raycastTarget = false;
    Node& icon = kit::Box(box, "Icon", {0, 0.5f}, {0, 0.5f}, {24, -40}, {104, 40});
    kit::Icon(icon, "icons/trophy", kit::Gold);
    Node& title = kit::Box(box, "Title", {0, 0.5f}, {1, 1}, {120, 0}, {-24, -10});
    kit::Text(title, texts.Term("Achievement Unlocked"), 28, kit::Parchment, Alignment::MiddleLeft, false);
    Node& name = kit::Box(box, "Name", {0, 0}, {1, 0.5f}, {120, 10}, {-24, 0});
    kit::Text(name, AchievementText(world, Platform::AchievementName(ach), false), 36, kit::Gold, Alignment::MiddleLeft);
    root.AddComponent<Fader>();
    root.AddComponent<NoticeLife>();
}

}  // namespace torvane
