#pragma once
// The in-game menu the pause button and the back key open: names the mode and
// offers resume and exit (back to the main menu). Lives on the game screen's
// "PauseMenu" element, hidden until opened; GameManager toggles it.
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace torvane {

class Fader;
class Node;
class Scaler;

class PauseMenu : public Component {
public:
    Signal<bool> OpenChanged;

    bool Open() const;
    void SetOpen(bool value);
    // Opens unless the game is still being set up or the menu is open.
    void Show();
    void ToggleMenu() { SetOpen(!Open()); }
    void OnResumeClicked() { SetOpen(false); }
    void OnExitClicked() { ReturnToMainMenu(); }
    void ReturnToMainMenu();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    Sequence CloseRoutine();
    Sequence ExitRoutine();

    Fader* _fader = nullptr;
    Scaler* _scaler = nullptr;
    Node* _modeText = nullptr;
    float _savedTimeScale = 1;
    bool _closing = false;
    bool _leaving = false;
};

}  // namespace torvane
