#pragma once
#include <string>

#include "engine/core/Sequence.h"
#include "engine/scene/Component.h"

namespace torvane {

// What the game screen does with a save that failed to load when there is no
// earlier screen to tell the player (a game started straight from the command
// line): the damaged file is kept aside beside the slot, never deleted, so the
// game can start afresh and save again; and a notice on the screen says so,
// until it is tapped or ShowSeconds have passed. With an earlier screen, that
// screen tells the player and offers the choice. Called by GameManager's
// first frame; the notice lives on its own node under the HUD.
class DamagedSaveNotice : public Component {
public:
    static constexpr float ShowSeconds = 8;

    // Returns true when the damaged file has been moved aside and the slot is
    // free: the caller then starts as if there had been no save. False when
    // the caller should go back a screen as usual, and when the file could not
    // be moved (the notice then says nothing will be saved).
    static bool KeepAsideAndTell(Component& screen, int slotIndex);

protected:
    void Start() override;

private:
    Sequence Show();
};

}  // namespace torvane
