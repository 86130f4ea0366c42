#pragma once
// What the save loader must hold to for any bytes at all, shared by the fuzz
// target and the unit test that replays its corpus and past crashes:
//   - reading either succeeds or throws BinaryReadError, nothing else;
//   - a record that was read writes a current file that reads back equal,
//     and writing that again gives the same bytes;
//   - copying it into the live managers and using them (reward timer,
//     countdown, collection counts, a prize draw, another save) is safe.
// Memory faults, leaks and hangs are the sanitizers' and libFuzzer's part.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/services/BinaryReader.h"
#include "game/GameControl.h"
#include "progress/CurrencyManager.h"
#include "progress/GameSaveInfo.h"
#include "progress/SaveLoadManager.h"
#include "progress/StatManager.h"

namespace torvane::fuzz {

class SaveLoaderProbe {
public:
    // No data folder is set, so the saves a draw makes fail at once and touch
    // no disk.
    SaveLoaderProbe() {
        world_.SceneRoot().CreateChild("GameControl").AddComponent<GameControl>();
        currency_ = &world_.SceneRoot().CreateChild("CurrencyManager").AddComponent<CurrencyManager>();
        world_.SceneRoot().CreateChild("StatManager").AddComponent<StatManager>();
    }

    // Null when every property held, else what broke.
    std::optional<std::string> Run(std::string_view bytes) {
        int version = 0;
        GameSaveInfo info;
        try {
            info = SaveLoadManager::ReadSaveBytes(bytes, version);
        } catch (const BinaryReadError&) {
            return std::nullopt;
        }

        const std::string written = SaveLoadManager::WriteSaveBytes(info);
        int writtenVersion = 0;
        GameSaveInfo back;
        try {
            back = SaveLoadManager::ReadSaveBytes(written, writtenVersion);
        } catch (const BinaryReadError& e) {
            return std::string("a written record does not read back: ") + e.what();
        }
        if (writtenVersion != GameSaveInfo::CurrentVersion)
            return "a written file is not of the current version";
        if (!(back == info)) return "a written record reads back different";
        if (SaveLoadManager::WriteSaveBytes(back) != written)
            return "writing a record twice gives different bytes";

        // Start each input from the same live state: the scroll collection is
        // the one value an old file leaves alone.
        currency_->ActivePattern = 0;
        currency_->CreateScrollCollection();
        info.CopyValuesBack(version);
        currency_->RewardCheck();
        currency_->CalculateTimeLeftToNextGift();
        currency_->GetTimeUntilNextRewardString();
        currency_->AllPrizesEarned();
        currency_->GetCollectionProgressString();
        currency_->CheckIfThemeIsLocked(currency_->ActivePattern);
        currency_->CheckIfScrollIsLocked(currency_->ActivePattern);
        CurrencyManager::PrizeType type;
        currency_->GiveRandomPrize(0, type);

        GameSaveInfo live;
        live.SetValues();
        try {
            SaveLoadManager::ReadSaveBytes(SaveLoadManager::WriteSaveBytes(live), writtenVersion);
        } catch (const BinaryReadError& e) {
            return std::string("the loaded managers save a file that does not read back: ") + e.what();
        }
        return std::nullopt;
    }

private:
    World world_;
    CurrencyManager* currency_ = nullptr;
};

}  // namespace torvane::fuzz
