#pragma once
// Every sound of the game, synthesised at start-up: one clip per SoundType and
// two music loops (a calm one for the menu, a livelier one for the game). The
// app builds the bank once, loads it into the audio device and hands the ids to
// SoundEffectsController and MusicManager; after loading, the bank's own
// samples can be dropped. Building is deterministic: the same clips every run.
#include <array>
#include <vector>

#include "engine/services/Audio.h"
#include "menu/SoundType.h"

namespace torvane {

class SoundBank {
public:
    // Effects are short, so they keep the full rate; the music is soft and
    // warm, nothing above 11 kHz matters, and half the rate halves its memory.
    static constexpr int kEffectRate = 44100;
    static constexpr int kMusicRate = 22050;

    // Clip ids once loaded: Effects is indexed by SoundType.
    struct Ids {
        std::vector<ClipId> Effects;
        ClipId MenuMusic = kNoClip;
        ClipId GameMusic = kNoClip;
    };

    static SoundBank Build();
    static AudioClip BuildEffect(SoundType type);
    static AudioClip BuildMenuMusic();
    static AudioClip BuildGameMusic();

    // Indexed by SoundType; each clip is named after its SoundType.
    std::vector<AudioClip> Effects;
    AudioClip MenuMusic;
    AudioClip GameMusic;

    Ids LoadInto(AudioDevice& device) const;
};

}  // namespace torvane
