/*
 * Draws one theme entry of the collection and makes its theme the active one when tapped. Awake
 * looks up the parts once, UpdateAppearance paints them from the definition and the two lock
 * flags, and a tap on an unlocked entry selects, saves and plays a sound. Selection is exclusive:
 * ToggleOutline clears the other entries before marking this one, and also records the id in
 * CurrencyManager. A part that is missing is skipped.
 */
#include "menu/CustomizeButton.h"

#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "game/GameControl.h"
#include "game/GameSounds.h"
#include "game/UiBits.h"
#include "menu/ThemeManager.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"

namespace torvane {

namespace {

// Finds a component by the path of its node below root; null when either the node or the component
// is missing.
template <typename T>
T* Part(Node& root, std::string_view path) {
    Node* n = root.Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace

void CustomizeButton::Awake() {
    Node& n = GetNode();
    _background = Part<Image>(n, "BackgroundImage");
    _background2 = Part<Image>(n, "BackgroundImage_2");
    _icon = Part<Image>(n, "CardBack");
    _costIcon = Part<Image>(n, "NamePanel/CostIcon");
    _costText = Part<Label>(n, "NamePanel/CostIcon/CostText");
    _outline = Part<Image>(n, "CardBack/Outline");
    _outlineNamePanel = Part<Image>(n, "NamePanel/Outline");
    _nameText = Part<Label>(n, "NamePanel/NameText");
    _portrait = Part<Image>(n, "Portrait");
    _scrollIcon = Part<Image>(n, "ScrollIcon");
    // Entries start out locked until the panel passes in the real counts, so one drawn too early
    // does not show as owned.
    _locked = true;
    _scrollLocked = true;
}

// Repaints the entry for its current lock state. It also drops the selection, so the caller has to
// select the active entry again afterwards.
void CustomizeButton::UpdateAppearance() {
    SetSelected(false);
    if (!CustomizerAsset) return;
    const Customizer& c = *CustomizerAsset;
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    if (Label* name = _nameText.Get()) name->SetText(c.GetName(loc));
    for (Image* bg : {_background.Get(), _background2.Get()})
        if (bg) {
            bg->SetSprite(c.BackgroundIcon);
            // The sprite is kept up to date although the node is hidden; in this view the frame
            // and the portrait carry the look.
            bg->GetNode().SetActive(false);
        }
    if (Image* p = _portrait.Get()) {
        p->GetNode().SetActive(!c.PortraitThumbnail.empty());
        if (!c.PortraitThumbnail.empty()) p->SetSprite(c.PortraitThumbnail);
    }
    if (Label* cost = _costText.Get()) cost->SetText("");
    if (Image* icon = _costIcon.Get()) icon->GetNode().SetActive(false);
    Image* own = GetNode().GetComponent<Image>();
    if (_locked) {
        if (Label* name = _nameText.Get())
            name->SetText(loc ? loc->Format("Page", c.ItemID + 1) : "Page " + std::to_string(c.ItemID + 1));
        if (own) own->SetSprite("Portraits/Thumbnails/Locked_Door_Thumb");
        // Has to follow the portrait step above, which shows the node whenever the theme has a
        // thumbnail.
        if (Image* p = _portrait.Get()) p->GetNode().SetActive(false);
        // The card back borrows the cost icon's picture, so a locked entry does not reveal its
        // real card.
        if (Image* card = _icon.Get(); card && _costIcon) card->SetSprite(_costIcon->Sprite());
    } else {
        if (own) own->SetSprite("Cross9SliceSilver");
        if (Image* card = _icon.Get()) card->SetSprite(c.CardBack);
    }
    if (Image* icon = _costIcon.Get()) {
        icon->SetEnabled(_locked);
        icon->GetNode().SetActive(_locked);
    }
    if (Image* scroll = _scrollIcon.Get()) scroll->GetNode().SetActive(!_scrollLocked);
}

// Handles a tap. A locked entry changes and saves nothing, and only its card pulses.
void CustomizeButton::HandleCustomize() {
    if (!_locked && CustomizerAsset) {
        SetAsSelectedOption();
        const GameControl* gc = GameControl::Instance();
        // Saving comes after the selection, which is what writes ActivePattern.
        SaveLoadManager::Save(gc ? gc->SaveSlotIndex : 0);
        const World* w = GetWorld();
        const SettingsStore* s = w ? w->GetServices().settings : nullptr;
        // The player's setting is scaled by 0.7: a setting of 0.5 plays at 0.35, and a missing one
        // counts as 1.
        const float volume = (s ? s->GetFloat("Sfx Volume", 1.0f) : 1.0f) * 0.7f;
        // A slightly different pitch each time keeps repeated taps from sounding identical.
        const float pitch = GetWorld() ? GetWorld()->GetRandom().Range(0.82f, 1.01f) : 1.0f;
        sfx::Play(SoundType::TurnPage, volume, pitch);
    }
    if (Image* card = _icon.Get(); card && card->GetNode().ActiveInHierarchy()) ui::Pulse(&card->GetNode());
}

// Applies the theme, then updates the title and the outlines. It does not check the lock, so a
// caller that must respect it tests first, as HandleCustomize does.
void CustomizeButton::SetAsSelectedOption() {
    if (!CustomizerAsset) return;
    if (ThemeManager* themes = ThemeManager::Instance()) {
        // The definition is written before the refresh, so that the refresh works with the new
        // theme.
        themes->WriteDefinition(*CustomizerAsset, CustomizerAsset->ItemID);
        themes->RefreshTheme();
    }
    const World* w = GetWorld();
    if (Node* info = w ? w->SceneRoot().FindDescendant("CollectionInfoText") : nullptr) {
        const Localization* loc = w->GetServices().localization;
        const CurrencyManager* cm = CurrencyManager::Instance();
        ui::SetText(info, (loc ? loc->Get(CustomizerAsset->NameKey) : CustomizerAsset->NameKey) + " - " +
                              (cm ? cm->GetCollectionProgressString() : std::string()));
    }
    ToggleOutline(true);
}

// Moves the selection mark to this entry, or with false clears it from the whole list.
void CustomizeButton::ToggleOutline(bool value) {
    const World* w = GetWorld();
    if (!w) return;
    // The collection lives in the menu; the game scene has none to outline.
    if (const SceneManager* scenes = w->GetServices().scenes; scenes && scenes->ActiveSceneIndex() == SceneManager::Game)
        return;
    if (Node* panel = w->SceneRoot().FindDescendant("CollectionPanel")) {
        Node* root = panel;
        if (CustomizerAsset && CustomizerAsset->Type == CustomizeType::Pattern) {
            // Narrows the clearing to the pattern list; other types clear the entries of the whole
            // panel.
            if (Node* list = panel->FindDescendant("ScrollList_Pattern")) root = list;
            if (value)
                if (CurrencyManager* cm = CurrencyManager::Instance()) cm->ActivePattern = CustomizerAsset->ItemID;
        }
        // This entry is cleared along with the rest, which is why its own mark is set last.
        for (CustomizeButton* other : root->GetComponentsInChildren<CustomizeButton>(true)) other->SetSelected(false);
    }
    SetSelected(value);
}

void CustomizeButton::SetSelected(bool value) {
    if (Image* o = _outline.Get()) o->SetEnabled(value);
    if (Image* o = _outlineNamePanel.Get()) o->SetEnabled(value);
}

bool CustomizeButton::IsSelected() const {
    // The card's outline alone decides, so an entry without one reads as not selected even if its
    // name panel is lit.
    const Image* o = _outline.Get();
    return o && o->Enabled();
}

}  // namespace torvane
