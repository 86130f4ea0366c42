/*
 * Draws the achievements, statistics and leaderboards panel and the short notice for a new unlock,
 * both as overlays found again by node name. Opening closes any earlier panel, then Awake takes
 * over the back key and the resize signal and calls Build, which lays out the window and tabs and
 * ends in Show. Show asks the source for fresh figures and replaces the page body, so a tab click,
 * a board choice, a refresh and a resize all end there. Leaving buttons and hooks behind is
 * avoided by Close and OnDestroy between them. The notice is independent of the panel: a sequence
 * on its own node places it, waits, fades it and destroys it.
 */
#include "platform/PlatformPanel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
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

// Whether a panel is open is recorded nowhere but in the node of this name under the persistent
// root; Current looks it up there.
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

// Read at each call, so buttons take the colours of the theme in use when they are built or
// marked, and keep them until the next Show or Build.
Color PanelAccent() { return TableTheme::Current().UIAccentColor; }
Color PanelHighlight() { return TableTheme::Current().UIHighlightColor; }

// Tints a row of page buttons: the chosen one in the highlight colour.
void MarkChosen(Node* row, int chosen) {
    // Works by position: child i of the row must be the button for page or board i. A child
    // without an Image is skipped but still uses up an index.
    if (!row) return;
    for (std::size_t i = 0; i < row->ChildCount(); ++i)
        if (auto* image = row->Child(i)->GetComponent<Image>())
            image->SetColor(static_cast<int>(i) == chosen ? PanelHighlight() : PanelAccent());
}

// The notice's size in its canvas's units: larger on a tall screen, where
// the canvas is drawn small.
Vec2 NoticeSize(bool tall) { return tall ? Vec2{1000, 180} : Vec2{670, 120}; }
// In canvas units, like NoticeSize; NoticeTop multiplies both by the scale to compare them with
// obstacles in pixels.
constexpr float kNoticeMargin = 30;
// How often the notice looks again at what is under it (a banner coming in).
constexpr float kNoticeRecheckSeconds = 0.1f;
// What the notice keeps clear of at the top of the screen: the menu's header,
// back button and titles, the table's figures and its tip banner. A notice
// over them hid them for its three seconds.
constexpr std::string_view kNoticeAvoids[] = {
    "HeaderPanel", "BackButton", "Header",  "TitlePanel", "LanguagesHeader", "TutorialBanner", "ScoreText",
    "BestScoreText", "ChainIcon", "ChainText", "CoinsIcon", "CoinsText",      "FloorIcon",      "FloorText"};

// The shown nodes of those names in the top half of the screen, top-down in screen pixels.
void NoticeObstacles(const Node& node, Vec2 screen, std::vector<Rect>& out) {
    // A hidden node ends the walk for its whole subtree, so the header of a menu that is switched
    // off pushes nothing aside.
    if (!node.ActiveSelf()) return;
    if (std::find(std::begin(kNoticeAvoids), std::end(kNoticeAvoids), node.Name()) != std::end(kNoticeAvoids)) {
        const auto corners = node.Rect().WorldCorners();
        // The smallest upright box around the four corners, whatever order they come in and even
        // if the node is turned.
        Vec2 lo = corners[0], hi = corners[0];
        for (const Vec2& c : corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        // World corners count y upwards from the bottom; the result counts down from the top. On a
        // screen 1080 high, a node from y 980 to 1060 becomes y 20, height 80.
        const Rect r{lo.x, screen.y - hi.y, hi.x - lo.x, hi.y - lo.y};
        // Only the top edge is tested against the middle of the screen, so a tall node that starts
        // in the upper half counts with its full height. Empty boxes would cover nothing and are
        // dropped.
        if (r.y < screen.y * 0.5f && r.w > 0 && r.h > 0) out.push_back(r);
        // A matched node stands for its children too, so they are not searched, even when the node
        // itself was just left out.
        return;
    }
    for (const auto& child : node.Children()) NoticeObstacles(*child, screen, out);
}

// The notice's top edge, in screen pixels down from the top: the top right
// corner, or just under whatever of the above it would cover there.
float NoticeTop(const World& world, Vec2 size, float scale) {
    const Vec2 screen = world.ScreenSize();
    // At scale 1 on a screen 1920 wide, the wide notice spans x 1220 to 1890; obstacles wholly
    // outside that strip are ignored.
    const float right = screen.x - kNoticeMargin * scale, left = right - size.x * scale;
    std::vector<Rect> taken;
    NoticeObstacles(world.SceneRoot(), screen, taken);
    float top = kNoticeMargin * scale;
    // Each pass moves the notice under what it covers; one pass per obstacle suffices.
    for (std::size_t pass = 0; pass <= taken.size(); ++pass) {
        bool moved = false;
        for (const Rect& r : taken) {
            const bool across = r.x < right && left < r.x + r.w;
            const bool down = r.y < top + size.y * scale && top < r.y + r.h;
            if (across && down) {
                // Since the two overlapped, the obstacle's bottom is below the old top, so top
                // only ever grows and a cleared obstacle is never covered again. With scale 1, top
                // starts at 30; an obstacle from 20 to 100 moves it to 112. The next pass is
                // needed because the new place may cover an obstacle checked earlier in this one.
                top = r.y + r.h + 12 * scale;
                moved = true;
            }
        }
        if (!moved) break;
    }
    return top;
}

// Converts between two units: NoticeTop answers in screen pixels, while the box's offsets are in
// canvas units, hence the division by scale. The box hangs from the top right corner, so its
// offsets are negative: a 670 by 120 notice with top 30 runs from (-700, -150) to (-30, -30).
void PlaceNotice(Node& notice) {
    const World* w = notice.GetWorld();
    Node* box = notice.Find("Box");
    if (!w || !box) return;
    const Vec2 screen = w->ScreenSize();
    const float scale = Canvas::ComputeScale(screen, {1920, 1080}, 0.5f, Canvas::ScreenMatchMode::Expand);
    if (scale <= 0) return;
    const Vec2 size = NoticeSize(screen.y > screen.x);
    const float top = NoticeTop(*w, size, scale) / scale;
    const Vec2 min{-kNoticeMargin - size.x, -top - size.y}, max{-kNoticeMargin, -top};
    RectTransform& r = box->Rect();
    // Moved only when it must, so a still screen is not redrawn.
    if (std::abs(r.OffsetMax().y - max.y) > 0.5f || std::abs(r.OffsetMax().x - max.x) > 0.5f) {
        r.SetOffsetMin(min);
        r.SetOffsetMax(max);
    }
}

// Places the notice before the first wait, so it leaves its provisional corner on the first step,
// then looks again about every tenth of a second. During the fade it is no longer moved. Without a
// Fader it goes at once.
Sequence NoticeRoutine(Node& notice) {
    for (float shown = 0; shown < kUnlockNoticeSeconds; shown += kNoticeRecheckSeconds) {
        PlaceNotice(notice);
        co_await WaitRealtime(kNoticeRecheckSeconds);
    }
    if (Fader* fader = notice.GetComponent<Fader>()) co_await fader->Fade(Fader::FadeDirection::Out, 0.4f);
    notice.Destroy();
}

// Keeps the notice's sequence on a component of its own node.
class NoticeLife : public Component {
protected:
    // The component sits on the overlay's root, so that root is what the routine searches for
    // "Box", fades and destroys.
    void Start() override { StartSequence(NoticeRoutine(GetNode())); }
};

}  // namespace

// The localization key is the member name plus a suffix, for example "ACH_ROLL_THE_DICE Name".
// When the term or the whole service is absent, a name falls back to the member name so the row is
// not blank, while a description becomes empty.
std::string PlatformPanel::AchievementText(const World* world, std::string_view memberName, bool description) {
    const Localization* loc = world ? world->GetServices().localization : nullptr;
    const std::string key = std::string(memberName) + (description ? " Description" : " Name");
    if (loc && loc->HasTerm(key)) return loc->Get(key);
    return description ? std::string() : std::string(memberName);
}

// Takes a snapshot with all texts already in the current language, so the page builders only lay
// it out. A null store is allowed: unlock dates stay empty and boards fall back on the platform's
// own best scores.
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
    // The order must match kStatTerms, which supplies the label at the same index, and kDemonStat
    // and kAceStat, which are positions in this list. Index 5 is ScoutedDemon here and "Stat Demon
    // Scouted" there; moving one without the others mislabels the figures.
    const std::array<std::int32_t, SteamPlatform::StatCount> values = {
        c.Clears, c.Score, c.GamesPlayed, c.PrizesWon, c.ModesPlayed, c.ScoutedDemon, c.DiceRolled, c.ScoutedAce,
        c.RunLength};
    for (std::size_t i = 0; i < values.size(); ++i)
        data.Stats.push_back({texts.Term(kStatTerms[i]), values[i], i == kDemonStat || i == kAceStat});
    // BestFor takes a changeable reference and returns a pointer into it, so it is given a copy
    // instead of the const figures.
    Platform::Counters figures = c;
    for (Mode m : kBoardModes) {
        Data::Board board;
        board.Mode = texts.Term(GameControl::ModeTermKey(m));
        // Dereferenced without a check, so each mode in kBoardModes must be one that BestFor has a
        // counter for.
        board.Best = *Platform::BestFor(figures, m);
        if (store)
            for (const auto& run : store->Runs(SteamPlatform::BoardName(m))) board.Runs.push_back({run.Score, kit::DateOf(run.Date)});
        // A best score without recorded runs still gets one undated row: a best of 420 lists 420
        // alone. With a best of 0 the list stays empty and the page says there are no runs yet.
        if (board.Runs.empty() && board.Best > 0) board.Runs.push_back({board.Best, {}});
        data.Boards.push_back(std::move(board));
    }
    return data;
}

PlatformPanel* PlatformPanel::Current(const World& world) {
    const Node* n = world.PersistentRoot().Find(kPanelName);
    // A closed panel's node can still be found until its destruction is carried out; the pending
    // check makes it count as closed already.
    return n && !n->PendingDestroy() ? n->GetComponent<PlatformPanel>() : nullptr;
}

PlatformPanel* PlatformPanel::Open(World& world, Source source, Tab tab, std::function<void()> closed) {
    // Must come before the new panel is added: Close hands the back key back first, so the new
    // panel's Awake saves the handler from before both panels and not one that calls the old
    // panel. The old panel's closed callback also runs here.
    if (PlatformPanel* open = Current(world)) open->Close();
    Node& root = kit::Overlay(world, kPanelName);
    return &root.AddComponent<PlatformPanel>(std::move(source), tab, std::move(closed));
}

void PlatformPanel::RefreshOpen(const World* world) {
    if (!world) return;
    // Goes through Show with the same tab, so the page and the chosen board stay as they were and
    // only the figures change.
    if (PlatformPanel* open = Current(*world)) open->Show(open->tab_);
}

PlatformPanel::PlatformPanel(Source source, Tab tab, std::function<void()> closed)
    : source_(std::move(source)), tab_(tab), closed_(std::move(closed)) {}

void PlatformPanel::Awake() {
    World* w = GetWorld();
    if (!w) return;
    // Kept: a scene torn down whole may no longer reach its world when this
    // panel goes, and the world's signal must not keep calling a dead panel.
    world_ = w;
    // Saved before being replaced; Close, or OnDestroy when Close never ran, puts it back.
    previousBack_ = w->BackInterceptor;
    w->BackInterceptor = [this] {
        Close();
        return true;
    };
    // Sizes and tall_ are fixed when the window is built, so a new screen shape needs the whole
    // window again, not just the page.
    resized_ = w->ScreenResized.Connect([this](Vec2) { Rebuild(); });
    Build();
    Log::Info("Platform panel opened");
}

void PlatformPanel::OnDestroy() {
    World* w = world_;
    // After Close the back key is left alone here: it was already given back, and a panel opened
    // since may have installed its own handler, which this late call would overwrite.
    if (w) w->ScreenResized.Disconnect(resized_);
    // A panel removed without Close (a test tearing down) still gives the key back.
    if (!closing_ && w) w->BackInterceptor = previousBack_;
}

void PlatformPanel::Close() {
    if (closing_) return;
    // Set before anything else, so a second Close returns early and Show and Rebuild do nothing on
    // a panel that is going away.
    closing_ = true;
    if (World* w = GetWorld()) w->BackInterceptor = previousBack_;
    GetNode().Destroy();
    Log::Info("Platform panel closed");
    // Runs last, when the back key is restored and the node is on its way out, so the callback may
    // open another panel. The exchange empties closed_ first, which keeps it to one call. A panel
    // torn down without Close does not run it.
    if (auto done = std::exchange(closed_, {})) done();
}

void PlatformPanel::Build() {
    World* w = GetWorld();
    const kit::Texts texts{w};
    // A tall screen gets one tall column with bigger type: the canvas keeps
    // its 1920 width there, so the panel can take the height.
    const Vec2 screen = w ? w->ScreenSize() : Vec2{1920, 1080};
    tall_ = screen.y > screen.x;
    // The canvas height that goes with a width of 1920. A 1080 by 1920 screen gives about 3413, so
    // half the window is about 1468 high; at 1080 by 2400 the limit of 1500 applies. The max
    // avoids dividing by a zero width.
    const float canvasHeight = tall_ ? 1920.0f * screen.y / std::max(1.0f, screen.x) : 1080.0f;
    const Vec2 half = tall_ ? Vec2{910, std::min(canvasHeight * 0.43f, 1500.0f)} : Vec2{800, 480};
    Node& window = kit::Box(GetNode(), "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {-half.x, -half.y}, {half.x, half.y});
    kit::Panel(window);

    // One type size for the row, small enough for its longest name.
    const int kTabType = tall_ ? 48 : 40;
    const Vec2 tabSize = tall_ ? Vec2{450, 150} : Vec2{380, 90};
    const float gap = tall_ ? 16 : 20;
    Node& tabs = kit::Box(window, "Tabs", {0, 1}, {1, 1}, {40, -40 - tabSize.y - 10}, {-40, -40});
    struct Page {
        const char* Name;
        std::string Label;
        Tab Shows;
    };
    // The order must be that of the Tab enum: Show uses the tab's number as the index of its
    // button, both to colour it and to select it.
    const std::array<Page, 3> pages = {{{"Achievements", texts.Term("Panel Achievements"), Tab::Achievements},
                                        {"Statistics", texts.Term("Panel Statistics"), Tab::Statistics},
                                        {"Leaderboards", texts.Term("Panel Leaderboards"), Tab::Leaderboards}}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Tab t = pages[i].Shows;
        Node& b = kit::Button(tabs, std::string(pages[i].Name) + "Tab", pages[i].Label, PanelAccent(), tabSize,
                              [this, t] { Show(t); }, kTabType);
        b.Rect().SetAnchors({0, 0.5f}, {0, 0.5f});
        // Centres are one button width plus the gap apart: 190, 590 and 990 on a wide screen. On a
        // tall one the last tab ends 1422 from the window's left edge and the close button starts
        // at 1480, so there is little room for wider tabs.
        b.Rect().SetAnchoredPosition({tabSize.x / 2 + (tabSize.x + gap) * static_cast<float>(i), 0});
    }
    const Vec2 closeSize = tall_ ? Vec2{300, 150} : Vec2{220, 90};
    Node& close = kit::Button(window, "CloseButton", texts.Term("Panel Close"), Color::Hex(0xE8D9B8FF), closeSize,
                              [this] { Close(); }, kTabType);
    close.Rect().SetAnchors({1, 1}, {1, 1});
    close.Rect().SetAnchoredPosition({-40 - closeSize.x / 2, -45 - closeSize.y / 2});
    // Last, because Show finds the window and its tab row by name and needs both in place.
    Show(tab_);
}

void PlatformPanel::Rebuild() {
    if (closing_) return;
    if (Node* old = GetNode().Find("Window")) {
        // Destroy does not remove the node at once, so the old window gives up its name first;
        // otherwise Show, called from Build, could find it and put the page in there. Switching it
        // off hides it meanwhile.
        old->SetName("WindowLeaving");
        old->SetActive(false);
        old->Destroy();
    }
    Build();
}

void PlatformPanel::Show(Tab tab) {
    if (closing_) return;
    tab_ = tab;
    // Fetched before the page is built, as the builders read only data_. With an empty source the
    // last figures stay.
    if (source_) data_ = source_();
    Node* window = GetNode().Find("Window");
    if (!window) return;
    if (Node* old = window->Find("Body")) {
        old->SetName("BodyLeaving");
        old->SetActive(false);
        old->Destroy();
    }
    // Must clear the tab row set up in Build, which ends 140 below the window's top on a wide
    // screen and 200 on a tall one.
    const float header = tall_ ? 220.0f : 150.0f;
    Node& body = kit::Box(*window, "Body", {0, 0}, {1, 1}, {40, 40}, {-40, -header});
    MarkChosen(window->Find("Tabs"), static_cast<int>(tab));
    switch (tab) {
        case Tab::Achievements: BuildAchievements(body); break;
        case Tab::Statistics: BuildStatistics(body); break;
        case Tab::Leaderboards: BuildLeaderboards(body); break;
    }
    // The button that was selected may have belonged to the body just replaced, so keyboard
    // selection returns to the current tab. This also happens after choosing a board.
    if (World* w = GetWorld())
        if (EventSystem* events = EventSystem::Of(*w))
            if (Node* chosen = window->Find("Tabs")->Child(static_cast<std::size_t>(tab)))
                events->SetSelected(chosen->GetComponent<torvane::Button>());
}

void PlatformPanel::BuildAchievements(Node& body) {
    const kit::Texts texts{GetWorld()};
    const float s = Scale();
    const int unlocked = static_cast<int>(std::count_if(data_.Achievements.begin(), data_.Achievements.end(),
                                                        [](const auto& a) { return a.Unlocked; }));
    const float summaryHeight = 50 * s;
    Node& summary = kit::Box(body, "Summary", {0, 1}, {1, 1}, {0, -summaryHeight}, {0, 0});
    kit::Text(summary,
              texts.Format("Achievements Unlocked Count", unlocked, static_cast<int>(data_.Achievements.size())),
              static_cast<int>(34 * s), kit::Gold);

    // Two columns of nine on a wide screen, one of eighteen on a tall one.
    const int count = static_cast<int>(data_.Achievements.size());
    const int columns = tall_ ? 1 : 2;
    // Rounded up, so an odd count puts the extra row in the first column: 18 in two columns gives
    // 9, 17 also 9. The minimum of 1 keeps an empty list from dividing by zero below.
    const int perColumn = std::max(1, (count + columns - 1) / columns);
    // The fallback for a body without a size yet is the wide layout's own figure: a window 960
    // high, less 150 for the header and 40 at the bottom.
    const float bodyHeight = body.Rect().Size().y > 0 ? body.Rect().Size().y : 770.0f;
    // Rows shrink to fit but stop growing at the limit. On a wide screen (770 - 50 - 10) / 9 gives
    // about 78.9, just under 80.
    const float rowHeight = std::min(tall_ ? 150.0f : 80.0f, (bodyHeight - summaryHeight - 10) / perColumn);
    const float width = 1.0f / static_cast<float>(columns);
    for (int i = 0; i < count; ++i) {
        const auto& a = data_.Achievements[static_cast<std::size_t>(i)];
        // Filled downwards, column by column: on a wide screen entry 8 ends the first column and
        // entry 9 starts the second.
        const int column = i / perColumn;
        const int row = i % perColumn;
        const float x0 = width * static_cast<float>(column);
        const float top = -summaryHeight - 10 - rowHeight * static_cast<float>(row);
        Node& cell = kit::Box(body, "Achievement" + std::to_string(i), {x0, 1}, {x0 + width, 1},
                              {8, top - rowHeight + 6}, {-8, top});
        auto& shade = cell.AddComponent<Image>();
        shade.SetColor(a.Unlocked ? Color{1, 1, 1, 0.10f} : Color{0, 0, 0, 0.25f});
        shade.raycastTarget = false;
        const Color ink = a.Unlocked ? kit::Parchment : kit::Muted;
        const float icon = 56 * s, left = 24 + icon;
        Node& iconNode = kit::Box(cell, "Icon", {0, 0.5f}, {0, 0.5f}, {10, -icon / 2}, {10 + icon, icon / 2});
        kit::Icon(iconNode, a.Unlocked ? "icons/trophy" : "icons/padlock", a.Unlocked ? kit::Gold : kit::Muted);
        // The name gives up width only when a date will be drawn beside it; the date box below
        // uses the same width, so the two do not overlap.
        const float dateWidth = a.Unlocked && !a.UnlockedOn.empty() ? 170 * s : 12.0f;
        Node& name = kit::Box(cell, "Name", {0, 0.5f}, {1, 1}, {left, 0}, {-dateWidth, -2});
        kit::Text(name, a.Name, static_cast<int>(30 * s), a.Unlocked ? kit::Gold : ink, Alignment::MiddleLeft);
        Node& description = kit::Box(cell, "Description", {0, 0}, {1, 0.5f}, {left, 2}, {-12, 0});
        kit::Text(description, a.Description, static_cast<int>(22 * s), ink, Alignment::MiddleLeft, false);
        if (a.Unlocked && !a.UnlockedOn.empty()) {
            Node& date = kit::Box(cell, "Date", {1, 0.5f}, {1, 1}, {-dateWidth + 5, 0}, {-12, -2});
            kit::Text(date, a.UnlockedOn, static_cast<int>(22 * s), kit::Parchment, Alignment::MiddleRight, false);
        }
    }
}

void PlatformPanel::BuildStatistics(Node& body) {
    const kit::Texts texts{GetWorld()};
    const float s = Scale();
    Node& title = kit::Box(body, "Summary", {0, 1}, {1, 1}, {0, -50 * s}, {0, 0});
    kit::Text(title, texts.Term("Lifetime Statistics"), static_cast<int>(34 * s), kit::Gold);
    // Nine rows after the 70 above them end at 736 on a wide screen, inside a body of 770; a tenth
    // would reach 810.
    const float rowHeight = 74 * s;
    const float x0 = tall_ ? 0.02f : 0.15f;
    for (std::size_t i = 0; i < data_.Stats.size(); ++i) {
        const float top = -70 * s - rowHeight * static_cast<float>(i);
        Node& row = kit::Box(body, "Stat" + std::to_string(i), {x0, 1}, {1 - x0, 1}, {0, top - rowHeight + 8}, {0, top});
        auto& shade = row.AddComponent<Image>();
        shade.SetColor(i % 2 == 0 ? Color{1, 1, 1, 0.08f} : Color{0, 0, 0, 0.18f});
        shade.raycastTarget = false;
        Node& label = kit::Box(row, "Label", {0, 0}, {0.75f, 1}, {24, 0}, {0, 0});
        kit::Text(label, data_.Stats[i].Label, static_cast<int>(32 * s), kit::Parchment, Alignment::MiddleLeft, false);
        Node& value = kit::Box(row, "Value", {0.75f, 0}, {1, 1}, {0, 0}, {-24, 0});
        const Data::StatRow& stat = data_.Stats[i];
        const std::string shown = !stat.YesNo ? std::to_string(stat.Value)
                                  : stat.Value != 0 ? texts.Term("Panel Yes")
                                                    : texts.Term("Panel No");
        kit::Text(value, shown, static_cast<int>(34 * s), kit::Gold, Alignment::MiddleRight);
    }
}

void PlatformPanel::ShowBoard(int index) {
    if (data_.Boards.empty()) return;
    // Out-of-range indexes go to the nearest board. On another page the choice is only remembered,
    // and shows when the leaderboards are next opened.
    board_ = std::clamp(index, 0, static_cast<int>(data_.Boards.size()) - 1);
    if (tab_ == Tab::Leaderboards) Show(Tab::Leaderboards);
}

void PlatformPanel::BuildLeaderboards(Node& body) {
    const kit::Texts texts{GetWorld()};
    if (data_.Boards.empty()) return;
    const float s = Scale();
    const Vec2 modeSize = tall_ ? Vec2{330, 130} : Vec2{280, 80};
    const float gap = tall_ ? 12 : 16;
    Node& modes = kit::Box(body, "Modes", {0, 1}, {1, 1}, {0, -modeSize.y - 10}, {0, 0});
    for (std::size_t i = 0; i < data_.Boards.size(); ++i) {
        const int index = static_cast<int>(i);
        Node& b = kit::Button(modes, "Board" + std::to_string(i), data_.Boards[i].Mode, PanelAccent(), modeSize,
                              [this, index] { ShowBoard(index); }, tall_ ? 40 : 28);
        b.Rect().SetAnchors({0, 0.5f}, {0, 0.5f});
        // Five wide buttons end at 1472 of the body's 1520, and five tall ones at 1706 of 1740, so
        // another mode needs smaller buttons.
        b.Rect().SetAnchoredPosition({modeSize.x / 2 + 8 + (modeSize.x + gap) * static_cast<float>(i), 0});
    }
    MarkChosen(&modes, board_);

    // board_ is limited only in ShowBoard, against the figures held then, so a source must not
    // return fewer boards later on.
    const Data::Board& board = data_.Boards[static_cast<std::size_t>(board_)];
    const float bestTop = -modeSize.y - 20;
    Node& best = kit::Box(body, "Best", {0, 1}, {1, 1}, {0, bestTop - 60 * s}, {0, bestTop});
    kit::Text(best, texts.Format("Your Best Score", board.Best), static_cast<int>(40 * s), kit::Gold);
    const float listTop = bestTop - 75 * s;
    if (board.Runs.empty()) {
        Node& none = kit::Box(body, "NoRuns", {0, 1}, {1, 1}, {0, listTop - 100 * s}, {0, listTop});
        kit::Text(none, texts.Term("No Runs Yet"), static_cast<int>(32 * s), kit::Muted, Alignment::MiddleCenter, false);
        return;
    }
    const float rowHeight = 52 * s;
    const float x0 = tall_ ? 0.05f : 0.2f;
    // Ranks follow the order of the list, which is not sorted here: the runs must arrive best
    // first for the gold first row to be the best. On a wide screen eleven rows fit under the
    // heading.
    for (std::size_t i = 0; i < board.Runs.size(); ++i) {
        const float top = listTop - rowHeight * static_cast<float>(i);
        Node& row = kit::Box(body, "Run" + std::to_string(i), {x0, 1}, {1 - x0, 1}, {0, top - rowHeight + 4}, {0, top});
        auto& shade = row.AddComponent<Image>();
        shade.SetColor(i == 0 ? Color{1, 0.85f, 0.4f, 0.16f} : Color{1, 1, 1, i % 2 ? 0.04f : 0.08f});
        shade.raycastTarget = false;
        const Color ink = i == 0 ? kit::Gold : kit::Parchment;
        Node& rank = kit::Box(row, "Rank", {0, 0}, {0.15f, 1}, {16, 0}, {0, 0});
        kit::Text(rank, std::to_string(i + 1), static_cast<int>(30 * s), ink, Alignment::MiddleLeft);
        Node& score = kit::Box(row, "Score", {0.15f, 0}, {0.55f, 1});
        kit::Text(score, std::to_string(board.Runs[i].Score), static_cast<int>(30 * s), ink);
        Node& date = kit::Box(row, "Date", {0.55f, 0}, {1, 1}, {0, 0}, {-16, 0});
        kit::Text(date, board.Runs[i].Date, static_cast<int>(26 * s), ink, Alignment::MiddleRight, false);
    }
}

void PlatformPanel::ShowUnlocked(World* world, Platform::Achievement ach) {
    if (!world) return;
    // One notice at a time: a second unlock replaces the first straight away. The old node is
    // renamed so that a search by name does not return it while it is leaving.
    if (Node* old = world->PersistentRoot().Find(kNoticeName)) {
        old->SetName("AchievementNoticeLeaving");
        old->Destroy();
    }
    const kit::Texts texts{world};
    Node& root = kit::Overlay(*world, kNoticeName, false);
    // The top right corner, moved under the header or the banner it would
    // cover there (NoticeLife places it).
    const Vec2 screen = world->ScreenSize();
    const bool tall = screen.y > screen.x;
    const Vec2 size = NoticeSize(tall);
    // Scales the contents to match NoticeSize: 120 times 1.5 is the 180 height of the tall notice.
    const float s = tall ? 1.5f : 1.0f;
    Node& box = kit::Box(root, "Box", {1, 1}, {1, 1}, {-kNoticeMargin - size.x, -kNoticeMargin - size.y},
                         {-kNoticeMargin, -kNoticeMargin});
    kit::Panel(box);
    // The notice only informs, so its background must not catch the pointer over what lies
    // beneath.
    if (auto* image = box.GetComponent<Image>()) image->raycastTarget = false;
    Node& icon = kit::Box(box, "Icon", {0, 0.5f}, {0, 0.5f}, Vec2{24, -40} * s, Vec2{104, 40} * s);
    kit::Icon(icon, "icons/trophy", kit::Gold);
    Node& title = kit::Box(box, "NoticeTitle", {0, 0.5f}, {1, 1}, Vec2{120, 0} * s, Vec2{-24, -10} * s);
    kit::Text(title, texts.Term("Achievement Unlocked"), static_cast<int>(28 * s), kit::Parchment,
              Alignment::MiddleLeft, false);
    Node& name = kit::Box(box, "NoticeName", {0, 0}, {1, 0.5f}, Vec2{120, 10} * s, Vec2{-24, 0} * s);
    kit::Text(name, AchievementText(world, Platform::AchievementName(ach), false), static_cast<int>(36 * s), kit::Gold,
              Alignment::MiddleLeft);
    root.AddComponent<Fader>();
    root.AddComponent<NoticeLife>();
}

}  // namespace torvane
