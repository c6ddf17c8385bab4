#include "Runtime/Physics/ErrorStream.h"
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"

void ErrorStream::reportError(physx::PxErrorCode code, const char* message, const char* file, int line)
{
    if (code == physx::eDEBUG_WARNING || code == physx::ePERF_WARNING)
        return;
    // Formatted on the stack: the kit may report from a worker thread in the middle of a step.
    char text[kPhysicsErrorTextCapacity];
    std::snprintf(text, sizeof(text), "[Physics.PhysX] %s", message != nullptr ? message : "");
    text[sizeof(text) - 1] = '\0';
    if (code == physx::eDEBUG_INFO)
        ReportLogMessage(text, 0, "", 0, kLogModeLog);
    else
        ReportLogMessage(text, 0, file, line, kLogModeError);
}
