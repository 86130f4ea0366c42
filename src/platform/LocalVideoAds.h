#pragma once
// The ad network's desktop stand-in: "showing a video" opens a short panel of
// our own with a countdown. Watched to the end, the panel closes by itself
// and reports the reward; closing it early (its button or the back key) pays
// nothing; while the app is paused the video stands still. What it does is
// a setting ("Ad Video": 1 a video is ready, the default; 0 none is ready; -1
// showing fails), so every path can be tried on the desktop.
#include "platform/AdNetwork.h"

namespace torvane {

class Node;
class World;

class LocalVideoAds : public AdNetwork {
public:
    static constexpr float VideoSeconds = 5.0f;
    static constexpr std::string_view SettingKey = "Ad Video";

    explicit LocalVideoAds(World& world) : world_(&world) {}

    void Init(std::string_view) override {}
    // A paused video stands still: its countdown resumes where it stopped.
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    bool Paused() const { return paused_; }
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(std::string_view placement) override;

private:
    int Mode() const;

    World* world_;
    bool paused_ = false;
};

}  // namespace torvane
