// Who and what a report comes from: the device, user and build values read each time a report is built. The
// connect client owns these values; until it registers its reader, the host's own system name and processor are
// used and the rest stay empty.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

struct ExceptionReportIdentity
{
    core::string deviceId;
    core::string cloudUserId;
    int32_t platformId = 8;
    core::string version;
    core::string buildGuid;   // 32 hexadecimal digits, empty while the build settings are not loaded
    core::string os;          // system name, a space, system version
    core::string cpu;         // "UNKNOWN" when the system names none
    core::string gfx;         // renderer name of the graphics capabilities
};

typedef void (*ExceptionReportIdentityReader)(ExceptionReportIdentity& identity);

// Null restores the host reader.
void SetExceptionReportIdentityReader(ExceptionReportIdentityReader reader);
void ReadExceptionReportIdentity(ExceptionReportIdentity& identity);
// The host's part: platform id, system name and version, processor.
void ReadHostExceptionReportIdentity(ExceptionReportIdentity& identity);
