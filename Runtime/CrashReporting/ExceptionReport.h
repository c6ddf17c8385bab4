// One exception as the cloud receives it: the identity of the sender, the message and stack trace, and how many
// occurrences the report stands for.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

enum : size_t
{
    kExceptionReportMessageBytes = 255,
    kExceptionReportStackBytes = 65535,
};

struct ExceptionReport
{
    core::string projectId, deviceId, cloudUserId, sdkVersion;
    int32_t platformId = 0;
    uint64_t sessionId = 0;
    core::string message, stackTrace, version, buildGuid, os, cpu, gfx;
    int32_t counter = 0;

    // Counter 1; the identity values are read now.
    static ExceptionReport Build(const core::string& projectId, uint64_t sessionId, const char* message, const char* stackTrace);
    // One compact JSON object with the 14 keys in their fixed order.
    core::string ToJson() const;
};
