#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Signal.h"

namespace torvane {
namespace {

using Calls = std::vector<std::string>;

TEST(Signal, EditsDuringARoundTakeEffectAsTheyShould) {
    Signal<int> signal;
    Calls calls;
    Signal<int>::Id a = 0, b = 0, c = 0, d = 0;
    bool once = true;
    a = signal.Connect([&](int v) {
        calls.push_back("a" + std::to_string(v));
        if (!once) return;
        once = false;
        signal.Disconnect(c);  // a later one: skipped
        signal.Connect(
            [&](int w) { calls.push_back("late" + std::to_string(w)); });  // waits for the next round
    });
    b = signal.Connect([&](int v) {
        calls.push_back("b" + std::to_string(v));
        signal.Disconnect(b);  // itself, while it runs
        signal.Disconnect(a);  // an earlier one: the rest still run once each
    });
    c = signal.Connect([&](int v) { calls.push_back("c" + std::to_string(v)); });
    d = signal.Connect([&](int v) {
        calls.push_back("d" + std::to_string(v));
        if (v == 1) signal.Emit(2);  // a round inside a round
    });
    signal.Emit(1);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "d1", "d2", "late2"}));
    EXPECT_EQ(signal.Count(), 2u);
    calls.clear();
    signal.Emit(3);
    EXPECT_EQ(calls, (Calls{"d3", "late3"}));
    signal.Disconnect(d);
    signal.DisconnectAll();
    EXPECT_TRUE(signal.Empty());
    signal.Emit(4);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace torvane
