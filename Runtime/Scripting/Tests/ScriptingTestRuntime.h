// The bridge's tests share one started runtime per run of the tests (the collector starts once per process): the
// engine's managed interface and the test assembly over the core library, with the build's assembly list loaded.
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

// Shuts the runtime down after the last test, as the player's shutdown does. googletest sets environments up before
// the first repetition and tears them down after the last only, so the repetitions of a whole run share one runtime
// and meet what the earlier ones left in it; the cases that restart the runtime themselves check what a restart must
// make anew.
class ScriptingRuntimeShutdown : public ::testing::Environment
{
public:
    void TearDown() override { ShutdownScriptingRuntime(); }
};
inline ::testing::Environment* const g_ScriptingRuntimeShutdown =
    ::testing::AddGlobalTestEnvironment(new ScriptingRuntimeShutdown());

// Runs the check on the running runtime, then shuts the runtime down, starts it again and runs the check once more, as
// a player that restarts its runtime meets it.
template<class Check>
void CheckAcrossARuntimeRestart(Check check)
{
    {
        SCOPED_TRACE("first runtime");
        check();
    }
    ShutdownScriptingRuntime();
    ASSERT_TRUE(StartScriptingTestRuntime());
    SCOPED_TRACE("restarted runtime");
    check();
}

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
