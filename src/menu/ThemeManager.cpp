/*
 * Turns a theme definition into what the player sees. The Build functions create the effects layer
 * and the background nodes, and the manager later finds those nodes by name, so the names on both
 * sides must agree. ApplyTheme and ShowStoryPage load a Customizer and copy it into the manager's
 * fields; RefreshTheme then pushes those fields out to the background images, the button tints and
 * the ambient effect. Other code pulls instead: TableTheme::Provider and ThemeLook::Provider read
 * the same fields on request. Missing nodes are skipped, so a refresh can run on a screen that has
 * just some of them.
 */
#include "menu/ThemeManager.h"

#include <cmath>
#include <map>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/DrawSlot.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/services/Files.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "fx/AmbientClock.h"
#include "fx/AnimatedTexture.h"
#include "fx/Fader.h"
#include "fx/LanternScript.h"
#include "fx/ThemeLook.h"
#include "progress/CurrencyManager.h"
#include "scene/GameManager.h"

namespace torvane {

namespace {

// Shared by the builder and by the lookups in AwakeSingleton and FindBackground; a layer built
// under another name would leave the manager without effects.
constexpr const char* kEffectsLayer = "ThemeEffects";
constexpr const char* kSlotName = "ThemeEffectsSlot";

// The nine particle systems, by child name.
constexpr std::array<const char*, 9> kThemeEffectNames{
    "LeafParticles",        "SunRayParticles", "FireEmbersParticles", "FogParticles",       "ToxicBubbleParticles",
    "StarParticles",        "WaterBubbleParticles", "MagicParticles",  "WaterGlintParticles"};

// The pattern's tiles (reference pixels) and how strongly they show over the
// base, which takes a deep shade of the theme's secondary colour.
constexpr float kPatternTile = 256;
constexpr float kPatternAlpha = 0.55f;
// Multiplies each channel of ColorList[1]: the default (0.05, 0.15, 0.6) gives a base of (0.0175,
// 0.0525, 0.21).
constexpr float kBaseShade = 0.35f;

// Seconds of effect simulated at once when an effect starts, so a fog or a
// starry sky is there at once instead of building up.
constexpr float kPrewarmStep = 0.5f;

// One parsed effect file. The defaults stand for keys the file leaves out, and for the whole
// effect when the file does not load: centred, with no head start.
struct EffectFile {
    EmitterSettings Emitter;
    Vec2 Anchor{0.5f, 0.5f};
    float Prewarm = 0;
};

std::filesystem::path EffectPath(std::string_view name) {
    return Customizer::Folder() / "effects" / (std::string(name) + ".json");
}

// {"anchor": [x, y], "prewarm": seconds, "emitter": {...}}; errors name the
// file and line and leave the effect out.
std::optional<EffectFile> ReadEffect(std::string_view name);

// Effects are read once per folder, as the definitions are.
std::optional<EffectFile> LoadEffect(std::string_view name) {
    // The cache belongs to one folder. When Customizer::Folder() changes, the entries are dropped,
    // so the effects come from the same folder as the definitions.
    static std::filesystem::path folder;
    // Failures are stored too, as an empty optional, so a broken file is read and logged once per
    // folder and not on each request. std::less<> lets a string_view be looked up without building
    // a string.
    static std::map<std::string, std::optional<EffectFile>, std::less<>> loaded;
    if (folder != Customizer::Folder()) {
        loaded.clear();
        folder = Customizer::Folder();
    }
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    // Returned by value, so a caller's copy outlives a later clear of the cache.
    return loaded.emplace(std::string(name), ReadEffect(name)).first->second;
}

// Works in two stages with separate error handling: a syntax error carries a byte position that
// becomes a line number, while a wrong key or value is thrown as an exception naming the key.
// Either way the caller gets nothing instead of a half-filled effect.
std::optional<EffectFile> ReadEffect(std::string_view name) {
    const auto path = EffectPath(name);
    // Reads at most 256 KiB; a read that is not Ok ends here, before any parsing.
    const Files::ReadResult read = Files::ReadFile(path, 256 * 1024);
    if (!read.Ok()) {
        Log::Errorf("Theme effect {} cannot be read: {}", path.string(), read.Error.message());
        return std::nullopt;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(read.Bytes);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes; the line is what a person looks for.
        const std::size_t at = std::min<std::size_t>(e.byte, read.Bytes.size());
        const auto line = 1 + std::count(read.Bytes.begin(), read.Bytes.begin() + static_cast<long>(at), '\n');
        Log::Errorf("Theme effect {}:{}: {}", path.string(), line, e.what());
        return std::nullopt;
    }
    try {
        EffectFile f;
        // The emitter is the one required key; anchor and prewarm may be left out. It is checked
        // before the loop, so the j["emitter"] below finds an existing entry.
        if (!j.is_object() || !j.contains("emitter")) throw std::runtime_error("expected {\"emitter\": {...}}");
        for (const auto& [key, v] : j.items()) {
            if (key == "anchor") {
                if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                    throw std::runtime_error("anchor: expected [x, y]");
                f.Anchor = {v[0].get<float>(), v[1].get<float>()};
            } else if (key == "prewarm") {
                if (!v.is_number() || v.get<float>() < 0) throw std::runtime_error("prewarm: expected seconds, 0 or more");
                f.Prewarm = v.get<float>();
            } else if (key != "emitter") {
                // Unknown keys are refused, so a misspelt "prewarm" is reported instead of
                // silently leaving the default in place.
                throw std::runtime_error(fmt::format("{}: unknown key", key));
            }
        }
        // FromJson runs inside the try, so an exception derived from std::exception that it throws
        // is logged with the path and drops the effect like the errors above.
        f.Emitter = EmitterSettings::FromJson(j["emitter"]);
        return f;
    } catch (const std::exception& e) {
        Log::Errorf("Theme effect {}:0: {}", path.string(), e.what());
        return std::nullopt;
    }
}

// Fills the parent: the anchors sit on its opposite corners and the zero size delta adds no
// margin, so the node follows the parent's size.
void Stretch(Node& n) {
    n.Rect().SetAnchors({0, 0}, {1, 1});
    n.Rect().SetSizeDelta({0, 0});
    n.Rect().SetAnchoredPosition({0, 0});
}

// A reference that no longer resolves, or a button without an Image on its own node, is passed
// over, which lets RefreshTheme walk the button lists with their gaps.
void Tint(const ComponentRef<Button>& button, Color c) {
    if (Button* b = button.Get())
        if (Image* img = b->GetNode().GetComponent<Image>()) img->SetColor(c);
}

}  // namespace

// Hands out the emitter alone, from the same cache BuildThemeManager uses; the anchor and the
// prewarm time stay behind.
std::optional<EmitterSettings> LoadThemeEffect(std::string_view name) {
    auto effect = LoadEffect(name);
    if (!effect) return std::nullopt;
    return effect->Emitter;
}

// The effect children are made first and the ThemeManager component is added last, because
// AwakeSingleton looks those children up by name.
Node& BuildThemeManager(Node& parent) {
    Node& root = parent.CreateChild("ThemeManager");
    Node& layer = root.CreateChild(kEffectsLayer);
    auto& canvas = layer.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1920, 1080});
    canvas.SetScreenMatchMode(Canvas::ScreenMatchMode::Expand);
    // The layer is shown through the DrawSlot of the current background, which FindBackground
    // points at it.
    layer.SetDrawnElsewhere(true);
    for (const char* name : kThemeEffectNames) {
        Node& n = layer.CreateChild(name);
        EffectFile effect;
        // An effect that does not load still gets its node and particle system, with default
        // settings, so the child names stay complete for AwakeSingleton.
        if (auto loaded = LoadEffect(name)) effect = std::move(*loaded);
        // Overrides whatever the file says: effects start through PlayEffect, which respects the
        // theme, the animation setting and the hold as RefreshTheme decides them.
        effect.Emitter.playOnEnable = false;
        // Equal anchors with a zero size make the node a single point at a fraction of the layer,
        // so the emitter keeps its relative place when the layer changes shape.
        n.Rect().SetAnchors(effect.Anchor, effect.Anchor);
        n.Rect().SetSizeDelta({0, 0});
        auto& ps = n.AddComponent<ParticleSystem>(effect.Emitter);
        ps.SetStepInterval(kAmbientBeat);
        // The node's tag carries the seconds from here to PlayEffect, as in "prewarm:4". Both
        // places must use the same prefix.
        if (effect.Prewarm > 0) n.SetTag(fmt::format("prewarm:{}", effect.Prewarm));
    }
    // The lantern: a warm glow over the lantern road's lamps, pulsing.
    Node& lantern = layer.CreateChild("LanternLight");
    lantern.Rect().SetAnchors({0.5f, 0.42f}, {0.5f, 0.42f});
    lantern.Rect().SetSizeDelta({1100, 1100});
    auto& glow = lantern.AddComponent<Image>();
    glow.SetSprite("fx/glow");
    glow.SetColor(Color::Hex(0xFFC2604D));
    glow.raycastTarget = false;
    lantern.AddComponent<LanternScript>();
    // Stays off until SetSpecialEffects meets a type for which LanternFor is true.
    lantern.SetActive(false);
    root.AddComponent<ThemeManager>();
    return root;
}

Node& BuildThemeBackground(Node& background) {
    Node& pattern = background.CreateChild("Pattern");
    Stretch(pattern);
    auto& base = pattern.AddComponent<Image>();
    // The fill before a theme arrives; ApplyBackgroundPictures replaces it with the shaded
    // secondary colour while Base is empty.
    base.SetColor(Color::Hex(0x0B1E24FF));
    base.raycastTarget = false;
    Node& surface = pattern.CreateChild("Surface");
    Stretch(surface);
    auto& tiles = surface.AddComponent<Image>();
    tiles.SetSprite(Customizer::AssetName(0));
    tiles.SetTiling({kPatternTile, kPatternTile});
    tiles.SetColor(Color{1, 1, 1, kPatternAlpha});
    tiles.raycastTarget = false;
    pattern.AddComponent<AnimatedTexture>();
    return pattern;
}

void BuildThemeBackdrop(Node& background) {
    BuildThemeBackground(background);
    Node& filler = background.CreateChild("LandscapeFiller");
    // The filler spans the full width and the lowest 42 percent of the background.
    filler.Rect().SetAnchors({0, 0}, {1, 0.42f});
    filler.Rect().SetSizeDelta({0, 0});
    Node& hills = filler.CreateChild("Surface");
    Stretch(hills);
    auto& hillsImage = hills.AddComponent<Image>();
    // No sprite is set here: the hills' picture comes from LandscapeFiller when
    // ApplyBackgroundPictures runs.
    hillsImage.SetTiling({900, 454});
    hillsImage.raycastTarget = false;
    Node& portrait = background.CreateChild("Portrait");
    Stretch(portrait);
    Node& surface = portrait.CreateChild("Surface");
    Stretch(surface);
    auto& picture = surface.AddComponent<Image>();
    picture.SetPreserveAspect(true);
    picture.raycastTarget = false;
    Node& prizePortrait = background.CreateChild("PrizePortrait");
    Stretch(prizePortrait);
    auto& shade = prizePortrait.AddComponent<Image>();
    shade.SetColor(Color{0.02f, 0.05f, 0.08f, 0.45f});
    shade.raycastTarget = false;
    // Hidden until ToggleTreasurePortrait(true); in a game scene, RefreshTheme hides it again.
    prizePortrait.SetActive(false);
    AddThemeEffectsSlot(background);
}

// The slot is created without a target. FindBackground connects it to the manager's layer, because
// the background is built by the screen and the layer belongs to the manager.
void AddThemeEffectsSlot(Node& background) {
    Node& slot = background.CreateChild(kSlotName);
    Stretch(slot);
    slot.AddComponent<DrawSlot>();
}

// Resolves the manager's own children once, silences them, and installs the two providers through
// which other code reads the look.
void ThemeManager::AwakeSingleton() {
    Node* layer = GetNode().Find(kEffectsLayer);
    // Gives null when the layer, the child or its particle system is missing; the reference then
    // stays empty and AllEffects and EffectsFor leave it out.
    auto find = [layer](const char* name) -> ParticleSystem* {
        Node* n = layer ? layer->Find(name) : nullptr;
        return n ? n->GetComponent<ParticleSystem>() : nullptr;
    };
    LeafEffect = find("LeafParticles");
    SunRayEffect = find("SunRayParticles");
    FireEmbersEffect = find("FireEmbersParticles");
    LowFogEffect = find("FogParticles");
    ToxicBubbleEffect = find("ToxicBubbleParticles");
    StarsEffect = find("StarParticles");
    WaterBubbleEffect = find("WaterBubbleParticles");
    MagicEffect = find("MagicParticles");
    WaterGlintEffect = find("WaterGlintParticles");
    if (Node* lantern = layer ? layer->Find("LanternLight") : nullptr)
        _lanternEffect = lantern->GetComponent<LanternScript>();
    for (ParticleSystem* p : AllEffects()) {
        p->Stop();
        p->Clear();
    }
    // Each call refills the same member and returns a reference to it, so a reader who keeps the
    // reference sees later themes, and one who needs a fixed look must copy it. The captured this
    // is why OnDestroy clears the provider.
    TableTheme::Provider = [this]() -> const TableTheme& {
        // Filled in place: the card back keeps its buffer, so nothing is allocated.
        FillTableTheme(tableTheme_);
        return tableTheme_;
    };
    ThemeLook::Provider = [this] { return ThemeLook{Base, ThemeSurface}; };
}

// A redundant copy is not the registered instance, so it must leave the providers alone: they
// belong to the manager that stays. The test comes before the base class's OnDestroy, while the
// registration can still be asked for.
void ThemeManager::OnDestroy() {
    if (IsRegistered()) {
        TableTheme::Provider = nullptr;
        ThemeLook::Provider = nullptr;
    }
    Singleton<ThemeManager>::OnDestroy();
}

// The defaults go in first so that the refresh has a portrait and colours to draw, even if no
// theme has been applied yet.
void ThemeManager::Start() {
    SetDefaults();
    RefreshTheme();
    BuffColor = CoinColor;
}

// Builds an independent copy, unlike the provider, which hands out the shared member.
TableTheme ThemeManager::ToTableTheme() const {
    TableTheme t;
    FillTableTheme(t);
    return t;
}

// The one place that maps the look to the table's fields; a colour added to TableTheme must be
// copied here to reach both the provider and ToTableTheme.
void ThemeManager::FillTableTheme(TableTheme& t) const {
    t.CardTextColor = CardTextColor;
    t.CardSpecialColor = CardSpecialColor;
    t.UIAccentColor = UIAccentColor;
    t.DisabledColor = DisabledColor;
    t.CoinColor = CoinColor;
    t.BuffColor = BuffColor;
    t.OutlineColor = OutlineColor;
    t.CardIconBasicColor = CardIconBasicColor;
    t.UIHighlightColor = UIHighlightColor;
    t.CardBack = CardBack;
    t.ThemeID = ThemeID;
}

// A live GameManager is what marks a game scene; it decides which button list RefreshTheme
// resolves and tints.
bool ThemeManager::InGameScene() const { return GameManager::Instance() != nullptr; }

bool ThemeManager::BackgroundAnimationOn() const {
    const World* w = GetWorld();
    const SettingsStore* s = w ? w->GetServices().settings : nullptr;
    // Without a world or a settings store the animation counts as on. With a store, a missing key
    // reads as 1, and any value other than 1 is off.
    return !s || s->GetInt(AnimatedTexture::SettingKey, 1) == 1;
}

// Keeps the cached background while it is usable, otherwise searches the current scene. Also
// reconnects what hangs on it, the scrolling pattern and the effects slot, so callers run it
// before touching the background. Returns false on a screen without one.
bool ThemeManager::FindBackground() {
    Node* bg = Background.Get();
    // A background of a scene that is being left does not count.
    if (bg && (!bg->LiveInHierarchy() || bg->IsDescendantOf(GetNode()))) bg = nullptr;
    if (!bg) {
        const World* w = GetWorld();
        bg = w ? w->SceneRoot().FindDescendant("Background") : nullptr;
        Background = bg;
        // The old pattern belonged to the old background; clearing it makes the lookup below run
        // for the new one.
        _animatedPattern = {};
    }
    if (!bg) return false;
    if (!_animatedPattern)
        if (Node* pattern = bg->Find("Pattern")) _animatedPattern = pattern->GetComponent<AnimatedTexture>();
    // A slot that already has a target keeps it, so repeated refreshes do not set it again.
    if (Node* slot = bg->Find(kSlotName))
        if (auto* s = slot->GetComponent<DrawSlot>(); s && !s->Target()) s->SetTarget(GetNode().Find(kEffectsLayer));
    return true;
}

void ThemeManager::SetDefaults() {
    ColorList = {Color{0, 1, 1, 1}, Color{0.05f, 0.15f, 0.6f, 1}};
    // Without a background the portrait stays empty, and ApplyBackgroundPictures skips an empty
    // portrait.
    if (!FindBackground()) return;
    // A theme applied before the manager's first frame keeps its portrait.
    if (Portrait.empty()) Portrait = "Portraits/Giant_Tree_BG_flat";
    ApplyBackgroundPictures();
}

// Copies the picture fields to the nodes made by the background builders. Nodes that are missing
// are skipped, and an empty portrait or filler name leaves the sprite that is already there.
void ThemeManager::ApplyBackgroundPictures() {
    Node* bg = Background.Get();
    if (!bg) return;
    // The pattern stays on as the base under the portrait (each theme's own
    // tiles show round it and through its edges); it scrolls only while the
    // background animation is on.
    if (Node* pattern = bg->Find("Pattern")) {
        pattern->SetActive(!ThemeSurface.empty());
        // The shade is used while Base names no picture. Alpha is set to 1 so the fill stays
        // opaque whatever the theme colour's own alpha is.
        if (auto* base = pattern->GetComponent<Image>(); base && Base.empty()) {
            const Color c = ColorList[1];
            base->SetColor({c.r * kBaseShade, c.g * kBaseShade, c.b * kBaseShade, 1});
        }
    }
    if (AnimatedTexture* a = _animatedPattern.Get()) a->Refresh();
    if (Node* s = bg->Find("Portrait/Surface"))
        if (auto* img = s->GetComponent<Image>(); img && !Portrait.empty()) img->SetSprite(Portrait);
    if (Node* s = bg->Find("LandscapeFiller/Surface"))
        if (auto* img = s->GetComponent<Image>(); img && !LandscapeFiller.empty()) img->SetSprite(LandscapeFiller);
}

// Caches one search result per scene root, including a miss. It searches again when the root
// differs or when a node found earlier has gone; an element added later to a screen where the
// search missed is not noticed until the next root.
Node* ThemeManager::SceneElement(SceneLookup& lookup, std::string_view name) const {
    World* w = GetWorld();
    if (!w) return nullptr;
    Node& root = w->SceneRoot();
    // Every scene load brings a new root; what one screen lacks stays lacking.
    if (lookup.root.Get() != &root || (lookup.found && !lookup.node.Get())) {
        Node* n = root.FindDescendant(name);
        lookup.root = &root;
        lookup.node = n;
        lookup.found = n != nullptr;
    }
    return lookup.node.Get();
}

// Can be called repeatedly, since it sets values from the fields and does not accumulate. Button
// lookups come before the tints because a new screen has new buttons.
void ThemeManager::RefreshTheme() {
    if (Node* cam = SceneElement(guiCamera_, "GUI Camera"))
        if (auto* f = cam->GetComponent<Fader>()) f->StopColorLerp();
    if (FindBackground()) ApplyBackgroundPictures();
    if (!InGameScene()) {
        // The panels take the accent colour at 20 percent opacity; the buttons take it as it is.
        const Color c = UIAccentColor.WithAlpha(0.2f);
        SetMainMenuButtonsArray();
        if (Image* img = TitleBackPanel.Get()) img->SetColor(c);
        if (Image* img = ResolutionDropDownPanel.Get()) img->SetColor(c);
        for (const auto& b : MainMenuButtons) Tint(b, UIAccentColor);
    } else {
        SetGameSceneButtonsArray();
        for (const auto& b : GameSceneButtons) Tint(b, UIAccentColor);
        if (Node* die = SceneElement(die_, "DiceFlipCard"))
            if (Node* outline = die->Find("Outline"))
                if (auto* img = outline->GetComponent<Image>()) img->SetColor(UIAccentColor);
        // Each refresh in a game scene hides the prize shade, so code that wants it shown must
        // switch it on after applying a theme.
        ToggleTreasurePortrait(false);
    }
    // Both conditions must hold for an effect to run; otherwise a running one is stopped, so
    // refreshing with the setting off or the effects held also clears the screen.
    if (BackgroundAnimationOn() && !effectsHeld_)
        SetSpecialEffects();
    else
        StopAllSpecialEffects();
}

void ThemeManager::SetMainMenuButtonsArray() {
    // The first entry stands for the whole list: while it resolves, the others are not looked up
    // again. If it is missing, the search is repeated at each refresh.
    if (MainMenuButtons[0]) return;
    const World* w = GetWorld();
    Node* canvas = w ? w->SceneRoot().FindDescendant("Canvas") : nullptr;
    if (!canvas) return;
    static constexpr std::array<const char*, MainMenuButtonCount> kPaths{
        "BottomPanelBack/PlayButton",
        "BottomPanelBack/Row2Buttons/Collection",
        "BottomPanelBack/Row3Buttons/TutorialButton",
        "BottomPanelBack/Row3Buttons/Options",
        "BottomPanelBack/Row3Buttons/Leaderboards",
        "BottomPanelBack/Row3Buttons/MoreButton",
        "BackPanel/BackButton",
        "SettingsMenu/SettingsButtonPanel/SoundButton",
        "SettingsMenu/SettingsButtonPanel/AchievementsButton",
        "SettingsMenu/SettingsButtonPanel/Languages",
        "SettingsMenu/SettingsButtonPanel/Credits",
        "SettingsMenu/SettingsButtonPanel/MessyPilesButton",
        "SettingsMenu/SettingsButtonPanel/BackgroundAnimationButton",
        "SettingsMenu/SettingsButtonPanel/ResetTutorialButton",
        "SettingsMenu/SettingsButtonPanel/RateUsButton",
        "SettingsMenu/SettingsButtonPanel/WindowedButton",
        "LanguagesMenu/LanguagesButtonPanel/Language",
        "LanguagesMenu/LanguagesButtonPanel/Language (1)",
        "LanguagesMenu/LanguagesButtonPanel/Language (2)",
        "LanguagesMenu/LanguagesButtonPanel/Language (3)",
        "LanguagesMenu/LanguagesButtonPanel/Language (4)",
        "LanguagesMenu/LanguagesButtonPanel/Language (5)",
        "LanguagesMenu/LanguagesButtonPanel/Language (6)",
        "LanguagesMenu/LanguagesButtonPanel/Language (7)",
        "LanguagesMenu/LanguagesButtonPanel/Language (8)",
        "GameModesPanel/PlayButton_Boost",
        "GameModesPanel/PlayButton_Hardcore",
        "GameModesPanel/PlayButton_Jumbo",
        "GameModesPanel/PlayButton_Zen",
        "GameModesPanel/PlayButton_Dungeon",
        "HowToPlay/NavigationPanel/Button1",
        "HowToPlay/NavigationPanel/Button2",
        "BoostSelectPanel/StartBoostModeButton",
        "BoostSelectPanel/BoostWarningMessagePanel/WarningBackButton",
        "CollectionPanel/Footer/ReaderButton",
        "InfoButtons/InfoButton_Discord",
        "InfoButtons/InfoButton_OBX",
        "InfoButtons/InfoButton_Corvath",
        "", "", ""};
    // The empty paths at the end fill the array to MainMenuButtonCount. Dropping them without
    // lowering the count would leave null pointers there, and the test below reads the first
    // character of each entry.
    for (std::size_t i = 0; i < kPaths.size(); ++i) {
        Node* n = *kPaths[i] ? canvas->Find(kPaths[i]) : nullptr;
        MainMenuButtons[i] = n ? n->GetComponent<Button>() : nullptr;
    }
    if (Node* n = canvas->Find("SettingsMenu/ResolutionPanel/Dropdown")) ResolutionDropDownPanel = n->GetComponent<Image>();
    if (Node* n = canvas->Find("TitleBackPanel")) TitleBackPanel = n->GetComponent<Image>();
}

void ThemeManager::SetGameSceneButtonsArray() {
    // As with the menu, the first button decides whether the list is resolved again.
    if (GameSceneButtons[0]) return;
    const World* w = GetWorld();
    Node* hud = w ? w->SceneRoot().FindDescendant("HUDCanvas") : nullptr;
    if (!hud) return;
    static constexpr std::array<const char*, GameSceneButtonCount> kPaths{
        "PauseButton",
        "PushAndStopButtons/PushButton",
        "PushAndStopButtons/CashInButton",
        "HowToPlay/ExitButton",
        "PauseMenu/PauseMenuBackground/Buttons/Exit",
        "PauseMenu/PauseMenuBackground/Buttons/HelpButton",
        "PauseMenu/PauseMenuBackground/Buttons/Resume",
        "PauseMenu/PauseMenuBackground/Buttons/LeaderboardButton",
        "EndGamePanel/ScorePanel/ShareButton",
        "EndGamePanel/ButtonPanel/CloseButton",
        "HowToPlay/NavigationPanel/Button1",
        "HowToPlay/NavigationPanel/Button2",
        "EndGamePanel/BoostWarningMessagePanelEndGameVersion/WarningBackButton",
        "EndGamePanel/BoostWarningMessagePanelEndGameVersion/WarningPlayButton"};
    for (std::size_t i = 0; i < kPaths.size(); ++i) {
        // The builder may nest a listed button one level deeper (a layout
        // row); the first element of that name below the first step counts.
        Node* n = hud->Find(kPaths[i]);
        // For "PauseMenu/PauseMenuBackground/Buttons/Exit" this looks for "Exit" anywhere below
        // "PauseMenu", so a button inside the wrong panel of the same name cannot match. For a
        // path without a slash, such as "PauseButton", the first step is the whole path, which has
        // just failed, so the entry stays empty.
        if (!n) {
            const std::string_view path = kPaths[i];
            const std::size_t slash = path.rfind('/');
            const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
            Node* top = hud->Find(path.substr(0, path.find('/')));
            if (top) n = top->FindDescendant(last);
        }
        GameSceneButtons[i] = n ? n->GetComponent<Button>() : nullptr;
    }
}

// Lists the systems that exist whatever the theme, so stopping covers effects left over from an
// earlier type.
std::vector<ParticleSystem*> ThemeManager::AllEffects() const {
    std::vector<ParticleSystem*> out;
    for (const auto* ref : {&LeafEffect, &SunRayEffect, &FireEmbersEffect, &LowFogEffect, &ToxicBubbleEffect,
                            &StarsEffect, &WaterBubbleEffect, &MagicEffect, &WaterGlintEffect})
        if (ParticleSystem* p = ref->Get()) out.push_back(p);
    return out;
}

// Combined types list several systems, and PlayEffect starts them in that order. A new EffectType
// needs its own case here, or it plays no particles.
std::vector<ParticleSystem*> ThemeManager::EffectsFor(EffectType type) const {
    std::vector<const ComponentRef<ParticleSystem>*> refs;
    switch (type) {
        case EffectType::None: break;
        case EffectType::Leaf: refs = {&LeafEffect}; break;
        case EffectType::Stars: refs = {&StarsEffect}; break;
        case EffectType::Fog: refs = {&LowFogEffect}; break;
        case EffectType::SunRays: refs = {&SunRayEffect}; break;
        case EffectType::FireEmbers: refs = {&FireEmbersEffect}; break;
        case EffectType::SunPlusLeaf: refs = {&LeafEffect, &SunRayEffect}; break;
        case EffectType::SunPlusFog: refs = {&LowFogEffect, &SunRayEffect}; break;
        case EffectType::ToxicBubbles: refs = {&ToxicBubbleEffect}; break;
        case EffectType::ToxicPlusFog: refs = {&ToxicBubbleEffect, &LowFogEffect}; break;
        // No particles: the lantern is a pulsing image, switched on through LanternFor. Destiny
        // uses both, the particles listed here and the lantern.
        case EffectType::Lantern: break;
        case EffectType::Destiny: refs = {&LowFogEffect, &SunRayEffect}; break;
        case EffectType::StarsPlusFog: refs = {&LowFogEffect, &StarsEffect}; break;
        case EffectType::WaterBubbles: refs = {&WaterBubbleEffect}; break;
        case EffectType::SunPlusWaterBubbles: refs = {&SunRayEffect, &WaterBubbleEffect}; break;
        case EffectType::Magic: refs = {&MagicEffect}; break;
        case EffectType::SunPlusWaterGlint: refs = {&SunRayEffect, &WaterGlintEffect}; break;
    }
    std::vector<ParticleSystem*> out;
    for (const auto* r : refs)
        if (ParticleSystem* p = r->Get()) out.push_back(p);
    return out;
}

bool ThemeManager::LanternFor(EffectType type) const {
    return type == EffectType::Lantern || type == EffectType::Destiny;
}

// Starts a system and then runs it ahead by its prewarm time, so the effect appears already
// developed.
void ThemeManager::PlayEffect(ParticleSystem* p) {
    p->Play();
    // A layer nobody shows (the simulator's) gets no head start: its
    // particles would only ever be drawn.
    if (!p->GetNode().ActiveInHierarchy()) return;
    float prewarm = 0;
    const std::string& tag = p->GetNode().Tag();
    // rfind with position 0 is a prefix test, and 8 is the length of "prewarm:". A node without
    // the tag gets no head start.
    if (tag.rfind("prewarm:", 0) == 0) prewarm = std::strtof(tag.c_str() + 8, nullptr);
    // Runs in whole steps, so the time is rounded up: 1.2 seconds takes steps at 0, 0.5 and 1.0
    // and simulates 1.5 seconds.
    for (float t = 0; t < prewarm; t += kPrewarmStep) p->Simulate(kPrewarmStep);
}

void ThemeManager::SetSpecialEffects() {
    // Clears the previous theme's systems first, since the new type may not include them. Calling
    // this again for the same type restarts the effect.
    StopAllSpecialEffects();
    for (ParticleSystem* p : EffectsFor(SpecialEffect)) PlayEffect(p);
    if (LanternFor(SpecialEffect))
        if (LanternScript* lantern = _lanternEffect.Get()) {
            lantern->GetNode().SetActive(true);
            lantern->StartPulsate();
        }
}

// Stopping alone would leave the particles already in the air, so each system is cleared as well,
// and the lantern's node is hidden once its pulse has stopped.
void ThemeManager::StopAllSpecialEffects() {
    for (ParticleSystem* p : AllEffects()) {
        p->Stop();
        p->Clear();
    }
    if (LanternScript* lantern = _lanternEffect.Get()) {
        lantern->StopPulsate();
        lantern->GetNode().SetActive(false);
    }
}

// Flips the setting and brings the effects into line. On a screen without a background nothing
// happens and the setting keeps its value.
void ThemeManager::ToggleBackgroundAnimation() {
    if (!FindBackground()) return;
    bool on = false;
    if (AnimatedTexture* a = _animatedPattern.Get()) {
        // The pattern flips the setting itself and reports the new state, so the setting is not
        // written here a second time.
        on = a->ToggleOn();
    } else {
        // No pattern on this screen: the setting flips all the same.
        on = !BackgroundAnimationOn();
        if (const World* w = GetWorld(); w && w->GetServices().settings)
            w->GetServices().settings->SetInt(AnimatedTexture::SettingKey, on ? 1 : 0);
    }
    // Goes through RefreshTheme and not straight to SetSpecialEffects, so that effects being held
    // stay off.
    if (on)
        RefreshTheme();
    else
        StopAllSpecialEffects();
}

void ThemeManager::ToggleTreasurePortrait(bool value) {
    if (!FindBackground()) return;
    if (Node* p = Background->Find("PrizePortrait")) p->SetActive(value);
}

// 1920 by 1080 gives 177.78 hundredths and so 1.78; 1200 by 1920 gives exactly 62.5, which goes to
// the even 62 and so 0.62. A height of 0 or less gives 0, which AdjustBackgroundScale treats as
// neither wide nor a tablet.
float ThemeManager::RoundedScreenRatio(Vec2 screen) {
    if (screen.y <= 0) return 0;
    const double hundredths = static_cast<double>(screen.x) / static_cast<double>(screen.y) * 100.0;
    // Halves go to the even hundredth; the tiny margin keeps a ratio such as
    // 0.625 (exactly halfway) from reading as 0.62500000001.
    const double rounded = std::nearbyint(std::round(hundredths * 1e6) / 1e6);
    return static_cast<float>(rounded / 100.0);
}

void ThemeManager::AdjustBackgroundScale() {
    const World* w = GetWorld();
    if (!w) return;
    const float r = RoundedScreenRatio(w->ScreenSize());
    Log::Infof("screenRation Rounded: {}", r);
    // These are compared with the ratio after rounding, so each must be written in hundredths. The
    // 1200 by 1920 screen matches through 0.62, not 0.63.
    constexpr std::array<float, 6> kTablets{0.6f, 0.62f, 0.63f, 0.66f, 0.75f, 0.8f};
    bool wide = r > 1;
    for (float t : kTablets) wide |= std::fabs(r - t) < 1e-4f;
    if (!wide || !FindBackground()) return;
    for (const char* name : {"Portrait", "PrizePortrait"})
        if (Node* n = Background->Find(name)) {
            const Vec3 s = n->Rect().LocalScale();
            // The x scale is set, not multiplied, so calling this on every screen does not widen
            // the picture further. On other shapes the function returns earlier and leaves the
            // scale as it is.
            n->Rect().SetLocalScale({1.45f, s.y, s.z});
        }
}

// The first colour serves as accent and outline, the second as the disabled colour and, through
// ColorList[1], as the shaded base, the third as highlight. Nothing on screen changes until
// RefreshTheme runs.
void ThemeManager::WriteDefinition(const Customizer& c, int themeId) {
    ThemeSurface = c.BackgroundTexture;
    CardBack = c.CardBack;
    ColorList = {c.ColorValue1, c.ColorValue2};
    Portrait = c.PortraitTexture;
    UIAccentColor = c.ColorValue1;
    OutlineColor = c.ColorValue1;
    DisabledColor = c.ColorValue2;
    ThemeID = themeId;
    SpecialEffect = c.SpecialEffect;
    UIHighlightColor = c.ColorValue3;
    LandscapeFiller = c.LandscapeFiller;
}

// Falls back before writing anything, so the fields change once and with a complete definition. Id
// 17, for example, logs a warning, loads theme 0 and returns 0; callers should use the returned
// id, not the one they passed.
int ThemeManager::ApplyTheme(int id) {
    std::optional<Customizer> c;
    if (id < 0 || id >= ThemeCount) {
        Log::Warningf("Theme {} is not in the collection; showing theme 0", id);
    } else {
        c = Customizer::Load(Customizer::AssetName(id));
        // For id 0 the warning would announce a fallback to itself, so that case is left to the
        // error below.
        if (!c && id != 0) Log::Warningf("Theme {} did not load; showing theme 0", id);
    }
    if (!c) {
        id = 0;
        c = Customizer::Load(Customizer::AssetName(0));
    }
    if (!c) {
        Log::Errorf("Theme 0 did not load; the look stays as it was");
        return -1;
    }
    WriteDefinition(*c, id);
    RefreshTheme();
    return id;
}

// Loads the definition before touching any field, which is what keeps the look unchanged on
// failure. It then shows either the full theme or the locked version.
bool ThemeManager::ShowStoryPage(int page, bool subPage) {
    const auto c = Customizer::Load(Customizer::AssetName(subPage ? BonusThemeId : page));
    if (!c) return false;
    // A sub-page after page 4 loads the bonus theme's asset but sets ThemeID to 5; an ordinary
    // page takes the id stored in its definition.
    const int id = subPage ? page + 1 : c->ItemID;
    const CurrencyManager* cm = CurrencyManager::Instance();
    // Without a CurrencyManager no page counts as owned, so ordinary pages show locked, while
    // sub-pages still show their theme.
    const bool owned = cm && !cm->CheckIfThemeIsLocked(page);
    if (owned || subPage) {
        WriteDefinition(*c, id);
        RefreshTheme();
        const World* w = GetWorld();
        // The info text is optional. Without a localization service the raw name key is shown, and
        // without a CurrencyManager the part after the dash is empty.
        if (Node* info = w ? w->SceneRoot().FindDescendant("CollectionInfoText") : nullptr)
            if (auto* label = info->GetComponent<Label>()) {
                const Localization* loc = w->GetServices().localization;
                label->SetText((loc ? loc->Get(c->NameKey) : c->NameKey) + " - " +
                               (cm ? cm->GetCollectionProgressString() : std::string()));
            }
        return true;
    }
    // A locked page keeps its own pattern and card back, but takes white for every theme colour
    // and the door as its portrait, so WriteDefinition is not used here.
    ThemeSurface = c->BackgroundTexture;
    CardBack = c->CardBack;
    ColorList = {Color::White(), Color::White()};
    UIAccentColor = OutlineColor = DisabledColor = UIHighlightColor = Color::White();
    Portrait = "Portraits/Locked_Door_BG_2";
    SpecialEffect = EffectType::None;
    ThemeID = id;
    RefreshTheme();
    return true;
}

// The hold has to be released before ApplyTheme, because the refresh inside it reads the flag and
// would otherwise stop the effect. A saved id outside the themes is handled by ApplyTheme's
// fallback.
int ThemeManager::ApplySavedTheme() {
    // A new screen (the table after the guardian's introduction) shows its effect.
    effectsHeld_ = false;
    const CurrencyManager* cm = CurrencyManager::Instance();
    const int id = ApplyTheme(cm ? cm->ActivePattern : 0);
    AdjustBackgroundScale();
    return id;
}

}  // namespace torvane
