/*
 * Drives the pause menu through opening, a faded closing and leaving for the main menu. SetOpen is
 * the gate for both directions and ignores a request for the state the menu is already in. Opening
 * emits OpenChanged as soon as the node is active, while closing emits it only after the fade,
 * once the node is hidden. Leaving takes its own path: ReturnToMainMenu starts ExitRoutine on the
 * GameManager.
 */
#include "scene/PauseMenu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "fx/Fader.h"
#include "fx/Scaler.h"
#include "fx/ScreenFader.h"
#include "game/GameControl.h"
#include "game/GameHooks.h"
#include "game/UiBits.h"
#include "scene/GameManager.h"

namespace torvane {

void PauseMenu::Awake() {
    _fader = GetNode().GetComponentInChildren<Fader>(true);
    _scaler = GetNode().GetComponentInChildren<Scaler>(true);
    _modeText = GetNode().FindDescendant("ModeLabelText");
    if (Node* background = GetNode().FindDescendant("PauseMenuBackground"))
        _buttons = background->GetComponentsInChildren<Button>(true);
    if (Button* b = Named("Resume")) b->Clicked.Connect([this] { OnResumeClicked(); });
    if (Button* b = Named("HelpButton")) b->Clicked.Connect([this] { OnHelpClicked(); });
    if (Button* b = Named("Exit")) b->Clicked.Connect([this] { OnExitClicked(); });
    if (Button* b = Named("LeaderboardButton")) b->Clicked.Connect([this] { OnLeaderboardClicked(); });
    // Hidden last, once the children have been looked up and their buttons connected.
    GetNode().SetActive(false);
}

Button* PauseMenu::Named(const char* name) const {
    for (Button* b : _buttons)
        if (b->GetNode().Name() == name) return b;
    return nullptr;
}

void PauseMenu::OnHelpClicked() {
    // The overlay closes this menu itself before it shows.
    if (GameManager* gm = GameManager::Instance()) gm->ShowHowToPlayScreen();
}

void PauseMenu::OnLeaderboardClicked() {
    if (GameManager* gm = GameManager::Instance()) gm->ShowLeaderboardUI();
}

void PauseMenu::RememberSelection() {
    World* world = GetWorld();
    EventSystem* events = world ? EventSystem::Of(*world) : nullptr;
    Button* selected = events ? events->Selected() : nullptr;
    // Only a button of this menu is remembered. A selection elsewhere on the screen leaves the
    // earlier choice in place.
    if (selected && std::find(_buttons.begin(), _buttons.end(), selected) != _buttons.end()) _lastSelected = selected;
}

// During the closing fade the node is still active but the menu already counts as closed, so a
// second request to close returns early instead of starting another fade.
bool PauseMenu::Open() const { return GetNode().ActiveSelf() && !_closing; }

void PauseMenu::Show() {
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->State() == GameState::Initializing) return;
    if (!Open()) SetOpen(true);
}

void PauseMenu::SetOpen(bool value) {
    if (value == Open()) return;
    World* world = GetWorld();
    if (value) {
        _closing = false;
        // The leaderboards are offered only where a platform keeps them.
        if (Button* board = Named("LeaderboardButton"))
            board->GetNode().SetActive(GameHooks::HasLeaderboards && GameHooks::HasLeaderboards());
        // The node goes active before the selection is chosen, because the ActiveInHierarchy test
        // below would fail for every button of a hidden menu.
        GetNode().SetActive(true);
        OpenChanged.Emit(true);
        if (const GameControl* gc = GameControl::Instance()) ui::SetText(_modeText, gc->GetActiveModeName());
        if (world)
            if (EventSystem* events = EventSystem::Of(*world)) {
                Button* again = _lastSelected.Get();
                // The remembered button may be gone or hidden, as the leaderboard button is when
                // no leaderboards are offered. Resume then takes its place.
                if (!again || !again->GetNode().ActiveInHierarchy()) again = Named("Resume");
                events->SetSelected(again);
            }
        if (world && world->GetClock().TimeScale() == 0) {
            // With the clock stopped the menu is put at full alpha at once, without fade or pulse.
            if (_fader) _fader->SetAlpha(1);
        } else {
            if (_fader) _fader->Fade(Fader::FadeDirection::In, 0.25f);
            if (_scaler) _scaler->Pulse();
        }
        return;
    }
    const GameManager* gm = GameManager::Instance();
    if (world && gm && gm->State() != GameState::WaitingForPlayer) world->GetClock().SetTimeScale(_savedTimeScale);
    // This must come before the selection is cleared below, or there would be nothing left to
    // remember.
    RememberSelection();
    // The keyboard goes back to the table: nothing of a closing menu stays chosen.
    if (EventSystem* events = world ? EventSystem::Of(*world) : nullptr)
        if (std::find(_buttons.begin(), _buttons.end(), events->Selected()) != _buttons.end()) events->SetSelected(nullptr);
    _closing = true;
    // When no sequence is held for the routine, its last steps are done here, so the menu does not
    // stay visible with _closing set.
    if (!StartSequence(CloseRoutine()).Held()) {
        _closing = false;
        GetNode().SetActive(false);
        OpenChanged.Emit(false);
    }
}

Sequence PauseMenu::CloseRoutine() {
    // The node is hidden only after the fade has ended. Without a fader there is no wait and it
    // goes straight on.
    if (_fader) co_await _fader->Fade(Fader::FadeDirection::Out, 0.25f);
    _closing = false;
    GetNode().SetActive(false);
    OpenChanged.Emit(false);
}

void PauseMenu::OnDisable() {
    if (World* world = GetWorld()) world->GetClock().SetTimeScale(_savedTimeScale);
}

void PauseMenu::ReturnToMainMenu() {
    // A second press during the fade would otherwise count the game again and load the scene
    // twice.
    if (_leaving) return;
    _leaving = true;
    // The sequence runs on the screen's controller: this menu may hide meanwhile.
    if (GameManager* gm = GameManager::Instance()) gm->StartSequence(ExitRoutine());
}

Sequence PauseMenu::ExitRoutine() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->ScreenFader) gm->ScreenFader->FadeTo(Color::White(), 0.4f);
    if (GameControl* gc = GameControl::Instance()) {
        // TutorialStartCheck reads this flag, so a tutorial left halfway must not turn the next
        // game into one.
        gc->Tutorial = false;
        gc->ClearBoostOptions();
    }
    GameHooks::Call(GameHooks::AddGamePlayed);
    // The wait outlasts the 0.4 s fade by 0.05 s, so the screen is fully white before the scene
    // changes.
    co_await Wait(0.45f);
    if (gm) gm->LoadSceneBefore();
    _leaving = false;
}

}  // namespace torvane
