// The engine's handler of the domain's unhandled-exception event, and the stack traces the engine's logs carry: the
// handler logs an exception and each inner one, outermost first, then tells the engine, which ends the process only
// on the main thread; traces list the managed frames, innermost first, with their parameter types.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/Runtime.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/UnhandledExceptionReport.h"

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
ManagedStringHeader* Text(const char* text)
{
    return corvan::vm::NewStringFromUtf8(text);
}

std::string Utf8(ManagedStringHeader* text)
{
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string("(null)");
}

System_Exception* NewException(const char* message, System_Exception* inner)
{
    auto* exception = corvan::vm::NewObject<System_Exception>(corvan::vm::CoreClasses().exception_class);
    System_Exception_ctor_MessageInner(exception, Text(message), inner, nullptr);
    return exception;
}

System_UnhandledExceptionEventHandler* DomainHandlers()
{
    return System_AppDomain_get_CurrentDomain(nullptr)->UnhandledException;
}

int32_t HandlerCount()
{
    System_UnhandledExceptionEventHandler* handlers = DomainHandlers();
    if (handlers == nullptr)
        return 0;
    return static_cast<int32_t>(corvan::vm::ArrayLength(
        System_Delegate_GetInvocationList_Virtual(corvan::vm::AsBase<System_Delegate>(handlers))));
}

class UnhandledExceptionTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        ASSERT_NE(System_AppDomain_get_CurrentDomain(nullptr), nullptr);
        // The handler once on the domain, whether or not the runtime's start already subscribed it.
        if (HandlerCount() == 0)
            VelmoEngine_UnhandledExceptionHandler_RegisterUECatcher(nullptr);
        subscribed = HandlerCount();
    }
    int32_t subscribed = 0;
};

// Each registration adds the one cached handler again.
TEST_F(UnhandledExceptionTest, EachRegistrationAddsTheSameHandlerOnceMore)
{
    ASSERT_GE(subscribed, 1);
    VelmoEngine_UnhandledExceptionHandler_RegisterUECatcher(nullptr);
    ASSERT_EQ(HandlerCount(), subscribed + 1);
    ManagedArrayHeader* handlers =
        System_Delegate_GetInvocationList_Virtual(corvan::vm::AsBase<System_Delegate>(DomainHandlers()));
    auto* last = corvan::vm::LoadArrayElement<System_Delegate*>(handlers, subscribed);
    auto* before = corvan::vm::LoadArrayElement<System_Delegate*>(handlers, subscribed - 1);
    EXPECT_EQ(last->m_method, before->m_method);
    EXPECT_EQ(last->m_target, nullptr);
    System_AppDomain_remove_UnhandledException(System_AppDomain_get_CurrentDomain(nullptr),
                                               reinterpret_cast<System_UnhandledExceptionEventHandler*>(last), nullptr);
    EXPECT_EQ(HandlerCount(), subscribed);
}

// Off the main thread the chain is logged, outermost first, and the process goes on; an event whose object is no
// exception logs nothing.
TEST_F(UnhandledExceptionTest, AWorkersExceptionChainIsLoggedOutermostFirstAndTheProcessGoesOn)
{
    CapturedLog log;
    std::thread worker([] {
        corvan::vm::ThreadAttachScope attach;
        System_Exception* outer = NewException("outer", NewException("middle", NewException("innermost", nullptr)));
        corvan::vm::DeliverUnhandledException(corvan::vm::AsObject(outer));
        corvan::vm::DeliverUnhandledException(corvan::vm::AsObject(Text("not an exception")));
    });
    worker.join();
    ASSERT_EQ(log.entries.size(), 3u * static_cast<size_t>(subscribed));
    const std::vector<std::string> chain = {"Exception: outer", "Exception: middle", "Exception: innermost"};
    for (size_t i = 0; i < chain.size(); ++i)
    {
        EXPECT_NE(log.entries[i].message.find(chain[i]), std::string::npos) << log.entries[i].message;
        EXPECT_EQ(log.entries[i].type, LogType_Exception) << i;
    }
}

void EndUnhandledWithReport()
{
    const ManagedCrashInfo& info = GetCrashManagedExceptionInfo();
    fprintf(stderr, "report: [%s] [%s]\n", info.name.c_str(), info.reason.c_str());
    _exit(3);
}

// On the main thread the whole chain is logged, then the engine keeps the outermost exception's type name and
// message for the crash report and ends the process; an event without an exception reports three empty texts.
TEST_F(UnhandledExceptionTest, OnTheMainThreadTheOutermostExceptionEndsTheProcessWithItsTexts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallCrashTerminator(&EndUnhandledWithReport);
            System_Exception* outer = NewException("outer", NewException("inner", nullptr));
            corvan::vm::DeliverUnhandledException(corvan::vm::AsObject(outer));
        },
        testing::ExitedWithCode(3), "report: \\[System.Exception\\] \\[outer\\]");
    EXPECT_EXIT(
        {
            InstallCrashTerminator(&EndUnhandledWithReport);
            corvan::vm::DeliverUnhandledException(corvan::vm::AsObject(Text("not an exception")));
        },
        testing::ExitedWithCode(3), "report: \\[\\] \\[\\]");
}

// A trace made by hand from method records: one line per frame, "Namespace.Class:Method (Types)", frames without a
// method left out.
TEST_F(UnhandledExceptionTest, AFormattedTraceNamesEachFramesClassMethodAndParameterTypes)
{
    ScriptingClassPtr transform = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "Transform");
    ScriptingClassPtr utility = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "StackTraceUtility");
    ASSERT_NE(transform, nullptr);
    ASSERT_NE(utility, nullptr);
    const VmMethodRecord* setParent = FindManagedMethodFiltered(transform, "SetParent", 2, 0);
    const VmMethodRecord* extract = FindManagedMethodFiltered(utility, "ExtractStackTrace", 0, 0);
    ASSERT_NE(setParent, nullptr);
    ASSERT_NE(extract, nullptr);

    VmClassRecord* frameClass = ScriptingClassFromName(corvan::vm::CoreClasses().corlib, "System.Diagnostics", "StackFrame");
    VmClassRecord* traceClass = ScriptingClassFromName(corvan::vm::CoreClasses().corlib, "System.Diagnostics", "StackTrace");
    ASSERT_NE(frameClass, nullptr);
    ASSERT_NE(traceClass, nullptr);
    auto* trace = corvan::vm::NewObject<System_Diagnostics_StackTrace>(traceClass);
    System_Diagnostics_StackTrace_ctor_Skip(trace, 0, true, nullptr);  // the test's own frames are native: few or none
    ManagedArrayHeader* frames = corvan::vm::NewVectorOf(frameClass, 3);
    trace->frames = frames;
    const VmMethodRecord* methods[] = {setParent, nullptr, extract};
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* frame = corvan::vm::NewObject<System_Diagnostics_StackFrame>(frameClass);
        corvan::vm::StoreArrayReference(frames, i, corvan::vm::AsObject(frame));
        if (methods[i] != nullptr)
            frame->m_method = reinterpret_cast<System_Reflection_MethodBase*>(
                corvan::vm::GetMethodObject(methods[i], methods[i]->declaring_class));
    }
    EXPECT_EQ(System_Diagnostics_StackTrace_get_FrameCount(trace, nullptr), 3);
    EXPECT_EQ(System_Diagnostics_StackTrace_GetFrame(trace, 3, nullptr), nullptr);
    EXPECT_EQ(System_Diagnostics_StackTrace_GetFrame(trace, -1, nullptr), nullptr);
    EXPECT_EQ(Utf8(VelmoEngine_StackTraceUtility_ExtractFormattedStackTrace(trace, nullptr)),
              "VelmoEngine.Transform:SetParent (Transform,Boolean)\n"
              "VelmoEngine.StackTraceUtility:ExtractStackTrace ()\n");
}

// The engine's own trace starts at ExtractStackTrace and never shows the stack-trace class's frames; a negative skip
// is refused.
TEST_F(UnhandledExceptionTest, TheEnginesTraceStartsAtItsOwnFrameWithoutTheTraceClass)
{
    ScriptingClassPtr utility = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "StackTraceUtility");
    const VmMethodRecord* extract = FindManagedMethodFiltered(utility, "ExtractStackTrace", 0, 0);
    ASSERT_NE(extract, nullptr);
    ScriptingObjectPtr exception = nullptr;
    const std::string trace =
        Utf8(reinterpret_cast<ManagedStringHeader*>(ScriptingMethodInvoke(extract, nullptr, nullptr, &exception)));
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(trace.rfind("VelmoEngine.StackTraceUtility:ExtractStackTrace ()\n", 0), 0u) << trace;
    EXPECT_EQ(trace.find("System.Diagnostics."), std::string::npos) << trace;

    VmClassRecord* traceClass = ScriptingClassFromName(corvan::vm::CoreClasses().corlib, "System.Diagnostics", "StackTrace");
    auto* refused = corvan::vm::NewObject<System_Diagnostics_StackTrace>(traceClass);
    EXPECT_EQ(Raised([&] { System_Diagnostics_StackTrace_ctor_Skip(refused, -1, false, nullptr); }),
              "ArgumentOutOfRangeException: The number of frames to skip is negative.\nParameter name: skipFrames");
}
} // namespace
