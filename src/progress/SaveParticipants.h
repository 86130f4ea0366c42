#pragma once
// Who fills the save record and who takes its values back.
//
// The record is filled from, and copied back into, managers that live in
// other folders (the game screen's GameManager, the platform). Rather than
// the record knowing them all, each registers a participant here with its
// place in the two orders; an absent participant is simply skipped, as an
// absent manager is. CurrencyManager, StatManager and GameControl are
// registered here from the start.
//
// Fill order (later overrides earlier):       Copy-back order:
//   GameControl 10, CurrencyManager 20,          CurrencyManager 10, StatManager 20,
//   StatManager 30, Platform 35,                 GameManager 30, GameControl 40,
//   GameManager 40                               Platform 50
//
// How the others join (hold the Handle for as long as the manager lives, e.g.
// register in AwakeSingleton/Awake and let the member's destructor leave):
//   GameManager: Fill at 40 = the turn engine's five bests into BestScore ..
//     BestScoreMode5, its own DiceRolled/ScoutedAce/ScoutedDemon, and, only when
//     StatManager::Instance() is null, its TotalGamesCompleted/TotalClears.
//     CheckApply throws when the turn engine is missing. Apply at 30 = its
//     TotalGamesCompleted and the five bests into the turn engine.
//   Platform: Fill at 35, only when StatManager::Instance() exists, refreshes
//     the platform's mirror and logs "platform variables set " + Clears; it
//     writes nothing into the record. Apply at 50 = the mirror from the record,
//     then "Platform variables set in Load " + Clears.
// ThemeManager takes no part: it reads CurrencyManager::ActivePattern itself.
#include <functional>
#include <string>
#include <vector>

namespace torvane {

struct GameSaveInfo;

struct SaveParticipant {
    // Used in messages ("CurrencyManager is missing").
    std::string Name = {};
    int FillOrder = 0;
    int ApplyOrder = 0;
    // Null means always present. An absent participant is skipped both ways.
    std::function<bool()> Present = nullptr;
    // A save cannot be made without it (only the coin manager).
    bool RequiredForSave = false;
    std::function<void(GameSaveInfo&)> Fill = nullptr;
    // Runs for every present participant before any Apply; throwing refuses
    // the whole load with nothing applied.
    std::function<void()> CheckApply = nullptr;
    // `fileVersion` is the version the record was read from.
    std::function<void(const GameSaveInfo&, int fileVersion)> Apply = nullptr;
};

class SaveParticipants {
public:
    // Leaves the list when destroyed. Move-only.
    class Handle {
    public:
        Handle() = default;
        explicit Handle(int id) : id_(id) {}
        Handle(Handle&& other) noexcept : id_(other.id_) { other.id_ = 0; }
        Handle& operator=(Handle&& other) noexcept;
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle() { Reset(); }
        void Reset();
        explicit operator bool() const { return id_ != 0; }

    private:
        int id_ = 0;
    };

    static constexpr int FillGameControl = 10, FillCurrencyManager = 20, FillStatManager = 30,
                         FillPlatform = 35, FillGameManager = 40;
    static constexpr int ApplyCurrencyManager = 10, ApplyStatManager = 20, ApplyGameManager = 30,
                         ApplyGameControl = 40, ApplyPlatform = 50;

    [[nodiscard]] static Handle Register(SaveParticipant participant);

    // Present participants in fill order (ties keep registration order). Throws
    // std::runtime_error naming a required participant that is absent.
    static void FillAll(GameSaveInfo& info);
    // Checks, then applies, the present participants in copy-back order.
    static void ApplyAll(const GameSaveInfo& info, int fileVersion);

private:
    struct Entry {
        int Id;
        SaveParticipant Participant;
    };
    static std::vector<Entry>& Entries();
    static std::vector<SaveParticipant> Present(int SaveParticipant::*order);
};

}  // namespace torvane
