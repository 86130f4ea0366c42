// The game screen started straight into a game with a save it cannot read:
// the file is kept aside, the player is told, and the game saves afresh.
#include <gtest/gtest.h>

#include <limits>

#include "../../../tools/fuzz/SaveFileProbe.h"
#include "app/GameSceneBuilder.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"
#include "progress/support/SaveFixtures.h"
#include "scene/DamagedSaveNotice.h"
#include "support/GameScreenFixture.h"

namespace torvane::testing {
namespace {
namespace fs = std::filesystem;

// A save of 5,000 coins, a best of 900 and 321 games, dated as `date`.
std::string RichSave(std::string_view date) {
    // Only the date varies between callers, so whether the file can be read rests on that one
    // field.
    return CurrentFile(
        FileValues{.Coins = 5000, .BestScore = 900, .TotalGamesCompleted = 321, .LastRewardDate = date});
}

class DamagedSaveTest : public GameScreenTest {
protected:
    fs::path Slot() const { return SaveLoadManager::SaveSlotPath(0); }
    std::string NoticeText() const {
        Node* notice = Find("DamagedSaveNotice");
        const Label* label = notice ? notice->FindDescendant("Text")->GetComponent<Label>() : nullptr;
        return label ? label->Text() : "(no notice)";
    }
    bool BestBadgeShown() {
        Node* panel = Find("EndGamePanel");
        // The panel opens some time after the game is over, so the badge is read only once the
        // panel is active.
        StepUntil([panel] { return panel->ActiveInHierarchy(); });
        return panel->FindDescendant("BestBadge")->ActiveSelf();
    }
};

TEST_F(DamagedSaveTest, AnUnreadableSaveIsKeptAsideThroughAPlayedGameAndThePlayerIsTold) {
    const std::string original = RichSave("a date nobody writes");
    WriteText(Slot(), original);
    // Set before the start, so that StartGame runs through to the results without a move being
    // played.
    control_->QuickEnd = true;
    StartGame();
    ASSERT_EQ(State(), GameState::GameOver);

    // What the player had is beside the slot, byte for byte; the slot holds this game.
    EXPECT_EQ(ReadText(Slot().string() + ".damaged"), original);
    const GameSaveInfo fresh = SaveLoadManager::LoadGameSaveInfo(0);
    // One game, not 322, and fewer than 5,000 coins: nothing from the unreadable file leaked into
    // the new save.
    EXPECT_EQ(fresh.TotalGamesCompleted, 1);
    EXPECT_LT(fresh.Coins, 5000);
    EXPECT_FALSE(control_->GameLoadFailed);
    EXPECT_EQ(
        NoticeText(),
        "Your saved progress could not be read. The file is kept aside as SavedGame0.obsave.damaged, and "
        "this game starts afresh.");

    // It goes by itself, or at a tap.
    Frames(static_cast<int>((DamagedSaveNotice::ShowSeconds + 0.5f) / delta_));
    // ShowSeconds plus half a second, divided by the frame time, gives the frames run above, so
    // the notice is past its time.
    EXPECT_EQ(Find("DamagedSaveNotice"), nullptr);
}

TEST_F(DamagedSaveTest, ASaveDatedUnderAnotherCultureIsReadAndKeepsItsProgress) {
    // Day first, with dots. Unlike the words used as a date in the test before, this form must be
    // understood, and the progress kept.
    WriteText(Slot(), RichSave("24.12.2026 08:54:26"));
    control_->QuickEnd = true;
    StartGame();
    ASSERT_EQ(State(), GameState::GameOver);
    EXPECT_FALSE(BestBadgeShown()) << "a first game's score is no best against 900";
    const GameSaveInfo saved = SaveLoadManager::LoadGameSaveInfo(0);
    // At least, because the game just ended may add coins of its own.
    EXPECT_GE(saved.Coins, 5000);
    EXPECT_EQ(saved.BestScore, 900);
    // The 321 games in the file and the one just played.
    EXPECT_EQ(saved.TotalGamesCompleted, 322);
    EXPECT_FALSE(fs::exists(Slot().string() + ".damaged"));
    EXPECT_EQ(Find("DamagedSaveNotice"), nullptr);
}

TEST_F(DamagedSaveTest, AFifoInPlaceOfTheSaveDoesNotHoldUpTheStart) {
    // Opening a pipe to read waits for a writer, and here there is none, so a start that simply
    // opened the slot would hang. The guard has to exist before StartGame to cover that.
    ASSERT_TRUE(MakeFifo(Slot()));
    HangGuard guard(20);
    StartGame();
    EXPECT_EQ(State(), GameState::WaitingForPlayer);
    // The pipe itself was moved aside, not copied, which leaves the slot's name free for a regular
    // file.
    EXPECT_TRUE(fs::is_fifo(Slot().string() + ".damaged"));
    EXPECT_TRUE(fs::is_regular_file(Slot()));
    EXPECT_NE(NoticeText().find("SavedGame0.obsave.damaged"), std::string::npos);
}

TEST_F(DamagedSaveTest, ThroughAnEarlierScreenTheFileStaysForThatScreenToOffer) {
    const std::string original = RichSave("not a date");
    WriteText(Slot(), original);
    // The menu is a bare node: the test only needs an earlier screen for the game to fall back to.
    scenes_->Register(
        SceneManager::MainMenu, [](World&) { return std::make_unique<Node>("Menu"); }, "menu");
    scenes_->Register(SceneManager::Game, BuildGameScene, "game");
    scenes_->LoadScene(SceneManager::MainMenu);
    scenes_->ApplyPending();
    scenes_->LoadScene(SceneManager::Game);
    scenes_->ApplyPending();
    // The game scene was the last one asked for, so finding the menu active means that the failed
    // load sent the player back.
    StepUntil([this] { return scenes_->ActiveSceneIndex() == SceneManager::MainMenu; }, 10);
    EXPECT_TRUE(control_->GameLoadFailed);
    // The slot is untouched and still reported as damaged, so the decision about it remains open
    // on the earlier screen.
    EXPECT_EQ(ReadText(Slot()), original);
    EXPECT_FALSE(fs::exists(Slot().string() + ".damaged"));
    EXPECT_TRUE(SaveLoadManager::IsSlotDamaged(0));
}

TEST_F(DamagedSaveTest, TheMostCoinsAndGamesAnIntHoldsSurviveAGameEnd) {
    // One more than 2147483647 does not fit, and signed overflow is undefined in C++. The counters
    // must therefore stop at the limit when the game's end adds to them.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    WriteText(Slot(),
              CurrentFile(FileValues{.Coins = kMax, .TotalGamesCompleted = kMax, .TotalClears = kMax}));
    control_->QuickEnd = true;
    StartGame();
    ASSERT_EQ(State(), GameState::GameOver);
    const GameSaveInfo saved = SaveLoadManager::LoadGameSaveInfo(0);
    EXPECT_EQ(saved.Coins, kMax);
    EXPECT_EQ(saved.TotalGamesCompleted, kMax);
    EXPECT_EQ(saved.TotalClears, kMax);
    // The live counter holds at the limit too, not just the number written to the file.
    EXPECT_EQ(StatManager::Instance()->TotalGamesCompleted, kMax);
}

// The whole-path fuzz target's seeds and every input that once broke a start,
// through its own checks: each loads, or is kept aside, and its game ends.
TEST(SaveFileRegressions, EveryKeptInputLoadsOrIsKeptAsideAndItsFirstGameEnds) {
    Log::SetConsoleEnabled(false);
    // Declared before the probe, so it is destroyed after it and the folder outlasts its user.
    TempFolder scratch;
    fuzz::SaveFileProbe probe(scratch.Path() / "probe");
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        for (const auto& entry :
             fs::directory_iterator(fs::path(TORVANE_SOURCE_DIR) / "tools/fuzz" / folder)) {
            if (entry.path().extension() == ".md") continue;
            // An empty result means that the input passed; otherwise it holds the text of what
            // went wrong.
            const auto broken = probe.Run(ReadText(entry.path()));
            EXPECT_FALSE(broken) << entry.path().filename() << ": " << broken.value_or("");
            ++replayed;
        }
    }
    // Folders with no inputs would otherwise pass without a single check.
    EXPECT_GE(replayed, 16) << "the corpus was not found";
}

}  // namespace
}  // namespace torvane::testing
