/*
 * Stands in for a sound device by keeping three lists: loaded clips, effects asked for and music
 * voices. Clip and voice ids are indices into their lists, and nothing here removes a clip or a
 * voice, so an id stays good as long as the object. Play calls look the clip up and copy its name
 * into the record that the queries read back.
 */
#include "engine/headless/HeadlessAudio.h"

#include <algorithm>

namespace torvane {

namespace {
// NaN is the one value that differs from itself; it becomes 0 here, since std::clamp would pass it
// on.
float Clamp(float v) { return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

ClipId HeadlessAudio::Load(const AudioClip& clip) {
    clips_.push_back({clip.Name, clip.Seconds(), clip.Empty()});
    return static_cast<ClipId>(clips_.size() - 1);
}

const HeadlessAudio::Loaded* HeadlessAudio::Find(ClipId clip) const {
    // Null for an id outside the list. The pointer is good only until the next Load, which may
    // move the vector's storage.
    if (clip < 0 || static_cast<std::size_t>(clip) >= clips_.size()) return nullptr;
    return &clips_[static_cast<std::size_t>(clip)];
}

void HeadlessAudio::PlayEffect(ClipId clip, float volume, float pitch) {
    const Loaded* c = Find(clip);
    // Written as !(pitch > 0) so that a NaN pitch is dropped along with zero and negative ones.
    if (!c || c->Empty || !(pitch > 0)) return;
    effects_.push_back({c->Name, Clamp(volume), pitch});
}

VoiceId HeadlessAudio::PlayMusic(ClipId clip, float volume) {
    const Loaded* c = Find(clip);
    if (!c || c->Empty) return kNoVoice;
    voices_.push_back({c->Name, Clamp(volume), true});
    return static_cast<VoiceId>(voices_.size() - 1);
}

void HeadlessAudio::SetMusicVolume(VoiceId voice, float volume) {
    if (voice >= 0 && static_cast<std::size_t>(voice) < voices_.size() && voices_[static_cast<std::size_t>(voice)].Playing)
        voices_[static_cast<std::size_t>(voice)].Volume = Clamp(volume);
}

void HeadlessAudio::StopMusic(VoiceId voice) {
    if (voice >= 0 && static_cast<std::size_t>(voice) < voices_.size())
        voices_[static_cast<std::size_t>(voice)].Playing = false;
}

bool HeadlessAudio::MusicPlaying(VoiceId voice) const {
    return voice >= 0 && static_cast<std::size_t>(voice) < voices_.size() &&
           voices_[static_cast<std::size_t>(voice)].Playing;
}

std::optional<HeadlessAudio::EffectPlay> HeadlessAudio::LastEffect() const {
    if (effects_.empty()) return std::nullopt;
    return effects_.back();
}

int HeadlessAudio::CountEffects(const std::string& clip) const {
    return static_cast<int>(std::count_if(effects_.begin(), effects_.end(),
                                          [&](const EffectPlay& e) { return e.Clip == clip; }));
}

const HeadlessAudio::MusicVoice* HeadlessAudio::CurrentMusic() const {
    // Newest first: with voices 0 and 1 playing, stopping 1 makes 0 the current music again.
    for (auto it = voices_.rbegin(); it != voices_.rend(); ++it)
        if (it->Playing) return &*it;
    return nullptr;
}

const std::string& HeadlessAudio::ClipName(ClipId clip) const {
    // Returned by reference, so the empty name must outlive the call.
    static const std::string none;
    const Loaded* c = Find(clip);
    return c ? c->Name : none;
}

float HeadlessAudio::ClipSeconds(ClipId clip) const {
    const Loaded* c = Find(clip);
    return c ? c->Seconds : 0.0f;
}

}  // namespace torvane
