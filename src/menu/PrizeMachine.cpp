/*
 * Runs the gift machine screen, where coins or a watched video buy a random prize and the guardian
 * tells the story. A lever press settles the prize first and then starts a reveal sequence that
 * only shows the result; isRevealing blocks further presses until it ends. After a new gift the
 * player goes on to a story beat or to the story reader. Story beats are chosen through
 * ActiveStoryBeatIndex and GuardianStoryBeatActive, which must be set before ShowScreen runs, and
 * each click then advances one line. The builder at the end creates the node tree whose names the
 * methods look up by path, so a renamed node must be renamed in both places.
 */
#include "menu/PrizeMachine.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "fx/Lerper.h"
#include "menu/Customizer.h"
#include "engine/services/Analytics.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "fx/EyeScript.h"
#include "fx/Fader.h"
#include "fx/GlintScript.h"
#include "fx/Scaler.h"
#include "game/GameControl.h"
#include "game/GameHooks.h"
#include "game/GameSounds.h"
#include "game/UiBits.h"
#include "menu/ThemeManager.h"
#include "progress/SaveLoadManager.h"

namespace torvane {

namespace {

constexpr Color kRefused = Color{1, 0, 0, 1};

Scaler* ScalerOf(Node* n) { return n ? n->GetComponent<Scaler>() : nullptr; }

// Stops the Scaler and also the sequences started on it.
void StopScaler(Node* n) {
    if (Scaler* s = ScalerOf(n)) {
        s->Stop();
        s->StopAllSequences();
    }
}

int Slot() {
    const GameControl* gc = GameControl::Instance();
    return gc ? gc->SaveSlotIndex : 0;
}

float EffectsVolume(const World* w) {
    const SettingsStore* s = w ? w->GetServices().settings : nullptr;
    return s ? s->GetFloat("Sfx Volume", 1.0f) : 1.0f;
}

}  // namespace

void PrizeMachine::Awake() {
    // The guardian's parts are the children of "Guardian", in order.
    if (TreasureMachineObjects.empty())
        if (Node* guardian = Find("Guardian"))
            for (const auto& child : guardian->Children()) TreasureMachineObjects.emplace_back(child.get());
    ui::SetText(Find("RewardDetailsPanel/PrizeFooter/ContinueButton/Text"), Term("Continue Story"));
    ui::SetText(Find("RewardDetailsPanel/PrizeFooter/RetryPrizeButton/Text"), Term("Watch For A Free Try"));
}

std::string PrizeMachine::Term(std::string_view key) const {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    // Without localization the key itself is shown, so labels are not left blank.
    return loc ? loc->Get(key) : std::string(key);
}

void PrizeMachine::WriteCoins() {
    if (const CurrencyManager* cm = CurrencyManager::Instance()) ui::SetText(Menu.CoinsText.Get(), std::to_string(cm->Coins));
}

void PrizeMachine::RefreshUI() {
    // A menu that supplies RefreshUI takes over the coin text; the lever is redrawn in both cases.
    if (Menu.RefreshUI) {
        Menu.RefreshUI();
    } else {
        WriteCoins();
    }
    SetLeverAppearance();
}

void PrizeMachine::OnDisable() {
    // If the screen is disabled in the middle of a reveal, a flag left set would make the lever
    // refuse and the retry and continue buttons do nothing.
    if (isRevealing) SetRevealing(false);
}

// Changes of the flag go through here so that the menu hears of each one.
void PrizeMachine::SetRevealing(bool value) {
    isRevealing = value;
    if (Menu.RevealingChanged) Menu.RevealingChanged(value);
}

void PrizeMachine::SetLeverAppearance() {
    CurrencyManager* cm = CurrencyManager::Instance();
    if (!cm) return;
    // The menu draws the lever with its own gift buttons; the glint is ours.
    const bool drawnByMenu = static_cast<bool>(Menu.SetPrizeButtonAppearance);
    if (drawnByMenu) Menu.SetPrizeButtonAppearance();
    const bool allEarned = cm->AllPrizesEarned();
    // Coins equal to Price are enough, but once all prizes are earned the lever looks locked
    // however many coins there are.
    const bool affordable = cm->Coins >= Price && !allEarned;
    Node* lever = Find("PrizePanel/PrizeLeverButton");
    Node* icon = lever ? lever->Find("Image") : nullptr;
    auto* glint = lever ? lever->Find("Glint") : nullptr;
    GlintScript* shine = glint ? glint->GetComponent<GlintScript>() : nullptr;
    // Sprites, price and description are written here only when the menu has no drawing callback
    // of its own.
    if (!drawnByMenu) {
        ui::SetSprite(lever, affordable ? "Cross9SliceGold" : "Cross9SliceGray2");
        ui::SetText(lever ? lever->Find("Text") : nullptr, std::to_string(Price));
        ui::SetSprite(icon, affordable ? "icons/open-treasure-chest" : "icons/locked-chest");
        if (Scaler* s = ScalerOf(icon)) {
            if (affordable)
                s->Bounce();
            else
                s->Stop();
        }
        ui::SetText(Find("PrizePanel/PrizeDescription"),
                    allEarned ? Term("All Gifts Found") + "\n" + Term("Use Your Coins in Boost Mode")
                              : Term("Pay Coins For A Guardian Gift"));
    }
    // shine can only be set if the lever was found, so lever is not tested again inside.
    if (shine) {
        if (affordable && lever->ActiveInHierarchy()) {
            const float w = GetWorld() ? GetWorld()->ScreenSize().x : 1920;
            // This method runs on every refresh, and the IsLooping test keeps a running glint from
            // being restarted. On a screen 1920 wide the values passed are -640 and 3840.
            if (!shine->IsLooping()) shine->LoopGlint(-w / 3, 2 * w, 2.5f);
        } else {
            shine->Stop();
        }
    }
}

// Fading in activates the node first. Fading out leaves it active, so a caller that wants it gone
// hides it after the fade; a node without a Fader is simply switched on or left alone.
void PrizeMachine::FadePanel(Node* n, bool in, float seconds) {
    if (!n) return;
    if (in) n->SetActive(true);
    if (Fader* f = n->GetComponent<Fader>()) f->Fade(in ? Fader::FadeDirection::In : Fader::FadeDirection::Out, seconds);
}

// Shows either a story beat or the lever. The flag GuardianStoryBeatActive is used up here: it is
// cleared once the first line has started, so the next call shows the lever again.
void PrizeMachine::ShowScreen() {
    GetNode().SetActive(true);
    ThemeManager* themes = ThemeManager::Instance();
    // The finale plays without the guardian, so his parts are hidden and the hold that
    // ShowAndAnimateGuardian puts on the theme's effects is lifted before they are set again.
    if (GuardianStoryBeatActive && ActiveStoryBeatIndex == 3) {
        Log::Info("Showing the finale cutscene");
        for (auto& n : TreasureMachineObjects) ui::SetVisible(n.Get(), false);
        if (themes) {
            themes->ToggleTreasurePortrait(false);
            themes->HoldSpecialEffects(false);
            themes->StopAllSpecialEffects();
            themes->SetSpecialEffects();
        }
    } else {
        ShowAndAnimateGuardian(true);
    }
    ui::SetVisible(Find("SystemMessagePanel"), false);

    GameControl* gc = GameControl::Instance();
    // Until the tutorial is completed, every visit is turned into the introduction, beat 0,
    // whatever beat was set before.
    if (gc && !gc->TutorialCompleted) {
        ActiveStoryBeatIndex = 0;
        GuardianStoryBeatActive = true;
        gc->ForceReturnToPrizeMachine = true;
    }
    if (GuardianStoryBeatActive) {
        ui::SetVisible(Menu.BackButton.Get(), false);
        ui::SetVisible(Menu.Header.Get(), false);
        ui::SetVisible(Find("PrizePanel"), false);
        // The argument is not used; the beat comes from ActiveStoryBeatIndex, which therefore has
        // to be set by now.
        StorySequence(0);
        GuardianStoryBeatActive = false;
    } else {
        ui::SetVisible(Menu.BackButton.Get(), true);
        ui::SetVisible(Menu.Header.Get(), true);
        ui::SetVisible(Find("StoryTextPanel"), false);
        ui::SetVisible(Find("PrizePanel"), true);
        SetLeverAppearance();
        Node* description = Find("PrizePanel/PrizeDescription");
        ui::SetTextColor(description, Color::White());
        StopScaler(description);
        FadePanel(Menu.BackButton.Get(), true, 0.15f);
        FadePanel(Menu.Header.Get(), true, 0.15f);
    }
    // A reveal that ended on a known gift leaves this panel up, and it is cleared away here.
    ui::SetVisible(Find("RewardDetailsPanel"), false);
    FadePanel(&GetNode(), true, 0.15f);
    // Inside the menu, its change of screen sends the event.
    if (World* w = GetWorld(); w && w->GetServices().analytics && !Menu.SwitchToMenuState)
        if (const CurrencyManager* cm = CurrencyManager::Instance())
            w->GetServices().analytics->Send("prizeMachine", {{"coins", cm->Coins}});
}

// Switches the guardian's parts on and starts his eyes moving. Theme effects are held before they
// are stopped, and reward particles left from an earlier gift are cleared.
void PrizeMachine::ShowAndAnimateGuardian(bool togglePortrait) {
    for (auto& ref : TreasureMachineObjects) {
        Node* n = ref.Get();
        if (!n) continue;
        n->SetActive(true);
        for (EyeScript* eye : n->GetComponentsInChildren<EyeScript>()) eye->StartBob();
    }
    ThemeManager* themes = ThemeManager::Instance();
    if (themes) {
        if (togglePortrait) themes->ToggleTreasurePortrait(true);
        // Kept off while the guardian is up, even when the menu refreshes the look.
        themes->HoldSpecialEffects(true);
        themes->StopAllSpecialEffects();
    }
    if (Node* p = Find("CardRewardParticles"))
        if (auto* ps = p->GetComponent<ParticleSystem>()) {
            ps->Stop();
            ps->Clear();
        }
}

void PrizeMachine::RefuseDraw() {
    if (Node* coins = Menu.CoinsText.Get())
        if (Fader* f = coins->GetComponent<Fader>()) f->PulseColor(0.2f, Color::White(), kRefused, 1);
    sfx::Play(SoundType::Lose);
}

// overridePrice marks the free draw after a video: it skips the coin test and passes a price of 0.
// It is still refused when all prizes are earned or a reveal is running.
void PrizeMachine::PrizeButtonHandler(bool overridePrice) {
    CurrencyManager* cm = CurrencyManager::Instance();
    if (!cm) return;
    if ((cm->Coins < Price && !overridePrice) || cm->AllPrizesEarned() || isRevealing) {
        RefuseDraw();
        return;
    }
    // Set before the draw, so a second press during the reveal ends in RefuseDraw instead of
    // drawing again.
    SetRevealing(true);
    PrizeType type = PrizeType::Theme;
    // The draw is settled here and type is filled in by the call; isNew is false when the gift was
    // already found.
    const bool isNew = cm->GiveRandomPrize(overridePrice ? 0 : Price, type);
    Log::Infof("prize type: {}", CurrencyManager::PrizeTypeName(type));
    GameHooks::Call(GameHooks::CheckAchievementConditions);
    reveal_ = StartSequence(DoPrizeReveal(isNew, overridePrice, type));
    // If the sequence did not start, or has already ended, nothing else may clear the flag, and
    // the machine would stay locked.
    if (!reveal_.Running()) SetRevealing(false);
}

Sequence PrizeMachine::DoPrizeReveal(bool isNew, bool isFreeChance, PrizeType pType) {
    Node* prizePanel = Find("PrizePanel");
    Node* details = Find("RewardDetailsPanel");
    Node* retry = Find("RewardDetailsPanel/PrizeFooter/RetryPrizeButton");
    Node* description = Find("RewardDetailsPanel/PrizeFooter/PrizeDescription");
    Node* prizeImage = Find("RewardDetailsPanel/PrizeImage");
    Node* continueButton = Find("RewardDetailsPanel/PrizeFooter/ContinueButton");

    FadePanel(Menu.BackButton.Get(), false, 0.49f);
    FadePanel(Menu.Header.Get(), false, 0.5f);
    SequenceHandle fade;
    if (prizePanel)
        if (Fader* f = prizePanel->GetComponent<Fader>()) fade = f->Fade(Fader::FadeDirection::Out, 0.5f);
    // Without a running fade the same time is waited, so the reveal keeps its pace either way.
    if (fade.Running())
        co_await fade;
    else
        co_await Wait(0.5f);

    // Hidden only now, since hiding the panels earlier would cut their fades short.
    ui::SetVisible(prizePanel, false);
    ui::SetVisible(Menu.Header.Get(), false);
    ui::SetVisible(Menu.BackButton.Get(), false);
    ui::SetVisible(details, true);
    std::string text;
    SoundType sound = SoundType::Lose;
    if (isNew) {
        ui::SetVisible(retry, false);
        text = Term(pType == PrizeType::StoryScroll ? "New Story Dialogue Unlocked!" : "New Story Page Unlocked!");
        sound = SoundType::PileBonus;
    } else if (!isFreeChance && VideoOffered()) {
        ui::SetVisible(retry, true);
        text = Term("Second Try Video");
    } else {
        // Without an ad layer there is no video to offer: the paid miss reads
        // like the free one and the retry stays hidden.
        ui::SetVisible(retry, false);
        text = Term("Already Found! Try Again.");
    }
    // Continue leads on to the story and is therefore shown for a new gift only.
    ui::SetVisible(continueButton, isNew);
    sfx::Play(sound);
    SetLeverAppearance();
    ui::SetText(description, text);

    if (isNew) {
        if (Node* p = Find("CardRewardParticles")) {
            p->SetActive(true);
            if (auto* ps = p->GetComponent<ParticleSystem>()) ps->Play();
        }
        // This motion and the bounce of the text below mark a new gift; a miss stops both, as they
        // may still run from an earlier reveal.
        ui::Pulse(prizeImage);
    } else {
        StopScaler(prizeImage);
    }

    RefreshUI();
    ThemeManager* themes = ThemeManager::Instance();
    if (themes) {
        // The theme is applied before CardBack and UIAccentColor are read below, and the effects
        // are stopped again afterwards because the guardian is still on screen.
        if (const CurrencyManager* cm = CurrencyManager::Instance()) themes->ApplyTheme(cm->ActivePattern);
        themes->StopAllSpecialEffects();
    }
    // A story scroll has its own icon and other gifts show the theme's card back. Without a
    // ThemeManager the picture stays as it was.
    if (pType == PrizeType::StoryScroll)
        ui::SetSprite(prizeImage, "icons/scroll_1");
    else if (themes)
        ui::SetSprite(prizeImage, themes->CardBack);

    if (isNew) {
        ui::SetTextColor(description, themes ? themes->UIAccentColor : Color::White());
        if (Scaler* s = ScalerOf(description)) s->Bounce();
    } else {
        ui::SetTextColor(description, Color::White());
        StopScaler(description);
    }

    SequenceHandle detailsFade;
    if (details)
        if (Fader* f = details->GetComponent<Fader>()) detailsFade = f->Fade(Fader::FadeDirection::In, 0.3f);
    if (detailsFade.Running())
        co_await detailsFade;
    else
        co_await Wait(0.3f);
    // Holds the result for a moment before the buttons answer again.
    co_await Wait(0.5f);

    // After a new gift the header, back button and lever stay hidden, and Continue is the way on.
    // After a known one they return while the details panel stays up, so the retry button remains
    // in reach.
    if (!isNew) {
        ui::SetVisible(Menu.Header.Get(), true);
        ui::SetVisible(Menu.BackButton.Get(), true);
        FadePanel(Menu.BackButton.Get(), true, 0.39f);
        SequenceHandle headerFade;
        if (Node* header = Menu.Header.Get())
            if (Fader* f = header->GetComponent<Fader>()) headerFade = f->Fade(Fader::FadeDirection::In, 0.4f);
        if (headerFade.Running()) co_await headerFade;
        // A known gift goes back to the lever: the machine is ready again.
        ui::SetVisible(prizePanel, true);
        FadePanel(prizePanel, true, 0.15f);
    }
    // Cleared last, because the lever, retry and continue handlers all turn presses away while it
    // is set.
    SetRevealing(false);
}

void PrizeMachine::VideoAdSecondChanceHandler() {
    if (isRevealing) return;
    // Hidden before the video starts, so one miss cannot ask for two videos. It stays hidden if
    // the video is not watched to the reward.
    ui::SetVisible(Find("RewardDetailsPanel/PrizeFooter/RetryPrizeButton"), false);
    // Asked again because the offer was checked when the reveal was shown, which may be a while
    // ago.
    if (!VideoOffered()) return;
    // The video can outlast this screen, so the callback holds a reference that it can test
    // instead of a bare this.
    ComponentRef<PrizeMachine> me(this);
    ShowRewardedAd([me](bool paid) {
        // Only while the machine is still the screen up.
        if (PrizeMachine* m = me.Get(); m && paid && m->GetNode().ActiveInHierarchy()) m->PrizeButtonHandler(true);
    });
}

// Leaves the details of a new gift. AfterNewGift decides from the unlock counts and the beats
// already told whether a story beat is due; otherwise the story reader opens.
void PrizeMachine::ReturnFromNewPrize() {
    if (isRevealing) return;
    CurrencyManager* cm = CurrencyManager::Instance();
    if (!cm) return;
    const auto beat = StoryBeats::AfterNewGift(cm->UnlockedThemes, cm->BoostModeUnlockCount, cm->JumboModeUnlockCount,
                                               cm->TotalUnlockables, cm->StoryBeat2, cm->StoryBeat3, cm->StoryBeat4);
    if (beat) {
        // Records the beat as told; these same flags are passed to AfterNewGift next time.
        switch (*beat) {
            case StoryBeat::EndOfAct1: cm->StoryBeat2 = true; break;
            case StoryBeat::EndOfAct2: cm->StoryBeat3 = true; break;
            case StoryBeat::Finale: cm->StoryBeat4 = true; break;
            case StoryBeat::Introduction: break;
        }
        // Both values must be in place before the screen changes, since ShowScreen reads them to
        // choose between story and lever.
        ActiveStoryBeatIndex = static_cast<int>(*beat);
        GuardianStoryBeatActive = true;
        if (Menu.SwitchToMenuState)
            Menu.SwitchToMenuState(PrizeMachineState);
        else
            ShowScreen();
        // Saved after the StoryBeat flags have changed, so the told beat goes into the slot.
        SaveLoadManager::Save(Slot());
        return;
    }
    // Makes the reader open on a page's first view rather than on a second view left from an
    // earlier visit.
    if (GameControl* gc = GameControl::Instance()) gc->ReaderModeSubPage = 0;
    if (Menu.SwitchToMenuState) {
        Menu.SwitchToMenuState(StoryViewState);
    } else {
        ShowScreen();
    }
}

// Shows the next line of the active beat, or finishes the beat when none is left. ShowScreen makes
// the first call and clicks on the text boxes make the rest: with three lines, calls one to three
// show them and the fourth moves on.
void PrizeMachine::StorySequence(int) {
    const std::vector<std::string>& lines = Beats.Lines(ActiveStoryBeatIndex);
    // Clicks while a line is still being typed are dropped, not remembered.
    if (DialogueIsScrolling) return;
    Node* storyPanel = Find("StoryTextPanel");
    if (_storyStageIndex < static_cast<int>(lines.size())) {
        const std::string text = Term(StoryBeats::TermOf(lines[static_cast<std::size_t>(_storyStageIndex)]));
        const bool last = _storyStageIndex == static_cast<int>(lines.size()) - 1;
        // The last line of beats 1 and 2 is an announcement, so it appears whole in the message
        // box instead of the story panel.
        if ((ActiveStoryBeatIndex == 1 || ActiveStoryBeatIndex == 2) && last) {
            ui::SetVisible(storyPanel, false);
            Node* message = Find("SystemMessagePanel");
            ui::SetVisible(message, true);
            Node* label = message ? message->Find("Text") : nullptr;
            ui::SetText(label, text);
            ui::Pulse(label);
            sfx::Play(SoundType::PileBonus);
        } else {
            ui::SetVisible(storyPanel, true);
        }
        // Also run for the message box, where the story panel is hidden: the typing time then
        // keeps DialogueIsScrolling set, so the announcement cannot be clicked away at once.
        typing_ = StartSequence(ScrollTextLetterByLetter(text));
        ++_storyStageIndex;
        float pitch = 1;
        if (World* w = GetWorld()) pitch = w->GetRandom().Range(1.0f, 1.06f);
        sfx::Play(SoundType::TurnPage, EffectsVolume(GetWorld()), pitch);
        return;
    }
    ui::SetVisible(storyPanel, false);
    ui::SetVisible(Find("SystemMessagePanel"), false);
    const int beat = ActiveStoryBeatIndex;
    // Back to 0 so that the next beat starts from its first line.
    _storyStageIndex = 0;
    // Beat 3 leads to the credits, beats 1 and 2 to the game modes and any other, such as the
    // introduction, to the tutorial. Where the menu has not set the callback, the beat just ends.
    if (beat == 3) {
        if (Menu.SwitchToMenuState) Menu.SwitchToMenuState(CreditsState);
    } else if (beat == 1 || beat == 2) {
        if (Menu.SwitchToMenuState) Menu.SwitchToMenuState(GameModesState);
    } else if (Menu.StartGameTutorial) {
        Menu.StartGameTutorial();
    }
}

// Takes the text by value because the sequence goes on after StorySequence has returned and its
// string is gone.
Sequence PrizeMachine::ScrollTextLetterByLetter(std::string text) {
    DialogueIsScrolling = true;
    Node* label = Find("StoryTextPanel/StoryText");
    ui::SetVisible(Find("StoryTextPanel/NextPip"), false);
    ui::SetText(label, "");
    // Letters are due by the time passed, not by frames, so a line types at
    // the same pace at any frame rate; whole UTF-8 characters, so an umlaut
    // never shows as half a byte.
    World* w = GetWorld();
    auto now = [w] { return w ? w->GetClock().Time() : 0.0; };
    const double start = now();
    std::size_t shown = 0, letters = 0;
    while (shown < text.size()) {
        // The first letter is due at once: after 0 delays 1 letter is due, after 2.5 delays 3. The
        // tiny addition keeps a time that should be exactly 3 delays from being rounded down to 2.
        const auto due = static_cast<std::size_t>((now() - start) / LetterDelay + 1e-6) + 1;
        while (shown < text.size() && letters < due) {
            // shown counts bytes and letters counts characters. For the two bytes C3 BC of an
            // umlaut, this step takes C3 and the inner loop takes BC, whose top bits mark a
            // continuation, and together they count as one letter.
            ++shown;
            while (shown < text.size() && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) ++shown;
            ++letters;
        }
        ui::SetText(label, std::string_view(text).substr(0, shown));
        co_await NextFrame();
    }
    // An empty text skips the loop and arrives here directly, so the pip still appears and the
    // flag is still cleared.
    co_await Wait(LetterDelay);
    ui::SetVisible(Find("StoryTextPanel/NextPip"), true);
    DialogueIsScrolling = false;
}

}  // namespace torvane

namespace torvane {

namespace {

constexpr std::array<float, 4> kPanelSlice{28, 28, 28, 28};
constexpr Color kInkText = Color::Hex(0x2A1A0CFF);

// Creates a child from anchors and from the offsets of its lower left and upper right corners.
// Offsets {-90, 20} and {-30, 80} become a size of 60 by 60 centred at {-60, 50}; with no offsets
// the child fills its anchor area exactly.
Node& Part(Node& parent, const char* name, Vec2 min, Vec2 max, Vec2 offMin = {}, Vec2 offMax = {}) {
    Node& n = parent.CreateChild(name);
    n.Rect().SetAnchors(min, max);
    n.Rect().SetPivot({0.5f, 0.5f});
    n.Rect().SetSizeDelta(offMax - offMin);
    n.Rect().SetAnchoredPosition((offMin + offMax) * 0.5f);
    return n;
}

// Pictures ignore clicks unless hits is set, so decoration does not block a button beneath it.
Image& Picture(Node& n, std::string sprite, Color c = Color::White(), bool hits = false) {
    auto& img = n.AddComponent<Image>();
    img.SetSprite(std::move(sprite));
    img.SetColor(c);
    img.raycastTarget = hits;
    return img;
}

Label& Text(Node& n, int size, Color c, Alignment align = Alignment::MiddleCenter) {
    auto& l = n.AddComponent<Label>();
    l.SetBestFit(true);
    // Text shrinks to a third of its size at most and not below 10: 52 may go down to 17, while 20
    // stops at 10 rather than 6.
    l.SetBestFitRange(std::max(10, size / 3), size);
    l.SetFontSize(size);
    l.SetColor(c);
    l.SetBold(true);
    l.SetAlignment(align);
    l.SetWrap(true);
    // Lets clicks on the words reach the button or panel behind them.
    l.raycastTarget = false;
    return l;
}

// The background takes clicks, which the story boxes need for their Button, and the Fader lets
// FadePanel work on it.
Node& PanelBox(Node& parent, const char* name, Vec2 min, Vec2 max) {
    Node& n = Part(parent, name, min, max);
    Picture(n, "ui/panel", Color::White(), true).SetSliceBorder(kPanelSlice);
    n.AddComponent<Fader>();
    return n;
}

// The children must be called "Image" and "Text", as SetLeverAppearance and Awake look them up by
// those names. Without an icon the text starts at 0.06 of the width instead of 0.32.
Node& TextButton(Node& parent, const char* name, Vec2 min, Vec2 max, const char* sprite, const char* icon) {
    Node& b = Part(parent, name, min, max);
    Picture(b, sprite, Color::White(), true).SetSliceBorder(kPanelSlice);
    b.AddComponent<Button>();
    if (icon) {
        Node& i = Part(b, "Image", {0.04f, 0.12f}, {0.3f, 0.88f});
        Picture(i, icon).SetPreserveAspect(true);
        i.AddComponent<Scaler>().MaxScale = 1.12f;
    }
    Text(Part(b, "Text", {icon ? 0.32f : 0.06f, 0.1f}, {0.94f, 0.9f}), 52, kInkText);
    return b;
}

}  // namespace

// Builds the whole screen under parent and returns the component, which belongs to the new panel
// node. Siblings are created in order, and Awake collects the guardian's parts in that same order.
PrizeMachine& BuildPrizeMachine(Node& parent) {
    Node& panel = Part(parent, "PrizeMachinePanel", {0, 0}, {1, 1});
    panel.AddComponent<Fader>();

    // The guardian over his machine; its parts are the TreasureMachineObjects.
    Node& guardian = Part(panel, "Guardian", {0, 0}, {1, 1});
    Node& aura = Part(guardian, "GuardianAura", {0.5f, 0.66f}, {0.5f, 0.66f}, {-380, -380}, {380, 380});
    Picture(aura, "fx/glow", Color::Hex(0x8FE3EE55));
    Node& figure = Part(guardian, "GuardianFigure", {0.5f, 0.66f}, {0.5f, 0.66f}, {-260, -260}, {260, 260});
    Picture(figure, "icons/Guardian_Icon", Color::Hex(0x1B2A3AFF)).SetPreserveAspect(true);
    for (auto [name, x] : {std::pair{"EyeLeft", -30.0f}, std::pair{"EyeRight", 30.0f}}) {
        // Each eye is 52 wide and 44 high. The left one spans -56 to -4 and the right one 4 to 56,
        // which leaves a gap of 8 between them.
        Node& eye = Part(figure, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {x - 26, -10}, {x + 26, 34});
        Picture(eye, "fx/glow", Color::Hex(0x9FF6FFFF));
        eye.AddComponent<EyeScript>();
    }
    Node& chest = Part(guardian, "TreasureChest", {0.5f, 0.36f}, {0.5f, 0.36f}, {-130, -110}, {130, 110});
    Picture(chest, "icons/open-treasure-chest", Color::Hex(0xF0C45AFF)).SetPreserveAspect(true);

    // The lever and what it costs.
    Node& prizePanel = Part(panel, "PrizePanel", {0.5f, 0.02f}, {0.5f, 0.02f}, {-420, 0}, {420, 300});
    prizePanel.AddComponent<Fader>();
    Node& description = Part(prizePanel, "PrizeDescription", {0, 0.56f}, {1, 1});
    Text(description, 44, Color::White()).SetOutline(true, Color{0, 0, 0, 0.6f}, 2);
    description.AddComponent<Scaler>();
    Node& lever = TextButton(prizePanel, "PrizeLeverButton", {0.22f, 0.02f}, {0.78f, 0.52f}, "Cross9SliceGold",
                             "icons/open-treasure-chest");
    // A strip 70 wide along the lever's left edge, as tall as the lever.
    Node& glint = Part(lever, "Glint", {0, 0}, {0, 1}, {0, 0}, {70, 0});
    Picture(glint, "ui/glint", Color{1, 1, 1, 0.6f});
    glint.AddComponent<Lerper>().lerpTime = 1.2f;
    glint.AddComponent<GlintScript>();

    // The reveal.
    Node& details = Part(panel, "RewardDetailsPanel", {0, 0}, {1, 1});
    details.AddComponent<Fader>();
    Node& prizeImage = Part(details, "PrizeImage", {0.5f, 0.6f}, {0.5f, 0.6f}, {-150, -170}, {150, 170});
    Picture(prizeImage, "cards/card_back").SetPreserveAspect(true);
    prizeImage.AddComponent<Scaler>().MaxScale = 1.15f;
    Node& footer = PanelBox(details, "PrizeFooter", {0.5f, 0.04f}, {0.5f, 0.04f});
    // The anchors are a single point, so the box has no size until this line. The pivot at the
    // bottom makes it grow upward from 4 percent of the height.
    footer.Rect().SetSizeDelta({1100, 300});
    footer.Rect().SetPivot({0.5f, 0});
    Node& footerText = Part(footer, "PrizeDescription", {0.05f, 0.5f}, {0.95f, 0.94f});
    Text(footerText, 56, Color::White());
    footerText.AddComponent<Scaler>().MaxScale = 1.08f;
    TextButton(footer, "RetryPrizeButton", {0.06f, 0.08f}, {0.48f, 0.44f}, "Cross9SliceGold", "icons/video");
    TextButton(footer, "ContinueButton", {0.52f, 0.08f}, {0.94f, 0.44f}, "ui/button", "icons/book");
    Node& rewardParticles = Part(panel, "CardRewardParticles", {0.5f, 0.6f}, {0.5f, 0.6f});
    {
        // If the effect cannot be loaded, the emitter's default settings are used.
        EmitterSettings burst;
        if (auto e = LoadThemeEffect("CardRewardParticles")) burst = *e;
        // Switching the node on must not start the burst; DoPrizeReveal plays it for new gifts
        // only.
        burst.playOnEnable = false;
        rewardParticles.AddComponent<ParticleSystem>(burst);
    }

    // The guardian's words.
    // Widths follow the window (1500 and 1200 in landscape), so the words stay
    // on screen in portrait.
    Node& story = PanelBox(panel, "StoryTextPanel", {0.11f, 0.03f}, {0.89f, 0.03f});
    story.Rect().SetSizeDelta({0, 330});
    story.Rect().SetPivot({0.5f, 0});
    // The whole box is the button that advances the story, and tinting is off so that it does not
    // change colour like an ordinary button.
    story.AddComponent<Button>().SetTinting(false);
    Text(Part(story, "StoryText", {0.05f, 0.12f}, {0.95f, 0.88f}), 50, Color::White(), Alignment::UpperLeft);
    Node& pip = Part(story, "NextPip", {1, 0}, {1, 0}, {-90, 20}, {-30, 80});
    Picture(pip, "hud/next_pip", Color::Hex(0xF0C45AFF)).SetPreserveAspect(true);
    Node& message = PanelBox(panel, "SystemMessagePanel", {0.19f, 0.5f}, {0.81f, 0.5f});
    message.Rect().SetSizeDelta({0, 300});
    message.AddComponent<Button>().SetTinting(false);
    Node& messageText = Part(message, "Text", {0.06f, 0.1f}, {0.94f, 0.9f});
    Text(messageText, 60, Color::Hex(0xF0C45AFF));
    messageText.AddComponent<Scaler>();

    // Added last, when every node that Awake looks up by path exists.
    auto& machine = panel.AddComponent<PrizeMachine>();
    ComponentRef<PrizeMachine> ref(&machine);
    // Connects a button to a method through a reference that is tested at each click, so a click
    // after the machine is gone does nothing. A missing node or Button is skipped.
    auto bind = [ref](Node* n, auto f) {
        if (Button* b = n ? n->GetComponent<Button>() : nullptr)
            b->Clicked.Connect([ref, f] {
                if (PrizeMachine* m = ref.Get()) f(*m);
            });
    };
    bind(&lever, [](PrizeMachine& m) { m.PrizeButtonHandler(false); });
    bind(footer.Find("RetryPrizeButton"), [](PrizeMachine& m) { m.VideoAdSecondChanceHandler(); });
    bind(footer.Find("ContinueButton"), [](PrizeMachine& m) { m.ReturnFromNewPrize(); });
    // Both boxes advance the same sequence, because the last line of some beats is shown in the
    // message box and must be dismissed from there.
    bind(&story, [](PrizeMachine& m) { m.StorySequence(0); });
    bind(&message, [](PrizeMachine& m) { m.StorySequence(0); });
    return machine;
}

}  // namespace torvane
