#pragma once
// Our own stand-in for the store's overlay: one panel over any screen with
// three pages — the achievements (names, descriptions, locked ones greyed,
// unlocked ones with their date), the lifetime statistics, and each mode's
// leaderboard (the player's best runs with dates, the best beside the board's
// name). The platform opens it from ShowAchievements / ShowLeaderboards; the
// mouse, Tab / arrows / Enter and the back key all work. Also shows the small
// "achievement unlocked" notice. Lives on the persistent root while open.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "platform/Platform.h"

namespace torvane {

class LocalSteamStore;
class World;

class PlatformPanel : public Component {
public:
    enum class Tab { Achievements, Statistics, Leaderboards };

    struct Data {
        struct AchievementRow {
            std::string Name, Description, UnlockedOn;
            bool Unlocked = false;
        };
        struct StatRow {
            std::string Label;
            std::int32_t Value = 0;
            bool YesNo = false;  // a marker: shown as yes or no
        };
        struct Run {
            int Score = 0;
            std::string Date;
        };
        struct Board {
            std::string Mode;
            std::int32_t Best = 0;
            std::vector<Run> Runs;
        };
        std::vector<AchievementRow> Achievements;
        std::vector<StatRow> Stats;
        std::vector<Board> Boards;
    };

    // The figures to show, from the platform and, when there is one, the
    // local store's dates and runs.
    static Data Collect(Platform& platform, const LocalSteamStore* store);
    // Gives the figures afresh each time a page is built.
    using Source = std::function<Data()>;
    // Opens the panel (replacing one already open) on `tab`; `closed` runs
    // once when it closes.
    static PlatformPanel* Open(World& world, Source source, Tab tab, std::function<void()> closed = {});
    // Rebuilds the open panel's page, if one is open, from fresh figures (the
    // store's answers arrived).
    static void RefreshOpen(const World* world);
    // The panel open in `world`, or null.
    static PlatformPanel* Current(const World& world);
    // The achievement's shown name or description in the current language.
    static std::string AchievementText(const World* world, std::string_view memberName, bool description);
    // A short notice at the top of the screen naming a newly unlocked achievement.
    static void ShowUnlocked(World* world, Platform::Achievement ach);

    PlatformPanel(Source source, Tab tab, std::function<void()> closed);
    Tab Shown() const { return tab_; }
    void Show(Tab tab);
    // The leaderboard page's mode (index into Data::Boards).
    void ShowBoard(int index);
    int BoardShown() const { return board_; }
    void Close();
    const Data& Figures() const { return data_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Build();
    // Builds the window again for a new screen shape.
    void Rebuild();
    // Type and rows grow on a tall screen, where the canvas is tall.
    float Scale() const { return tall_ ? 1.7f : 1.0f; }
    void BuildAchievements(Node& body);
    void BuildStatistics(Node& body);
    void BuildLeaderboards(Node& body);
    void SelectFirst(Node& in);

    Source source_;
    Data data_;
    Tab tab_;
    int board_ = 0;
    std::function<void()> closed_;
    std::function<bool()> previousBack_;
    bool closing_ = false;
    bool tall_ = false;
    int resized_ = 0;
    World* world_ = nullptr;
};

}  // namespace torvane
