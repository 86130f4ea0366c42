// GameControl's paged readers. The page numbers live on GameControl so the
// menu and the game screen's overlay turn the same pages.
#include <string>

#include "engine/scene/World.h"
#include "engine/services/Localization.h"
#include "game/CardRules.h"
#include "game/GameControl.h"
#include "game/TableTheme.h"
#include "menu/SettingsMenu.h"
#include "menu/SoundEffectsController.h"
#include "progress/CurrencyManager.h"

namespace torvane {

namespace {

const Localization* TextsOf(const GameControl& gc) {
    const World* w = gc.GetWorld();
    return w ? w->GetServices().localization : nullptr;
}

// Pages count from 0 inside and from 1 on screen: page 0 with a maxPage of 5 reads "1 / 6" when
// there is no localization.
std::string Navigation(const GameControl& gc, int page, int maxPage) {
    const Localization* loc = TextsOf(gc);
    if (!loc) return std::to_string(page + 1) + " / " + std::to_string(maxPage + 1);
    return loc->Format("How To Play Navigation", page + 1, maxPage + 1);
}

// maxPage is the last valid index, not a count, so with a maxPage of 5 Next turns 5 into 0 and
// Previous turns 0 into 5.
int Next(int page, int maxPage) { return page + 1 > maxPage ? 0 : page + 1; }
int Previous(int page, int maxPage) { return page - 1 < 0 ? maxPage : page - 1; }

void PageSound(const GameControl& gc, bool forward) {
    World* w = gc.GetWorld();
    if (!w) return;
    // Forward turns sound at or above normal pitch and backward turns mostly below it; the random
    // spread keeps repeated turns from sounding identical.
    const float pitch = forward ? w->GetRandom().Range(1.0f, 1.15f) : w->GetRandom().Range(0.85f, 1.01f);
    // Play scales by the stored effects volume itself.
    SoundEffectsController::Play(SoundType::TurnPage, 1.0f, pitch);
}

// Without a CurrencyManager every theme counts as not owned.
bool ThemeOwned(int id) {
    const CurrencyManager* cm = CurrencyManager::Instance();
    return cm && !cm->CheckIfThemeIsLocked(id);
}

}  // namespace

// The text is kept in HowToPlayTextString, so without localization, or with a page number out of
// range, the caller gets the last text that was built.
std::string GameControl::GetHowToPlayString() {
    const Localization* loc = TextsOf(*this);
    if (!loc || HowToPlayPageNumber < 0 || HowToPlayPageNumber > HowToPlayMaxPageIndex) return HowToPlayTextString;
    // Read on each call, so the highlighted words follow the theme that is current now.
    const std::string accent = HexRGBA(TableTheme::Current().UIAccentColor);
    switch (HowToPlayPageNumber) {
        case 0: HowToPlayTextString = loc->Format("HowToPlay/How To Play Page 0", accent, accent, accent, accent); break;
        case 1: HowToPlayTextString = loc->Format("HowToPlay/How To Play Page 1", accent, accent, accent, accent); break;
        case 2: HowToPlayTextString = loc->Format("HowToPlay/How To Play Page 2", accent, accent, accent, accent); break;
        case 3: HowToPlayTextString = loc->Format("HowToPlay/How To Play Page 3", accent, accent, accent, accent); break;
        case 4:
            // The arguments fill the term's placeholders by position, so their order must match
            // the translations: two accents, then name and description for each card with an
            // accent between cards. The plus sign for the Guardian is added here, not in its
            // description.
            HowToPlayTextString = loc->Format(
                "HowToPlay/How To Play Page 4", accent, accent, GetBoostCardName(BoostType::Bomb),
                GetBoostCardDescription(BoostType::Bomb), accent, GetBoostCardName(BoostType::Guardian),
                "+" + GetBoostCardDescription(BoostType::Guardian), accent,
                GetBoostCardName(BoostType::BirdOfParadise), GetBoostCardDescription(BoostType::BirdOfParadise));
            break;
        case 5:
            // The last page also lists the keys, so the keyboard can be learnt from the game itself.
            HowToPlayTextString = loc->Format("HowToPlay/How To Play Page 5", accent, accent, accent, accent) + "\n\n" +
                                  loc->Format("Game Help Keys", accent);
            break;
        default: break;
    }
    return HowToPlayTextString;
}

std::string GameControl::GetHowToPlayPageNavigationString() const {
    return Navigation(*this, HowToPlayPageNumber, HowToPlayMaxPageIndex);
}

void GameControl::GoToNextPageHowToPlay() {
    HowToPlayPageNumber = Next(HowToPlayPageNumber, HowToPlayMaxPageIndex);
    // Called for its side effect: it rewrites HowToPlayTextString, so it has to come after the
    // page number has changed.
    GetHowToPlayString();
    PageSound(*this, true);
}

void GameControl::GoToPreviousPageHowToPlay() {
    HowToPlayPageNumber = Previous(HowToPlayPageNumber, HowToPlayMaxPageIndex);
    GetHowToPlayString();
    PageSound(*this, false);
}

// Page numbers start at 0 but the terms at 1, so page 0 reads "Credits Text Page 1". Any other
// number keeps the previous text.
std::string GameControl::GetCreditsString() {
    const Localization* loc = TextsOf(*this);
    if (!loc) return CreditsTextString;
    switch (CreditsPageNumber) {
        case 0: CreditsTextString = loc->Get("Credits Text Page 1"); break;
        case 1: CreditsTextString = loc->Get("Credits Text Page 2"); break;
        case 2: CreditsTextString = loc->Get("Credits Text Page 3"); break;
        default: break;
    }
    return CreditsTextString;
}

std::string GameControl::GetCreditsPageNavigationString() const {
    return Navigation(*this, CreditsPageNumber, CreditsMaxPageIndex);
}

void GameControl::GoToNextPageCredits() {
    CreditsPageNumber = Next(CreditsPageNumber, CreditsMaxPageIndex);
    GetCreditsString();
    PageSound(*this, true);
}

void GameControl::GoToPreviousPageCredits() {
    CreditsPageNumber = Previous(CreditsPageNumber, CreditsMaxPageIndex);
    GetCreditsString();
    PageSound(*this, false);
}

std::string GameControl::GetStoryViewPageNavigationString() const {
    return Navigation(*this, StoryViewPageNumber, StoryViewMaxPageIndex);
}

void GameControl::ChangeReaderBackground() {
    // The page number doubles as the theme id, which is why it is also what ThemeOwned checks.
    if (ApplyReaderTheme)
        ApplyReaderTheme(StoryViewPageNumber, ReaderModeSubPage > 0, ThemeOwned(StoryViewPageNumber));
}

// Pages 4 and 9 have a second view, ReaderModeSubPage 1, once their theme is owned. Going forward
// from page 4 then gives 4 with sub page 1, then 5 with sub page 0; while the theme is not owned,
// 4 leads straight to 5.
void GameControl::GoToNextPageStoryView() {
    const int page = StoryViewPageNumber;
    if (CurrencyManager::Instance() && ThemeOwned(page) && (page == 9 || page == 4) && ReaderModeSubPage == 0) {
        ReaderModeSubPage = 1;
    } else {
        ReaderModeSubPage = 0;
        StoryViewPageNumber = page + 1 > StoryViewMaxPageIndex ? 0 : page + 1;
    }
    ChangeReaderBackground();
    PageSound(*this, true);
}

void GameControl::GoToPreviousPageStoryView() {
    const int page = StoryViewPageNumber;
    // Mirrors the forward order: stepping back from 5 or 10 lands on the second view of 4 or 9
    // when that theme is owned, so no view is skipped.
    if (CurrencyManager::Instance() && page > 0 && ThemeOwned(page - 1) && (page == 10 || page == 5) &&
        ReaderModeSubPage == 0) {
        StoryViewPageNumber = page - 1;
        ReaderModeSubPage = 1;
        ChangeReaderBackground();
        PageSound(*this, false);
        return;
    }
    // From a second view the page stays and only the sub page drops to 0, as from 4 with sub page
    // 1 to plain 4. Otherwise the page goes down by one, and -1 wraps to the last page.
    if (ReaderModeSubPage != 1) StoryViewPageNumber = page - 1;
    ReaderModeSubPage = 0;
    if (StoryViewPageNumber < 0) StoryViewPageNumber = StoryViewMaxPageIndex;
    ChangeReaderBackground();
    PageSound(*this, false);
}

}  // namespace torvane
