/*
 * Builds the statistics overlay from the play records and rebuilds it whole whenever something
 * changes. Open makes the panel and calls Show, which drops the old window and calls Build; Build
 * lays out tabs and buttons and hands the figures, score plot and bars to their own methods. A tab
 * press, a screen resize and an answer to the reset question all end in Show, so no part is
 * updated in place. The mode on show and the flag for a pending question are the state these paths
 * share.
 */
#include "scene/StatsPanel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/ModeRules.h"
#include "game/TableTheme.h"
#include "platform/PanelKit.h"
#include "progress/PlayRecords.h"

namespace torvane {

namespace {

namespace kit = panel_kit;
using GameMode = GameControl::GameMode;

// Show and AskToReset look the window up by this name, so it must be unique among the panel's live
// children.
constexpr const char* kStatsWindowName = "StatsWindow";
// Tabs in the order the modes screen lists them.
constexpr GameMode kStatsTabOrder[] = {GameMode::Hardcore, GameMode::Zen, GameMode::Boost, GameMode::Dungeon,
                                       GameMode::JumboDeck};
// Build sizes the plot's box from this and BuildScorePlot draws to it in the same pixels; the bars
// take only the width from it.
constexpr Vec2 kStatsPlotSize{820, 300};
constexpr float kStatsPlotInset = 24;

// A solid rectangle of the plot, `centre` and `size` in the box's own pixels
// from its lower-left corner, turned by `degrees`.
Node& StatsSolid(Node& box, const std::string& name, Vec2 centre, Vec2 size, Color color, float degrees = 0) {
    Node& n = box.CreateChild(name);
    RectTransform& rt = n.Rect();
    // With both anchors in the lower-left corner the anchored position is a plain pixel offset
    // from there. The centred pivot makes a turned rectangle rotate about `centre`, which the
    // plot's line segments depend on.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchoredPosition(centre);
    rt.SetSizeDelta(size);
    rt.SetLocalRotation(degrees);
    auto& image = n.AddComponent<Image>();
    image.SetColor(color);
    image.raycastTarget = false;
    return n;
}

std::string StatsNumber(std::int64_t v) { return fmt::format("{}", v); }

}  // namespace

StatsPanel* StatsPanel::Open(World& world, GameMode mode) {
    // The old panel is closed first, so its window is hidden before the new one is built.
    if (StatsPanel* open = Current(world)) open->Close();
    // The records must exist before Show, because Build reads them through PlayRecords::Instance.
    PlayRecords::Ensure(world);
    Node& root = kit::Overlay(world, kPanelName);
    auto& panel = root.AddComponent<StatsPanel>();
    panel.Show(mode);
    return &panel;
}

StatsPanel* StatsPanel::Current(const World& world) {
    // A closed panel can still be among the children until its destruction is carried out, so
    // nodes that are pending are passed over.
    for (const auto& child : world.PersistentRoot().Children())
        if (child->Name() == kPanelName && !child->PendingDestroy())
            if (auto* panel = child->GetComponent<StatsPanel>()) return panel;
    return nullptr;
}

void StatsPanel::Awake() {
    World* w = GetWorld();
    if (!w) return;
    previousBack_ = w->BackInterceptor;
    // Back first answers an open reset question with no, and only a further press closes the
    // panel.
    w->BackInterceptor = [this] {
        if (confirming_) ConfirmReset(false);
        else Close();
        return true;
    };
    // The choice between wide and tall is made once in Build, so a resize needs a full rebuild.
    // Going through Show also drops a reset question that is still open.
    resized_ = w->ScreenResized.Connect([this](Vec2) { Show(mode_); });
    Log::Info("Statistics opened");
}

void StatsPanel::OnDestroy() {
    World* w = GetWorld();
    if (!w) return;
    w->ScreenResized.Disconnect(resized_);
    w->BackInterceptor = previousBack_;
}

void StatsPanel::Close() {
    // A second call on a panel already on its way out does nothing.
    if (GetNode().PendingDestroy()) return;
    if (World* w = GetWorld()) {
        w->BackInterceptor = previousBack_;
        w->ScreenResized.Disconnect(resized_);
        resized_ = 0;
    }
    previousBack_ = nullptr;
    GetNode().SetActive(false);
    GetNode().Destroy();
}

// Rebuilds the window for `mode`, even if that mode is already on show. The confirming flag is
// cleared here because the question is a child of the window being dropped.
void StatsPanel::Show(GameMode mode) {
    mode_ = mode;
    confirming_ = false;
    if (Node* old = GetNode().Find(kStatsWindowName)) {
        // The old window may stay in the tree for a while after Destroy, so it gives up its name;
        // otherwise a later Find could return it instead of the new one.
        old->SetName("StatsWindowLeaving");
        old->SetActive(false);
        old->Destroy();
    }
    Build();
}

namespace {

// Where one part of the statistics window sits, as anchors in the window:
// figures beside the plots in a wide window, above them in a tall one.
struct StatsSpot {
    Vec2 WideMin, WideMax, TallMin, TallMax;
};
constexpr StatsSpot kStatsTitle{{0.05f, 0.88f}, {0.95f, 0.98f}, {0.05f, 0.93f}, {0.95f, 0.985f}};
constexpr StatsSpot kStatsTabs{{0.04f, 0.78f}, {0.96f, 0.87f}, {0.04f, 0.865f}, {0.96f, 0.92f}};
// In a wide window, 1800 across, the figures end at 0.46 * 1800 = 828, and the plot, 820 wide
// about 0.73 * 1800 = 1314, starts at 904.
constexpr StatsSpot kStatsFigures{{0.04f, 0.2f}, {0.46f, 0.76f}, {0.06f, 0.555f}, {0.94f, 0.855f}};
constexpr StatsSpot kStatsDaily{{0.04f, 0.11f}, {0.46f, 0.19f}, {0.06f, 0.5f}, {0.94f, 0.545f}};
constexpr StatsSpot kStatsPlotTitle{{0.5f, 0.715f}, {0.96f, 0.77f}, {0.06f, 0.457f}, {0.94f, 0.492f}};
constexpr StatsSpot kStatsBarsTitle{{0.5f, 0.335f}, {0.96f, 0.39f}, {0.06f, 0.225f}, {0.94f, 0.26f}};
constexpr StatsSpot kStatsButtons{{0.04f, 0.015f}, {0.46f, 0.1f}, {0.1f, 0.012f}, {0.9f, 0.065f}};
// The plots' centres; they keep their own size and are scaled up in a tall window.
constexpr Vec2 kStatsWidePlot{0.73f, 0.56f}, kStatsTallPlot{0.5f, 0.361f};
constexpr Vec2 kStatsWideBars{0.73f, 0.2f}, kStatsTallBars{0.5f, 0.148f};
constexpr float kStatsTallPlotScale = 1.7f;

}  // namespace

// A square screen, or a panel without a world, counts as wide. TextScale asks this too, so layout
// and letter size change together.
bool StatsPanel::Tall() const {
    const World* w = GetWorld();
    return w && w->ScreenSize().y > w->ScreenSize().x;
}

void StatsPanel::Build() {
    World* w = GetWorld();
    const kit::Texts texts{w};
    const TableTheme theme = TableTheme::Current();
    // A tall window draws the overlay's canvas small (it keeps its width), so
    // the window takes the whole height there, the figures above the plots,
    // with larger letters: side by side it filled a third of a portrait screen.
    const bool tall = Tall();
    const Vec2 screen = w ? w->ScreenSize() : Vec2{1920, 1080};
    // The canvas is 1920 wide whatever the screen, so its height follows from the screen's
    // proportions. A 1200 by 1600 screen gives 1920 * 1600 / 1200 = 2560. The lower limit on the
    // width avoids a division by zero.
    const float canvasHeight = 1920.0f * screen.y / std::max(1.0f, screen.x);
    // Half the window's size, as it is used on both sides of the centre. With a canvas height of
    // 2560 a tall window reaches 1075 each way; at 1080 by 1920 the canvas is 3413 high, 0.42 of
    // it is 1433, and the limit of 1400 applies.
    const Vec2 half = tall ? Vec2{900, std::min(canvasHeight * 0.42f, 1400.0f)} : Vec2{900, 500};
    const float s = TextScale();
    // Scales a letter size and cuts off the fraction: 34 becomes 54 in a tall window, where the
    // factor is 1.6.
    auto size = [s](int points) { return static_cast<int>(static_cast<float>(points) * s); };
    auto box = [tall](Node& parent, const std::string& name, const StatsSpot& spot) -> Node& {
        return kit::Box(parent, name, tall ? spot.TallMin : spot.WideMin, tall ? spot.TallMax : spot.WideMax);
    };
    Node& window = kit::Box(GetNode(), kStatsWindowName, {0.5f, 0.5f}, {0.5f, 0.5f}, -half, half);
    kit::Panel(window);
    kit::Text(box(window, "TitleText", kStatsTitle), texts.Term("Statistics"), size(64), kit::Gold);

    Node& tabs = box(window, "ModeTabs", kStatsTabs);
    for (std::size_t i = 0; i < std::size(kStatsTabOrder); ++i) {
        const GameMode mode = kStatsTabOrder[i];
        // The divisor 5 is the number of entries in kStatsTabOrder and must change with it. Tab 1
        // spans 0.2 to 0.4, and the 0.01 taken off each side below makes it 0.21 to 0.39, leaving
        // a gap between neighbours.
        const float left = static_cast<float>(i) / 5.0f, right = static_cast<float>(i + 1) / 5.0f;
        Node& tab = kit::Button(tabs, std::string("StatsTab_") + GameControl::ModeName(mode),
                                texts.Term(GameControl::ModeTermKey(mode)),
                                mode == mode_ ? theme.UIAccentColor : kit::Muted, {0, 0},
                                [this, mode] { Show(mode); }, size(36));
        tab.Rect().SetAnchors({left + 0.01f, 0}, {right - 0.01f, 1});
        // With stretched anchors the size delta is added to the anchored area, so zero makes the
        // tab fill exactly its share. The buttons further down do the same.
        tab.Rect().SetSizeDelta({0, 0});
    }

    BuildFigures(window);

    // One arm is a temporary, so the conditional gives a value and the reference keeps it alive to
    // the end of the method. Without records the empty statistics lead to the title for no scores.
    const ModeStats& stats = PlayRecords::Instance() ? PlayRecords::Instance()->Stats.Of(mode_) : ModeStats{};
    const std::size_t shown = stats.LastScores().size();
    // "The last 1 scores" and "the last 0 scores" read wrong.
    const std::string plotTitle = shown > 1    ? texts.Format("Stats Last Scores", shown)
                                  : shown == 1 ? texts.Term("Stats Last Score")
                                               : texts.Term("Stats Recent Scores");
    kit::Text(box(window, "ScorePlotTitle", kStatsPlotTitle), plotTitle, size(34), kit::Parchment, Alignment::MiddleLeft);
    const Vec2 plotAt = tall ? kStatsTallPlot : kStatsWidePlot;
    // Both anchors are the same point, so the box keeps its pixel size whatever the window's shape
    // and is centred there.
    Node& plot = kit::Box(window, "ScorePlot", plotAt, plotAt, kStatsPlotSize * -0.5f, kStatsPlotSize * 0.5f);
    BuildScorePlot(plot);
    kit::Text(box(window, "BarsTitle", kStatsBarsTitle), texts.Term("Stats Distribution"), size(34), kit::Parchment,
              Alignment::MiddleLeft);
    const Vec2 barsAt = tall ? kStatsTallBars : kStatsWideBars;
    // The height of 240 must agree with the size BuildBars draws to.
    Node& bars = kit::Box(window, "ScoreBars", barsAt, barsAt, {-kStatsPlotSize.x / 2, -120},
                          {kStatsPlotSize.x / 2, 120});
    BuildBars(bars);
    if (tall)
        for (Node* p : {&plot, &bars}) p->Rect().SetLocalScale({kStatsTallPlotScale, kStatsTallPlotScale, 1});

    Node& buttons = box(window, "StatsButtons", kStatsButtons);
    Node& reset = kit::Button(buttons, "ResetStatsButton", texts.Term("Stats Reset"), kit::Muted, {0, 0},
                              [this] { AskToReset(); }, size(36));
    reset.Rect().SetAnchors({0, 0}, {0.48f, 1});
    reset.Rect().SetSizeDelta({0, 0});
    Node& close = kit::Button(buttons, "CloseStatsButton", texts.Term("Close"), kit::Gold, {0, 0},
                              [this] { Close(); }, size(40));
    close.Rect().SetAnchors({0.52f, 0}, {1, 1});
    close.Rect().SetSizeDelta({0, 0});
}

// Fills the column of figures and the line about the daily deal. Without records it shows the
// values of an empty ModeStats and a streak of 0.
void StatsPanel::BuildFigures(Node& window) {
    const kit::Texts texts{GetWorld()};
    const PlayRecords* records = PlayRecords::Instance();
    const ModeStats stats = records ? records->Stats.Of(mode_) : ModeStats{};
    const auto choices = fmt::format("{} / {}", stats.PushOns, stats.CashIns);
    // The first member is both the term key of the label and part of the row's node name, so keys
    // must not repeat.
    const std::pair<const char*, std::string> rows[] = {
        {"Stats Games", StatsNumber(stats.Games)},
        {"Stats Victories", StatsNumber(stats.Victories)},
        {"Stats Best", StatsNumber(stats.Best)},
        {"Stats Mean", fmt::format("{:.0f}", stats.MeanScore())},
        {"Stats Median", StatsNumber(stats.MedianScore())},
        {"Stats Longest Chain", fmt::format("x{}", stats.LongestChain)},
        {"Stats Cards Captured", StatsNumber(stats.CardsCaptured)},
        {"Stats Choices", choices},
        {"Stats Streak", StatsNumber(stats.CurrentStreak)},
        {"Stats Longest Streak", StatsNumber(stats.LongestStreak)},
    };
    const bool tall = Tall();
    const float s = TextScale();
    auto size = [s](int points) { return static_cast<int>(static_cast<float>(points) * s); };
    Node& figures = kit::Box(window, "Figures", tall ? kStatsFigures.TallMin : kStatsFigures.WideMin,
                             tall ? kStatsFigures.TallMax : kStatsFigures.WideMax);
    const float n = static_cast<float>(std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Rows share the height equally from the top down. With ten rows, row 0 spans 0.9 to 1.0
        // and row 9 spans 0 to 0.1; a further row makes them all thinner.
        const float top = 1.0f - static_cast<float>(i) / n, bottom = 1.0f - static_cast<float>(i + 1) / n;
        Node& row = kit::Box(figures, std::string("Row_") + rows[i].first, {0, bottom}, {1, top});
        kit::Text(kit::Box(row, "Name", {0, 0}, {0.68f, 1}), texts.Term(rows[i].first), size(34), kit::Parchment,
                  Alignment::MiddleLeft, false);
        kit::Text(kit::Box(row, "Value", {0.68f, 0}, {1, 1}), rows[i].second, size(36), kit::Gold,
                  Alignment::MiddleRight);
    }
    // The daily deal of the mode: today's state and the streak of days.
    const CalendarDate today = PlayRecords::Today();
    const bool done = records && records->Daily.Done(mode_, today);
    const int streak = records ? records->Daily.CurrentStreak(mode_, today) : 0;
    const int best = records ? records->Daily.Of(mode_).Best : 0;
    kit::Text(kit::Box(window, "DailyText", tall ? kStatsDaily.TallMin : kStatsDaily.WideMin,
                       tall ? kStatsDaily.TallMax : kStatsDaily.WideMax),
              texts.Format(done ? "Daily Deal Done Streak" : "Daily Deal Open Streak", streak, best), size(32),
              done ? TableTheme::Current().UIHighlightColor : kit::Parchment, Alignment::MiddleLeft, false);
}

// Draws the recent scores as a line with a point on each. The frame and axis come before the test
// for no scores, so a mode without games still shows an empty plot with a note in it.
void StatsPanel::BuildScorePlot(Node& box) {
    const TableTheme theme = TableTheme::Current();
    const Vec2 size = kStatsPlotSize;
    StatsSolid(box, "Frame", size * 0.5f, size, kit::Backdrop);
    StatsSolid(box, "Axis", {size.x * 0.5f, kStatsPlotInset}, {size.x - kStatsPlotInset, 3}, kit::Muted);
    const PlayRecords* records = PlayRecords::Instance();
    const std::vector<int> scores = records ? records->Stats.Of(mode_).LastScores() : std::vector<int>{};
    if (scores.empty()) {
        kit::Text(kit::Box(box, "NoGames", {0, 0}, {1, 1}), kit::Texts{GetWorld()}.Term("Stats No Games"), 36,
                  kit::Muted);
        return;
    }
    // At least 1, so that scores of zero don't divide by zero in `at`; they then lie on the axis.
    const int highest = std::max(1, *std::max_element(scores.begin(), scores.end()));
    const float width = size.x - 2 * kStatsPlotInset, height = size.y - 2 * kStatsPlotInset;
    // Maps a score to pixels inside the inset, an area of 772 by 252. For scores 100, 50 and 200
    // the middle one lands at x = 24 + 0.5 * 772 = 410 and y = 24 + 252 * 50 / 200 = 87. A single
    // score goes in the middle, since the general formula would divide by zero.
    auto at = [&](std::size_t i) {
        const float x = scores.size() == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(scores.size() - 1);
        return Vec2{kStatsPlotInset + x * width,
                    kStatsPlotInset + height * static_cast<float>(scores[i]) / static_cast<float>(highest)};
    };
    // Written as i + 1 < size because size - 1 would wrap round at zero; a single score gives no
    // segment.
    for (std::size_t i = 0; i + 1 < scores.size(); ++i) {
        const Vec2 a = at(i), b = at(i + 1);
        const Vec2 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        const float degrees = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
        // Each segment is a thin bar centred between its two points and turned to their slope, so
        // a step of (100, 100) is 141 long at 45 degrees. The extra 2 pixels let neighbours
        // overlap at the joints.
        StatsSolid(box, "Segment" + std::to_string(i), (a + b) * 0.5f, {length + 2, 4}, theme.UIAccentColor, degrees);
    }
    for (std::size_t i = 0; i < scores.size(); ++i) {
        // Scores that tie for the highest are all marked.
        const bool best = scores[i] == highest;
        StatsSolid(box, "Point" + std::to_string(i), at(i), best ? Vec2{14, 14} : Vec2{9, 9},
                   best ? theme.UIHighlightColor : theme.UIAccentColor);
    }
    kit::Text(kit::Box(box, "Highest", {0, 1}, {0.4f, 1}, {6, -30}, {0, 0}), std::to_string(highest), 24,
              theme.UIHighlightColor, Alignment::UpperLeft);
}

// Draws the spread of all the mode's scores, not just the recent ones, as one bar for each range
// that ScoreDistribution returns. With no ranges only the frame is drawn.
void StatsPanel::BuildBars(Node& box) {
    const TableTheme theme = TableTheme::Current();
    const Vec2 size{kStatsPlotSize.x, 240};
    StatsSolid(box, "Frame", size * 0.5f, size, kit::Backdrop);
    const PlayRecords* records = PlayRecords::Instance();
    const std::vector<ScoreBar> bars =
        ScoreDistribution(records ? records->Stats.Of(mode_).Scores : std::vector<int>{});
    if (bars.empty()) return;
    // Starts at 1 so that the heights below never divide by zero.
    int most = 1;
    for (const ScoreBar& b : bars) most = std::max(most, b.Count);
    const float inset = kStatsPlotInset, labels = 28;
    const float slot = (size.x - 2 * inset) / static_cast<float>(bars.size());
    // What is left for the tallest bar after both insets and the strip of labels: 240 - 48 - 28 =
    // 164 pixels.
    const float height = size.y - 2 * inset - labels;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // A count of 3 where the largest is 6 gives 82 pixels. An empty range keeps a faint stub 2
        // pixels high, so its slot can still be seen.
        const float h = std::max(2.0f, height * static_cast<float>(bars[i].Count) / static_cast<float>(most));
        const float x = inset + slot * (static_cast<float>(i) + 0.5f);
        // Placed by its centre, so half the height is added to keep every bar's foot at y = 52.
        // The bar takes 0.72 of its slot and the rest is the gap.
        StatsSolid(box, "Bar" + std::to_string(i), {x, inset + labels + h * 0.5f}, {slot * 0.72f, h},
                   bars[i].Count > 0 ? theme.CoinColor : kit::Muted.WithAlpha(0.4f));
        // The label is as wide as the slot and centred under the bar, from y = 20 to 48, and shows
        // where the range begins.
        Node& from = kit::Box(box, "BarLabel" + std::to_string(i), {0, 0}, {0, 0}, {x - slot * 0.5f, inset - 4},
                              {x + slot * 0.5f, inset + labels - 4});
        kit::Text(from, std::to_string(bars[i].From), 22, kit::Muted, Alignment::MiddleCenter, false);
    }
}

// Puts the question over the window and changes no records; the two answers go to ConfirmReset. A
// repeated call is ignored, so there is never a second question on top of the first.
void StatsPanel::AskToReset() {
    Node* window = GetNode().Find(kStatsWindowName);
    if (!window || confirming_) return;
    confirming_ = true;
    const kit::Texts texts{GetWorld()};
    // A child of the window, so Show removes it along with the rest and no separate clean-up is
    // needed.
    Node& shade = kit::Box(*window, "ResetConfirm", {0, 0}, {1, 1});
    auto& dim = shade.AddComponent<Image>();
    dim.SetColor(kit::Backdrop);
    // Unlike the plot's rectangles this one takes presses, which keeps the tabs and buttons behind
    // it out of reach until there is an answer.
    dim.raycastTarget = true;
    Node& box = kit::Box(shade, "ResetBox", {0.2f, 0.3f}, {0.8f, 0.7f});
    kit::Panel(box);
    kit::Text(kit::Box(box, "Question", {0.06f, 0.45f}, {0.94f, 0.92f}), texts.Term("Stats Reset Question"), 44,
              kit::Parchment);
    Node& row = kit::Box(box, "Answers", {0.06f, 0.08f}, {0.94f, 0.4f});
    Node& yes = kit::Button(row, "ConfirmResetButton", texts.Term("Stats Reset Confirm"), Color::Hex(0xE0705AFF),
                            {0, 0}, [this] { ConfirmReset(true); }, 40);
    yes.Rect().SetAnchors({0.02f, 0}, {0.48f, 1});
    yes.Rect().SetSizeDelta({0, 0});
    Node& no = kit::Button(row, "KeepStatsButton", texts.Term("Stats Keep"), kit::Gold, {0, 0},
                           [this] { ConfirmReset(false); }, 40);
    no.Rect().SetAnchors({0.52f, 0}, {0.98f, 1});
    no.Rect().SetSizeDelta({0, 0});
}

// Does nothing unless a question is open, so the records can't be reset without AskToReset having
// run first.
void StatsPanel::ConfirmReset(bool reset) {
    if (!confirming_) return;
    if (reset) {
        if (PlayRecords* records = PlayRecords::Instance()) records->ResetStats();
    }
    // Either answer rebuilds the window, which removes the question, clears the flag and reads the
    // figures again after a reset.
    Show(mode_);
}

}  // namespace torvane
