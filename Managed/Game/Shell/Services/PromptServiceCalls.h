// The internal calls of the game's ad and analytics SDK interfaces (Game.AdMediationSdk, Game.TrackingSdk) over the
// ad-mediation and event-tracking layers, and the back end of the engine's analytics handler: the running analytics
// service, or the event-tracking layer while analytics is offline. A program that has them (and links
// VelmoAdMediation, VelmoEventTracking, VelmoConnect, VelmoAnalyticsBindings) includes this header once, registers them after the runtime starts,
// configures the layers and calls ad_mediation::DeliverCallbacks() once a frame. Header only, so the game's bodies,
// which every program of the game compiles, do not link the layers.
#pragma once

#include "Platform/AdMediation/AdMediation.h"
#include "Platform/EventTracking/EventTracking.h"
#include "Runtime/Analytics/Bindings/AnalyticsBindings.h"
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

// The engine's custom events of a handler without analytics service (offline: no event address, or a test run) go
// to the event-tracking stand-in: 0 (Sent) when it wrote the line, 6 otherwise. 64-bit unsigned values keep their
// digits as they are.
inline VelmoEngine::Analytics::AnalyticsSendResult SendOfflineCustomEvent(const VelmoEngine::Analytics::UserCustomEvent& event)
{
    using namespace VelmoEngine::Analytics;
    std::vector<event_tracking::Parameter> parameters;
    for (size_t i = 0; i < event.ItemCount(); ++i)
    {
        const UserCustomEvent::Parameter& parameter = event.ParameterAt(i);
        const std::string key = parameter.name.c_str();
        const CustomParameterValue& value = parameter.value;
        switch (value.kind)
        {
        case kCustomInt32: parameters.push_back(event_tracking::IntegerParameter(key, value.value.i32)); break;
        case kCustomUInt32: parameters.push_back(event_tracking::IntegerParameter(key, value.value.u32)); break;
        case kCustomUInt64: parameters.push_back({key, std::to_string(value.value.u64)}); break;
        case kCustomDouble: parameters.push_back(event_tracking::DoubleParameter(key, value.value.f64)); break;
        case kCustomBool: parameters.push_back(event_tracking::BoolParameter(key, value.value.flag)); break;
        case kCustomString: parameters.push_back(event_tracking::StringParameter(key, value.text.c_str())); break;
        }
    }
    return event_tracking::LogEvent("engine", event.eventName.c_str(), parameters) ? kAnalyticsSent : kAnalyticsMissingRequiredValue;
}

inline void RegisterEventTrackingCalls()
{
    EmbedApiAddInternalCall("Game.TrackingSdk::LogEvent(System.String,Game.TrackingSdkParameter[])", corvan::vm::InternalCallOf<&TrackEvent>());
    EmbedApiAddInternalCall("Game.TrackingSdk::SetUserProperty(System.String,System.String)", corvan::vm::InternalCallOf<&TrackUserProperty>());
    // The engine's analytics handler holds the running service; without one its custom events reach the stand-in.
    VelmoEngine::Analytics::SetAnalyticsBackEnd({&VelmoEngine::Analytics::GetRunningAnalytics, &SendOfflineCustomEvent});
    VelmoEngine::Analytics::RegisterAnalyticsInternalCalls();
}
} // namespace game::shell::prompt_calls
