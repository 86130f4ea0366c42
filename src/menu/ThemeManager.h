#pragma once
// The single source of the current look: the pattern, portrait, landscape
// filler, card back, the theme colours and the ambient effect, applied to
// whatever screen is up (its "Background" element, the buttons' tints) and
// handed to the game table through TableTheme. One instance lives on the
// persistent root for the whole run; a copy made by a later scene removes
// itself. The collection, the prize machine and the story reader write a
// theme definition into it; every scene calls RefreshTheme on its first frame.
//
// The theme particles are its own children ("LeafParticles", ... and the
// lantern), drawn behind the current screen's panels through the DrawSlot in
// that screen's background; a screen without one shows none.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Singleton.h"
#include "game/TableTheme.h"
#include "menu/Customizer.h"

namespace torvane {

class AnimatedTexture;
class Button;
class Image;
class LanternScript;
class ParticleSystem;

class ThemeManager : public Singleton<ThemeManager> {
public:
    // Ids 0 .. 15 are collected; 16, the bonus theme, is always owned.
    static constexpr int ThemeCount = 17;
    static constexpr int BonusThemeId = 16;
    static constexpr int MainMenuButtonCount = 41;
    static constexpr int GameSceneButtonCount = 14;

    // --- the current look ---
    std::string Base;
    std::string ThemeSurface;
    std::array<Color, 2> ColorList{};
    std::string CardBack;
    std::string Portrait;
    std::string LandscapeFiller;
    std::int32_t ThemeID = 0;
    EffectType SpecialEffect = EffectType::None;

    // Fixed with the build: CardTextColor, CardSpecialColor, CoinColor,
    // CardIconBasicColor (the table's defaults); BuffColor follows CoinColor
    // from the first frame; the other four follow the theme.
    Color CardTextColor = TableTheme{}.CardTextColor;
    Color CardSpecialColor = TableTheme{}.CardSpecialColor;
    Color UIAccentColor = TableTheme{}.UIAccentColor;
    Color DisabledColor = TableTheme{}.DisabledColor;
    Color CoinColor = TableTheme{}.CoinColor;
    Color BuffColor = TableTheme{}.BuffColor;
    Color OutlineColor = TableTheme{}.OutlineColor;
    Color CardIconBasicColor = TableTheme{}.CardIconBasicColor;
    Color UIHighlightColor = TableTheme{}.UIHighlightColor;

    // --- scene references ---
    NodeRef Background;
    ComponentRef<AnimatedTexture> _animatedPattern;
    ComponentRef<Image> TitleBackPanel;
    ComponentRef<Image> ResolutionDropDownPanel;
    std::vector<ComponentRef<Button>> MainMenuButtons = std::vector<ComponentRef<Button>>(MainMenuButtonCount);
    std::vector<ComponentRef<Button>> GameSceneButtons = std::vector<ComponentRef<Button>>(GameSceneButtonCount);

    // --- effects (own children, found when the manager wakes) ---
    ComponentRef<ParticleSystem> LeafEffect, SunRayEffect, FireEmbersEffect, LowFogEffect, ToxicBubbleEffect,
        StarsEffect, WaterBubbleEffect, MagicEffect, WaterGlintEffect;
    ComponentRef<LanternScript> _lanternEffect;
    ComponentRef<ParticleSystem> CardRewardEffect;

    void SetDefaults();
    // Re-applies the look to the current screen: background pictures, button
    // tints, and the effect (only while "Background Animation" is on).
    void RefreshTheme();
    void SetMainMenuButtonsArray();
    void SetGameSceneButtonsArray();
    // Stops every effect, then plays the current theme's.
    void SetSpecialEffects();
    void StopAllSpecialEffects();
    // While held (the guardian's screen), refreshing the look starts no
    // effect; SetSpecialEffects still plays one when asked directly.
    void HoldSpecialEffects(bool hold) { effectsHeld_ = hold; }
    bool SpecialEffectsHeld() const { return effectsHeld_; }
    void ToggleBackgroundAnimation();
    void ToggleTreasurePortrait(bool value);
    // Widens the portrait 1.45 times on wide screens (and a few tablet shapes).
    void AdjustBackgroundScale();
    // The width / height ratio taken to two decimals, halves to even.
    static float RoundedScreenRatio(Vec2 screen);

    // Writes a definition into the look as selecting it does, with `themeId`
    // as ThemeID. Does not refresh.
    void WriteDefinition(const Customizer& c, int themeId);
    // Loads theme `id`, writes it and refreshes. An id outside the themes, or
    // a definition that does not load, gives theme 0 with a log line (and a
    // theme 0 that does not load leaves the look as it was). Returns the id
    // now shown, or -1 when nothing could be applied.
    int ApplyTheme(int id);
    // The saved choice (CurrencyManager.ActivePattern, or 0 without one),
    // applied as ApplyTheme does; then the portrait's scale for the screen.
    int ApplySavedTheme();

    // The story reader's page: story page `page` (0 .. 15) is theme `page`;
    // a sub-page (the guardian between pages 4 and 5, 9 and 10) takes the
    // bonus theme's asset with theme id page + 1. An owned page (or a
    // sub-page) shows its theme as selecting it does; a page not yet owned
    // shows the locked door in white, without an effect. False, with the look
    // unchanged, when the definition does not load.
    bool ShowStoryPage(int page, bool subPage);

    // What the table reads.
    TableTheme ToTableTheme() const;
    // Whether the "Background Animation" setting is on (default on).
    bool BackgroundAnimationOn() const;

    // The particle systems by EffectType's table, in play order.
    std::vector<ParticleSystem*> EffectsFor(EffectType type) const;
    bool LanternFor(EffectType type) const;

protected:
    std::string_view RedundantName() const override { return "ThemeManager"; }
    void AwakeSingleton() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool FindBackground();
    void ApplyBackgroundPictures();
    void PlayEffect(ParticleSystem* p);
    bool InGameScene() const;
    std::vector<ParticleSystem*> AllEffects() const;
    // The current screen's first element called `name` (or its absence),
    // looked up once per screen: the refresh runs on every game's first frame,
    // and a game screen holds hundreds of card parts to search through.
    struct SceneLookup {
        NodeRef root;
        NodeRef node;
        bool found = false;
    };
    Node* SceneElement(SceneLookup& lookup, std::string_view name) const;
    bool effectsHeld_ = false;
    SceneLookup guiCamera_, die_;
    void FillTableTheme(TableTheme& t) const;
    // What TableTheme::Current hands out while this manager is installed.
    TableTheme tableTheme_;
};

// The emitter of one effect file (assets/themes/effects/<name>.json), read
// once; nothing (and an error line naming file and line) when it does not load.
std::optional<EmitterSettings> LoadThemeEffect(std::string_view name);

// Builds the manager's node: the effects layer (a canvas drawn through the
// screens' DrawSlots) with the nine particle systems and the lantern read from
// assets/themes/effects, and the ThemeManager on it. Returns the node.
Node& BuildThemeManager(Node& parent);
// The background's "Pattern": a base fill and its tiling, scrolling "Surface"
// (an AnimatedTexture), stretched over `background`. Build it first, under
// the portrait.
Node& BuildThemeBackground(Node& background);
// The whole themed background under `background`, in draw order: the
// pattern, the landscape filler's hills along the bottom, the portrait, the
// treasure portrait (a shade the prize machine shows) and the effects' slot.
void BuildThemeBackdrop(Node& background);
// Adds a DrawSlot for the theme effects under `background` (after its
// pictures), so they draw behind the screen's panels.
void AddThemeEffectsSlot(Node& background);

}  // namespace torvane
