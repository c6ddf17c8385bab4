// Managed logging end to end: the Logger's filter, Debug's entries and their mode flags, the two handler chains the
// engine feeds with every log entry, and external-call scripts that are only logged.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/DelegateMarshalling.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Declared by hand with a plain integer type, which lets a case send a value outside the log
// enumeration. C linkage does not encode parameter types, so this line has to be kept in step with
// the definition; the linker will not notice a difference.
extern "C" void DebugLogHandler_InternalLogBinding(int32_t type, ScriptingStringPtr message, ScriptingObjectPtr context);

namespace
{
ManagedStringHeader* Text(const char* text)
{
    return corvan::vm::NewStringFromUtf8(text);
}

// A managed string is already a reference object, so nothing is boxed: the result is the address
// of the string's own object header.
CorvanObject* Boxed(const char* text)
{
    return &Text(text)->object;
}

// What the handler chains heard: "<chain>:<message>", in order. The handlers take the types the delegate's invoke
// calls them with.
std::mutex s_HeardLock;
// Appended to from the main thread and from a worker, so writers take the lock. The cases read it
// without the lock, which holds only once the worker has been joined.
std::vector<std::string> s_Heard;

void Heard(const char* chain, const char* message)
{
    // The message is copied into a std::string under the lock, so nothing keeps the character
    // pointer after the handler returns.
    std::lock_guard<std::mutex> lock(s_HeardLock);
    s_Heard.push_back(std::string(chain) + ":" + message);
}
// The three handlers differ only in their label, which lets one list show both the chain and the
// order. They are plain functions because Handler turns their addresses into delegates.
void MainHandler(const char* message, const char*, VelmoEngine_LogType) { Heard("main", message); }
void ThreadedHandler(const char* message, const char*, VelmoEngine_LogType) { Heard("threaded", message); }
void SingleHandler(const char* message, const char*, VelmoEngine_LogType) { Heard("single", message); }

// Remembers each delegate it makes, so that TearDown can take them out of the process-wide chains
// even when a case stops early at a failed assertion.
class ApplicationLoggingTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ScriptingRuntimeTest::SetUp();
        // The list is a file-level variable and outlives the fixture, so without this a case would
        // see what the one before it heard.
        s_Heard.clear();
        handlerClass = FindManagedClassNested("VelmoEngine.dll", "VelmoEngine", "Application/LogMessageHandler");
        ASSERT_NE(handlerClass, nullptr);
    }
    void TearDown() override
    {
        // The chains are process-wide: every case takes out what it put in and turns the forwarding off.
        VelmoEngine_Application_SetSingleLogHandler(nullptr, nullptr);
        // The fixture does not record which chain a handler went into, so each is removed from
        // both. This relies on the removal of an absent handler being harmless.
        for (auto* handler : handlers)
        {
            VelmoEngine_Application_RemoveMainThreadLogHandler(handler, nullptr);
            VelmoEngine_Application_RemoveThreadedLogHandler(handler, nullptr);
        }
        VelmoEngine_Application_SetLogCallbackDefined(false, nullptr);
    }

    // Wraps a native function in a delegate of the class found by SetUp, and stores the delegate
    // because removal needs the same one that was added.
    VelmoEngine_Application_LogMessageHandler* Handler(void (*function)(const char*, const char*, VelmoEngine_LogType))
    {
        handlers.push_back(reinterpret_cast<VelmoEngine_Application_LogMessageHandler*>(
            corvan::vm::DelegateForNativeFunction(reinterpret_cast<CorvanMethodPointer>(function), handlerClass)));
        return handlers.back();
    }

    // Counts all callbacks on the engine's log list, not just the forwarder, so cases compare with
    // a count taken beforehand or allow for a capture that is registered too.
    static int ForwarderCount()
    {
        return GetEngineCallbacks().logEntry.GetCount();
    }

    VmClassRecord* handlerClass = nullptr;
    // Kept on the stack-scanned fixture only while the case runs; the chains hold them too.
    std::vector<VelmoEngine_Application_LogMessageHandler*> handlers;
};

TEST_F(ApplicationLoggingTest, TheLoggerFiltersByTypeAndExceptionsOnlyByBeingEnabled)
{
    auto* logger = VelmoEngine_Debug_get_logger(nullptr);
    ASSERT_NE(logger, nullptr);
    struct Case
    {
        VelmoEngine_LogType filter;
        // Indexed by the numeric log type, 0 to 4, in the order the loop below casts it.
        bool passes[5];
    };
    // The Warning filter refuses only index 3, and the Exception filter lets only index 4 through.
    // Index 4 passes in each row, so a filter alone cannot silence exceptions.
    const Case cases[] = {{VelmoEngine_LogType_Log, {true, true, true, true, true}},
                          {VelmoEngine_LogType_Warning, {true, true, true, false, true}},
                          {VelmoEngine_LogType_Exception, {false, false, false, false, true}}};
    for (const Case& c : cases)
    {
        VelmoEngine_Logger_set_filterLogType(logger, c.filter, nullptr);
        for (int type = 0; type < 5; ++type)
            EXPECT_EQ(VelmoEngine_Logger_IsLogTypeAllowed(logger, VelmoEngine_LogType(type), nullptr), c.passes[type]) << c.filter << " " << type;
    }

    // An exception is logged whatever the filter says, but not by a disabled logger.
    NonFatalExceptions nonFatal;
    CapturedLog log;
    // Made but not thrown: logging needs only the object. The filter is still the strictest one,
    // left by the last row of the loop.
    auto* exception = reinterpret_cast<System_Exception*>(corvan::vm::MakeArgumentException("value", "bad"));
    VelmoEngine_Debug_LogException(exception, nullptr);
    EXPECT_EQ(log.entries.size(), 1u);
    VelmoEngine_Logger_set_logEnabled(logger, false, nullptr);
    VelmoEngine_Debug_LogException(exception, nullptr);
    // Both calls made while the logger is disabled have to leave the count at 1, the exception as
    // well as the plain message.
    VelmoEngine_Debug_LogMessage(Boxed("dropped"), nullptr);
    EXPECT_EQ(log.entries.size(), 1u);
    // The logger is the one Debug uses, so its state outlives this case. Left as it was, later
    // cases would run with plain messages filtered out.
    VelmoEngine_Logger_set_logEnabled(logger, true, nullptr);
    VelmoEngine_Logger_set_filterLogType(logger, VelmoEngine_LogType_Log, nullptr);
}

TEST_F(ApplicationLoggingTest, DebugEntriesCarryTheirTypeAndTheManagedMark)
{
    CapturedLog log;
    VelmoEngine_Debug_LogMessage(Boxed("plain"), nullptr);
    // A null message is no error: it is logged as the text "Null".
    VelmoEngine_Debug_LogWarningMessage(nullptr, nullptr);
    VelmoEngine_Debug_LogErrorMessage(Boxed("bad"), nullptr);
    // Goes straight to the binding, because Debug's own methods offer no way to send a type
    // outside the enumeration. The entry arrives as an assertion.
    DebugLogHandler_InternalLogBinding(7, reinterpret_cast<ScriptingStringPtr>(Text("odd")), nullptr);
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].message, "plain");
    // All four modes share the bit 0x4000 and differ in the rest: 0x400 for the plain entry, 0x200
    // for the warning, 0x100 for the error and 0x200000 for the unknown type.
    EXPECT_EQ(log.entries[0].mode, 0x4400);
    EXPECT_EQ(log.entries[1].message, "Null");
    EXPECT_EQ(log.entries[1].mode, 0x4200);
    EXPECT_EQ(log.entries[2].mode, 0x4100);
    EXPECT_EQ(log.entries[3].mode, 0x204000);
    EXPECT_EQ(log.entries[3].type, LogType_Assert);
}

TEST_F(ApplicationLoggingTest, EnablingTheForwardingTwiceKeepsOneForwarderAndAFullListRefusesIt)
{
    // A baseline, since other callbacks may already be on the list.
    const int before = ForwarderCount();
    VelmoEngine_Application_SetLogCallbackDefined(true, nullptr);
    VelmoEngine_Application_SetLogCallbackDefined(true, nullptr);
    EXPECT_EQ(ForwarderCount(), before + 1);
    VelmoEngine_Application_SetLogCallbackDefined(false, nullptr);
    VelmoEngine_Application_SetLogCallbackDefined(false, nullptr);
    EXPECT_EQ(ForwarderCount(), before);

    // Fill the list with another callback, then ask for the forwarder.
    static auto filler = [](const LogEntry&, LogType, bool) {};
    auto& list = GetEngineCallbacks().logEntry;
    CapturedLog log;
    // Taken after the capture is in place, because the capture occupies a slot itself. With a
    // limit of 10 and 3 slots in use, 7 fillers would make the list full.
    const int free = CallbackList<const LogEntry&, LogType, bool>::kMaxCallback - list.GetCount();
    // The unary plus turns the lambda into a function pointer. The same pointer is registered each
    // time, so this relies on the list keeping duplicates as separate entries.
    for (int i = 0; i < free; ++i)
        list.Register(+filler);
    VelmoEngine_Application_SetLogCallbackDefined(true, nullptr);
    // One removal for each registration; the fillers must be gone before the count below means
    // anything.
    for (int i = 0; i < free; ++i)
        list.Unregister(+filler);
    EXPECT_EQ(ForwarderCount(), before + 1);  // the capture alone: the forwarder was refused
    bool reported = false;
    // The whole capture is searched, so the case does not depend on the refusal being the only
    // entry or on its place.
    for (const auto& entry : log.entries)
        reported = reported || entry.message == "Callback registration failed. Increase kMaxCallback.";
    EXPECT_TRUE(reported);
}

TEST_F(ApplicationLoggingTest, MainThreadMessagesReachTheMainChainFirstAndWorkerMessagesOnlyTheThreadedOne)
{
    VelmoEngine_Application_AddMainThreadLogHandler(Handler(&MainHandler), nullptr);
    VelmoEngine_Application_AddThreadedLogHandler(Handler(&ThreadedHandler), nullptr);
    VelmoEngine_Debug_LogMessage(Boxed("on main"), nullptr);
    // The worker must attach to the managed runtime before it allocates a string, and stay
    // attached until its log call has returned.
    std::thread worker([] {
        corvan::vm::ThreadAttachScope attach;
        VelmoEngine_Debug_LogMessage(Boxed("on worker"), nullptr);
    });
    // The join makes the unlocked read below valid and fixes the worker's message as the last of
    // the three.
    worker.join();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"main:on main", "threaded:on main", "threaded:on worker"}));
}

TEST_F(ApplicationLoggingTest, ASingleHandlerReplacesTheOneBeforeWhicheverChainHeldIt)
{
    // The first handler goes in through the form with the threaded flag and the second through the
    // plain one, so the replacement has to look beyond the chain it adds to.
    VelmoEngine_Application_SetSingleLogHandler_Threaded(Handler(&ThreadedHandler), true, nullptr);
    VelmoEngine_Application_SetSingleLogHandler(Handler(&SingleHandler), nullptr);
    VelmoEngine_Debug_LogMessage(Boxed("once"), nullptr);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"single:once"}));
}

TEST_F(ApplicationLoggingTest, ExternalScriptsAreLoggedOnceWithTheirStatementEnded)
{
    struct Case
    {
        const char* script;
        const char* logged;
    };
    // A semicolon is added only where one is missing: "go()" gains it, "go();" keeps its single
    // one, and the empty script gets none.
    const Case cases[] = {{"go()", "External Call: go();"}, {"go();", "External Call: go();"}, {"", "External Call: "}};
    for (const Case& c : cases)
    {
        CapturedLog log;
        VelmoEngine_Application_EvaluateExternal(Text(c.script), nullptr);
        ASSERT_EQ(log.entries.size(), 1u) << c.script;
        EXPECT_EQ(log.entries[0].message, c.logged);
        EXPECT_EQ(log.entries[0].type, LogType_Log);
    }
    // Null is not treated like the empty script: it raises instead of logging.
    EXPECT_EQ(Raised([] { VelmoEngine_Application_EvaluateExternal(nullptr, nullptr); }).rfind("NullReferenceException", 0), 0u);

    CapturedLog log;
    // Three slots of which only 0 and 2 are filled, so slot 1 keeps the null a new array starts
    // with and tests how a null argument is written.
    ManagedArrayHeader* args = corvan::vm::CodegenNewVector(
        EmbedApiArrayClassOf(FindClassInAssembly("mscorlib.dll", "System", "Object"), 1), 3);
    corvan::vm::StoreArrayReference(args, 0, Boxed("a\"b"));
    corvan::vm::StoreArrayReference(args, 2, Boxed("c"));
    VelmoEngine_Application_CallExternal(Text("f"), args, nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    // Strings are quoted with inner quotes escaped, so a"b becomes "a\"b"; null is written bare,
    // and arguments are joined by commas without spaces.
    EXPECT_EQ(log.entries[0].message, "External Call: f(\"a\\\"b\",null,\"c\");");
}
} // namespace
