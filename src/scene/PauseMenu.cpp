#include "scene/PauseMenu.h"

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
    if (Node* buttons = GetNode().FindDescendant("Buttons")) {
        if (Node* resume = buttons->Find("Resume"))
            if (auto* b = resume->GetComponent<Button>()) b->Clicked.Connect([this] { OnResumeClicked(); });
        if (Node* exit = buttons->Find("Exit"))
            if (auto* b = exit->GetComponent<Button>()) b->Clicked.Connect([this] { OnExitClicked(); });
    }
    GetNode().SetActive(false);
}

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
        GetNode().SetActive(true);
        OpenChanged.Emit(true);
        if (const GameControl* gc = GameControl::Instance()) ui::SetText(_modeText, gc->GetActiveModeName());
        if (world)
            if (EventSystem* events = EventSystem::Of(*world))
                if (Node* resume = GetNode().FindDescendant("Resume")) events->SetSelected(resume->GetComponent<Button>());
        if (world && world->GetClock().TimeScale() == 0) {
            if (_fader) _fader->SetAlpha(1);
        } else {
            if (_fader) _fader->Fade(Fader::FadeDirection::In, 0.25f);
            if (_scaler) _scaler->Pulse();
        }
        return;
    }
    const GameManager* gm = GameManager::Instance();
    if (world && gm && gm->State() != GameState::WaitingForPlayer) world->GetClock().SetTimeScale(_savedTimeScale);
    _closing = true;
    if (!StartSequence(CloseRoutine()).Held()) {
        _closing = false;
        GetNode().SetActive(false);
        OpenChanged.Emit(false);
    }
}

Sequence PauseMenu::CloseRoutine() {
    if (_fader) co_await _fader->Fade(Fader::FadeDirection::Out, 0.25f);
    _closing = false;
    GetNode().SetActive(false);
    OpenChanged.Emit(false);
}

void PauseMenu::OnDisable() {
    if (World* world = GetWorld()) world->GetClock().SetTimeScale(_savedTimeScale);
}

void PauseMenu::ReturnToMainMenu() {
    if (_leaving) return;
    _leaving = true;
    // The sequence runs on the screen's controller: this menu may hide meanwhile.
    if (GameManager* gm = GameManager::Instance()) gm->StartSequence(ExitRoutine());
}

Sequence PauseMenu::ExitRoutine() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->ScreenFader) gm->ScreenFader->FadeTo(Color::White(), 0.4f);
    if (GameControl* gc = GameControl::Instance()) {
        gc->Tutorial = false;
        gc->ClearBoostOptions();
    }
    GameHooks::Call(GameHooks::AddGamePlayed);
    co_await Wait(0.45f);
    if (gm) gm->LoadSceneBefore();
    _leaving = false;
}

}  // namespace torvane
