// GameManager's music: its own output with the game track, a fade and a swap.
#include "engine/scene/World.h"
#include "engine/services/SettingsStore.h"
#include "menu/MusicManager.h"
#include "scene/GameManager.h"

namespace torvane {

void GameManager::StartGameMusic() {
    World* w = GetWorld();
    if (!w || GameTrack == kNoClip) return;
    const SettingsStore* settings = w->GetServices().settings;
    // A missing settings store counts as sound on at the default volume. A "Sfx Volume" of exactly
    // 0 silences the music as well, whatever the music's own volume says.
    const bool soundOn = !settings || settings->GetFloat("Sfx Volume", 1.0f) != 0.0f;
    const float volume =
        settings ? settings->GetFloat(MusicManager::kVolumeKey, MusicManager::DefaultVolume) : MusicManager::DefaultVolume;
    musicSource.SetDevice(w->GetServices().audio);
    musicSource.SetClip(GameTrack);
    musicSource.SetVolume(soundOn ? volume : 0.0f);
    if (soundOn && volume > 0) musicSource.Play();
}

SequenceHandle GameManager::FadeMusic(float duration, Fade fadeDirection) {
    // The running fade is stopped first, or two routines would write the same source's volume,
    // each pulling toward its own target.
    _musicFade.Stop();
    _musicFade = StartSequence(FadeMusicRoutine(duration, fadeDirection));
    return _musicFade;
}

Sequence GameManager::FadeMusicRoutine(float duration, Fade fadeDirection) {
    const float from = musicSource.Volume();
    const float to = fadeDirection == Fade::In ? 1.0f : 0.0f;
    const World* w = GetWorld();
    const double start = w ? w->GetClock().Time() : 0;
    while (musicSource.Volume() != to) {
        const World* now = GetWorld();
        // Fading from 1 to 0 over 0.2 s, 0.05 s in, t is 0.25 and the volume 0.75. A duration of
        // zero or less, or no world, gives t = 1, so the target is set in the first pass without
        // waiting a frame. At t >= 1 the exact target is written, which the loop's != test relies
        // on.
        const float t = duration > 0 && now ? static_cast<float>((now->GetClock().Time() - start) / duration) : 1.0f;
        musicSource.SetVolume(t >= 1 ? to : from + (to - from) * t);
        if (musicSource.Volume() != to) co_await NextFrame();
    }
}

Sequence GameManager::SwapAudioAndFade(MusicChangeType, float fadeTime) {
    if (musicSource.IsPlaying()) co_await FadeMusic(0.2f, Fade::Out);
    co_await FadeMusic(fadeTime, Fade::In);
}

void GameManager::ChangeMusicToTheme(MusicChangeType mct) {
    _musicSwap.Stop();
    _musicSwap = StartSequence(SwapAudioAndFade(mct, 0.25f));
}

}  // namespace torvane
