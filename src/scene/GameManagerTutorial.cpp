// GameManager: the tutorial game's stages, the numbered tips and their
// markers, and the one-time introductions, all on one banner.
#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/Localization.h"
#include "fx/Scaler.h"
#include "game/FlipCard.h"
#include "game/GameArbiter.h"
#include "game/GameControl.h"
#include "game/Pile.h"
#include "game/TableTheme.h"
#include "game/UiBits.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"
#include "scene/GameManager.h"
#include "scene/ScreenMaskScript.h"
#include "scene/TutorialPointer.h"

namespace torvane {

using MaskPiece = ScreenMaskScript::MaskPiece;

namespace {
constexpr const char* kDialogue = "Dialogue/";
}  // namespace

void GameManager::FindTutorialElements(Node& top) {
    // Without a HUD canvas the search falls back to the whole tree under top.
    Node* hud = _hudCanvas ? _hudCanvas : &top;
    if (Node* mask = hud->FindDescendant("TutorialScreenMask")) TutorialScreenMask = mask->GetComponent<ScreenMaskScript>();
    TutorialBannerPanel = hud->FindDescendant("TutorialBannerPanel");
    TutorialFinger = hud->FindDescendant("TutorialFinger");
    TutorialHandArrows = hud->FindDescendant("TutorialHandArrows");
    for (int i = 0; i < kTipCount; ++i) {
        // Tip 2's marker is the one beside the die, named plainly.
        Node* pip = hud->FindDescendant(i == 2 ? std::string("TipPip") : "TipPip" + std::to_string(i));
        TipPipObjects[static_cast<std::size_t>(i)] = pip;
        // The index is captured by value, so each marker's handler keeps its own tip number after
        // the loop moves on.
        if (Button* b = pip ? pip->GetComponent<Button>() : nullptr) b->Clicked.Connect([this, i] { PressTipPip(i); });
    }
    if (Node* banner = TutorialBannerPanel ? TutorialBannerPanel->FindDescendant("TutorialBanner") : nullptr)
        if (Button* b = banner->GetComponent<Button>()) b->Clicked.Connect([this] { TutorialBannerButtonHandler(false); });
}

// At the screen's opening: a tutorial game starts with every tip unseen and
// the markers down until its stage 9; any other game shows the markers of the
// tips not yet seen. Every marker wears the theme's accent.
void GameManager::ApplyTipPips() {
    GameControl* gc = GameControl::Instance();
    const bool tutorial = gc && gc->Tutorial;
    if (tutorial) gc->TipsCompleted = {};
    const Color accent = TableTheme::Current().UIAccentColor;
    for (int i = 0; i < kTipCount; ++i) {
        Node* pip = TipPipObjects[static_cast<std::size_t>(i)];
        // Without a GameControl there is no record of what was seen, so the markers stay hidden.
        ui::SetVisible(pip, !tutorial && gc && !gc->TipsCompleted[static_cast<std::size_t>(i)]);
        // A marker drawn in parts wears the colour on its face.
        Node* face = pip ? pip->Find("Face") : nullptr;
        ui::SetColor(face ? face : pip, accent);
    }
}

std::string GameManager::Term(const std::string& key) const {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    // Without a localization service the key itself becomes the text.
    return loc ? loc->Get(key) : key;
}

// The messages are named in the scene; their texts live under "Dialogue/".
std::string GameManager::DialogueTerm(const std::string& name) const { return Term(std::string(kDialogue) + name); }

bool GameManager::TutorialBannerShowing() const { return TutorialBannerPanel && TutorialBannerPanel->ActiveSelf(); }

void GameManager::ShowBanner(bool value) {
    if (!TutorialBannerPanel) return;
    const bool was = TutorialBannerPanel->ActiveSelf();
    TutorialBannerPanel->SetActive(value);
    // The pulse marks only the step from hidden to shown. Changing the message on a banner already
    // up does not pulse it again.
    if (value && !was) ui::Pulse(TutorialBannerPanel->FindDescendant("TutorialBanner"), 1.04f, 0.25f);
}

void GameManager::SetBannerMessage(const std::string& text) {
    ui::SetText(TutorialBannerPanel ? TutorialBannerPanel->FindDescendant("MessageText") : nullptr, text);
}

void GameManager::ShowAdvanceArrow(bool value) {
    ui::SetVisible(TutorialBannerPanel ? TutorialBannerPanel->FindDescendant("AdvanceImage") : nullptr, value);
}

void GameManager::SaveProgress() {
    // An empty data directory means nothing is written. Without a GameControl the save goes to
    // slot 0.
    if (SaveLoadManager::DataDirectory().empty()) return;
    const GameControl* gc = GameControl::Instance();
    SaveLoadManager::Save(gc ? gc->SaveSlotIndex : 0);
}

void GameManager::SendAnalytics(std::string_view event, std::string_view key, int value) {
    World* w = GetWorld();
    if (Analytics* a = w ? w->GetServices().analytics : nullptr) a->Send(event, {{std::string(key), value}});
}

// A null target both clears the pointer and hides the finger, so this one call also ends the
// pointing.
void GameManager::PointFingerAt(Node* target) {
    if (!TutorialFinger) return;
    if (auto* pointer = TutorialFinger->GetComponent<TutorialPointer>()) pointer->SetTarget(target);
    TutorialFinger->SetActive(target != nullptr);
}

void GameManager::TutorialStartCheck() {
    GameControl* gc = GameControl::Instance();
    if (gc && gc->Tutorial) {
        // One below the first stage, because the handler called below counts up before it reads
        // the stage: -1 becomes 0 and the first message is shown.
        TutorialStage = -1;
        StartedAsTutorialGame = true;
        if (TutorialScreenMask) {
            TutorialScreenMask->ResetPieces();
            if (GameBoard) {
                TutorialScreenMask->Cover(MaskPiece::Hand, GameBoard->Hand ? GameBoard->Hand->GetNode().Parent() : nullptr);
                TutorialScreenMask->Cover(MaskPiece::Deck, GameBoard->GetNode().FindDescendant("CardDeckParent"));
                TutorialScreenMask->Cover(MaskPiece::Pile1, GameBoard->GetNode().FindDescendant("BoardGrid"));
                TutorialScreenMask->Cover(MaskPiece::Bottom, GameBoard->PushAndCashInPanel());
            }
        }
        // The override lets this call through while the state is still Initializing. Without it
        // the handler would return early and the stage would stay at -1 with no message set.
        TutorialBannerButtonHandler(true);
        ShowBanner(true);
        return;
    }
    StartedAsTutorialGame = false;
    // Starting beyond the last stage sends each later press down the handler's closing branch
    // without reporting a finished tutorial. With 10 stages this is 11, and closing the first tip
    // makes it 12, which is never equal to 10.
    TutorialStage = TutorialStageCount() + 1;
    ShowBanner(false);
}

// One handler serves the tutorial and the single tips. While the tutorial runs, a press moves on
// to the next stage and its message; otherwise it closes the banner, saves, and may open the next
// tip of a chain.
void GameManager::TutorialBannerButtonHandler(bool pOverrideInitialBlock) {
    if (_state == GameState::Initializing && !pOverrideInitialBlock) return;
    // Stages 2 and 3 ask the player to do something, so the banner does not advance until a hand
    // card, then a pile, is selected. The return comes before the click sound and the count, so a
    // refused press changes nothing.
    if (TutorialStage == 2 && !(GameBoard && GameBoard->HandSelected)) return;
    if (TutorialStage == 3 && !(GameBoard && GameBoard->PileSelected)) return;
    UIButtonClickedSFX();
    ++TutorialStage;
    GameControl* gc = GameControl::Instance();
    const int n = TutorialStageCount();
    // The stage has already been counted up here, so it indexes the new message and stays below n.
    // With n = 10, the press on stage 9 gives 10, leaves this branch and reports completion.
    if (gc && gc->Tutorial && TutorialStage < n) {
        // Reaching stage 0 is enough: a tutorial once started counts as done.
        if (!gc->TutorialCompleted) {
            gc->TutorialCompleted = true;
            SaveProgress();
        }
        SetBannerMessage(DialogueTerm(TutorialStageMessages[static_cast<std::size_t>(TutorialStage)]));
        PerformStageActions(TutorialStage);
    } else {
        if (TutorialStage == n) {
            Log::Infof("Tutorial Complete, Stage {}", TutorialStage);
            SendAnalytics("tutorialComplete", "stage", TutorialStage);
        }
        if (gc) {
            gc->Tutorial = false;
            gc->TutorialCompleted = true;
        }
        // The chain's next tip is read as a pressed marker's is: its flag goes
        // into this save, or its marker would come back with the next game.
        int chained = -1;
        // Closing tip 0 opens tip 3, closing tip 3 opens tip 4, and closing any other tip ends the
        // chain. The stage must have reached n, so ending the tutorial branch early chains
        // nothing.
        if (TutorialStage >= n) chained = _activeTipIndex == 3 ? 4 : _activeTipIndex == 0 ? 3 : -1;
        if (gc && chained >= 0) gc->TipsCompleted[static_cast<std::size_t>(chained)] = true;
        SaveProgress();
        ShowBanner(false);
        // Nothing of the tutorial may outlive it, however the player got here.
        if (TutorialScreenMask) TutorialScreenMask->ResetPieces();
        PointFingerAt(nullptr);
        ui::SetVisible(TutorialHandArrows, false);
        // The banner was hidden just above, so showing it for the chained tip counts as a fresh
        // opening and pulses again. ShowTipMessage also moves _activeTipIndex on, which is what
        // lets the following press find the next link.
        if (chained >= 0) ShowTipMessage(chained);
        else if (TutorialStage >= n) _activeTipIndex = -1;
    }
    Log::Infof("Advancing Tutorial to {}", TutorialStage);
}

// Each case changes only what differs from the stage before, so the stages must be run in order.
// Stages with no case, such as 6 and 8, keep the mask, finger and arrow as they were and change
// only the message.
void GameManager::PerformStageActions(int stage) {
    ScreenMaskScript* mask = TutorialScreenMask;
    auto blocker = [mask](bool on) {
        if (mask) mask->ToggleInvisibleClickBlocker(on);
    };
    auto piece = [mask](MaskPiece p, bool shown) {
        if (mask) mask->ToggleMaskPiece(p, shown);
    };
    switch (stage) {
        case 1:
            blocker(true);
            piece(MaskPiece::Hand, false);
            SendAnalytics("tutorialStep", "stage", 1);
            break;
        case 2: {
            // The player has to tap a hand card now, so the click blocker comes off. The advance
            // arrow goes too, since the banner ignores presses until a card is selected.
            blocker(false);
            ShowAdvanceArrow(false);
            FlipCard* top = GameBoard && GameBoard->Hand ? GameBoard->Hand->GetTopCard() : nullptr;
            PointFingerAt(top ? &top->GetNode() : nullptr);
            ui::SetVisible(TutorialHandArrows, true);
            break;
        }
        case 3: {
            // The mask returns over the hand and leaves the piles, moving the player on from the
            // chosen card to the pile it is played on.
            piece(MaskPiece::Hand, true);
            piece(MaskPiece::Pile1, false);
            ui::SetVisible(TutorialHandArrows, false);
            Pile* pile = GameBoard ? GameBoard->GetPile(1) : nullptr;
            FlipCard* top = pile ? pile->GetTopCard() : nullptr;
            PointFingerAt(top ? &top->GetNode() : nullptr);
            break;
        }
        case 4:
            PointFingerAt(nullptr);
            // The stages from here on are read rather than played, so taps are blocked again and
            // the advance arrow returns. The blocker stays on until stage 7 lifts it.
            blocker(true);
            piece(MaskPiece::Pile1, true);
            piece(MaskPiece::Bottom, false);
            ShowAdvanceArrow(true);
            SendAnalytics("tutorialStep", "stage", 4);
            break;
        case 5:
            piece(MaskPiece::Hand, false);
            piece(MaskPiece::Deck, false);
            break;
        case 7:
            blocker(false);
            piece(MaskPiece::Hand, true);
            piece(MaskPiece::Deck, true);
            piece(MaskPiece::Bottom, true);
            break;
        case 9: {
            const GameControl* gc = GameControl::Instance();
            // ApplyTipPips kept the markers down for a tutorial game. They appear here, except
            // those whose tips were marked as seen in the meantime.
            for (int i = 0; i < kTipCount; ++i)
                ui::SetVisible(TipPipObjects[static_cast<std::size_t>(i)],
                               gc && !gc->TipsCompleted[static_cast<std::size_t>(i)]);
            break;
        }
        default:
            break;
    }
}

void GameManager::ShowTipMessage(int index) {
    SendAnalytics("tipPushed", "tipid", index);
    Log::Infof("showing tip {}", index);
    _activeTipIndex = index;
    // An index outside the messages leaves the previous text in place, yet the banner is still
    // shown below.
    if (index >= 0 && index < static_cast<int>(TipMessages.size()))
        SetBannerMessage(DialogueTerm(TipMessages[static_cast<std::size_t>(index)]));
    // A tip read is a tip whose marker has done its work, for this game at least.
    if (index >= 0 && index < kTipCount) ui::SetVisible(TipPipObjects[static_cast<std::size_t>(index)], false);
    ShowBanner(true);
    ShowAdvanceArrow(true);
}

void GameManager::SaveTipCompleted(int index) {
    if (GameControl* gc = GameControl::Instance(); gc && index >= 0 && index < static_cast<int>(gc->TipsCompleted.size()))
        gc->TipsCompleted[static_cast<std::size_t>(index)] = true;
    SaveProgress();
}

bool GameManager::PressTipPip(int index) {
    if (index < 0 || index >= kTipCount) return false;
    Node* pip = TipPipObjects[static_cast<std::size_t>(index)];
    // A marker that is missing, or hidden itself or through a parent, cannot be pressed. False
    // tells the caller that no tip was opened.
    if (!pip || !pip->ActiveInHierarchy()) return false;
    UIButtonClickedSFX();
    ShowTipMessage(index);
    // ShowTipMessage only hides the marker for now. The flag saved here is what keeps ApplyTipPips
    // from showing it again in a later game that is not a tutorial.
    SaveTipCompleted(index);
    return true;
}

// The set-up introductions share everything but their flag and their text.
bool GameManager::ShowIntroduction(bool& flag, const std::string& text) {
    // Introductions stand outside the tip chain. If an earlier tip's index 0 were left here,
    // closing the introduction would open tip 3.
    _activeTipIndex = -1;
    SetBannerMessage(text);
    ShowAdvanceArrow(true);
    ShowBanner(true);
    // The flag is a reference into GameControl, so it must be set before the save below for that
    // save to carry it.
    flag = true;
    // Kept at once: a game left through the pause menu saves nothing else, and
    // the next screen's load would bring the introduction back.
    SaveProgress();
    return true;
}

std::string GameManager::IntroductionText(const char* term) const {
    const World* w = GetWorld();
    const Localization* loc = w ? w->GetServices().localization : nullptr;
    // The accent colour goes in as hex text for the term's format argument, so the highlighted
    // words follow the current theme.
    return loc ? loc->Format(term, HexRGBA(TableTheme::Current().UIAccentColor)) : std::string(term);
}

bool GameManager::PileBonusTipStartCheck() {
    GameControl* gc = GameControl::Instance();
    const StatManager* stats = StatManager::Instance();
    // The tip waits until three games are completed: with 2 it is refused, with 3 it is shown. The
    // flag set by ShowIntroduction then keeps it from coming back.
    if (!gc || gc->Tutorial || gc->PileBonusTipCompleted || !stats || stats->TotalGamesCompleted < 3) return false;
    return ShowIntroduction(gc->PileBonusTipCompleted, Term("Dialogue/TipMessage7"));
}

bool GameManager::ZenModeIntroTipStartCheck() {
    GameControl* gc = GameControl::Instance();
    // Shown once, in Zen mode and outside the tutorial, whose own messages use the same banner.
    // True tells the caller that the banner is now taken.
    if (!gc || gc->Mode != GameControl::GameMode::Zen || gc->Tutorial || gc->ZenModeIntroTipCompleted ||
        !StatManager::Instance())
        return false;
    return ShowIntroduction(gc->ZenModeIntroTipCompleted, IntroductionText("Dialogue/TipMessageZen"));
}

bool GameManager::DungeonRunIntroTipStartCheck() {
    GameControl* gc = GameControl::Instance();
    // The same conditions as for the Zen introduction, but with the Dungeon mode and its own flag,
    // so seeing one does not use up the other.
    if (!gc || gc->Mode != GameControl::GameMode::Dungeon || gc->Tutorial || gc->DungeonRunIntroTipCompleted ||
        !StatManager::Instance())
        return false;
    return ShowIntroduction(gc->DungeonRunIntroTipCompleted, IntroductionText("Dialogue/TipMessageDungeon"));
}

}  // namespace torvane
