// In place of the ad-mediation SDK: whether an interstitial (type 3) or a rewarded video (type 128) is loaded comes
// from the host's settings; every show, hide, network switch-off and initialisation is appended as one JSON line to
// "<caches>/AdMediation/ads.jsonl"; the listeners hear of a show on the next frame (`DeliverCallbacks`): shown, then
// for a rewarded video finished (when the settings say it is watched to its end), then closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class HostKeyValueFile;

namespace ad_mediation
{
enum : int32_t
{
    kInterstitial = 3,
    kRewardedVideo = 128,
    kBoth = 131,
};

enum class AdEvent
{
    kLoaded,
    kLoadFailed,
    kShown,
    kClicked,
    kFinished,
    kClosed,
};

struct AdMediationSettings
{
    bool interstitialLoaded = true;
    bool rewardedVideoLoaded = true;
    // A rewarded video is watched to its end (finished before closed) or closed early (closed only).
    bool rewardedVideoWatched = true;
    // A loaded ad's show call succeeds; false stands for a show the SDK refuses at the last moment.
    bool showSucceeds = true;
    std::string cachesFolder;
};

using Listener = std::function<void(int32_t adType, AdEvent event)>;

// Replaces the settings, the listeners and the pending calls.
void Configure(const AdMediationSettings& settings);
void DisableNetwork(const std::string& name);
void Initialize(const std::string& appKey, int32_t adTypes);
bool IsInitialized();
bool IsLoaded(int32_t adType);
// How many loaded tests were made since Configure.
int32_t LoadedTests();
// Shows when the type is loaded and the show succeeds (recorded; the listener hears of it on the next frame); false
// otherwise.
bool Show(int32_t adType);
void Hide(int32_t adType);
void SetListener(Listener listener);
// The frame's listener calls, each queued before this call, in order.
void DeliverCallbacks();

// Reads "interstitialLoaded", "rewardedVideoLoaded", "rewardedVideoWatched", "adShowSucceeds" (true/false) over `settings`; a bad value
// is refused with `error` and leaves `settings` as it was.
bool ReadSettings(const HostKeyValueFile& file, AdMediationSettings& settings, std::string& error);
} // namespace ad_mediation
