/*
 * Drives coroutine sequences by hand through a Clock and a Scheduler and checks when each one
 * resumes. Most tests start sequences that append to a local log, push frames through, then
 * compare the log, so the order of its entries is the evidence. Waits in scaled, real and ambient
 * time, waits on other sequences, stopping and exceptions are covered. The log and other captured
 * locals are held by reference, so they must stay alive as long as a sequence can still resume.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"

namespace torvane {
namespace {

struct SchedulerTest : ::testing::Test {
    Clock clock;
    Scheduler scheduler{clock};
    // Time moves first, so Step judges the waits against the new clock; EndOfFrame then releases
    // those that asked for the end of this frame.
    void Frame(float dt) {
        clock.Advance(dt);
        scheduler.Step();
        scheduler.EndOfFrame();
    }
};

// The log is a reference that is used again after the wait, while the tag is a copy kept in the
// coroutine frame, so a temporary string may be passed for it.
Sequence Mark(std::vector<std::string>& log, std::string tag, WaitAwaiter wait) {
    log.push_back(tag + ":a");
    co_await wait;
    log.push_back(tag + ":b");
}

TEST_F(SchedulerTest, StartRunsToFirstWaitAtOnce) {
    std::vector<std::string> log;
    auto h = scheduler.Start(Mark(log, "s", NextFrame()));
    EXPECT_EQ(log, (std::vector<std::string>{"s:a"}));
    EXPECT_TRUE(h.Running());
    scheduler.Step();  // same frame: a wait never ends in the frame it began
    EXPECT_EQ(log.size(), 1u);
    Frame(0.016f);
    EXPECT_EQ(log.back(), "s:b");
    EXPECT_FALSE(h.Running());
}

TEST_F(SchedulerTest, ScaledWaitFollowsTimeScaleRealWaitDoesNot) {
    std::vector<std::string> log;
    scheduler.Start(Mark(log, "scaled", Wait(1.0f)));
    scheduler.Start(Mark(log, "real", WaitRealtime(1.0f)));
    clock.SetTimeScale(0.5f);
    Frame(0.5f);
    Frame(0.5f);  // 1 real second, 0.5 scaled
    EXPECT_NE(std::find(log.begin(), log.end(), "real:b"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "scaled:b"), log.end());
    // Two more frames bring scaled time to 4 x 0.5 x 0.5 = 1 second, when the scaled wait is due.
    Frame(0.5f);
    Frame(0.5f);
    EXPECT_NE(std::find(log.begin(), log.end(), "scaled:b"), log.end());
}

TEST_F(SchedulerTest, TimeScaleZeroFreezesScaledWaits) {
    std::vector<std::string> log;
    scheduler.Start(Mark(log, "s", Wait(0.1f)));
    clock.SetTimeScale(0);
    for (int i = 0; i < 100; ++i) Frame(0.1f);
    EXPECT_EQ(log.size(), 1u);
    // While frozen, the wait may report no wake time or a later one, but not zero: a loop that
    // sleeps for this long would otherwise spin through the pause.
    EXPECT_FALSE(scheduler.SecondsUntilWake().has_value() && *scheduler.SecondsUntilWake() == 0.0);
    clock.SetTimeScale(1);
    Frame(0.1f);
    EXPECT_EQ(log.back(), "s:b");
}

// The animation speed runs the play's waits 1.5 and 2 times as fast, and an
// instant one ends on the next frame; the backdrop's waits keep their pace,
// and the pause holds both.
TEST_F(SchedulerTest, TheAnimationSpeedShortensPlayWaitsOnly) {
    struct Case {
        MotionSpeed speed;
        int playFrames;  // quarter-second frames a 3 s play wait lasts
        double wake;     // real seconds until it is due, asked at the start
    };
    // 3 s at speed 1.5 last 2 s, or 8 frames of 0.25 s; at speed 2 they last 1.5 s, or 6 frames.
    // An instant wait is due at 0 s but still needs one frame to end.
    const Case cases[] = {{MotionSpeed::Normal, 12, 3.0},
                          {MotionSpeed::OneAndAHalf, 8, 2.0},
                          {MotionSpeed::Double, 6, 1.5},
                          {MotionSpeed::Instant, 1, 0.0}};
    for (const Case& c : cases) {
        Clock speedClock;
        Scheduler s{speedClock};
        speedClock.SetSpeed(c.speed);
        std::vector<std::string> log;
        s.Start(Mark(log, "play", Wait(3.0f)));
        s.Start(Mark(log, "ambient", WaitAmbient(3.0f)));
        // The ambient wait is due in 3 s at each speed, so the earliest wake is the play wait's,
        // or both at normal speed.
        EXPECT_DOUBLE_EQ(*s.SecondsUntilWake(), c.wake) << int(c.speed);
        auto frame = [&] {
            speedClock.Advance(0.25f);
            s.Step();
        };
        speedClock.SetTimeScale(0);
        for (int i = 0; i < 20; ++i) frame();
        EXPECT_EQ(log.size(), 2u) << "the pause holds every wait, instant ones too";
        speedClock.SetTimeScale(1);
        int frames = 0;
        // The cap of 100 frames turns a wait that never ends into a failed expectation instead of
        // a hang.
        while (std::find(log.begin(), log.end(), "play:b") == log.end() && frames < 100) {
            frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.playFrames) << int(c.speed);
        // The count runs on from the loop above, so it measures the ambient wait from the end of
        // the pause.
        while (std::find(log.begin(), log.end(), "ambient:b") == log.end() && frames < 100) {
            frame();
            ++frames;
        }
        EXPECT_EQ(frames, 12) << "the backdrop's wait at speed " << int(c.speed);
    }
}

TEST_F(SchedulerTest, StopOwnerStopsOnlyThatOwnersSequences) {
    std::vector<std::string> log;
    int a = 0, b = 0;
    scheduler.Start(Mark(log, "a1", NextFrame()), &a);
    scheduler.Start(Mark(log, "a2", Wait(1)), &a);
    scheduler.Start(Mark(log, "b", NextFrame()), &b);
    scheduler.StopOwner(&a);
    EXPECT_FALSE(scheduler.HasOwner(&a));
    // Two seconds would be enough to end a2's wait of one, so its missing second entry shows that
    // it was stopped, not merely still waiting.
    Frame(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1:a", "a2:a", "b:a", "b:b"}));
}

TEST_F(SchedulerTest, AwaitingFinishedOrStoppedHandleContinuesAtOnce) {
    std::vector<std::string> log;
    auto done = scheduler.Start([]() -> Sequence { co_return; }());
    EXPECT_FALSE(done.Running());
    auto stopped = scheduler.Start(Mark(log, "x", Wait(5)));
    stopped.Stop();
    // A handle that was never given a sequence counts as finished, so awaiting it does not suspend
    // for good.
    SequenceHandle empty;
    auto waiter = [&]() -> Sequence {
        co_await done;
        co_await stopped;
        co_await empty;
        log.push_back("through");
    };
    scheduler.Start(waiter());
    EXPECT_EQ(log.back(), "through");
}

TEST_F(SchedulerTest, AwaitingRunningHandleResumesWhenItEnds) {
    std::vector<std::string> log;
    auto inner = scheduler.Start(Mark(log, "inner", Wait(0.5f)));
    // The closure is a named local because the coroutine reads its captures through it after
    // resuming; a temporary closure would be gone by then.
    auto outer = [&]() -> Sequence {
        co_await inner;
        log.push_back("outer");
    };
    scheduler.Start(outer());
    Frame(0.25f);
    EXPECT_EQ(log.back(), "inner:a");
    Frame(0.3f);
    EXPECT_EQ(log.back(), "outer");
}

Sequence Child(std::vector<std::string>& log) {
    log.push_back("child:a");
    co_await Wait(0.5f);
    log.push_back("child:b");
}

TEST_F(SchedulerTest, InlineChildRunsInsideParentAndDiesWithIt) {
    std::vector<std::string> log;
    auto parent = [&]() -> Sequence {
        // Awaiting the Sequence itself, not a handle from Start, makes the child part of its
        // parent: it needs no Start of its own, and stopping the parent ends it.
        co_await Child(log);
        log.push_back("parent");
    };
    auto h = scheduler.Start(parent());
    EXPECT_EQ(log, (std::vector<std::string>{"child:a"}));
    Frame(0.6f);
    EXPECT_EQ(log, (std::vector<std::string>{"child:a", "child:b", "parent"}));
    EXPECT_FALSE(h.Running());

    log.clear();
    auto h2 = scheduler.Start(parent());
    h2.Stop();
    Frame(1);
    EXPECT_EQ(log, (std::vector<std::string>{"child:a"}));
}

TEST_F(SchedulerTest, ThrowingSequenceIsLoggedAndStoppedOthersGoOn) {
    LogCapture capture;
    // Console output is off only around the expected failure; the capture still receives the
    // message.
    Log::SetConsoleEnabled(false);
    int owner = 0;
    std::vector<std::string> log;
    scheduler.Start(
        []() -> Sequence {
            co_await NextFrame();
            throw std::runtime_error("boom");
        }(),
        &owner, "Bomb");
    scheduler.Start(Mark(log, "ok", Wait(0.05f)));
    Frame(0.1f);
    Log::SetConsoleEnabled(true);
    EXPECT_TRUE(capture.Contains("Sequence of Bomb failed: boom"));
    EXPECT_EQ(log.back(), "ok:b");
    EXPECT_EQ(scheduler.LiveCount(), 0u);
}

TEST_F(SchedulerTest, ExceptionInInlineChildReachesParent) {
    std::string caught;
    auto parent = [&]() -> Sequence {
        try {
            co_await []() -> Sequence {
                co_await NextFrame();
                throw std::runtime_error("inner");
            }();
        } catch (const std::exception& e) {
            caught = e.what();
        }
    };
    scheduler.Start(parent());
    Frame(0.1f);
    EXPECT_EQ(caught, "inner");
}

TEST_F(SchedulerTest, SequenceMayStopItselfAndFinishesItsStep) {
    std::vector<std::string> log;
    SequenceHandle self;
    auto s = [&]() -> Sequence {
        co_await NextFrame();
        // Stopping from inside does not cut the running step short: it goes on to the next wait,
        // and nothing after that wait runs.
        self.Stop();
        log.push_back("after stop");
        co_await NextFrame();
        log.push_back("never");
    };
    self = scheduler.Start(s());
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"after stop"}));
}

TEST_F(SchedulerTest, WaitUntilAndEndOfFrame) {
    bool flag = false;
    std::vector<std::string> log;
    scheduler.Start(Mark(log, "until", WaitUntil([&] { return flag; })));
    scheduler.Start(Mark(log, "eof", EndOfFrame()));
    clock.Advance(0.1f);
    scheduler.Step();
    // The two entries are the ones written at the start: Step alone releases neither the unmet
    // condition nor the end-of-frame wait.
    EXPECT_EQ(log.size(), 2u);
    scheduler.EndOfFrame();
    EXPECT_EQ(log.back(), "eof:b");
    flag = true;
    Frame(0.1f);
    EXPECT_EQ(log.back(), "until:b");
}

TEST_F(SchedulerTest, WakeTimeTellsAnIdleLoopHowLongToSleep) {
    EXPECT_FALSE(scheduler.SecondsUntilWake().has_value());
    std::vector<std::string> log;
    scheduler.Start(Mark(log, "w", WaitRealtime(2.5f)));
    ASSERT_TRUE(scheduler.SecondsUntilWake().has_value());
    EXPECT_NEAR(*scheduler.SecondsUntilWake(), 2.5, 1e-6);
    // The earliest wait decides, and a next-frame wait counts as due now, so the 2.5 s no longer
    // matter.
    scheduler.Start(Mark(log, "n", NextFrame()));
    EXPECT_EQ(*scheduler.SecondsUntilWake(), 0.0);
}

}  // namespace
}  // namespace torvane
