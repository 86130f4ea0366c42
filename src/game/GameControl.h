#pragma once
// The run's choices and progress flags: the mode, the boost options, the
// tutorial and tip flags, the Dungeon run, the save slot and the menu's page
// numbers. One for the whole application (first scene that holds one makes it;
// it lives on the persistent root). The save fills its saved flags on load.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Singleton.h"

namespace torvane {

class Node;
class Random;
enum class BoostType : std::uint8_t;

class GameControl : public Singleton<GameControl> {
public:
    enum class GameMode : std::int32_t { Boost = 0, Hardcore = 1, JumboDeck = 2, Zen = 3, Dungeon = 4 };

    bool Tutorial = false;
    bool TutorialCompleted = false;
    int SaveSlotIndex = 0;
    bool MenuGameOver = false;
    bool MenuPrize = false;
    bool GameLoadFailed = false;
    GameMode Mode = GameMode::Hardcore;
    bool simulateMobile = false;
    bool QuickEnd = false;
    std::array<bool, 5> TipsCompleted{};
    std::string HowToPlayTextString;
    std::string CreditsTextString;
    bool ForceReturnToPrizeMachine = false;
    int HowToPlayPageNumber = 0;
    int HowToPlayMaxPageIndex = 5;
    int CreditsPageNumber = 0;
    int CreditsMaxPageIndex = 2;
    int StoryViewPageNumber = 0;
    int StoryViewMaxPageIndex = 15;
    bool boostOption1Active = true;
    bool boostOption2Active = true;
    bool boostOption3Active = true;
    bool PlatformActivated = false;
    int ReaderModeSubPage = 0;
    bool PileBonusTipCompleted = false;
    int PointsRunningTotal = 0;
    int DungeonLevel = 1;
    std::vector<int> DungeonDeckAndHandRemaining;
    int DungeonDeckRemainingHandSize = 0;
    bool DungeonRunIntroTipCompleted = false;
    bool ZenModeIntroTipCompleted = false;

    // The deal the next set-up deals (a replay, a typed number, the daily
    // deal); unset, the set-up draws a fresh number. Taken once.
    std::optional<std::uint32_t> NextDeal;
    bool NextDealIsDaily = false;
    // The mode NextDeal was asked for: a game of another mode deals afresh
    // (the player backed out of the boost screen and chose another mode).
    GameMode NextDealMode = GameMode::Hardcore;
    // The deal on the table, and whether it is today's daily deal.
    std::uint32_t CurrentDeal = 0;
    bool CurrentDealIsDaily = false;
    // The set-up's number: NextDeal when one was asked for, else one drawn
    // from `random` (the world's source). Becomes CurrentDeal.
    std::uint32_t TakeDealNumber(Random& random);
    // Asks for `deal` in `mode` at the next set-up. A Dungeon deal starts a
    // new run, as only its first floor is dealt from the number alone.
    void AskForDeal(GameMode mode, std::uint32_t deal, bool daily);
    // Drops a deal asked for and not yet dealt: the next game deals afresh.
    void ForgetAskedDeal();

    // Makes the ad manager when the first GameControl wakes; set by the app
    // (the platform layer provides it). Unset: no ad manager.
    static inline std::function<void(GameControl&)> CreateAdManager;
    // Fills the how-to-play and credits texts; set by the menu layer.
    static inline std::function<void(GameControl&)> PreparePageTexts;

    // True in a development run with simulateMobile set, else whether the
    // active platform is a phone one (the platform layer sets PlatformIsMobile).
    static bool IsMobile();
    static inline bool DevelopmentBuild = true;
    static inline std::function<bool()> PlatformIsMobile;

    // Whether each option that is on was paid for (options start on for
    // free). Kept beside the options, never saved; cleared with them.
    std::array<bool, 3> boostOptionPaid{};

    // The command-line name of a mode ("boost", "hardcore", "jumbo", "zen", "dungeon").
    static const char* ModeName(GameMode mode);
    // The enumerator's own name ("Boost", "Hardcore", "JumboDeck", "Zen", "Dungeon").
    static const char* GameModeName(GameMode mode);
    // Term key of a mode's shown name ("Vardel Mode" for Hardcore, ...).
    static const char* ModeTermKey(GameMode mode);
    // The current mode's shown name, localised (the key without texts).
    std::string GetActiveModeName() const;

    // How many of the three boost options are switched on (0 to 3).
    int GetBoostTypesSelectedCount() const;
    // The shown name and description of a boost kind, localised; empty for None.
    std::string GetBoostCardName(BoostType btype) const;
    std::string GetBoostCardDescription(BoostType btype) const;
    // Paints the three boost buttons (options 1..3 in order) for the current
    // options. Missing buttons and parts are skipped.
    void InitializeBoostButtons(const std::array<Node*, 3>& boostButtons);
    // Buys or returns the boost of option boostSlot (1..3) through button
    // boostSlot - 1: charges or refunds CurrencyManager's coins, repaints the
    // button, or flashes it red when the player cannot pay, plays the sound,
    // and writes the boost's description (or the no-boost text) into
    // `descriptionText`. Any other slot does nothing.
    void ToggleBoostOptionActiveState(int boostSlot, const std::array<Node*, 3>& boostButtons, Node* descriptionText);
    // All options off without a refund (a results screen opens; leaving a
    // game through the pause menu).
    void ClearBoostOptions();
    // Shows or hides a boost warning panel.
    static void ToggleWarningMessagePanel(Node* msgPanelObject, bool value);
    // Starts a new Dungeon Run: running total 0, floor 1, nothing carried.
    void ResetPersistentAndDungeonValues();

    // --- the paged readers: how-to-play, credits and the story (both scenes
    // share the pages, so they live here; defined beside the menu, in
    // menu/Pages.cpp). Next after the last page is page 0 and back again. ---
    std::string GetHowToPlayString();
    int GetHowToPlayPageNumber() const { return HowToPlayPageNumber; }
    std::string GetHowToPlayPageNavigationString() const;
    void GoToNextPageHowToPlay();
    void GoToPreviousPageHowToPlay();
    std::string GetCreditsString();
    int GetCreditsPageNumber() const { return CreditsPageNumber; }
    std::string GetCreditsPageNavigationString() const;
    void GoToNextPageCredits();
    void GoToPreviousPageCredits();
    // Re-skins the table for the story page (ChangeReaderBackground).
    void GetStoryViewPage() { ChangeReaderBackground(); }
    void ChangeReaderBackground();
    int GetStoryViewPageNumber() const { return StoryViewPageNumber; }
    std::string GetStoryViewPageNavigationString() const;
    // With the page's theme owned, pages 4 and 9 open their sub-page first.
    void GoToNextPageStoryView();
    void GoToPreviousPageStoryView();
    // The theme layer's re-skin for a story page: (page, sub-page, owned).
    static inline std::function<void(int page, bool subPage, bool owned)> ApplyReaderTheme;

protected:
    void AwakeSingleton() override;
};

}  // namespace torvane
