/*
 * Shows the deal number when the board announces a deal, and offers a replay once the game has
 * ended. Start connects to the board's event and OnDestroy disconnects it, because the handler
 * holds a raw pointer to this component. A replay is checked twice with CanReplay, when the button
 * is shown and when it is clicked.
 */
#include "scene/DealPanel.h"

#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "game/GameArbiter.h"
#include "game/ModeRules.h"
#include "game/UiBits.h"
#include "scene/GameManager.h"

namespace torvane {

// A Dungeon game lost on level 1 gives true; one won on level 1 or lost on level 2 gives false.
// The other modes give true.
bool DealPanel::CanReplay(GameControl::GameMode mode, bool victory, int dungeonLevel) {
    return mode != GameControl::GameMode::Dungeon || (!victory && dungeonLevel <= 1);
}

void DealPanel::Start() {
    if (GameArbiter* board = Board.Get()) {
        _connection = board->GameEvent.Connect([this](std::string_view event) {
            if (event == "deal") ShowDeal();
            else if (event == "gameEnd") ShowEnd();
        });
        // A deal already made before this started (never in the game's order).
        if (board->SetupDone()) ShowDeal();
    }
}

void DealPanel::OnDestroy() {
    if (GameArbiter* board = Board.Get(); board && _connection) board->GameEvent.Disconnect(_connection);
    _connection = 0;
}

void DealPanel::ShowDeal() {
    const GameArbiter* board = Board.Get();
    const Localization* loc = GetWorld() ? GetWorld()->GetServices().localization : nullptr;
    if (!board || !loc) return;
    const GameControl* gc = GameControl::Instance();
    const bool daily = gc && gc->CurrentDealIsDaily;
    const std::string text = loc->Format(daily ? "Daily Deal Number" : "Deal Number", board->DealNumber);
    ui::SetText(ResultsLabel.Get(), text);
    ui::SetText(PauseLabel.Get(), text);
    // A new deal takes away the button left by the last game's end.
    ui::SetVisible(ReplayButton.Get(), false);
}

void DealPanel::ShowEnd() {
    const GameArbiter* board = Board.Get();
    const GameControl* gc = GameControl::Instance();
    if (!board) return;
    const GameControl::GameMode mode = gc ? gc->Mode : GameControl::GameMode::Hardcore;
    const bool victory = board->State() == GameState::Victory;
    ui::SetVisible(ReplayButton.Get(), CanReplay(mode, victory, gc ? gc->DungeonLevel : 1));
    // The boost row takes the deal row's place on a Boost results panel.
    if (Node* row = ResultsRow.Get()) {
        const bool boostRow = RulesFor(mode).BoostPanelOnResults;
        RectTransform& rt = row->Rect();
        // The row keeps its height of 0.06 and moves up by 0.17 for the boosts.
        rt.SetAnchorMin({0.06f, boostRow ? 0.37f : 0.2f});
        rt.SetAnchorMax({0.94f, boostRow ? 0.43f : 0.26f});
    }
}

void DealPanel::OnReplayClicked() {
    GameArbiter* board = Board.Get();
    GameManager* gm = Manager.Get();
    GameControl* gc = GameControl::Instance();
    if (!board || !gm || !gc) return;
    const GameState s = board->State();
    if (s != GameState::GameOver && s != GameState::Victory) return;
    if (!CanReplay(gc->Mode, s == GameState::Victory, gc->DungeonLevel)) return;
    // The deal must be asked for before the handler restarts the game, or the restart would not
    // know of it.
    gc->AskForDeal(gc->Mode, board->DealNumber, gc->CurrentDealIsDaily);
    gm->PlayAgainButtonHandler();
}

}  // namespace torvane
