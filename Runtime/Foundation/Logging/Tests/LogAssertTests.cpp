/*
 * Drives ReportLogMessage and its relatives with chosen modes and checks the two places where a
 * report comes out: the entry callbacks, recorded in g_Seen, and the console lines held by
 * ConsoleCapture. Later tests plug in a stack trace provider, an extra callback or a log listener
 * to check what these receive and what happens when they report in turn. The recorders, counters,
 * provider, command line and trace settings are shared by the whole process, so a test clears what
 * it reads and takes out what it installed.
 */
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Logging/LogListeners.h"
#include "Runtime/Foundation/Logging/StackTraceProvider.h"
#include "Runtime/Foundation/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char kUnsupported[] = "Stacktrace is not supported on this platform.";

// Text is copied into strings, so a test can compare it after the report has returned. RecordEntry
// fills the struct by position, so the order of the fields must match its initializer: stripped
// comes before trace, and errorNum before mode.
struct SeenEntry
{
    std::string message, stripped, trace, file;
    int line, errorNum, mode, instanceID, identifier;
    void* extra;
    LogType type;
    bool mainThread;
};

std::vector<SeenEntry> g_Seen;

// userData is the vector passed at registration. It arrives as a const pointer, so the const has
// to be cast away before the entry can be appended.
void RecordEntry(const void* userData, const LogEntry& e, LogType type, bool mainThread)
{
    static_cast<std::vector<SeenEntry>*>(const_cast<void*>(userData))->push_back(
        {e.message, e.strippedStacktrace, e.stacktrace, e.file, e.line, e.errorNum, e.mode, e.instanceID, e.identifier, e.extra,
         type, mainThread});
}

// m_Capture is a member, so it is built before SetUp and destroyed after TearDown. Console lines
// are therefore captured for the whole time the callback is registered.
class LogAssertTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Seen.clear();
        GetEngineCallbacks().logEntry.Register(&RecordEntry, &g_Seen);
    }
    void TearDown() override
    {
        // The same function and user data pair as in SetUp is given, since the pair identifies the
        // registration.
        GetEngineCallbacks().logEntry.Unregister(&RecordEntry, &g_Seen);
        // The provider is process-wide. Without this reset a later test would still get traces
        // from the provider of an earlier one.
        SetStackTraceProvider(nullptr);
    }
    const std::vector<CapturedConsoleLine>& Lines() { return ConsoleCapture::Lines(); }
    ConsoleCapture m_Capture;
};

TEST_F(LogAssertTest, ModeSelectsLogTypeAndConsoleKind)
{
    // The log type and the console kind are separate results of a mode and need not agree: 0x1000
    // is a warning by type but goes to the console as an error, and 0x201 is an error by type but
    // a warning on the console.
    struct Case { int mode; LogType type; int kind; };
    const Case cases[] = {
        {0x11, LogType_Error, kConsoleKindError},        {0x1, LogType_Error, kConsoleKindError},
        {0x100, LogType_Error, kConsoleKindError},       {0x200, LogType_Warning, kConsoleKindWarning},
        {0x1000, LogType_Warning, kConsoleKindError},    {0x80, LogType_Warning, kConsoleKindWarning},
        {0x4, LogType_Log, kConsoleKindLog},             {0x400, LogType_Log, kConsoleKindLog},
        {0x0, LogType_Log, kConsoleKindError},           {0x2, LogType_Assert, kConsoleKindAssert},
        {0x200000, LogType_Assert, kConsoleKindAssert},  {0x20002, LogType_Exception, kConsoleKindAssert},
        {0x20000, LogType_Exception, kConsoleKindError}, {0x201, LogType_Error, kConsoleKindWarning},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        // Both stores are emptied for each row, so index 0 below belongs to the row under test.
        g_Seen.clear();
        ConsoleCapture::Lines().clear();
        ReportLogMessage("m", 0, "f.cpp", 1, c.mode);
        // A fatal check, because the next line reads element 0 and must not run on an empty
        // vector.
        ASSERT_EQ(g_Seen.size(), 1u);
        EXPECT_EQ(g_Seen[0].type, c.type);
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_EQ(Lines()[0].kind, c.kind);
    }
}

TEST_F(LogAssertTest, ConsoleLineFormsFollowSettingAndMode)
{
    // format is the raw format string handed to the console and text is the result once its
    // arguments are filled in. In the long form the arguments for the second row are "hello\n",
    // "\n", an empty error part, "a.cpp", 12 and "\n\n". Error number 5 turns the empty part into
    // "Error: 5 ", and a null file prints as nothing, which leaves two spaces before "Line".
    struct Case { const char* name; int mode; int errorNum; const char* file; const char* format; const char* text; };
    const Case cases[] = {
        {"log type, setting 0", kLogModeLog, 0, "a.cpp", "%s\n", "hello\n"},
        {"error, setting 1, no provider", kLogModeError, 0, "a.cpp", "%s %s(%sFilename: %s Line: %i)%s",
         "hello\n \n(Filename: a.cpp Line: 12)\n\n"},
        {"error number", kLogModeError, 5, "a.cpp", "%s %s(%sFilename: %s Line: %i)%s",
         "hello\n \n(Error: 5 Filename: a.cpp Line: 12)\n\n"},
        {"no file", kLogModeError, 0, nullptr, "%s %s(%sFilename: %s Line: %i)%s", "hello\n \n(Filename:  Line: 12)\n\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleCapture::Lines().clear();
        ReportLogMessage("hello", c.errorNum, c.file, 12, c.mode);
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_EQ(Lines()[0].format, c.format);
        EXPECT_EQ(Lines()[0].text, c.text);
    }
}

TEST_F(LogAssertTest, ScriptModesForceTheLongFormWhenTracesAreOff)
{
    // With traces off for both types, the form depends on the mode bits alone. 0x200 and 0x80 are
    // both warnings by type, yet the first prints its location and the second prints just the
    // text.
    SetStackTraceMode(LogType_Warning, kStackTraceNone);
    SetStackTraceMode(LogType_Error, kStackTraceNone);
    ReportLogMessage("w", 0, "b.cpp", 3, kLogModeWarning);       // 0x200
    ReportLogMessage("e", 0, "b.cpp", 4, kLogModeScriptError);   // 0x100
    ReportLogMessage("i", 0, "b.cpp", 5, kLogModeImportWarning); // 0x80: short form
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0].text, "w\n \n(Filename: b.cpp Line: 3)\n\n");
    EXPECT_EQ(Lines()[1].text, "e\n \n(Filename: b.cpp Line: 4)\n\n");
    EXPECT_EQ(Lines()[2].text, "i\n");
}

TEST_F(LogAssertTest, FullStackTraceArgumentAttachesTheUnsupportedTraceUnlessTheModeForbidsTraces)
{
    static const char* const argv[] = {"velmo-player", "-stackTraceLogType", "Full"};
    CommandLine::Initialize(3, argv);
    // One mode for each of the five log types. The plain log type is included because its own
    // setting starts at 0, so a trace on it shows that the argument overrides the setting.
    const int modes[] = {kLogModeLog, kLogModeError, kLogModeAssert, kLogModeWarning, kLogModeScriptException};
    for (int mode : modes)
        ReportLogMessage("x", 0, "c.cpp", 7, mode);
    // The extra bit removes the trace but not the location: the sixth report still prints in the
    // long form.
    ReportLogMessage("y", 0, "c.cpp", 8, kLogModeError | kLogModeNoStackTrace);
    static const char* const noArguments[] = {"velmo-player"};
    // The command line is put back before the checks, since a failed ASSERT leaves the function at
    // once and later tests would then run with full traces.
    CommandLine::Initialize(1, noArguments);

    ASSERT_EQ(g_Seen.size(), 6u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(g_Seen[i].trace, kUnsupported);
        EXPECT_EQ(g_Seen[i].stripped, kUnsupported);
        // Built in one piece: GCC 12 at -O1 takes the concatenation of a short literal for an overflowing copy.
        const std::string expected = std::string("x\n").append(kUnsupported).append(" \n(Filename: c.cpp Line: 7)\n\n");
        // The trace follows the message's newline directly, and the space and newline after it
        // come from the long format.
        EXPECT_EQ(Lines()[i].text, expected);
    }
    EXPECT_EQ(g_Seen[5].trace, "");
    EXPECT_EQ(g_Seen[5].stripped, "");
    EXPECT_EQ(Lines()[5].text, "y\n \n(Filename: c.cpp Line: 8)\n\n");
}

int g_ProviderCalls;
// Message, error number and instance ID are written into the trace so that the test can see they
// arrived. Adding to line, rather than setting it, shows that the caller's line is passed in as
// well as read back.
void FakeProvider(const core::string& message, core::string& stripped, core::string& trace, int errorNum, core::string& file,
                  int& line, int, int instanceID)
{
    ++g_ProviderCalls;
    stripped = "at Game.Update()";
    trace = ("at Game.Update() for " + std::string(message.c_str()) + " " + std::to_string(errorNum) + " " +
             std::to_string(instanceID)).c_str();
    file = "Game.cs";
    line = line + 100;
}

TEST_F(LogAssertTest, ScriptOnlySettingAsksTheProviderForTracesAndLocation)
{
    // The counter is shared with the reentrancy test below, so it starts from 0 here.
    g_ProviderCalls = 0;
    SetStackTraceProvider(&FakeProvider);
    ReportLogMessage("boom", 3, "native.cpp", 5, kLogModeError, 77);
    ASSERT_EQ(g_ProviderCalls, 1);
    ASSERT_EQ(g_Seen.size(), 1u);
    EXPECT_EQ(g_Seen[0].stripped, "at Game.Update()");
    EXPECT_EQ(g_Seen[0].trace, "at Game.Update() for boom 3 77");
    EXPECT_EQ(g_Seen[0].file, "Game.cs");
    EXPECT_EQ(g_Seen[0].line, 105);
    // The console gets the full trace and the replaced location. The stripped trace appears in the
    // callback entry but not here.
    EXPECT_EQ(Lines()[0].text, "boom\nat Game.Update() for boom 3 77 \n(Error: 3 Filename: Game.cs Line: 105)\n\n");

    // Not asked for types whose setting is off, nor when the mode forbids traces.
    ReportLogMessage("plain", 0, "native.cpp", 6, kLogModeLog);
    ReportLogMessage("quiet", 0, "native.cpp", 7, kLogModeError | kLogModeNoStackTrace);
    EXPECT_EQ(g_ProviderCalls, 1);
}

// Leaves the stripped trace, file and line untouched, so the outer report keeps its own location,
// o.cpp, while taking the trace from here.
void ReportingProvider(const core::string&, core::string&, core::string& trace, int, core::string&, int&, int, int)
{
    ++g_ProviderCalls;
    ReportLogMessage("from the provider", 0, "p.cpp", 1, kLogModeError);
    trace = "outer trace";
}

TEST_F(LogAssertTest, ReportFromInsideTheProviderIsPrintedWithoutAskingItAgain)
{
    g_ProviderCalls = 0;
    SetStackTraceProvider(&ReportingProvider);
    ReportLogMessage("outer", 0, "o.cpp", 2, kLogModeError);
    ReportLogMessage("again", 0, "o.cpp", 3, kLogModeError);
    // One call for each of the two outer reports. The nested reports add none, otherwise the
    // provider would call itself without end.
    EXPECT_EQ(g_ProviderCalls, 2);
    // The provider runs before the outer report is printed, so the order is nested, outer, nested,
    // outer. The second pair shows that the provider is asked again once the first report is done.
    ASSERT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines()[0].text, "from the provider\n \n(Filename: p.cpp Line: 1)\n\n");
    EXPECT_EQ(Lines()[1].text, "outer\nouter trace \n(Filename: o.cpp Line: 2)\n\n");
    EXPECT_EQ(Lines()[3].text, "again\nouter trace \n(Filename: o.cpp Line: 3)\n\n");
}

TEST_F(LogAssertTest, CallbacksGetTheEntryPassedThroughAndTheThread)
{
    int extra = 0;
    // The numbers all differ, so two swapped fields would fail the checks below.
    ReportLogMessage("fields", 9, "d.cpp", 11, kLogModeWarning, 21, 31, &extra);
    // The worker appends to the same g_Seen vector. Joining it first makes the entry visible here
    // and keeps the two threads from touching the vector together.
    std::thread([] { ReportLogMessage("worker", 0, "d.cpp", 12, kLogModeLog); }).join();
    ASSERT_EQ(g_Seen.size(), 2u);
    const SeenEntry& e = g_Seen[0];
    EXPECT_EQ(e.message, "fields");
    EXPECT_EQ(e.errorNum, 9);
    EXPECT_EQ(e.file, "d.cpp");
    EXPECT_EQ(e.line, 11);
    EXPECT_EQ(e.mode, kLogModeWarning);
    EXPECT_EQ(e.instanceID, 21);
    EXPECT_EQ(e.identifier, 31);
    EXPECT_EQ(e.extra, &extra);
    EXPECT_EQ(e.type, LogType_Warning);
    EXPECT_TRUE(e.mainThread);
    EXPECT_FALSE(g_Seen[1].mainThread);
}

int g_ReentrantCalls;
// Reports from inside a callback. If that report were delivered, it would call this function again
// and recurse without end.
void ReportAgain(const LogEntry&, LogType, bool)
{
    ++g_ReentrantCalls;
    ReportLogMessage("from inside", 0, "e.cpp", 2, kLogModeError);
}

TEST_F(LogAssertTest, ReportFromInsideACallbackIsDropped)
{
    g_ReentrantCalls = 0;
    GetEngineCallbacks().logEntry.Register(&ReportAgain);
    ReportLogMessage("outer", 0, "e.cpp", 1, kLogModeLog);
    ReportLogMessage("next", 0, "e.cpp", 3, kLogModeLog);
    // Unregistered before the first check, so a failing ASSERT cannot leave the callback in place
    // for later tests.
    GetEngineCallbacks().logEntry.Unregister(&ReportAgain);
    // Two outer reports give two calls. The nested reports reach neither g_Seen nor the console,
    // unlike a report made inside a provider, which is printed.
    EXPECT_EQ(g_ReentrantCalls, 2);
    ASSERT_EQ(g_Seen.size(), 2u);
    EXPECT_EQ(g_Seen[0].message, "outer");
    EXPECT_EQ(g_Seen[1].message, "next");  // the guard was cleared after the first emission
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].text, "outer\n");
}

std::vector<CapturedConsoleLine> g_Heard;
// The arguments are formatted during the call, because a va_list is valid only until the function
// that started it returns. The raw format is kept beside the text so that both can be checked.
void Listen(int kind, const char* format, va_list args)
{
    g_Heard.push_back({kind, format, ConsoleCapture::Format(format, args)});
}

TEST_F(LogAssertTest, ListenersHearErrorNumberAssertionAndPlainForms)
{
    g_Heard.clear();
    ASSERT_TRUE(AddLogListener(&Listen));
    ReportLogMessage("disk", 7, "g.cpp", 1, kLogModeError);
    ReportLogMessage("x > 0", 0, "g.cpp", 2, kLogModeAssert);
    ReportLogMessage("note", 0, "g.cpp", 3, kLogModeWarning);
    // Changed between the two assertions, so the first is heard without a trace and the second
    // with one.
    SetStackTraceMode(LogType_Assert, kStackTraceFull);
    ReportLogMessage("y > 0", 0, "g.cpp", 4, kLogModeAssert);
    RemoveLogListener(&Listen);
    ReportLogMessage("unheard", 0, "g.cpp", 5, kLogModeLog);
    CleanupLogging();

    // The report made after RemoveLogListener is missing from the count.
    ASSERT_EQ(g_Heard.size(), 4u);
    EXPECT_EQ(g_Heard[0].format, "%s (Error: %d)\n\n");
    EXPECT_EQ(g_Heard[0].text, "disk (Error: 7)\n\n");
    EXPECT_EQ(g_Heard[1].format, "%s\n\n");
    // The assertion text carries its own newline and the format adds two more. In the last entry
    // the trace stands between them, so that text ends in just two.
    EXPECT_EQ(g_Heard[1].text, "Assertion failed: x > 0\n\n\n");
    EXPECT_EQ(g_Heard[1].kind, kConsoleKindAssert);
    EXPECT_EQ(g_Heard[2].text, "note\n\n");
    EXPECT_EQ(g_Heard[2].kind, kConsoleKindWarning);
    EXPECT_EQ(g_Heard[3].text, std::string("Assertion failed: y > 0\n") + kUnsupported + "\n\n");
}

TEST_F(LogAssertTest, LongMessagesPrintTheSameAsShortOnes)
{
    // Longer than the stack buffers of emission and of formatted reports.
    const std::string message(3000, 'q');
    ReportLogMessage(message.c_str(), 0, "h.cpp", 9, kLogModeError);
    // The added "!" shows that the end of a long formatted message is kept.
    ReportLogMessageFormat(kLogModeError, "h.cpp", 10, "%s!", message.c_str());
    g_Heard.clear();
    AddLogListener(&Listen);
    ReportLogMessage(message.c_str(), 0, "h.cpp", 11, kLogModeAssert);
    CleanupLogging();

    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0].text, message + "\n \n(Filename: h.cpp Line: 9)\n\n");
    EXPECT_EQ(Lines()[1].text, message + "!\n \n(Filename: h.cpp Line: 10)\n\n");
    // Just the assertion was reported while the listener was in place; the two errors came before
    // it.
    ASSERT_EQ(g_Heard.size(), 1u);
    EXPECT_EQ(g_Heard[0].text, "Assertion failed: " + message + "\n\n\n");
}

TEST_F(LogAssertTest, MacrosReportWithTheCallingLocation)
{
    // Holds the line of the assertion directly below. Nothing may be put between the two, not even
    // a comment, or the expected line no longer matches.
    const int line = __LINE__ + 1;
    VELMO_ASSERT(1 + 1 == 3);
    VELMO_ASSERT(1 + 1 == 2);
    VELMO_LOG_WARNING_FORMAT("%d apples", 4);
    // The assertion that holds reports nothing, so the failed one and the warning are the two
    // entries.
    ASSERT_EQ(g_Seen.size(), 2u);
    EXPECT_EQ(g_Seen[0].message, "Assertion failed on expression: '1 + 1 == 3'");
    EXPECT_EQ(g_Seen[0].type, LogType_Assert);
    EXPECT_EQ(g_Seen[0].file, __FILE__);
    EXPECT_EQ(g_Seen[0].line, line);
    EXPECT_EQ(g_Seen[1].message, "4 apples");
    EXPECT_EQ(g_Seen[1].type, LogType_Warning);
}

TEST_F(LogAssertTest, StackTraceSettingsStartAsDocumentedAndRejectUnknownTypes)
{
    // The fixture saved the process's settings; nothing changed them before this test.
    ConsoleCapture fresh;
    EXPECT_EQ(GetStackTraceMode(LogType_Error), 1);
    EXPECT_EQ(GetStackTraceMode(LogType_Assert), 1);
    EXPECT_EQ(GetStackTraceMode(LogType_Warning), 1);
    EXPECT_EQ(GetStackTraceMode(LogType_Log), 0);
    EXPECT_EQ(GetStackTraceMode(LogType_Exception), 1);
    // An unknown type reads as 1, the same as the types that start with traces on.
    EXPECT_EQ(GetStackTraceMode(static_cast<LogType>(5)), 1);
    // The unknown type is refused with an error report, and it is the one entry from this whole
    // sequence of reads and the write.
    SetStackTraceMode(static_cast<LogType>(6), 2);
    ASSERT_EQ(g_Seen.size(), 1u);
    EXPECT_EQ(g_Seen[0].type, LogType_Error);
}
}
