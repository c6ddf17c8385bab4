/*
 * Checks how managed exceptions are raised, turned into log entries, and how log entries get a
 * managed stack trace. Raising functions run inside Raised, which catches the wrapper and hands
 * back class name and message. The log hook is called directly with its output strings preset, so
 * a test can see whether it wrote to them. Two tests make the reporting itself fail and expect a
 * bounded, plain report instead of an endless chain. The last one repeats the trace check across a
 * runtime restart.
 */
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "Libraries/libcorvan/include/codegen/CallShape.h"
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Runtime/Foundation/Logging/StackTraceProvider.h"
#include "Runtime/Foundation/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>
#include <thread>

namespace
{
// The raised exception's class name and message.
template<class Raise>
std::pair<std::string, std::string> Raised(Raise raise)
{
    // Only the runtime's own wrapper is caught; any other C++ exception passes through and fails
    // the test.
    try
    {
        raise();
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        return {std::string(wrapper.exception->klass->name), corvan::vm::ExceptionMessageUtf8(wrapper.exception)};
    }
    // Reached when nothing was raised; the empty names match none of the expected ones.
    return {"", ""};
}
} // namespace

TEST_F(ScriptingRuntimeTest, RaisersMakeTheNamedExceptionsWithTheirMessages)
{
    EXPECT_EQ(Raised([] { RaiseArgumentException("Type cannot be null."); }),
              std::make_pair(std::string("ArgumentException"), std::string("Type cannot be null.")));
    EXPECT_EQ(Raised([] { RaiseInvalidOperationException("%d items", 3); }).second, "3 items");
    EXPECT_EQ(Raised([] { RaiseIndexOutOfRangeException("x"); }).first, "IndexOutOfRangeException");
    EXPECT_EQ(Raised([] { RaiseVelmoException("engine %s", "says no"); }),
              std::make_pair(std::string("VelmoException"), std::string("engine says no")));
    EXPECT_EQ(Raised([] { RaiseArgumentNullException("value"); }).first, "ArgumentNullException");

    // Longer than the message formatting keeps: of 6000 characters, 5119 arrive.
    const std::string long6000(6000, 'x');
    EXPECT_EQ(Raised([&] { RaiseArgumentException("%s", long6000.c_str()); }).second.size(), 5119u);

    int value = 1;
    // The pointer comes back unchanged, so the check can be wrapped around an expression.
    EXPECT_EQ(ScriptingNullCheck(&value), &value);
    EXPECT_EQ(Raised([] { ScriptingNullCheck(static_cast<int*>(nullptr)); }),
              std::make_pair(std::string("NullReferenceException"), std::string("(null)")));
}

TEST_F(ScriptingRuntimeTest, LogManagedExceptionPutsThePrefixBeforeTheMessage)
{
    CapturedLog log;
    // Builds the exception without raising it, so it can be logged as an ordinary object.
    ScriptingObjectPtr exception = CreateCorlibException("System", "ArgumentException", "bad %s", "thing");
    LogManagedException(exception, 7, "Prefix: ");
    ASSERT_EQ(log.entries.size(), 1u);
    // The prefix is followed by the class name with its namespace and then the formatted message.
    EXPECT_EQ(log.entries[0].message, "Prefix: System.ArgumentException: bad thing");
    EXPECT_EQ(log.entries[0].type, LogType_Exception);
    EXPECT_EQ(log.entries[0].instanceID, 7);

    ManagedExceptionInfo info;
    ExtractManagedExceptionInfo(exception, info);
    // The extracted information holds no real source position: the number is 0, the line -1 and
    // the file a fixed note.
    EXPECT_EQ(info.errorNumber, 0);
    EXPECT_STREQ(info.file, "currently not available on corvan");
    EXPECT_EQ(info.line, -1);
}

TEST_F(ScriptingRuntimeTest, TheLogHookAddsNoTraceForUnattachedThreadsOrWhenTheEntryWantsNone)
{
    InstallManagedStackTraceHook();
    EXPECT_EQ(GetStackTraceProvider(), &ExtractManagedStackTraceForLog);
    // The preset text reveals any write: a hook that added or cleared something would change it.
    core::string stripped("kept");
    core::string trace("kept");
    core::string file("file.cpp");
    int line = 3;
    // Here the mode bit 0x40000 alone holds the trace back, since this runs on the test's own
    // thread.
    ExtractManagedStackTraceForLog(core::string("m"), stripped, trace, 0, file, line, 0x40000, 0);
    EXPECT_STREQ(trace.c_str(), "kept");
    // The mode is 0 this time, so the only obstacle is that a new native thread is not attached to
    // the runtime.
    std::thread native([&] { ExtractManagedStackTraceForLog(core::string("m"), stripped, trace, 0, file, line, 0, 0); });
    // The thread writes to locals by reference, so it has to finish before they are read.
    native.join();
    EXPECT_STREQ(trace.c_str(), "kept");
    UninstallManagedStackTraceHook();
    EXPECT_EQ(GetStackTraceProvider(), nullptr);
}

TEST_F(ScriptingRuntimeTest, AnExceptionWhileExtractingAnExceptionIsLoggedOncePlainly)
{
    // The extraction raises for a null exception; its own exception must not be extracted again without end.
    CapturedLog log;
    {
        NonFatalExceptions nonFatal;
        LogManagedException(nullptr, 3, nullptr);
    }
    // Exactly two entries: the failed extraction first, then the entry that was asked for, with an
    // empty message but its instance ID intact. More would mean that the failure was extracted
    // again.
    ASSERT_EQ(log.entries.size(), 2u);
    // rfind with position 0 can match at the start only, so comparing it with 0 tests for a
    // prefix.
    EXPECT_EQ(log.entries[0].message.rfind("Exception while extracting a managed exception's text: "
                                           "System.ArgumentNullException",
                                           0),
              0u)
        << log.entries[0].message;
    EXPECT_EQ(log.entries[1].message, "");
    EXPECT_EQ(log.entries[1].instanceID, 3);
}

namespace
{
// Has the shape of a method body without arguments, which receives just its method record. The
// raise leaves the function, and the return only satisfies the signature.
void* RaisingStackExtraction(const VmMethodRecord*)
{
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "no frames"));
    return nullptr;
}
} // namespace

TEST_F(ScriptingRuntimeTest, AStackExtractionThatRaisesPrintsOneLineAndLeavesTheTrace)
{
    ScriptingMethodPtr extract = FindManagedMethodFiltered(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "StackTraceUtility"),
                                                           "ExtractStackTrace", 0, 0);
    ASSERT_NE(extract, nullptr);
    // The record belongs to the runtime and is shared by all callers, so both pointers are saved
    // before they are overwritten.
    VmMethodRecord* record = const_cast<VmMethodRecord*>(extract);
    const CorvanMethodPointer original = record->code;
    const CorvanMethodPointer originalEntry = record->call_entry;
    // Callers that do not know the body's type call its entry: the stand-in replaces both.
    record->code = reinterpret_cast<CorvanMethodPointer>(&RaisingStackExtraction);
    record->call_entry = corvan::vm::CallEntryOf<&RaisingStackExtraction>();
    core::string stripped("kept");
    core::string trace("kept");
    core::string file("Game.cpp");
    int line = 12;
    {
        ConsoleCapture console;
        NonFatalExceptions nonFatal;
        ExtractManagedStackTraceForLog(core::string("m"), stripped, trace, 0, file, line, 0, 0);
        // Restored straight after the call and before the first ASSERT, which could return early
        // and leave the raising body in place for later tests.
        record->code = original;
        record->call_entry = originalEntry;
        ASSERT_EQ(ConsoleCapture::Lines().size(), 1u);
        EXPECT_EQ(ConsoleCapture::Lines()[0].text, "Failed to extract corvan stacktrace from Log message\n");
    }
    // The failed extraction must not leave half a trace behind.
    EXPECT_STREQ(trace.c_str(), "kept");
    EXPECT_STREQ(stripped.c_str(), "kept");
}

TEST_F(ScriptingRuntimeTest, TheLogHookAddsTheManagedStackWithTheEntrysFileAndLine)
{
    // Pairs a log mode with whether the trace should name the entry's file and line: mode 0 does,
    // 0x4000 does not.
    struct Case
    {
        int mode;
        bool withLocation;
    };
    for (const Case c : {Case{0, true}, Case{0x4000, false}})
    {
        core::string stripped;
        core::string trace;
        core::string file("Game.cpp");
        int line = 12;
        ExtractManagedStackTraceForLog(core::string("m"), stripped, trace, 0, file, line, c.mode, 0);
        const std::string text(trace.c_str());
        EXPECT_NE(text.find("VelmoEngine.StackTraceUtility:ExtractStackTrace ()"), std::string::npos) << text;
        EXPECT_EQ(text.find("\n[Game.cpp line 12]") != std::string::npos, c.withLocation) << text;
        // The stripped trace keeps the frames and leaves the engine's location note out.
        const std::string strippedText(stripped.c_str());
        EXPECT_EQ(strippedText.find("[Game.cpp line 12]"), std::string::npos) << strippedText;
        EXPECT_EQ(strippedText.rfind("VelmoEngine.StackTraceUtility:ExtractStackTrace ()\n", 0), 0u) << strippedText;
        // Without the location note there is nothing to strip, so both traces have to be equal.
        if (!c.withLocation)
        {
            EXPECT_EQ(strippedText, text);
        }
    }
}

// A player that restarts its runtime logs with managed stacks as before: the reflection the trace is written with
// must know the new runtime's classes, not the records of the one that was shut down.
TEST_F(ScriptingRuntimeTest, TheLogHookStillAddsTheManagedStackAfterTheRuntimeRestarts)
{
    // All strings and the capture are created inside the lambda, so no run depends on what another
    // one left.
    CheckAcrossARuntimeRestart([] {
        core::string stripped;
        core::string trace;
        core::string file("Game.cpp");
        int line = 12;
        ConsoleCapture console;
        ExtractManagedStackTraceForLog(core::string("m"), stripped, trace, 0, file, line, 0, 0);
        // The streamed text is evaluated only if the check fails, and then there is a first line
        // to read.
        EXPECT_TRUE(ConsoleCapture::Lines().empty()) << ConsoleCapture::Lines()[0].text;
        EXPECT_EQ(std::string(stripped.c_str()).rfind("VelmoEngine.StackTraceUtility:ExtractStackTrace ()\n", 0), 0u)
            << stripped.c_str();
    });
}
