// The bridge's tests share one started runtime per run of the tests (the collector starts once per process): the
// engine's managed interface and the test assembly over the core library, with the build's assembly list loaded.
// Each repetition of the tests starts the runtime anew, as a second start of the player would.
#pragma once
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline bool StartScriptingTestRuntime()
{
    if (IsScriptingRuntimeStarted())
        return true;
    const char* arguments[] = {""};
    if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
        return false;
    dynamic_array<core::string> names(kMemScriptManager);
    names.push_back(core::string("VelmoEngine.dll"));
    names.push_back(core::string(""));
    names.push_back(core::string("ScriptingTests"));
    LoadScriptingAssemblies(names);
    return true;
}

// Shuts the runtime down at the end of each run of the tests, as the player's shutdown does; a repeated run (a
// second iteration in one process) starts it again, so what one runtime run leaves behind meets the next.
class ScriptingRuntimeShutdown : public ::testing::Environment
{
public:
    void TearDown() override { ShutdownScriptingRuntime(); }
};
inline ::testing::Environment* const g_ScriptingRuntimeShutdown =
    ::testing::AddGlobalTestEnvironment(new ScriptingRuntimeShutdown());

class ScriptingRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartScriptingTestRuntime()); }
};

// Every entry logged while it exists.
struct CapturedLog
{
    struct Entry
    {
        std::string message;
        std::string stackTrace;
        std::string file;
        int32_t line;
        int32_t mode;
        int32_t instanceID;
        LogType type;
    };

    CapturedLog() { GetEngineCallbacks().logEntry.Register(&Record, this); }
    ~CapturedLog() { GetEngineCallbacks().logEntry.Unregister(&Record, this); }

    static void Record(const void* self, const LogEntry& entry, LogType type, bool)
    {
        auto* log = const_cast<CapturedLog*>(static_cast<const CapturedLog*>(self));
        log->entries.push_back({entry.message, entry.stacktrace, entry.file, entry.line, entry.mode, entry.instanceID, type});
    }

    std::vector<Entry> entries;
};

// Managed exceptions give null results instead of ending the process while it exists.
struct NonFatalExceptions
{
    NonFatalExceptions() { SetFatalManagedExceptions(false); }
    ~NonFatalExceptions() { SetFatalManagedExceptions(true); }
};
