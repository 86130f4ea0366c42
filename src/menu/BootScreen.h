#pragma once
// The first scene of a run. It makes the long-lived managers and moves on to
// the main menu on its first frame, unless the save slot holds a file that
// could not be read: then it says so in plain words and offers a fresh start
// (the damaged file is kept aside, renamed, never deleted) or quitting, so a
// damaged save never sends the player round between scenes and is never
// overwritten by a fresh one. The notice's back key and Quit button are its
// QuitScript's.
#include <string>

#include "engine/scene/Component.h"

namespace torvane {

class BootScreen : public Component {
public:
    bool ShowingDamagedSave() const { return showing_; }
    // Where the damaged file went, once kept aside.
    const std::string& KeptAt() const { return keptAt_; }

    // "Start fresh": keeps the damaged file aside and opens the menu, which
    // creates a new save.
    void StartFresh();

protected:
    void Start() override;

private:
    void ShowNotice();

    bool showing_ = false;
    std::string keptAt_;
};

}  // namespace torvane
