// What the managed analytics tests share: one analytics service for the process over a queue that records each
// posted envelope, the engine's Analytics class put back before its first handler, and the parameters of the last
// envelope.
#pragma once
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Runtime/Analytics/Bindings/AnalyticsBindings.h"
#include "Runtime/Analytics/QueuedCloudEvent.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <string>
#include <vector>

namespace analytics_tests
{
class RecordingQueue final : public VelmoEngine::CloudWebService::CloudEventQueue
{
public:
    RecordingQueue() : CloudEventQueue("analytics") {}
    std::vector<std::string> envelopes;

protected:
    bool Post(VelmoEngine::CloudWebService::QueuedCloudEvent* event, uint32_t) override
    {
        envelopes.push_back(event->envelope.c_str());
        return true;
    }
};

// The managed handler is cached for the life of the runtime and holds its service, so the service and its queue
// outlive every test.
inline RecordingQueue& Queue()
{
    static RecordingQueue* queue = new RecordingQueue();
    return *queue;
}
inline VelmoEngine::Analytics::VelmoAnalytics& Service()
{
    static VelmoEngine::Analytics::VelmoAnalytics* service = new VelmoEngine::Analytics::VelmoAnalytics(Queue());
    return *service;
}
inline VelmoEngine::Analytics::VelmoAnalytics* ServiceForHandlers() { return &Service(); }

inline VelmoEngine_Analytics_Analytics_StaticFields* AnalyticsStatics()
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_Analytics_Analytics_StaticFields>(
        FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Analytics", "Analytics"));
}

// Before the process's first handler again, with the service's defaults, nothing recorded and `backEnd`.
inline void ResetAnalytics(const VelmoEngine::Analytics::AnalyticsBackEnd& backEnd)
{
    AnalyticsStatics()->s_Handler = nullptr;
    VelmoEngine::Analytics::SetAnalyticsBackEnd(backEnd);
    Queue().envelopes.clear();
    Service().Config() = VelmoEngine::Analytics::AnalyticsConfig();
    Service().Quota() = VelmoEngine::Analytics::CustomEventQuota();
}

// The last posted envelope's parameters: "" when nothing was posted, "(none)" without parameters.
inline std::string LastParameters()
{
    if (Queue().envelopes.empty())
        return "";
    const std::string& envelope = Queue().envelopes.back();
    const size_t at = envelope.find("\"custom_params\":");
    // The parameters are flat: their object ends at the first closing brace.
    return at == std::string::npos ? "(none)" : envelope.substr(at + 16, envelope.find('}', at) - at - 15);
}
} // namespace analytics_tests
