#pragma once
// The tutorial's screen mask: translucent shades over the parts of the table
// the tutorial is not talking about, and an invisible click blocker over the
// whole screen. Lives on the game screen's "TutorialScreenMask" element (its
// own image is the blocker, switched off at creation; the shades are the
// children "HandMask", "DeckMask", "BoardPile1Mask" and "BottomBorderMask").
// GameManager's tutorial stages toggle it. The shades only draw while the
// mask is spotlighting something (the blocker is on or a piece is lifted), so
// a mask at rest leaves the table as it is. Each shade follows the element it
// covers, so a resized window keeps them in place.
#include <array>
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace torvane {

class Image;

class ScreenMaskScript : public Component {
public:
    enum class MaskPiece : std::int32_t { Hand = 0, Deck = 1, Board = 2, Pile1 = 3, Top = 4, Bottom = 5 };

    // While on, the blocker takes every press: nothing under the mask can be pressed.
    void ToggleInvisibleClickBlocker(bool value);
    // Shows or hides a shade. Board and Top have no shade of their own: nothing happens.
    void ToggleMaskPiece(MaskPiece mp, bool value);
    // Every shade back on and the blocker off (a tutorial starting afresh).
    void ResetPieces();

    bool ClickBlockerOn() const;
    // The shade's own state (whether it would cover its part while the mask spotlights).
    bool PieceShown(MaskPiece mp) const;
    // Whether the shades draw now.
    bool Spotlighting() const;

    // The element a shade covers; `pad` grows it on every side (reference pixels).
    void Cover(MaskPiece mp, Node* target, float pad = 12);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Piece {
        Node* node = nullptr;
        NodeRef target;
        float pad = 0;
        bool shown = true;
    };
    Piece* Find(MaskPiece mp);
    const Piece* Find(MaskPiece mp) const;
    void Refresh();
    void Fit(Piece& p);
    void Place(Piece& p, bool on);

    Image* _invisibleClickBlocker = nullptr;
    // Hand, Deck, Pile1, Bottom.
    std::array<Piece, 4> _pieces{};
};

}  // namespace torvane
