#pragma once
// The prize machine screen of the main menu: the guardian over a lever that
// turns 100 coins into a gift (a new theme and story page, or a story scroll),
// the reveal of what came out, the free second try after a rewarded video for
// a gift already owned, and the guardian's story beats told line by line.
// Sits on the prize-machine panel (BuildPrizeMachine makes it); the menu
// controller opens it with ShowScreen and binds its buttons here. What the
// screen needs of the menu (changing screens, the header, the coin counter,
// starting the tutorial) comes through `Menu`; unset parts are skipped.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "menu/StoryBeats.h"
#include "progress/CurrencyManager.h"

namespace torvane {

class Label;

class PrizeMachine : public Component {
public:
    using PrizeType = CurrencyManager::PrizeType;
    static constexpr int Price = 100;
    // Menu screens the machine leads to (MainMenu::MenuState values).
    static constexpr int GameModesState = 2, CreditsState = 5, PrizeMachineState = 10, StoryViewState = 13;

    struct MenuLink {
        std::function<void(int state)> SwitchToMenuState;
        std::function<void()> RefreshUI;
        // The header's gift button and the collection's; the lever is drawn here.
        std::function<void()> SetPrizeButtonAppearance;
        std::function<void()> StartGameTutorial;
        // Told each time a reveal starts and ends (the menu blocks back and exit meanwhile).
        std::function<void(bool)> RevealingChanged;
        NodeRef BackButton;
        NodeRef Header;
        NodeRef CoinsText;
    };
    MenuLink Menu;

    // Shows a rewarded video and calls back with whether it paid out. Set by
    // the ad layer when one exists; unset, the second-try button stays hidden.
    static inline std::function<void(std::function<void(bool)>)> ShowRewardedAd;
    // Whether a video can be shown now (an ad manager exists); unset: yes.
    static inline std::function<bool()> RewardedAdAvailable;

    bool isRevealing = false;
    std::vector<NodeRef> TreasureMachineObjects;
    StoryBeats Beats = StoryBeats::Shipped();
    int _storyStageIndex = 0;
    bool DialogueIsScrolling = false;
    int ActiveStoryBeatIndex = 0;
    bool GuardianStoryBeatActive = false;
    // Seconds between two letters of a dialogue line.
    static constexpr float LetterDelay = 0.034f;

    // Builds the screen when the menu switches to it.
    void ShowScreen();
    // The lever; `overridePrice` is the free second try.
    void PrizeButtonHandler(bool overridePrice);
    Sequence DoPrizeReveal(bool isNew, bool isFreeChance, PrizeType pType);
    void VideoAdSecondChanceHandler();
    void ReturnFromNewPrize();
    void ShowAndAnimateGuardian(bool togglePortrait);
    // The story panel's tap: the next line, or the end of the beat.
    void StorySequence(int id = 0);
    Sequence ScrollTextLetterByLetter(std::string text);
    // The lever's look: gold and bouncing when a gift can be bought, grey and
    // locked when not; the description under it.
    void SetLeverAppearance();

protected:
    void Awake() override;
    // A reveal cut short by a change of screen (its sequence stops with the
    // panel) must not leave the menu believing one still runs.
    void OnDisable() override;

private:
    Node* Find(std::string_view path) const { return GetNode().Find(path); }
    std::string Term(std::string_view key) const;
    void RefreshUI();
    void WriteCoins();
    void RefuseDraw();
    void FadePanel(Node* n, bool in, float seconds);
    void SetRevealing(bool value);
    static bool VideoOffered() { return ShowRewardedAd && (!RewardedAdAvailable || RewardedAdAvailable()); }
    SequenceHandle reveal_;
    SequenceHandle typing_;
};

// Builds the prize-machine panel under `parent` (named "PrizeMachinePanel",
// stretched over it) with the guardian, the lever, the reveal, the story and
// system-message panels and "CardRewardParticles"; returns its controller.
PrizeMachine& BuildPrizeMachine(Node& parent);

}  // namespace torvane
