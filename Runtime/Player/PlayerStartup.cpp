#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"

bool PlayerInitializeEngineFoundation(int, const char**)
{
    SetMainThreadId(CurrentThreadId());
    ReportLogMessage("Engine foundation initialized.", 0, "", 0, 0x4);
    return true;
}

void PlayerCleanupEngineFoundation()
{
    ReportLogMessage("Engine foundation shut down.", 0, "", 0, 0x4);
}
