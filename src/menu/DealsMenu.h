#pragma once
// The modes screen's way to the deals and the statistics: a column beside
// the mode list ("Today's deal", "Play deal…", "Statistics") and the deals
// overlay it opens: a mode, today's deal with its state and streak, and a
// keypad for a deal number (the game has no text entry; a keypad works with
// a mouse, a finger and the keyboard's focus alike).
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "game/Deals.h"
#include "game/GameControl.h"

namespace torvane {

class MainMenu;
class Node;
class World;

// Adds the column to the modes panel; `menu` starts the games.
void BuildDealButtons(Node& modesPanel, MainMenu* menu);

// The settings screen's odds assist switch (the setting's key is
// OddsAssist::kSettingKey; off by default).
void BuildOddsAssistToggle(Node& settingsGrid);

class DealsPanel : public Component {
public:
    static constexpr const char* kPanelName = "DealsPanel";
    static DealsPanel* Open(World& world, MainMenu* menu, GameControl::GameMode mode);
    static DealsPanel* Current(const World& world);

    GameControl::GameMode Mode() const { return mode_; }
    const std::string& Typed() const { return typed_; }
    void ChooseMode(GameControl::GameMode mode);
    void TypeDigit(int digit);
    void Erase();
    void PlayToday();
    void PlayTyped();
    void Close();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Build();
    void Refresh();
    void StartDeal(DealNumber deal, bool daily);

    ComponentRef<MainMenu> menu_;
    GameControl::GameMode mode_ = GameControl::GameMode::Hardcore;
    std::string typed_;
    std::function<bool()> previousBack_;
    bool refused_ = false;
};

}  // namespace torvane
