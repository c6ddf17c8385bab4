#include "Platform/AdMediation/AdMediation.h"

#include "Platform/GameKit/GameKit.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <utility>
#include <vector>

namespace ad_mediation
{
namespace
{
struct PendingCall
{
    int32_t adType;
    AdEvent event;
};

struct State
{
    AdMediationSettings settings;
    bool initialized = false;
    int32_t loadedTests = 0;
    Listener listener;
    std::vector<PendingCall> pending;
    bool warnedNoFolder = false;
};

State& Sdk()
{
    static State state;
    return state;
}

void Record(const std::string& line)
{
    // Without a caches folder the host keeps no record; said once, not at every line.
    if (Sdk().settings.cachesFolder.empty())
    {
        if (!Sdk().warnedNoFolder)
            VELMO_LOG_WARNING("Ad mediation: no caches folder, nothing is recorded");
        Sdk().warnedNoFolder = true;
        return;
    }
    std::string error;
    if (!game_kit::AppendLine(Sdk().settings.cachesFolder, "AdMediation", "ads.jsonl", line, error))
        VELMO_LOG_ERROR(("Ad mediation: not recorded: " + error).c_str());
}

bool ReadFlag(const HostKeyValueFile& file, const char* key, bool& value, std::string& error)
{
    const std::string* text = file.Find(key);
    if (text == nullptr)
        return true;
    if (*text != "true" && *text != "false")
    {
        error = std::string(key) + " must be true or false, not '" + *text + "'";
        return false;
    }
    value = *text == "true";
    return true;
}
} // namespace

void Configure(const AdMediationSettings& settings)
{
    Sdk() = State{};
    Sdk().settings = settings;
}

void DisableNetwork(const std::string& name) { Record("{\"disabled\": " + game_kit::JsonString(name) + "}"); }

void Initialize(const std::string& appKey, int32_t adTypes)
{
    Sdk().initialized = true;
    Record("{\"initialized\": " + game_kit::JsonString(appKey) + ", \"types\": " + std::to_string(adTypes) + "}");
}

bool IsInitialized() { return Sdk().initialized; }

int32_t LoadedTests() { return Sdk().loadedTests; }

bool IsLoaded(int32_t adType)
{
    Sdk().loadedTests += 1;
    if (adType == kInterstitial)
        return Sdk().settings.interstitialLoaded;
    if (adType == kRewardedVideo)
        return Sdk().settings.rewardedVideoLoaded;
    return false;
}

bool Show(int32_t adType)
{
    if (!IsLoaded(adType) || !Sdk().settings.showSucceeds)
        return false;
    Record("{\"shown\": " + std::to_string(adType) + "}");
    Sdk().pending.push_back({adType, AdEvent::kShown});
    if (adType == kRewardedVideo && Sdk().settings.rewardedVideoWatched)
        Sdk().pending.push_back({adType, AdEvent::kFinished});
    Sdk().pending.push_back({adType, AdEvent::kClosed});
    return true;
}

void Hide(int32_t adType) { Record("{\"hidden\": " + std::to_string(adType) + "}"); }

void SetListener(Listener listener) { Sdk().listener = std::move(listener); }

void DeliverCallbacks()
{
    std::vector<PendingCall> due;
    due.swap(Sdk().pending);
    const Listener listener = Sdk().listener;
    if (!listener)
        return;
    for (const PendingCall& call : due)
        listener(call.adType, call.event);
}

bool ReadSettings(const HostKeyValueFile& file, AdMediationSettings& settings, std::string& error)
{
    AdMediationSettings read = settings;
    if (!ReadFlag(file, "interstitialLoaded", read.interstitialLoaded, error) ||
        !ReadFlag(file, "rewardedVideoLoaded", read.rewardedVideoLoaded, error) ||
        !ReadFlag(file, "rewardedVideoWatched", read.rewardedVideoWatched, error) || !ReadFlag(file, "adShowSucceeds", read.showSucceeds, error))
        return false;
    settings = read;
    return true;
}
} // namespace ad_mediation
