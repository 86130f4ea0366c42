/*
 * Drives a ThemeManager inside a MenuWorld and checks what a theme leaves behind: the manager's
 * own fields, the sprites on the background nodes, the TableTheme and the effects that play. The
 * helpers at the top read that state back from the node tree and the captured log, so the tests
 * compare names and not pixels. Customizer holds the folder of theme definitions statically; one
 * test points it at a damaged copy, and MenuWorld's destructor sets it again. The last test builds
 * a bare World instead, because it replaces the scene root between refreshes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/scene/DrawSlot.h"
#include "engine/scene/ParticleSystem.h"
#include "fx/AnimatedTexture.h"
#include "fx/Fader.h"
#include "fx/LanternScript.h"
#include "menu/support/MenuWorld.h"
#include "support/TempFiles.h"

namespace torvane {
namespace {
using testing::MenuWorld;

std::string Sprite(Node& root, std::string_view path) {
    Node* n = root.Find(path);
    Image* img = n ? n->GetComponent<Image>() : nullptr;
    return img ? img->Sprite() : "<none>";
}

// Matches part of a line, so a test can name a file and its line number without spelling out the
// rest of the message.
bool LogHas(const LogCapture& log, std::string_view part) {
    for (const auto& line : log.Lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Gathers the names of what is running under the manager's node. The result is sorted, so it does
// not depend on the order of the tree, and the expected lists in the tests have to be alphabetical
// too.
std::vector<std::string> Playing(const ThemeManager& t) {
    std::vector<std::string> names;
    for (auto* p : t.GetNode().GetComponentsInChildren<ParticleSystem>(true))
        if (p->IsPlaying()) names.push_back(p->GetNode().Name());
    // The lantern is judged by its node's own active flag, not by a playing particle system, so it
    // needs this separate look.
    if (Node* lantern = t.GetNode().FindDescendant("LanternLight"); lantern && lantern->ActiveSelf())
        names.push_back("LanternLight");
    std::sort(names.begin(), names.end());
    return names;
}

// Each theme N = id + 1 brings its own pictures, and the ambient effect its
// pictures were drawn for (EffectType N for the sixteen collectible ones).
TEST(ThemeManager, ApplyingEachThemeSetsItsPicturesColoursAndEffect) {
    MenuWorld w;
    ThemeManager& t = *w.Themes;
    // Collects the accents across the whole loop. A set drops duplicates, so two themes with the
    // same accent would leave fewer than 17 entries at the end.
    std::set<std::uint32_t> accents;
    for (int id = 0; id < 17; ++id) {
        SCOPED_TRACE(id);
        const int n = id + 1;
        ASSERT_EQ(t.ApplyTheme(id), id);
        EXPECT_EQ(t.ThemeID, id);
        EXPECT_EQ(t.CardBack, "CardBacks/CardBack_" + std::to_string(n));
        EXPECT_EQ(t.ThemeSurface, "Customizers/Pattern_" + std::to_string(n));
        // Theme 0 is the exception to the numbering: its portrait has a name of its own, while
        // theme 1 already follows the pattern with Portrait_2.
        EXPECT_EQ(t.Portrait, id == 0 ? "Portraits/Giant_Tree_BG_flat" : "Portraits/Portrait_" + std::to_string(n));
        EXPECT_EQ(t.LandscapeFiller, "Portraits/Fillers/Landscape_Filler_" + std::to_string(n));
        // Id 16 is left out because the effect number follows the theme number only up to n = 16.
        if (id < 16) {
            EXPECT_EQ(static_cast<int>(t.SpecialEffect), n);
        }
        // The accent tints and outlines; the secondary colour is the disabled one.
        EXPECT_EQ(t.UIAccentColor, t.ColorList[0]);
        EXPECT_EQ(t.OutlineColor, t.ColorList[0]);
        EXPECT_EQ(t.DisabledColor, t.ColorList[1]);
        accents.insert(t.UIAccentColor.ToHex());
        // The screen and the table take it.
        EXPECT_EQ(Sprite(w.Background(), "Pattern/Surface"), t.ThemeSurface);
        EXPECT_EQ(Sprite(w.Background(), "Portrait/Surface"), t.Portrait);
        EXPECT_EQ(Sprite(w.Background(), "LandscapeFiller/Surface"), t.LandscapeFiller);
        const TableTheme table = TableTheme::Current();
        EXPECT_EQ(table.CardBack, t.CardBack);
        EXPECT_EQ(table.UIAccentColor, t.UIAccentColor);
        EXPECT_EQ(table.ThemeID, id);
        // The name is a term in every language.
        const auto c = Customizer::Load(Customizer::AssetName(id));
        // Stops the test here if the definition does not load, since the loop below reads NameKey
        // through c.
        ASSERT_TRUE(c);
        for (const char* lang : {"en", "de"}) {
            w.Texts().SetLanguage(lang);
            EXPECT_TRUE(w.Texts().HasTerm(c->NameKey)) << lang << " " << c->NameKey;
        }
        // Back to English, so that the next theme is not applied with the German texts active.
        w.Texts().SetLanguage("en");
    }
    EXPECT_EQ(accents.size(), 17u) << "every theme has an accent of its own";
}

TEST(ThemeManager, AThemeOutsideTheCollectionOrADamagedFileGivesThemeZeroWithALogLine) {
    MenuWorld w;
    ThemeManager& t = *w.Themes;
    // Starts from theme 7, so that landing on 0 below is a visible change and not the state the
    // manager was already in.
    ASSERT_EQ(t.ApplyTheme(7), 7);
    {
        LogCapture log;
        EXPECT_EQ(t.ApplyTheme(40), 0);
        EXPECT_TRUE(log.Contains("Theme 40 is not in the collection; showing theme 0"));
        EXPECT_EQ(t.ThemeID, 0);
        EXPECT_EQ(t.CardBack, "CardBacks/CardBack_1");
    }
    // A copy of the themes with theme 5's file broken on line 9 and theme 6's gone.
    testing::TempFolder folder;
    // Works on a copy, so the shipped definitions stay untouched while files are broken and
    // removed.
    std::filesystem::copy(Customizer::Folder(), folder.Path(), std::filesystem::copy_options::recursive);
    // File numbers run one ahead of the ids: theme 5 reads Pattern_6, theme 6 reads Pattern_7 and
    // theme 0 reads Pattern_1.
    const auto broken = folder.Path() / "Customizers" / "Pattern_6.theme";
    std::string text = testing::ReadText(broken);
    // Replaces the 14 characters of the key and its # with the same text plus "zz", which are no
    // hex digits. If the key were not found, replace would throw on npos, so the test cannot go on
    // with an undamaged file.
    text.replace(text.find("ColorValue1: #"), 14, "ColorValue1: #zz");
    testing::WriteText(broken, text);
    std::filesystem::remove(folder.Path() / "Customizers" / "Pattern_7.theme");
    // Switched only after both files are altered, so the first read of this folder already meets
    // the damage.
    Customizer::SetFolder(folder.Path());
    {
        LogCapture log;
        // Two messages are expected for one failure: the first names the file, line and key, the
        // second tells which theme is shown instead.
        EXPECT_EQ(t.ApplyTheme(5), 0);
        EXPECT_TRUE(LogHas(log, "Pattern_6.theme:9: ColorValue1"));
        EXPECT_TRUE(log.Contains("Theme 5 did not load; showing theme 0"));
    }
    {
        LogCapture log;
        EXPECT_EQ(t.ApplyTheme(6), 0);
        EXPECT_TRUE(LogHas(log, "Pattern_7.theme cannot be read"));
    }
    // Even theme 0 gone: the look stays as it was, nothing breaks.
    std::filesystem::remove(folder.Path() / "Customizers" / "Pattern_1.theme");
    Customizer::SetFolder(folder.Path());  // definitions are read once per folder
    LogCapture log;
    // Theme 5 is still damaged and the fallback is now gone as well, so the result is -1 and
    // ThemeID keeps the 0 from the call before.
    EXPECT_EQ(t.ApplyTheme(5), -1);
    EXPECT_EQ(t.ThemeID, 0);
    EXPECT_TRUE(log.Contains("Theme 0 did not load; the look stays as it was"));
}

TEST(ThemeManager, TheSavedChoiceIsAppliedAndSurvivesARestart) {
    // Declared outside the block so that the slot file outlives the first world.
    testing::TempFolder keep;
    {
        // The block ends the first world before the second is built. Only one ThemeManager may
        // exist at a time, and a later one removes itself.
        MenuWorld w;
        w.Currency->PatternCollection[9] = 1;
        w.Currency->ActivePattern = 9;
        ASSERT_TRUE(SaveLoadManager::Save(0));
        std::filesystem::copy_file(w.SlotPath(), keep / "slot.obsave");
    }
    MenuWorld w;
    // The new world may already have a slot file, and without overwrite_existing copy_file would
    // fail on it.
    std::filesystem::copy_file(keep / "slot.obsave", w.SlotPath(), std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(SaveLoadManager::Load(0));
    // Load has to come first: it brings back the saved choice that ApplySavedTheme then applies.
    // Choice 9 gives CardBack_10.
    EXPECT_EQ(w.Themes->ApplySavedTheme(), 9);
    EXPECT_EQ(w.Themes->CardBack, "CardBacks/CardBack_10");
}

// One effect and the names expected from Playing, in the sorted order that Playing returns.
struct EffectCase {
    EffectType type;
    std::vector<std::string> plays;
};

// Sets SpecialEffect directly, without applying a theme. All cases share one world, so each also
// proves that the effect before it was stopped: going from Destiny to Lantern has to end the fog
// and the sun rays.
TEST(ThemeManager, EachEffectTypePlaysItsSystems) {
    const std::vector<EffectCase> cases{
        {EffectType::None, {}},
        {EffectType::SunPlusFog, {"FogParticles", "SunRayParticles"}},
        {EffectType::Destiny, {"FogParticles", "LanternLight", "SunRayParticles"}},
        {EffectType::Lantern, {"LanternLight"}},
        {EffectType::StarsPlusFog, {"FogParticles", "StarParticles"}},
        {EffectType::SunPlusWaterGlint, {"SunRayParticles", "WaterGlintParticles"}},
        {EffectType::ToxicPlusFog, {"FogParticles", "ToxicBubbleParticles"}},
        {EffectType::Magic, {"MagicParticles"}},
    };
    MenuWorld w;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        w.Themes->SpecialEffect = c.type;
        w.Themes->SetSpecialEffects();
        EXPECT_EQ(Playing(*w.Themes), c.plays);
    }
    // Magic is still playing from the last case, so there is something to stop.
    w.Themes->StopAllSpecialEffects();
    EXPECT_TRUE(Playing(*w.Themes).empty());
}

TEST(ThemeManager, WithBackgroundAnimationOffAThemeChangesItsLookButStartsNoEffect) {
    MenuWorld w;
    w.Themes->ToggleBackgroundAnimation();
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check. The read after the second toggle uses 0 for the same reason.
    EXPECT_EQ(w.Settings().GetInt("Background Animation", 1), 0);
    auto* pattern = w.Background().Find("Pattern")->GetComponent<AnimatedTexture>();
    const Vec2 still = pattern->Offset();
    // Two seconds are 120 frames of 1/60, ample time for a moving pattern to change its offset.
    w.Run(2.0f);
    EXPECT_EQ(pattern->Offset(), still) << "the pattern stops too";
    ASSERT_EQ(w.Themes->ApplyTheme(4), 4);
    EXPECT_EQ(w.Themes->CardBack, "CardBacks/CardBack_5");
    EXPECT_TRUE(Playing(*w.Themes).empty());
    // Toggling it back on starts the theme's embers and the pattern.
    w.Themes->ToggleBackgroundAnimation();
    EXPECT_EQ(w.Settings().GetInt("Background Animation", 0), 1);
    // No theme is applied again here: the manager kept theme 4's effect while the animation was
    // off and starts it from the toggle alone.
    EXPECT_EQ(Playing(*w.Themes), std::vector<std::string>{"FireEmbersParticles"});
    w.Run(2.0f);
    EXPECT_NE(pattern->Offset(), still);
    w.Themes->ToggleBackgroundAnimation();
    EXPECT_TRUE(Playing(*w.Themes).empty());
}

TEST(ThemeManager, TheEffectsDrawOnlyThroughTheScreensSlot) {
    MenuWorld w;
    w.Themes->ApplyTheme(1);
    // Gives the systems a second to emit, so that there are particles to draw.
    w.Run(1.0f);
    DrawList list;
    w.GetWorld().Draw(list);
    // Positions in the draw list stand for draw order. Despite its name, slotAt is the position of
    // the Pattern's Surface picture, which the effects have to come after to be seen on top of it.
    std::size_t slotAt = 0, particles = 0, lastParticle = 0;
    for (std::size_t i = 0; i < list.Items().size(); ++i) {
        const Component* src = list.Items()[i].source;
        // An item may have no source. dynamic_cast turns null into null, so such an item is passed
        // over here, and the test below checks src itself.
        if (dynamic_cast<const ParticleSystem*>(src)) {
            ++particles;
            lastParticle = i;
        }
        if (src && src->GetNode().Name() == "Surface" && src->GetNode().Parent()->Name() == "Pattern") slotAt = i;
    }
    EXPECT_GT(particles, 0u);
    EXPECT_GT(lastParticle, slotAt);
    // Without the slot nothing of them shows.
    w.Background().Find("ThemeEffectsSlot")->SetActive(false);
    // Draws into the same list, which still held particles from the first pass. The check holds
    // only if Draw starts the list afresh and does not append.
    w.GetWorld().Draw(list);
    for (const auto& item : list.Items()) EXPECT_EQ(dynamic_cast<const ParticleSystem*>(item.source), nullptr);
}

TEST(ThemeManager, TheStoryReaderShowsOwnedPagesInTheirThemeAndOthersBehindTheLockedDoor) {
    MenuWorld w;
    // Marks page 4 as owned. Page 8 is not marked, which is what sends it to the locked door
    // further down.
    w.Currency->PatternCollection[4] = 1;
    ASSERT_TRUE(w.Themes->ShowStoryPage(4, false));
    EXPECT_EQ(w.Themes->ThemeID, 4);
    EXPECT_EQ(w.Themes->Portrait, "Portraits/Portrait_5");
    EXPECT_EQ(Playing(*w.Themes), std::vector<std::string>{"FireEmbersParticles"});
    // The act-1 sub-page after it: the guardian's theme under page 4's number.
    ASSERT_TRUE(w.Themes->ShowStoryPage(4, true));
    // Number and pictures part here: ThemeID reads 5, while CardBack_17 is the card back of theme
    // 16.
    EXPECT_EQ(w.Themes->ThemeID, 5);
    EXPECT_EQ(w.Themes->CardBack, "CardBacks/CardBack_17");
    // A page not owned: its pattern and card back, the locked door, white, still.
    ASSERT_TRUE(w.Themes->ShowStoryPage(8, false));
    EXPECT_EQ(w.Themes->ThemeID, 8);
    EXPECT_EQ(w.Themes->CardBack, "CardBacks/CardBack_9");
    EXPECT_EQ(w.Themes->Portrait, "Portraits/Locked_Door_BG_2");
    EXPECT_EQ(Sprite(w.Background(), "Portrait/Surface"), "Portraits/Locked_Door_BG_2");
    EXPECT_EQ(w.Themes->UIAccentColor, Color::White());
    EXPECT_EQ(w.Themes->UIHighlightColor, Color::White());
    EXPECT_TRUE(Playing(*w.Themes).empty());
    // A page whose definition does not load leaves the look as it was.
    LogCapture log;
    // Differs from ApplyTheme, which answers an unknown id such as 40 by showing theme 0. Here
    // page 8's look stays in place.
    EXPECT_FALSE(w.Themes->ShowStoryPage(40, false));
    EXPECT_EQ(w.Themes->ThemeID, 8);
}

TEST(ThemeManager, WideScreensWidenThePortrait) {
    // The cases frame the switch by width over height: 1080x1920 and 720x1280 are 0.5625 and stay
    // at 1, while 1200x1920 is 0.625 and already gets 1.45. The factor does not grow further, as
    // 1280x720 at about 1.78 has the same one.
    const std::vector<std::pair<Vec2, float>> cases{
        {{1080, 1920}, 1.0f}, {{1536, 2048}, 1.45f}, {{1280, 720}, 1.45f}, {{720, 1280}, 1.0f}, {{1200, 1920}, 1.45f}};
    for (const auto& [screen, scale] : cases) {
        // A new world for each screen, so no scale carries over from the case before.
        MenuWorld w;
        w.GetWorld().SetScreenSize(screen);
        w.Themes->AdjustBackgroundScale();
        EXPECT_FLOAT_EQ(w.Background().Find("Portrait")->Rect().LocalScale().x, scale) << screen.x << "x" << screen.y;
        EXPECT_FLOAT_EQ(w.Background().Find("Portrait")->Rect().LocalScale().y, 1.0f);
    }
}

TEST(ThemeManager, ASecondCopyRemovesItself) {
    MenuWorld w;
    LogCapture log;
    Node& spare = BuildThemeManager(w.GetWorld().SceneRoot());
    EXPECT_TRUE(log.Contains("A redundant ThemeManager has been found and destroyed."));
    // The spare is only marked for removal at this point, so the reference may still be asked.
    EXPECT_TRUE(spare.PendingDestroy());
    EXPECT_EQ(ThemeManager::Instance(), w.Themes);
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

// The refresh finds the screen's camera once per screen: each new screen's own
// camera has its tint stopped, not the first screen's.
TEST(ThemeManager, ARefreshStopsTheTintOfTheCurrentScreensCamera) {
    // The manager sits under the persistent root, so it stays alive when ReplaceSceneRoot swaps
    // the screen below.
    World world;
    ThemeManager& themes = *BuildThemeManager(world.PersistentRoot()).GetComponent<ThemeManager>();
    auto tintedCamera = [&](Node& root) -> Fader& {
        Node& cam = root.CreateChild("Panel").CreateChild("GUI Camera");
        cam.AddComponent<Image>();
        return cam.AddComponent<Fader>();
    };
    Fader* first = &tintedCamera(world.SceneRoot());
    world.Step(1.0f / 60);
    // The first pass lets the manager find a camera; the next two would fail if it held on to that
    // one after the screen changed.
    for (int screen = 0; screen < 3; ++screen) {
        first->BounceColor(1, Color::White(), Color{1, 0, 0, 1}, -1);
        // Makes sure a fade is running, otherwise the check after the refresh would pass without
        // the refresh doing anything.
        ASSERT_TRUE(first->isColorFading());
        themes.RefreshTheme();
        EXPECT_FALSE(first->isColorFading()) << "screen " << screen;
        // The next screen, its camera deeper in a tree of its own.
        auto root = std::make_unique<Node>("SceneRoot");
        // Repointed before the old tree is replaced, as the old Fader belongs to that tree. Moving
        // the unique_ptr does not move the node, so the new pointer stays good.
        first = &tintedCamera(root->CreateChild("Canvas"));
        world.ReplaceSceneRoot(std::move(root));
        world.Step(1.0f / 60);
    }
}

}  // namespace
}  // namespace torvane
