#pragma once
// A real game screen on the headless backend: the world with in-memory
// services and the shipped texts, the long-lived managers, the scene built by
// the game's own builder, frames stepped at a fixed delta. Taps go through the
// event system at an element's place on screen, as a mouse would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "game/Dice.h"
#include "game/FlipCard.h"
#include "game/GameArbiter.h"
#include "game/GameControl.h"
#include "game/Pile.h"
#include "scene/GameManager.h"

namespace torvane::testing {

class GameScreenTest : public ::testing::Test {
protected:
    GameScreenTest();
    ~GameScreenTest() override;

    // Builds the game screen for `mode` and steps until the first turn waits
    // for the player. Tips are marked shown so the die answers at once.
    void StartGame(GameControl::GameMode mode = GameControl::GameMode::Hardcore, std::uint64_t seed = 7);
    // Steps until `done` holds; fails the test after `maxFrames`.
    void StepUntil(const std::function<bool()>& done, int maxFrames = 4000);
    // Steps until the turn waits for the player, a push / cash-in decision or the end.
    void Settle();
    void Frames(int n) { runner_->Run(n, delta_); }

    GameArbiter& Arbiter() const;
    GameManager& Manager() const;
    GameState State() const { return Manager().State(); }
    Pile& BoardPile(int number) const;  // "Pile1" .. "Pile8"
    Pile& Hand() const { return *Arbiter().Hand; }
    Node* Find(const std::string& name) const { return world_.FindAnywhere(name); }

    // A mouse click at the element's centre on screen.
    void Tap(Node& node);
    void Tap(const std::string& name);
    void TapCard(FlipCard& card) { Tap(card.GetNode()); }
    // Gives a card a value (and no boost) as a rigged deck would.
    static void SetCard(FlipCard& card, int number, BoostType boost = BoostType::None);
    // Rigs a pile: its cards bottom first (the count must match), its bonus.
    void Rig(Pile& pile, const std::vector<int>& values, PileBonusType bonus = PileBonusType::StaticPointsSmall);
    // Sends cards to the discard pile (from the top) until `pile` holds `count`.
    void TrimTo(Pile& pile, int count);
    // Takes cards from the deck to the discard pile until `count` are left.
    void TrimDeckTo(int count);
    // The first hand card, given `number`; the turn's hand card in most tests.
    FlipCard& HandCard(int number);
    // Taps the hand card and then the top card of the pile, and waits.
    void Play(FlipCard& hand, Pile& pile);

    // Every card of the deck lies in exactly one of deck, piles, hand, discard,
    // and its place in the tree agrees. Empty when all is well.
    std::string ConservationFault() const;

    World world_;
    Localization localization_;
    SettingsStore settings_;
    Analytics analytics_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<HeadlessRunner> runner_;
    std::filesystem::path dataDir_;
    GameControl* control_ = nullptr;
    float delta_ = 0.05f;
};

}  // namespace torvane::testing
