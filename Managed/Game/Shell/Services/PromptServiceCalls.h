// The internal calls of the game's ad and analytics SDK interfaces (Game.AdMediationSdk, Game.TrackingSdk) over the
// ad-mediation and event-tracking layers, and the engine's analytics back end
// (VelmoEngine.Analytics.Analytics::SendCustomEvent) into the running analytics service, or over the event-tracking
// layer while analytics is offline. A program that has them (and links VelmoAdMediation, VelmoEventTracking,
// VelmoConnect) includes this header once, registers them after the runtime starts,
// configures the layers and calls ad_mediation::DeliverCallbacks() once a frame. Header only, so the game's bodies,
// which every program of the game compiles, do not link the layers.
#pragma once

#include "Platform/AdMediation/AdMediation.h"
#include "Platform/EventTracking/EventTracking.h"
#include "Runtime/Connect/AnalyticsRuntime.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstring>
#include <string>
#include <vector>

namespace game::shell::prompt_calls
{
inline std::string TextOf(ManagedStringHeader* text) { return text == nullptr ? std::string() : corvan::vm::StringToUtf8(text); }

// ---- Ad mediation -----------------------------------------------------------------------------------------------

// The provider the SDK's listener calls reach, held by a collector handle while it listens.
inline uint32_t& ListenerHandle()
{
    static uint32_t handle = 0;
    return handle;
}

// listener.OnAdEvent(type, event), on the main thread; an exception it raises is the program's unhandled exception.
inline void CallListener(int32_t adType, ad_mediation::AdEvent event)
{
    CorvanObject* listener = ListenerHandle() != 0 ? EmbedApiGcHandleGetTarget(ListenerHandle()) : nullptr;
    if (listener == nullptr)
        return;
    void* iterator = nullptr;
    while (const VmMethodRecord* method = EmbedApiClassGetMethods(listener->klass, &iterator))
    {
        if (std::strcmp(method->name, "OnAdEvent") != 0)
            continue;
        int32_t eventNumber = static_cast<int32_t>(event);
        void* arguments[] = {&adType, &eventNumber};
        CorvanObject* exception = nullptr;
        EmbedApiRuntimeInvoke(method, listener, arguments, &exception);
        if (exception != nullptr)
            EmbedApiDeliverUnhandledException(exception);
        return;
    }
}

inline void DisableNetwork(ManagedStringHeader* name) { ad_mediation::DisableNetwork(TextOf(name)); }
inline void ValidateIntegration() {}
inline void ShouldTrackNetworkState(bool) {}
inline void InitAds(ManagedStringHeader* appKey, int32_t adTypes) { ad_mediation::Initialize(TextOf(appKey), adTypes); }
inline bool IsLoaded(int32_t adType) { return ad_mediation::IsLoaded(adType); }
inline bool ShowAd(int32_t adType) { return ad_mediation::Show(adType); }
inline void HideAd(int32_t adType) { ad_mediation::Hide(adType); }
inline void SetListener(CorvanObject* listener)
{
    if (ListenerHandle() != 0)
        EmbedApiGcHandleFree(ListenerHandle());
    ListenerHandle() = listener != nullptr ? EmbedApiGcHandleNew(listener, false) : 0;
    ad_mediation::SetListener(&CallListener);
}

inline void RegisterAdMediationCalls()
{
    EmbedApiAddInternalCall("Game.AdMediationSdk::DisableNetwork(System.String)", corvan::vm::InternalCallOf<&DisableNetwork>());
    EmbedApiAddInternalCall("Game.AdMediationSdk::ValidateIntegration()", corvan::vm::InternalCallOf<&ValidateIntegration>());
    EmbedApiAddInternalCall("Game.AdMediationSdk::ShouldTrackNetworkState(System.Boolean)", corvan::vm::InternalCallOf<&ShouldTrackNetworkState>());
    EmbedApiAddInternalCall("Game.AdMediationSdk::Init(System.String,System.Int32)", corvan::vm::InternalCallOf<&InitAds>());
    EmbedApiAddInternalCall("Game.AdMediationSdk::IsLoaded(System.Int32)", corvan::vm::InternalCallOf<&IsLoaded>());
    EmbedApiAddInternalCall("Game.AdMediationSdk::Show(System.Int32)", corvan::vm::InternalCallOf<&ShowAd>());
    EmbedApiAddInternalCall("Game.AdMediationSdk::Hide(System.Int32)", corvan::vm::InternalCallOf<&HideAd>());
    EmbedApiAddInternalCall("Game.AdMediationSdk::SetListener(Game.AdMediationProvider)", corvan::vm::InternalCallOf<&SetListener>());
}

// ---- Event tracking ---------------------------------------------------------------------------------------------

// The SDK's parameter object as its fields lie (Game.TrackingSdkParameter: name, kind, text, integer, number).
struct TrackingParameterLayout
{
    CorvanObject object;
    ManagedStringHeader* name;
    int32_t kind;
    ManagedStringHeader* text;
    int64_t integer;
    double number;
};

inline std::vector<ManagedStringHeader*> Strings(ManagedArrayHeader* array)
{
    std::vector<ManagedStringHeader*> strings;
    if (array == nullptr)
        return strings;
    auto** items = static_cast<ManagedStringHeader**>(ManagedArrayElements(array));
    strings.assign(items, items + array->max_length);
    return strings;
}

// The SDK's event: an empty element of the parameter array is no parameter.
inline void TrackEvent(ManagedStringHeader* name, ManagedArrayHeader* parameters)
{
    std::vector<event_tracking::Parameter> converted;
    if (parameters != nullptr)
    {
        auto** items = static_cast<TrackingParameterLayout**>(ManagedArrayElements(parameters));
        for (uintptr_t i = 0; i < parameters->max_length; ++i)
        {
            const TrackingParameterLayout* item = items[i];
            if (item == nullptr)
                continue;
            const std::string key = TextOf(item->name);
            if (item->kind == 0)
                converted.push_back(event_tracking::StringParameter(key, TextOf(item->text)));
            else if (item->kind == 1)
                converted.push_back(event_tracking::IntegerParameter(key, item->integer));
            else
                converted.push_back(event_tracking::DoubleParameter(key, item->number));
        }
    }
    event_tracking::LogEvent("sdk", TextOf(name), converted);
}

inline void TrackUserProperty(ManagedStringHeader* name, ManagedStringHeader* value) { event_tracking::SetUserProperty("sdk", TextOf(name), TextOf(value)); }

// The engine's custom event: the values are JSON texts already. With analytics running, the service's result (0 sent,
// 2 disabled, 3 too many parameters, 4 too long, 5 hourly quota); offline, 0 (Ok) when the stand-in wrote it, 6
// (InvalidData) otherwise.
inline int32_t SendCustomEvent(ManagedStringHeader* name, ManagedArrayHeader* keys, ManagedArrayHeader* values)
{
    const std::vector<ManagedStringHeader*> names = Strings(keys);
    const std::vector<ManagedStringHeader*> texts = Strings(values);
    if (VelmoEngine::Analytics::VelmoAnalytics* analytics = VelmoEngine::Analytics::GetRunningAnalytics())
    {
        VelmoEngine::Analytics::UserCustomEvent event{core::string(TextOf(name).c_str())};
        for (size_t i = 0; i < names.size() && i < texts.size(); ++i)
        {
            const std::string text = TextOf(texts[i]);
            VelmoEngine::Analytics::AddJsonParameter(event, TextOf(names[i]).c_str(), text.data(), text.size());
        }
        return static_cast<int32_t>(analytics->SendCustomEvent(event));
    }
    std::vector<event_tracking::Parameter> parameters;
    for (size_t i = 0; i < names.size() && i < texts.size(); ++i)
        parameters.push_back({TextOf(names[i]), TextOf(texts[i])});
    return event_tracking::LogEvent("engine", TextOf(name), parameters) ? 0 : 6;
}

inline void RegisterEventTrackingCalls()
{
    EmbedApiAddInternalCall("Game.TrackingSdk::LogEvent(System.String,Game.TrackingSdkParameter[])", corvan::vm::InternalCallOf<&TrackEvent>());
    EmbedApiAddInternalCall("Game.TrackingSdk::SetUserProperty(System.String,System.String)", corvan::vm::InternalCallOf<&TrackUserProperty>());
    EmbedApiAddInternalCall("VelmoEngine.Analytics.Analytics::SendCustomEvent(System.String,System.String[],System.String[])",
                            corvan::vm::InternalCallOf<&SendCustomEvent>());
}
} // namespace game::shell::prompt_calls
