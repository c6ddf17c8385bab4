/*
 * Builds calls to methods of the test class Calls, invokes them and checks the result, the
 * exception and the log. Arguments are added in order to a ScriptingMethodCall, which keeps plain
 * values in its own slots and hands the runtime an array of pointers. An exception comes back
 * through the out parameter and, unless switched off, is logged; it ends the process unless a
 * NonFatalExceptions object is alive. The last tests cover thread attachment and constructors that
 * throw.
 */
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <csignal>
#include <thread>

namespace
{
ScriptingMethodPtr CallsMethod(const char* name)
{
    // Drops the rest of the lookup result and keeps the method pointer, which is what the
    // parameter-count checks take.
    return FindMethodInAssembly("ScriptingTests", "ScriptingTests", "Calls", name).method;
}
} // namespace

TEST_F(ScriptingRuntimeTest, ArgumentsLiveInTheirSlotsAndCopiesOwnTheirs)
{
    ScriptingMethodCall call(CallsMethod("CountNonNull"));
    call.AddInt(5);
    call.AddObject(nullptr);
    EXPECT_EQ(call.ArgumentCount(), 2);
    EXPECT_EQ(*static_cast<int32_t*>(call.arguments[0]), 5);
    // A plain value is passed as a pointer to its slot, an object as the pointer itself, so a null
    // object makes a null argument that still counts.
    EXPECT_EQ(call.arguments[0], &call.values[0]);
    EXPECT_EQ(call.arguments[1], nullptr);

    ScriptingArgumentBlock copy(call);
    // Changed after copying: the copy must still read 5. Its pointers were set to its own slots;
    // copied as they were, they would lead into this call and read 9.
    call.values[0].intValue = 9;
    EXPECT_EQ(copy.count, 2);
    EXPECT_EQ(copy.arguments[0], &copy.values[0]);
    EXPECT_EQ(*static_cast<int32_t*>(copy.arguments[0]), 5);
    EXPECT_EQ(copy.kinds[1], kScriptingArgumentObject);
    ScriptingArgumentBlock& same = copy;
    // Assigning a block to itself through an alias must keep the value and the pointers into its
    // own slots.
    copy = same;
    EXPECT_EQ(*static_cast<int32_t*>(copy.arguments[0]), 5);
}

TEST_F(ScriptingRuntimeTest, TrimAndMatchFollowTheParameterCount)
{
    ScriptingMethodPtr negate = CallsMethod("Negate");
    ScriptingMethodCall call(negate);
    call.AddBool(true);
    call.AddInt(1);
    call.AddInt(2);
    // Three arguments for one parameter: the last two are dropped.
    EXPECT_EQ(call.TrimArgumentsToParameterCount(negate), 1);
    EXPECT_EQ(call.ArgumentCount(), 1);
    EXPECT_TRUE(call.ArgumentCountMatches(negate));

    ScriptingMethodPtr sum = CallsMethod("Sum");
    ScriptingMethodCall one(sum);
    one.AddInt(1);
    // The answer is the method's parameter count, 2, not the number of arguments left. Trimming
    // adds nothing, so one argument remains and the call below is not made.
    EXPECT_EQ(one.TrimArgumentsToParameterCount(sum), 2);
    EXPECT_EQ(one.ArgumentCount(), 1);
    ScriptingObjectPtr exception = nullptr;
    EXPECT_EQ(one.InvokeIfArgumentsMatch(&exception), nullptr);

    ScriptingMethodCall none(CallsMethod("ThrowReturningInt"));
    EXPECT_TRUE(none.ArgumentCountMatches(none.method.method));
}

TEST_F(ScriptingRuntimeTest, InvokeReturnsBoxedResultsAsIntAndBool)
{
    ScriptingMethodCall sum(CallsMethod("Sum"));
    sum.AddInt(40);
    sum.AddInt(2);
    // Starts as a non-null value that is no object, so the null below proves that a successful
    // call clears it.
    ScriptingObjectPtr exception = reinterpret_cast<ScriptingObjectPtr>(1);
    EXPECT_EQ(sum.InvokeReturningInt(&exception), 42);
    EXPECT_EQ(exception, nullptr);

    ScriptingMethodCall negate(CallsMethod("Negate"));
    negate.AddBool(false);
    EXPECT_TRUE(negate.InvokeReturningBool(&exception));

    ScriptingMethodCall count(CallsMethod("CountNonNull"));
    count.AddObject(reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromUtf8("a")));
    count.AddObject(nullptr);
    EXPECT_EQ(count.InvokeReturningInt(&exception), 1);
}

TEST_F(ScriptingRuntimeTest, AnExceptionIsLoggedOnceAndGivesNullWhenNotFatal)
{
    // Must outlive the calls below; without it the first exception would abort the test process.
    NonFatalExceptions nonFatal;
    CapturedLog log;
    ScriptingMethodCall call(CallsMethod("ThrowReturningInt"));
    call.contextInstanceID = 1234;
    ScriptingObjectPtr exception = nullptr;
    // 0 is also a valid result, so only the exception pointer tells a failed call from one that
    // returned 0.
    EXPECT_EQ(call.InvokeReturningInt(&exception), 0);
    EXPECT_NE(exception, nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    const CapturedLog::Entry& entry = log.entries[0];
    EXPECT_EQ(entry.mode, 0x20100);
    EXPECT_EQ(entry.type, LogType_Exception);
    EXPECT_EQ(entry.file, "currently not available on corvan");
    EXPECT_EQ(entry.line, -1);
    EXPECT_EQ(entry.instanceID, 1234);
    EXPECT_EQ(entry.message, "System.InvalidOperationException: int boom");

    // Without logging nothing is written; the bool form answers false.
    ScriptingMethodCall quiet(CallsMethod("ThrowReturningInt"));
    quiet.logExceptions = false;
    EXPECT_FALSE(quiet.InvokeReturningBool(&exception));
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(ScriptingRuntimeTest, AnExceptionEndsTheProcessWhileFatal)
{
    // This style runs the test binary again for the child process instead of continuing in a bare
    // fork, so the runtime is started afresh there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The log entry goes to the console (standard output); the process ends by abort.
    EXPECT_EXIT(
        {
            ScriptingMethodCall call(CallsMethod("Throw"));
            call.AddUtf8String("fatal boom");
            ScriptingObjectPtr exception = nullptr;
            call.Invoke(&exception);
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

TEST_F(ScriptingRuntimeTest, ThreadAttachAttachesAWorkerOnceAndLeavesTheMainThread)
{
    // Set before attaching, so that the call below runs on the thread known as the main one and
    // must leave its thread object as it was.
    SetMainThreadId(CurrentThreadId());
    ScriptingThreadPtr mainThread = ScriptingCurrentThread();
    ScriptingThreadAttach(ScriptingDomain());
    EXPECT_EQ(ScriptingCurrentThread(), mainThread);

    ScriptingThreadPtr first = nullptr;
    ScriptingThreadPtr second = nullptr;
    // Starts as true so that the false checked later can only have come from the worker.
    bool attachedBefore = true;
    std::thread worker([&] {
        attachedBefore = ScriptingIsThreadAttached();
        ScriptingThreadAttach(ScriptingDomain());
        first = ScriptingCurrentThread();
        ScriptingThreadAttach(ScriptingDomain());
        // This call leaves the worker attached, as the equal pointers show; the explicit detach at
        // the end is what releases it.
        ScriptingThreadDetach();
        second = ScriptingCurrentThread();
        ScriptingDetachThread(first);
    });
    // The worker writes these variables by reference, so they may be read only after the join.
    worker.join();
    EXPECT_FALSE(attachedBefore);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
}

TEST_F(ScriptingRuntimeTest, AConstructorsExceptionIsLoggedAndTheObjectStillReturned)
{
    ScriptingClassPtr failing = FindClassInAssembly("ScriptingTests", "ScriptingTests", "FailingConstruction");
    ASSERT_NE(failing, nullptr);
    CapturedLog log;
    ScriptingObjectPtr exception = nullptr;
    EXPECT_NE(ScriptingObjectNewConstructed(failing, &exception), nullptr);
    EXPECT_NE(exception, nullptr);
    // With an out parameter the exception goes to the caller and nothing is logged; the forms
    // below have none and log instead.
    EXPECT_TRUE(log.entries.empty());

    EXPECT_NE(ScriptingObjectNewLogged(failing), nullptr);
    ScriptingInvokeDefaultConstructor(ScriptingObjectNew(failing));
    ScriptingInvokeDefaultConstructor(nullptr);
    // One entry each from the logged construction and the separate constructor call. The null
    // object is accepted and adds none.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].message, "System.InvalidOperationException: no start");
    EXPECT_EQ(log.entries[0].type, LogType_Exception);

    ScriptingObjectPtr objects[] = {ScriptingObjectNew(failing), nullptr};
    // A null element keeps its place, so the array's indices match those of the source.
    ScriptingArrayPtr array = ScriptingArrayFromObjects(objects, 2, failing);
    ASSERT_EQ(ScriptingArrayLength(array), 2);
    EXPECT_EQ(*ScriptingArrayObjectAddress(array, 0), objects[0]);
    EXPECT_EQ(*ScriptingArrayObjectAddress(array, 1), nullptr);
}
