#pragma once
// The ad network service AdManager drives for rewarded videos: initialise
// with the application key, pause and resume, whether a rewarded video is
// ready, show one for a named placement, and the rewarded-video callbacks.
// Written from what the manager needs. Callbacks arrive on the game thread.
#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace torvane {

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void Init(std::string_view appKey) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(std::string_view placement) = 0;

    Signal<> Opened;
    Signal<> Closed;
    Signal<bool> AvailabilityChanged;
    Signal<> Started;
    Signal<> Ended;
    Signal<const std::string&> Rewarded;  // the placement
    Signal<const std::string&> ShowFailed;  // the error's text
};

}  // namespace torvane
