#include "engine/sdl/CacheBudget.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane {
namespace {

TEST(CacheBudget, OverItsLimitTheOldestEntriesGoWhicheverCacheHoldsThem) {
    CacheBudget budget(100);
    LruPool<int> pictures(budget), texts(budget);
    pictures.Keep("a", 1, 40);
    texts.Keep("b", 2, 40);
    pictures.Keep("c", 3, 40);
    EXPECT_EQ(budget.Bytes(), 120u);
    EXPECT_NE(pictures.Find("a"), nullptr) << "kept until the budget trims";

    // "a" was just used: "b", in the other cache, is now the oldest.
    budget.Trim();
    EXPECT_EQ(budget.Bytes(), 80u);
    EXPECT_EQ(texts.Find("b"), nullptr);
    EXPECT_NE(pictures.Find("a"), nullptr);
    EXPECT_NE(pictures.Find("c"), nullptr);

    budget.SetLimit(30);
    budget.Trim();
    EXPECT_EQ(budget.Bytes(), 0u) << "an entry larger than the whole budget goes too";

    // Keeping a key again replaces its entry and its bytes.
    texts.Keep("d", 4, 10);
    texts.Keep("d", 5, 20);
    EXPECT_EQ(texts.Count(), 1u);
    EXPECT_EQ(budget.Bytes(), 20u);
    EXPECT_EQ(*texts.Find("d"), 5);
}

TEST(CacheBudget, WhatTheCurrentFrameUsedIsSparedEvenOverTheLimit) {
    CacheBudget budget(100);
    LruPool<int> pictures(budget);
    pictures.Keep("old", 1, 60);
    budget.BeginFrame();
    // This frame draws two large pictures: together over the limit.
    pictures.Keep("backdrop", 2, 70);
    pictures.Keep("card", 3, 50);
    budget.Trim();
    EXPECT_EQ(pictures.Find("old"), nullptr) << "not used this frame: it goes";
    EXPECT_NE(pictures.Find("backdrop"), nullptr) << "drawn first this frame, kept";
    EXPECT_EQ(budget.Bytes(), 120u);
    // The next frame uses only the card: the backdrop goes.
    budget.BeginFrame();
    pictures.Find("card");
    budget.Trim();
    EXPECT_EQ(pictures.Find("backdrop"), nullptr);
    EXPECT_EQ(budget.Bytes(), 50u);
}

}  // namespace
}  // namespace torvane
