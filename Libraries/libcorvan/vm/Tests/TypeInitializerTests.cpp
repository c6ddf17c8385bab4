// Static constructors: once per process across threads, re-entry from the constructor itself, waits that would never
// end, and constructors that throw; the frameless first-use check of generated bodies over them.
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/FirstUse.h"
#include "Libraries/libcorvan/vm/Tests/InvocationTestRuntime.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"

#include <atomic>
#include <set>
#include <string>

namespace corvan::vm
{
namespace
{
// C++ functions serve as the static constructors of the declared test classes and report what they
// saw through a shared log, which the tests read afterwards. Prepare binds those functions to the
// classes by name; SetUp makes the log before the base set-up and looks up the class records after
// it. The constructors are plain functions with no captured state, so they reach the running test
// through s_Log. What they record is atomic because several tests run them on other threads. The
// statics themselves are plain integers read through StaticInt.
struct StaticConstructorLog
{
    std::atomic<int> onceRuns{0};
    std::atomic<int> throwingRuns{0};
    // The start value -1 means the constructor never reached its read, which keeps that case apart
    // from 0, the value of a static not yet written.
    std::atomic<int> selfSeen{-1};
    std::atomic<bool> cycleAStarted{false};
    std::atomic<bool> cycleBStarted{false};
    std::atomic<int> cycleASawB{-1};
    std::atomic<int> cycleBSawA{-1};
    std::atomic<int> classAsked{0};
    std::atomic<int> reenteringSeen{-1};
    VmClassRecord* once = nullptr;
    VmClassRecord* reentering = nullptr;
    VmClassRecord* self = nullptr;
    VmClassRecord* cycleA = nullptr;
    VmClassRecord* cycleB = nullptr;
};
StaticConstructorLog* s_Log = nullptr;

// Relies on the static int32 sitting at the start of the class's static storage, which holds for
// classes whose only field is s_value. NoCode declares no field and must not be passed here.
int32_t& StaticInt(VmClassRecord* klass) { return *static_cast<int32_t*>(klass->static_data); }

void WaitFor(const std::atomic<bool>& flag)
{
    // There is no time limit in this loop: it ends only when the flag is set, so the two cycle
    // constructors have to be started by the same test.
    while (!flag.load())
        std::this_thread::yield();
}

void OnceConstructor(const VmMethodRecord*)
{
    // Counted on entry, so a second run would show even if it overlapped the first.
    s_Log->onceRuns.fetch_add(1);
    // Long enough for a racing thread to arrive while this one is inside.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Written after the sleep, so a thread let through too early would read 0 instead of 42.
    StaticInt(s_Log->once) = 42;
}

void SelfReadingConstructor(const VmMethodRecord*)
{
    // This thread is already running the constructor, so the call must return at once: waiting for
    // itself would never end. The static is still 0 when selfSeen records it, and becomes 7 only
    // afterwards.
    RunTypeInitializerOnce(s_Log->self);
    s_Log->selfSeen = StaticInt(s_Log->self);
    StaticInt(s_Log->self) = 7;
}

void ThrowingConstructor(const VmMethodRecord*)
{
    s_Log->throwingRuns.fetch_add(1);
    // The second thread of the throwing test holds back for 5 ms, so these 30 ms normally leave it
    // waiting on a constructor that has yet to fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // A run would make a new exception object, so finding the same inner object in every failure
    // shows that the first one was kept.
    RaiseManagedException(MakeInvalidOperationException("static state is broken"));
}

void CycleAConstructor(const VmMethodRecord*)
{
    // Each cycle constructor announces itself and waits for the other before asking for the
    // other's class. Without this handshake one could finish before the other began, and no cycle
    // would form.
    s_Log->cycleAStarted = true;
    WaitFor(s_Log->cycleBStarted);
    RunTypeInitializerOnce(s_Log->cycleB);
    s_Log->cycleASawB = StaticInt(s_Log->cycleB);
    // Stored only after the read of CycleB, so a CycleB constructor that goes on without waiting
    // finds 0 here, and one that waited finds 1.
    StaticInt(s_Log->cycleA) = 1;
}

void CycleBConstructor(const VmMethodRecord*)
{
    s_Log->cycleBStarted = true;
    WaitFor(s_Log->cycleAStarted);
    RunTypeInitializerOnce(s_Log->cycleA);
    s_Log->cycleBSawA = StaticInt(s_Log->cycleA);
    StaticInt(s_Log->cycleB) = 2;
}

// One call site of the first-use check over Tests.Reentering, as a body reading its statics would be: the class is
// asked for only on the calls that take the slow path.
int32_t ReenteringValueAfterFirstUse()
{
    // The check lives in one function so that the test and the constructor go through the same
    // call site and share its flag. Two written-out calls would have a flag each.
    return AfterTypeInitialized(
        [] {
            s_Log->classAsked.fetch_add(1);
            return s_Log->reentering;
        },
        [] { return StaticInt(s_Log->reentering); });
}

void ReenteringConstructor(const VmMethodRecord*)
{
    // Runs inside the slow path of the outer call, so the class is asked for a second time and the
    // value read is 0, as 9 is stored on the next line.
    s_Log->reenteringSeen = ReenteringValueAfterFirstUse();
    StaticInt(s_Log->reentering) = 9;
}

// The static constructor called through an invoker, as every generated one is.
CorvanObject* StaticVoidInvoker(CorvanMethodPointer code, const VmMethodRecord* method, void*, void**)
{
    corvan::vm::CallCodeOfMethod<void>(code, method);
    return nullptr;
}

class TypeInitializerTest : public testing::InvocationRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        const char* cctor = R"({ "name": ".cctor", "attributes": ["static", "private", "specialname"] })";
        const char* field = R"({ "name": "s_value", "type": "int32", "attributes": ["static"] })";
        std::string types;
        // The comma goes before every class but the first, decided by whether the text is still
        // empty. NoCode, added after the loop, can therefore always start with its own comma.
        for (const char* name : {"Once", "SelfReading", "Throwing", "CycleA", "CycleB", "Reentering"})
            types += std::string(types.empty() ? "" : ",") + R"({ "namespace": "Tests", "name": ")" + name +
                     R"(", "fields": [ )" + field + R"( ], "methods": [ )" + cctor + " ] }";
        // A null body leaves a .cctor that is declared but has nothing to call, and Prepare binds
        // no function to it either.
        types += R"(, { "namespace": "Tests", "name": "NoCode", "methods": [
                     { "name": ".cctor", "attributes": ["static", "private", "specialname"], "body": null } ] })";
        return R"({ "assembly": "TypeInitializerTests", "types": [ )" + types + " ] }";
    }

    void Prepare() override
    {
        // The names here must match those in TestAssembly.
        SetBody<&OnceConstructor>("Tests.Once", ".cctor");
        SetInvoker("Tests.Once", ".cctor", &StaticVoidInvoker);
        SetBody<&SelfReadingConstructor>("Tests.SelfReading", ".cctor");
        SetBody<&ThrowingConstructor>("Tests.Throwing", ".cctor");
        SetBody<&CycleAConstructor>("Tests.CycleA", ".cctor");
        SetBody<&CycleBConstructor>("Tests.CycleB", ".cctor");
        SetBody<&ReenteringConstructor>("Tests.Reentering", ".cctor");
    }

    void SetUp() override
    {
        s_Log = new StaticConstructorLog();
        InvocationRuntimeTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so the class look-ups
        // have to be skipped here explicitly.
        if (HasFatalFailure())
            return;
        s_Log->once = Class("Tests", "Once");
        s_Log->self = Class("Tests", "SelfReading");
        s_Log->cycleA = Class("Tests", "CycleA");
        s_Log->cycleB = Class("Tests", "CycleB");
        s_Log->reentering = Class("Tests", "Reentering");
    }

    void TearDown() override
    {
        InvocationRuntimeTest::TearDown();
        ForgetTypeInitializerFailures();
        // Freed after the base teardown, since the constructors use the log through a raw pointer.
        delete s_Log;
        s_Log = nullptr;
    }
};

TEST_F(TypeInitializerTest, RunsOnceWhileARacingThreadWaitsAndSeesTheStatics)
{
    VmClassRecord* once = s_Log->once;
    std::atomic<int> seen[2] = {-1, -1};
    std::future<void> threads[2];
    // The index is captured by copy because the loop moves on while the threads run. The array is
    // captured by reference and outlives them, as both are waited for below.
    for (int i = 0; i < 2; ++i)
        threads[i] = testing::StartRegisteredThread([once, &seen, i] {
            RunTypeInitializerOnce(once);
            seen[i] = StaticInt(once);
        });
    for (std::future<void>& thread : threads)
        testing::WaitOrAbort(thread, "a static constructor race");
    EXPECT_EQ(seen[0].load(), 42);
    EXPECT_EQ(seen[1].load(), 42);
    // A call after completion must return without running the constructor, so the count stays at
    // 1.
    RunTypeInitializerOnce(once);
    EXPECT_EQ(s_Log->onceRuns.load(), 1);
    EXPECT_TRUE(TypeInitializerHasRun(once));
}

TEST_F(TypeInitializerTest, ConstructorReadingItsOwnStaticsSeesThemAsTheyAre)
{
    RunTypeInitializerOnce(s_Log->self);
    EXPECT_EQ(s_Log->selfSeen.load(), 0);
    EXPECT_EQ(StaticInt(s_Log->self), 7);
}

TEST_F(TypeInitializerTest, ThrowingConstructorFailsEveryAccessWithTheSameInnerAndNeverRunsAgain)
{
    VmClassRecord* throwing = Class("Tests", "Throwing");
    CorvanObject* raised[3] = {};
    // The second thread arrives while the first runs the constructor, or after it failed: both must see the failure.
    std::future<void> first = testing::StartRegisteredThread([&] { raised[0] = testing::RaisedBy([&] { RunTypeInitializerOnce(throwing); }); });
    std::future<void> second = testing::StartRegisteredThread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        raised[1] = testing::RaisedBy([&] { RunTypeInitializerOnce(throwing); });
    });
    testing::WaitOrAbort(first, "a failing static constructor");
    testing::WaitOrAbort(second, "a wait for a failing static constructor");
    // The third failure comes from allocating an object, which shows that allocation runs into the
    // same recorded failure as a direct request.
    raised[2] = testing::RaisedBy([&] { AllocateManagedObject(throwing); });

    CorvanObject* inner = nullptr;
    for (CorvanObject* exception : raised)
    {
        ASSERT_EQ(testing::ClassNameOf(exception), "System.TypeInitializationException");
        EXPECT_EQ(testing::ExceptionMessageOf(exception), "The type initializer for 'Tests.Throwing' threw an exception.");
        CorvanObject* thrown = ExceptionField<CorvanObject*>(exception, kExceptionInnerOffset);
        EXPECT_EQ(testing::ClassNameOf(thrown), "System.InvalidOperationException");
        EXPECT_EQ(testing::ExceptionMessageOf(thrown), "static state is broken");
        // The first pass has nothing to compare with; each later one is compared with the pass
        // before, which ties all three together.
        if (inner != nullptr)
        {
            EXPECT_EQ(thrown, inner);
        }
        inner = thrown;
    }
    EXPECT_EQ(s_Log->throwingRuns.load(), 1);
    // A constructor that threw was started once but does not count as having run.
    EXPECT_FALSE(TypeInitializerHasRun(throwing));
}

TEST_F(TypeInitializerTest, ConstructorWithoutCodeFailsAsTypeInitialization)
{
    // The missing code surfaces as the inner exception, so callers meet the same outer type as for
    // a constructor that threw.
    CorvanObject* raised = testing::RaisedBy([&] { RunTypeInitializerOnce(Class("Tests", "NoCode")); });
    ASSERT_EQ(testing::ClassNameOf(raised), "System.TypeInitializationException");
    CorvanObject* inner = ExceptionField<CorvanObject*>(raised, kExceptionInnerOffset);
    EXPECT_EQ(testing::ClassNameOf(inner), "System.ExecutionEngineException");
    EXPECT_EQ(testing::ExceptionMessageOf(inner),
              "Attempting to call method 'Tests.NoCode::.cctor' for which no ahead of time (AOT) code was generated.");
}

TEST_F(TypeInitializerTest, TwoConstructorsWaitingForEachOtherOnTwoThreadsBothFinish)
{
    VmClassRecord* a = s_Log->cycleA;
    VmClassRecord* b = s_Log->cycleB;
    std::future<void> runA = testing::StartRegisteredThread([a] { RunTypeInitializerOnce(a); });
    std::future<void> runB = testing::StartRegisteredThread([b] { RunTypeInitializerOnce(b); });
    testing::WaitOrAbort(runA, "a static constructor cycle");
    testing::WaitOrAbort(runB, "a static constructor cycle");
    EXPECT_TRUE(TypeInitializerHasRun(a));
    EXPECT_TRUE(TypeInitializerHasRun(b));
    // One of them went on without waiting and saw the other's statics unset; the other waited and saw them set.
    const int aSawB = s_Log->cycleASawB.load();
    const int bSawA = s_Log->cycleBSawA.load();
    // If A goes on, it reads 0 and stores 1, and the waiting B then reads 1, giving 0 and 1. If B
    // goes on, it stores 2 and A reads 2, giving 2 and 0. A pair of zeros would mean that neither
    // waited.
    EXPECT_TRUE((aSawB == 0 && bSawA == 1) || (aSawB == 2 && bSawA == 0)) << aSawB << " " << bSawA;
}
// Each test below is its own call site, so its flag starts clear even when the cases share a process; the flag is
// kept for the process (one runtime a process), so only the executable's first run of a case meets it clear.
bool CallSiteSeenBefore()
{
    static std::set<std::string> seen;
    // The insertion reports false for a name already in the set, so the result is true from the
    // second run of a test onwards, for instance when the tests are repeated in one process.
    return !seen.insert(::testing::UnitTest::GetInstance()->current_test_info()->name()).second;
}

TEST_F(TypeInitializerTest, AfterTypeInitializedRunsTheConstructorOnTheFirstCallOnlyAndTheWorkOnEvery)
{
    if (CallSiteSeenBefore())
        GTEST_SKIP() << "the call site's flag was set by an earlier run in this process";
    int asked = 0;
    // Calling one lambda three times keeps a single call site. Three separate calls to
    // AfterTypeInitialized would each take the slow path once, and asked would reach 3.
    const auto read = [&] {
        return AfterTypeInitialized(
            [&] {
                ++asked;
                return s_Log->once;
            },
            [] { return StaticInt(s_Log->once); });
    };
    EXPECT_EQ(read(), 42);
    // The changed value proves that the work reads the static again on each call, and that the
    // constructor, which would put 42 back, does not run again.
    StaticInt(s_Log->once) = 43;
    EXPECT_EQ(read(), 43);
    EXPECT_EQ(read(), 43);
    EXPECT_EQ(s_Log->onceRuns.load(), 1);
    EXPECT_EQ(asked, 1);
}

// Called from the class's own static constructor the work runs on the statics as they are, and the check stays on
// the slow path until the constructor has finished.
TEST_F(TypeInitializerTest, AfterTypeInitializedInsideTheConstructorKeepsCheckingUntilItHasFinished)
{
    if (CallSiteSeenBefore())
        GTEST_SKIP() << "the call site's flag was set by an earlier run in this process";
    EXPECT_EQ(ReenteringValueAfterFirstUse(), 9);
    EXPECT_EQ(s_Log->reenteringSeen.load(), 0);
    // One request comes from the outer call and one from the call inside the constructor. The flag
    // is set once the outer call is through, so the call below adds none.
    EXPECT_EQ(s_Log->classAsked.load(), 2);
    EXPECT_EQ(ReenteringValueAfterFirstUse(), 9);
    EXPECT_EQ(s_Log->classAsked.load(), 2);
}

TEST_F(TypeInitializerTest, AfterTypeInitializedOverAThrowingConstructorRaisesOnEveryCallAndNeverRunsTheWork)
{
    VmClassRecord* throwing = Class("Tests", "Throwing");
    int asked = 0, worked = 0;
    // All three calls share the call site, so a flag set despite the failure would leave asked
    // below 3. As it stays clear, this test needs no check for an earlier run.
    for (int call = 0; call < 3; ++call)
    {
        CorvanObject* raised = testing::RaisedBy([&] {
            AfterTypeInitialized(
                [&] {
                    ++asked;
                    return throwing;
                },
                [&] { return ++worked; });
        });
        ASSERT_EQ(testing::ClassNameOf(raised), "System.TypeInitializationException");
    }
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(worked, 0);
    EXPECT_EQ(s_Log->throwingRuns.load(), 1);
}

} // namespace
} // namespace corvan::vm
