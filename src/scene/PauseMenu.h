#pragma once
// The in-game menu the pause button and the back key open: names the mode and
// offers resume, help (the how-to-play overlay), exit (back to the main menu)
// and, where a platform keeps leaderboards, the leaderboards. Lives on the
// game screen's "PauseMenu" element, hidden until opened; GameManager toggles
// it. The button last chosen is the one the keyboard finds again on reopening.
#include <vector>

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace torvane {

class Button;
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
    void OnHelpClicked();
    void OnLeaderboardClicked();
    void OnExitClicked() { ReturnToMainMenu(); }
    void ReturnToMainMenu();
    // Every button under "PauseMenuBackground", in tree order.
    const std::vector<Button*>& Buttons() const { return _buttons; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    Sequence CloseRoutine();
    Sequence ExitRoutine();
    void RememberSelection();
    Button* Named(const char* name) const;

    std::vector<Button*> _buttons;
    ComponentRef<Button> _lastSelected;
    Fader* _fader = nullptr;
    Scaler* _scaler = nullptr;
    Node* _modeText = nullptr;
    float _savedTimeScale = 1;
    bool _closing = false;
    bool _leaving = false;
};

}  // namespace torvane
