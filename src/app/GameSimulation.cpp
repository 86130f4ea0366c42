#include "app/GameSimulation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/GameSceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "fx/SlidingPanel.h"
#include "engine/services/AssetFolder.h"
#include "engine/services/Analytics.h"
#include "engine/services/Localization.h"
#include "engine/services/SettingsStore.h"
#include "game/CardRules.h"
#include "game/Dice.h"
#include "game/FlipCard.h"
#include "game/GameArbiter.h"
#include "game/ModeRules.h"
#include "game/Pile.h"
#include "menu/ThemeManager.h"
#include "progress/CurrencyManager.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"
#include "scene/GameManager.h"

namespace torvane {

namespace {

constexpr int kMaxFramesPerStep = 20000;

// The shipped texts, wherever the game was installed or built.
std::filesystem::path AssetDir() { return FindAssetFolder(); }
constexpr int kMaxTurnsPerGame = 1000;

bool Resting(const GameArbiter& a, GameState s) {
    const bool rest = s == GameState::WaitingForPlayer || s == GameState::PushOrStop || s == GameState::GameOver ||
                      s == GameState::Victory;
    return rest && a.SetupDone() && !a.TurnResolving() && a.CardsDoneMoving();
}

enum class Strategy { Random, Greedy, Odds };

// The bot: looks at the table as a player would (face-up cards only, and the
// make-up of the deck it knows) and answers with the handlers the screen's
// buttons call. Greedy and odds both play the pair most likely to win; greedy
// pushes on at 60 %, odds above its threshold.
class Bot {
public:
    Bot(std::uint64_t seed, Strategy strategy, double pushThreshold)
        : random_(seed ^ 0x5eedb0775eedb077ULL), strategy_(strategy), pushThreshold_(pushThreshold) {}

    // Chooses a hand card and a target. Returns whether the die was chosen.
    bool PlayTurn(GameArbiter& a) {
        // Read before the first tap, which may start moving cards.
        const std::vector<FlipCard*>& hand = a.Hand->Cards;
        std::vector<Pile*> piles = a.NonEmptyPiles();
        if (hand.empty() || piles.empty()) return false;
        const GameControl::GameMode mode = a.Mode();
        const bool dieAllowed = a.Die && (hand.size() >= 2 || RulesFor(mode).DieWithSingleHandCard);

        FlipCard* card = nullptr;
        Pile* target = nullptr;
        bool useDie = false;
        if (strategy_ == Strategy::Random) {
            card = hand[static_cast<std::size_t>(random_.Range(0, static_cast<int>(hand.size())))];
            const int pick = random_.Range(0, static_cast<int>(piles.size()) + (dieAllowed ? 1 : 0));
            if (pick >= static_cast<int>(piles.size())) useDie = true;
            else target = piles[static_cast<std::size_t>(pick)];
        } else {
            const std::vector<int> unseen = a.UnseenByPlayer();
            // Against a face-down top the chance depends on the hand card alone.
            std::array<double, 16> hidden;
            hidden.fill(-1);
            auto chanceOf = [&](int number, const FlipCard& top) {
                if (top.IsFlipped() || number < 0 || number >= static_cast<int>(hidden.size()))
                    return Chance(number, top, mode, unseen);
                double& known = hidden[static_cast<std::size_t>(number)];
                if (known < 0) known = ChanceToBeat(number, mode, unseen);
                return known;
            };
            double best = -1;
            for (FlipCard* h : hand)
                for (Pile* p : piles) {
                    const double chance = chanceOf(h->Number, *p->GetTopCard());
                    // Prefer the surer play, then the lower card (keep the high ones).
                    if (chance > best + 1e-9 || (std::fabs(chance - best) < 1e-9 && h->Number < card->Number)) {
                        best = chance;
                        card = h;
                        target = p;
                    }
                }
            int faceDownTops = 0;
            for (Pile* p : piles) faceDownTops += p->GetTopCard()->IsFlipped() ? 0 : 1;
            if (best < 0.35 && dieAllowed && hand.size() >= 3 && faceDownTops >= 2) {
                useDie = true;
                card = *std::min_element(hand.begin(), hand.end(),
                                         [](FlipCard* x, FlipCard* y) { return x->Number < y->Number; });
            }
        }
        card->OnClicked();
        if (useDie) a.Die->OnClicked();
        else target->GetTopCard()->OnClicked();
        return useDie;
    }

    void Decide(GameArbiter& a) {
        bool push = false;
        if (strategy_ == Strategy::Random) {
            push = random_.Range(0, 2) == 1;
        } else if (a.HandSelected && a.PileSelected) {
            Pile* pile = a.PileSelected->ParentPile();
            if (pile && pile->GetCount() >= 2) {
                const FlipCard& next = *pile->Cards[pile->Cards.size() - 2];
                const double chance = Chance(a.HandSelected->Number, next, a.Mode(), a.UnseenByPlayer());
                push = strategy_ == Strategy::Greedy ? chance >= 0.6 : chance > pushThreshold_;
            }
        }
        if (push) a.DoNextComparisonHandler();
        else a.EndTurnAndCashInHandler();
    }

private:
    static double Chance(int hand, const FlipCard& top, GameControl::GameMode mode, const std::vector<int>& unseen) {
        if (top.IsFlipped()) return CompareNumbers(hand, top.Number, mode) == CompareResult::Loss ? 0.0 : 1.0;
        return ChanceToBeat(hand, mode, unseen);
    }

    Random random_;
    Strategy strategy_;
    double pushThreshold_;
};

Strategy StrategyNamed(const std::string& name) {
    return name == "random" ? Strategy::Random : name == "odds" ? Strategy::Odds : Strategy::Greedy;
}

// The game screen as it woke, in what a game changes outside its controllers:
// which elements show, which children each has (a game's callouts and chips
// go again) and which panels are open. The cards are the turn engine's to
// put back. Taken once from the first screen; put back before every later game.
class WokenScreen {
public:
    void Take(Node& root) {
        nodes_.clear();
        panels_.clear();
        Walk(root);
    }

    void PutBack() {
        for (const Entry& e : nodes_) {
            Node* n = e.node.Get();
            if (!n) continue;
            n->StopAllSequences();
            for (auto& c : n->Components()) c->StopAllSequences();
            // Children the game made, last first so the indexes stay good.
            for (std::size_t i = n->ChildCount(); i-- > 0;) {
                Node* child = n->Child(i);
                if (!std::binary_search(e.children.begin(), e.children.end(), child) && !child->GetComponent<FlipCard>())
                    child->SetParent(nullptr).reset();
            }
            if (n->ActiveSelf() != e.active) n->SetActive(e.active);
        }
        for (const ComponentRef<SlidingPanel>& ref : panels_)
            if (SlidingPanel* panel = ref.Get()) panel->SetOpen(panel->StartOpen, false);
    }

private:
    struct Entry {
        NodeRef node;
        bool active = true;
        std::vector<const Node*> children;  // sorted
    };

    void Walk(Node& n) {
        if (n.GetComponent<FlipCard>()) return;
        Entry e{&n, n.ActiveSelf(), {}};
        for (const auto& child : n.Children()) e.children.push_back(child.get());
        std::sort(e.children.begin(), e.children.end());
        nodes_.push_back(std::move(e));
        if (SlidingPanel* panel = n.GetComponent<SlidingPanel>()) panels_.emplace_back(panel);
        for (const auto& child : n.Children()) Walk(*child);
    }

    std::vector<Entry> nodes_;
    std::vector<ComponentRef<SlidingPanel>> panels_;
};

}  // namespace

// The world a simulation plays in: services in memory, no saves on disk, the
// long-lived managers, the game scene registered with the scene manager.
class GameSimulationWorld {
public:
    GameSimulationWorld() : localization((Log::SetConsoleEnabled(false), AssetDir())) {
        scenes = std::make_unique<SceneManager>(world);
        Services& s = world.GetServices();
        s.localization = &localization;
        s.settings = &settings;
        s.analytics = &analytics;
        s.scenes = scenes.get();
        runner = std::make_unique<HeadlessRunner>(world, Vec2{1920, 1080});
        runner->SetDrawing(false);
        control = &world.PersistentRoot().CreateChild("GameControl").AddComponent<GameControl>();
        world.PersistentRoot().CreateChild("CurrencyManager").AddComponent<CurrencyManager>();
        world.PersistentRoot().CreateChild("StatManager").AddComponent<StatManager>();
        scenes->Register(SceneManager::Game, BuildGameScene, "game");
        scenes->SceneLoaded.Connect([this](int) { ++loads; });
    }
    ~GameSimulationWorld() {
        world.ReplaceSceneRoot(nullptr);
        world.EndFrame();
        scenes.reset();
        world.GetServices() = {};
    }

    World world;
    Localization localization;
    SettingsStore settings;
    Analytics analytics;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<HeadlessRunner> runner;
    GameControl* control = nullptr;
    int loads = 0;
};

GameSimulation::GameSimulation(SimOptions options)
    : world_(std::make_unique<GameSimulationWorld>()), options_(std::move(options)) {}

GameSimulation::~GameSimulation() = default;

bool GameSimulation::KnowsStrategy(const std::string& name) {
    return name == "random" || name == "greedy" || name == "odds";
}

SimSummary GameSimulation::Run() {
    if (!KnowsStrategy(options_.Strategy)) throw std::invalid_argument("unknown strategy " + options_.Strategy);
    if (!(options_.PushThreshold >= 0 && options_.PushThreshold <= 1))
        throw std::invalid_argument("the push threshold must lie in [0, 1]");
    GameSimulationWorld& w = *world_;
    // Saves are not the sim's business: without a data folder nothing is written.
    const std::filesystem::path savedFolder = SaveLoadManager::DataDirectory();
    SaveLoadManager::SetDataDirectory({});

    SimSummary summary;
    summary.Options = options_;
    w.world.GetRandom().Seed(options_.Seed);
    w.world.GetClock().SetSpeed(options_.Speed);
    w.world.SetReducedMotion(options_.ReducedMotion);
    w.control->Mode = options_.Mode;
    w.control->TipsCompleted.fill(true);
    w.control->TutorialCompleted = true;
    w.control->ResetPersistentAndDungeonValues();
    // A new player's wallet; the boosts of the first game are the free ones
    // every start of the application has.
    w.control->boostOption1Active = w.control->boostOption2Active = w.control->boostOption3Active = true;
    w.control->boostOptionPaid = {};
    if (CurrencyManager* cm = CurrencyManager::Instance()) cm->Coins = kPrizeCost;
    if (options_.Deal) w.control->AskForDeal(options_.Mode, *options_.Deal, false);
    Bot bot(options_.Seed, StrategyNamed(options_.Strategy), options_.PushThreshold);
    const float dt = options_.FrameDelta;
    const bool boost = options_.Mode == GameControl::GameMode::Boost;

    auto step = [&](auto done) {
        if (!w.runner->StepUntil(done, kMaxFramesPerStep, dt))
            throw std::runtime_error(fmt::format("a game stopped making progress after {} frames", kMaxFramesPerStep));
    };
    auto screenReady = [&] {
        GameManager* gm = GameManager::Instance();
        return gm && gm->GameBoard && gm->GameBoard->SetupDone();
    };

    // Each game screen is followed from the moment it is installed, before its
    // set-up runs, so the trace sees the deal and any demon it scouts. A
    // Dungeon run's floors are one game. A reused screen is followed again
    // each time it is put back, with the game and floor of that moment.
    int game = 0;
    std::ostream* out = options_.Trace;
    const bool dungeon = options_.Mode == GameControl::GameMode::Dungeon;
    GameArbiter* traced = nullptr;
    int traceEvents = 0;
    auto follow = [&](GameArbiter& a) {
        if (!out) return;
        if (traced == &a) a.GameEvent.Disconnect(traceEvents);
        traced = &a;
        const int index = game;
        const int floor = w.control->DungeonLevel;
        GameArbiter* board = &a;
        traceEvents = a.GameEvent.Connect([out, index, board, dungeon, floor](std::string_view event) {
            nlohmann::ordered_json line;
            line["game"] = index;
            if (dungeon) line["floor"] = floor;
            line["event"] = event;
            line["Points"] = board->Points;
            line["PointsInHolding"] = board->PointsInHolding;
            line["BonusStaticPointsInHolding"] = board->BonusStaticPointsInHolding;
            line["RunLength"] = board->RunLength;
            line["Chain"] = board->Chain;
            if (event == "deal") {
                // The number and the hand it dealt, so a deal can be checked against the window's.
                line["deal"] = board->DealNumber;
                nlohmann::ordered_json hand = nlohmann::ordered_json::array();
                if (board->Hand)
                    for (const FlipCard* card : board->Hand->Cards) hand.push_back(card->Number);
                line["hand"] = hand;
            }
            *out << line.dump() << '\n';
        });
    };

    // The first screen is taken as it woke; with reuse its restarts come back
    // here instead of loading a fresh screen.
    bool restartAsked = false;
    WokenScreen woken;
    const int installed = w.scenes->SceneLoaded.Connect([&](int) {
        GameManager* gm = GameManager::Instance();
        GameArbiter* a = gm ? gm->GameBoard : nullptr;
        if (!a) return;
        // The theme's ambient particles are only ever drawn, and the sim draws
        // nothing: they stay still (their seeds are still taken, as in the window).
        if (ThemeManager* themes = ThemeManager::Instance())
            if (Node* effects = themes->GetNode().Find("ThemeEffects")) effects->SetActive(false);
        traced = nullptr;
        if (options_.ReuseScreen) {
            woken.Take(w.world.SceneRoot());
            a->RestartInPlace = [&restartAsked] { restartAsked = true; };
        }
        follow(*a);
    });

    // However the run ends, nothing of it stays hooked to the screen, which
    // outlives it.
    struct Detach {
        std::function<void()> undo;
        ~Detach() { undo(); }
    } detach{[&] {
        w.scenes->SceneLoaded.Disconnect(installed);
        if (traced) traced->GameEvent.Disconnect(traceEvents);
        if (GameManager* gm = GameManager::Instance(); gm && gm->GameBoard) gm->GameBoard->RestartInPlace = nullptr;
        SaveLoadManager::SetDataDirectory(savedFolder);
    }};

    // Puts the screen back as it woke, then runs the frame a fresh screen's
    // first frame would be: its controllers start where their Start would.
    auto reuseScreen = [&] {
        GameManager& gm = *GameManager::Instance();
        GameArbiter& a = *gm.GameBoard;
        woken.PutBack();
        a.ResetForNextGame();
        gm.ResetForNextGame();
        follow(a);
        w.world.Advance(dt);
        gm.BeginNextGame();
        a.BeginNextGame();
        w.world.Update();
        w.world.EndFrame();
    };

    // Play again through the results panel's button; a Boost game's refused
    // start (nothing bought) goes on through the warning's play button.
    auto playAgain = [&](bool& boostless) {
        const int loadsBefore = w.loads;
        restartAsked = false;
        GameManager* gm = GameManager::Instance();
        gm->PlayAgainButtonHandler();
        if (gm->BoostWarningMessagePanel && gm->BoostWarningMessagePanel->ActiveSelf()) {
            boostless = true;
            gm->PlayWithoutBoostsHandler();
        }
        if (options_.ReuseScreen) {
            step([&] { return restartAsked; });
            reuseScreen();
        } else {
            step([&] { return w.loads > loadsBefore; });
        }
        step(screenReady);
    };

    w.scenes->LoadScene(SceneManager::Game);
    w.scenes->ApplyPending();
    step(screenReady);
    for (; game < options_.Games; ++game) {
        SimGame played;
        if (game > 0) {
            if (boost) {
                // The bot buys all three boosts on the results panel, as far as its coins go.
                GameManager* gm = GameManager::Instance();
                for (int slot = 1; slot <= 3; ++slot) gm->ToggleBoostOptionActiveState(slot);
            }
            playAgain(played.BoostlessStart);
        }
        played.Boosts = boost ? GameManager::Instance()->GameBoard->ActiveBoostCount : 0;
        played.Deal = GameManager::Instance()->GameBoard->DealNumber;
        for (int floor = 0;; ++floor) {
            if (floor > kMaxTurnsPerGame) throw std::runtime_error("a Dungeon run went on past the floor limit");
            GameManager& gm = *GameManager::Instance();
            GameArbiter& a = *gm.GameBoard;
            for (int turns = 0;; ++turns) {
                step([&] { return Resting(a, gm.State()); });
                const GameState s = gm.State();
                if (s == GameState::GameOver || s == GameState::Victory) break;
                if (turns > kMaxTurnsPerGame) throw std::runtime_error("a game went on past the turn limit");
                ++played.Turns;
                if (s == GameState::PushOrStop) bot.Decide(a);
                else bot.PlayTurn(a);
            }
            played.Victory = gm.State() == GameState::Victory;
            played.Score = a.Points;
            played.Chain = a.Chain;
            played.CardsCaptured += a.TotalCardsCaptured;
            played.Coins += gm.CoinsEarnedThisGame;
            played.DiceUsed += gm.DiceRolled;
            played.Floor = w.control->Mode == GameControl::GameMode::Dungeon ? w.control->DungeonLevel : 1;
            // A cleared floor leads to the next; only a game over ends a run.
            if (w.control->Mode != GameControl::GameMode::Dungeon || !played.Victory) break;
            bool unused = false;
            playAgain(unused);
        }
        summary.Games.push_back(played);
    }
    return summary;
}

int SimSummary::Victories() const {
    return static_cast<int>(std::count_if(Games.begin(), Games.end(), [](const SimGame& g) { return g.Victory; }));
}

namespace {

// Sum and mean of one figure over every game.
template <typename Field>
long long SumOf(const std::vector<SimGame>& games, Field field) {
    long long n = 0;
    for (const SimGame& g : games) n += g.*field;
    return n;
}

template <typename Field>
double MeanOf(const std::vector<SimGame>& games, Field field) {
    return games.empty() ? 0.0 : static_cast<double>(SumOf(games, field)) / static_cast<double>(games.size());
}

}  // namespace

double SimSummary::MeanChain() const { return MeanOf(Games, &SimGame::Chain); }

long long SimSummary::CardsCaptured() const { return SumOf(Games, &SimGame::CardsCaptured); }

int SimSummary::ScorePercentile(double q) const {
    if (Games.empty()) return 0;
    std::vector<int> scores;
    for (const SimGame& g : Games) scores.push_back(g.Score);
    std::sort(scores.begin(), scores.end());
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(scores.size()));
    const auto i = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
    return scores[i];
}

double SimSummary::MeanFloor() const { return MeanOf(Games, &SimGame::Floor); }

long long SimSummary::Coins() const { return SumOf(Games, &SimGame::Coins); }

std::string SimSummary::ToJson() const {
    nlohmann::ordered_json j;
    j["mode"] = GameControl::ModeName(Options.Mode);
    j["seed"] = Options.Seed;
    j["strategy"] = Options.Strategy;
    j["games"] = Games.size();
    j["victories"] = Victories();
    nlohmann::ordered_json scores = nlohmann::ordered_json::array();
    for (const SimGame& g : Games) scores.push_back(g.Score);
    j["scores"] = scores;
    nlohmann::ordered_json deals = nlohmann::ordered_json::array();
    for (const SimGame& g : Games) deals.push_back(g.Deal);
    j["deals"] = deals;
    nlohmann::ordered_json percentiles;
    for (int q : {10, 25, 50, 75, 90}) percentiles["p" + std::to_string(q)] = ScorePercentile(q / 100.0);
    j["scorePercentiles"] = percentiles;
    // Rounded, so the figure reads the same whatever the platform's last digit.
    j["meanChain"] = std::round(MeanChain() * 1000.0) / 1000.0;
    j["cardsCaptured"] = CardsCaptured();
    j["coins"] = Coins();
    long long dice = 0;
    for (const SimGame& g : Games) dice += g.DiceUsed;
    j["diceUsed"] = dice;
    if (Options.Strategy == "odds") j["pushThreshold"] = Options.PushThreshold;
    if (Options.Mode == GameControl::GameMode::Dungeon) {
        nlohmann::ordered_json floors = nlohmann::ordered_json::array();
        for (const SimGame& g : Games) floors.push_back(g.Floor);
        j["floorsReached"] = floors;
        j["meanFloor"] = std::round(MeanFloor() * 1000.0) / 1000.0;
    }
    if (Options.Mode == GameControl::GameMode::Boost) {
        long long boosts = 0;
        int boostless = 0;
        for (const SimGame& g : Games) {
            boosts += g.Boosts;
            boostless += g.BoostlessStart ? 1 : 0;
        }
        j["boostCards"] = boosts;
        j["boostlessStarts"] = boostless;
    }
    return j.dump();
}

std::string SimSummary::ToText() const {
    std::vector<int> scores;
    for (const SimGame& g : Games) scores.push_back(g.Score);
    std::sort(scores.begin(), scores.end());
    const std::string bot = Options.Strategy == "odds"
                                ? fmt::format("odds bot pushing above {:.2f}", Options.PushThreshold)
                                : Options.Strategy + " bot";
    std::string out = fmt::format("torvane-sim: {} game{} of {} (seed {}, {})\n", Games.size(),
                                  Games.size() == 1 ? "" : "s",
                                  GameControl::ModeName(Options.Mode), Options.Seed, bot);
    if (Games.empty()) return out;
    long long total = 0;
    for (int s : scores) total += s;
    out += fmt::format("victories      {} ({:.1f}%)\n", Victories(), 100.0 * Victories() / static_cast<double>(Games.size()));
    out += fmt::format("score          min {}  p10 {}  p25 {}  median {}  p75 {}  p90 {}  max {}  mean {:.1f}\n",
                       scores.front(), ScorePercentile(0.1), ScorePercentile(0.25), ScorePercentile(0.5),
                       ScorePercentile(0.75), ScorePercentile(0.9), scores.back(),
                       static_cast<double>(total) / static_cast<double>(scores.size()));
    out += fmt::format("mean chain     {:.2f}\n", MeanChain());
    out += fmt::format("cards captured {} ({:.1f} per game)\n", CardsCaptured(),
                       static_cast<double>(CardsCaptured()) / static_cast<double>(Games.size()));
    out += fmt::format("coins          {} ({:.1f} per game)\n", Coins(),
                       static_cast<double>(Coins()) / static_cast<double>(Games.size()));
    if (Options.Mode == GameControl::GameMode::Dungeon) {
        int deepest = 1;
        for (const SimGame& g : Games) deepest = std::max(deepest, g.Floor);
        out += fmt::format("floors reached mean {:.2f}  deepest {}\n", MeanFloor(), deepest);
    }
    if (Options.Mode == GameControl::GameMode::Boost) {
        long long boosts = 0;
        int boostless = 0;
        for (const SimGame& g : Games) {
            boosts += g.Boosts;
            boostless += g.BoostlessStart ? 1 : 0;
        }
        out += fmt::format("boost cards    {:.1f} per game ({} games started without)\n",
                           static_cast<double>(boosts) / static_cast<double>(Games.size()), boostless);
    }
    // The score distribution in ten bands from 0 to the best score.
    const int top = std::max(scores.back(), 1);
    std::array<int, 10> bands{};
    for (int s : scores) ++bands[static_cast<std::size_t>(std::min(9, s * 10 / (top + 1)))];
    const int widest = *std::max_element(bands.begin(), bands.end());
    for (int b = 0; b < 10; ++b) {
        const int from = b * (top + 1) / 10, to = (b + 1) * (top + 1) / 10 - 1;
        const int bar = widest > 0 ? bands[static_cast<std::size_t>(b)] * 40 / widest : 0;
        out += fmt::format("  {:>6}-{:<6} {:>6} {}\n", from, to, bands[static_cast<std::size_t>(b)], std::string(static_cast<std::size_t>(bar), '#'));
    }
    return out;
}

}  // namespace torvane
