/*
 * Passes sound requests on to SoundEffectsController and works out a run's clip number.
 */
#include "game/GameSounds.h"

#include "menu/SoundEffectsController.h"

namespace torvane::sfx {

void Play(SoundType type, float volume, float pitch) { SoundEffectsController::Play(type, volume, pitch); }

void PlayRandomCardFlipSound() { SoundEffectsController::PlayRandomCardFlipSound(); }

int RunScaleSoundFor(int runLength) {
    if (runLength < 2 || runLength > 9) return -1;
    // Relies on consecutive RunScale enumerators: length 2 gives RunScale1, length 9 RunScale1 +
    // 7.
    return static_cast<int>(SoundType::RunScale1) + runLength - 2;
}

void PlayRunScaleSound(int runLength) { SoundEffectsController::PlayRunScaleSound(runLength); }

}  // namespace torvane::sfx
