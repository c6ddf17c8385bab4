#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/AsyncReadManager.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include <cstdio>

namespace
{
void LogStep(const char* text)
{
    ReportLogMessage(text, 0, "", 0, kLogModeLog);
}
}

bool PlayerInitializeEngineFoundation(int argc, const char** argv)
{
    // The memory system compares every caller with the main thread, and reads "debugallocator"
    // from the command line, so both come first.
    SetMainThreadId(CurrentThreadId());
    CommandLine::Initialize(argc, argv);
    InitializeMemorySystem();
    LogStep("Memory system initialized.");

    CreateFileSystemRoot();
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    LogStep("Runtime modules initialized.");

    // Before any file is read; objects deleted at shutdown still tell it they go.
    CreatePersistentManager();
    LogStep("Persistent manager created.");

    InitializeObjectModel();
    {
        char text[96];
        snprintf(text, sizeof(text), "Object model initialized with %d native types.", TypeRegistry::GetRuntimeTypeTable().count);
        LogStep(text);
    }

    InitializeJobSystem();
    {
        char text[96];
        snprintf(text, sizeof(text), "Job system initialized with %d worker threads.", GetJobWorkerThreadCount());
        LogStep(text);
    }
    CreateAsyncReadManager();
    LogStep("Asynchronous file reader started.");
    return true;
}

void PlayerCleanupEngineFoundation()
{
    DestroyAsyncReadManager();
    LogStep("Asynchronous file reader stopped.");
    CleanupJobSystem();
    LogStep("Job system shut down.");
    CleanupObjectModel();
    LogStep("Object model shut down.");
    DestroyPersistentManager();
    LogStep("Persistent manager destroyed.");
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
    DestroyFileSystemRoot();
    LogStep("Runtime modules cleaned up.");
    CleanupLogging();
    LogStep("Memory system shutting down.");
    CleanupMemorySystem();
}
