#pragma once
// One entry of the collection: a theme's card back, portrait thumbnail and
// name, locked (a door, the page number and the chest it costs) until the
// prize machine gives it, outlined while it is the theme in use, with a scroll
// icon once its story scroll is found. A press on an owned entry applies its
// theme, saves and turns a page; a locked one only shakes its card. Built by
// BuildCollectionPanel; the panel's refresh sets the lock states.
#include <optional>

#include "engine/scene/Component.h"
#include "menu/Customizer.h"

namespace torvane {

class Image;
class Label;

class CustomizeButton : public Component {
public:
    std::optional<Customizer> CustomizerAsset;

    ComponentRef<Image> _background, _background2, _icon, _costIcon, _outline, _outlineNamePanel, _portrait,
        _scrollIcon;
    ComponentRef<Label> _costText, _nameText;
    bool _locked = true;
    bool _scrollLocked = true;

    void UpdateAppearance();
    // Locked unless `value` is 1.
    void SetLockStatus(int value) { _locked = value != 1; }
    void SetScrollLockStatus(int value) { _scrollLocked = value != 1; }
    void HandleCustomize();
    // Writes the theme into the look, refreshes it, names it in the panel's
    // info text and outlines this entry alone.
    void SetAsSelectedOption();
    void ToggleOutline(bool value);
    void SetSelected(bool value);
    bool IsSelected() const;
    int ItemID() const { return CustomizerAsset ? CustomizerAsset->ItemID : -1; }

protected:
    void Awake() override;
    void Start() override { UpdateAppearance(); }
};

}  // namespace torvane
