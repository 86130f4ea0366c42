#pragma once
// The statistics screen: one mode at a time (tabs along the top), its figures,
// the last fifty scores as a line and the spread of scores as bars, both
// drawn from solid rectangles in the theme's colours; the daily deal's state;
// a reset behind a confirmation. An overlay on the persistent root, so the
// menu and the results panel open the same screen; the back key closes it.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "game/GameControl.h"

namespace torvane {

class Node;
class World;

class StatsPanel : public Component {
public:
    static constexpr const char* kPanelName = "StatsPanel";

    // Opens the screen on `mode` (replacing one already open).
    static StatsPanel* Open(World& world, GameControl::GameMode mode);
    static StatsPanel* Current(const World& world);

    GameControl::GameMode Shown() const { return mode_; }
    void Show(GameControl::GameMode mode);
    void AskToReset();
    void ConfirmReset(bool reset);
    void Close();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Build();
    // A tall window lays the screen out one part above the other, in larger letters.
    bool Tall() const;
    float TextScale() const { return Tall() ? 1.6f : 1.0f; }
    void BuildFigures(Node& sheet);
    void BuildScorePlot(Node& box);
    void BuildBars(Node& box);

    GameControl::GameMode mode_ = GameControl::GameMode::Hardcore;
    std::function<bool()> previousBack_;
    int resized_ = 0;
    bool confirming_ = false;
};

}  // namespace torvane
