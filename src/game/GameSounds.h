#pragma once
// The one place the game table asks for sound effects. Forwards to the
// long-lived SoundEffectsController when it exists and does nothing otherwise,
// so the rules and the headless sim run the same with or without audio.
#include "menu/SoundType.h"

namespace torvane {

class Random;

namespace sfx {

void Play(SoundType type, float volume = 1.0f, float pitch = 1.0f);
void PlayRandomCardFlipSound();
// Run lengths 2..9 play RunScale1..RunScale8; any other length plays nothing.
void PlayRunScaleSound(int runLength);
// The clip a run length plays, or none (-1) outside 2..9.
int RunScaleSoundFor(int runLength);

}  // namespace sfx
}  // namespace torvane
