/*
 * Exercises script coroutines and delayed calls by starting them from native code, advancing
 * frames by hand and comparing the entries left in a shared trace. The fixture provides one active
 * behaviour and enumerators that trace their steps, so a test typically clears the trace, runs
 * Frame() and reads back what resumed. A coroutine takes its first step during the start call;
 * after a plain yield, one started between frames resumes in the second Frame() call, the first
 * being the rest of its starting frame. Live record counts, compared with a baseline, catch
 * references that a stop, refusal or finish failed to release.
 */
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"

#include <algorithm>
#include <cmath>

namespace
{
bool CoroutineLogged(const CapturedLog& log, const std::string& text)
{
    return std::any_of(log.entries.begin(), log.entries.end(),
                       [&](const CapturedLog::Entry& entry) { return entry.message.find(text) != std::string::npos; });
}

int32_t FieldOffset(const char* className, const char* field)
{
    return ScriptingFieldOffset(
        ScriptingClassFieldByName(FindClassInAssembly("ScriptingTests", "ScriptingTests", className), field));
}

// T must match the managed field's size and layout: nothing checks it, and a wider type would
// overwrite the neighbouring bytes.
template<class T>
T& CoroutineFieldOf(ScriptingObjectPtr object, const char* className, const char* field)
{
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) + FieldOffset(className, field));
}

class ScriptCoroutineTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        owner = Node("owner");
        behaviour = Attach(*owner, Script("Receiver"));
        owner->Activate();
        // Drops whatever attaching and activating the behaviour traced, so each test begins with
        // an empty trace; the live count is taken last for the same reason.
        ScriptTrace().clear();
        liveAtStart = LiveCoroutineCount();
    }

    // Records are counted per process: earlier cases in the same run may have left some behind.
    int32_t LiveCoroutinesSinceStart() const { return LiveCoroutineCount() - liveAtStart; }

    // An enumerator of `count` steps that yields `yielded` at each, tracing "steps<tag>:<index>".
    ScriptingObjectPtr Steps(int32_t count, int32_t tag, ScriptingObjectPtr yielded = nullptr)
    {
        ScriptingObjectPtr steps = ScriptingObjectNew(FindClassInAssembly("ScriptingTests", "ScriptingTests", "Steps"));
        // MoveNext runs count + 1 times, the last call tracing its index before it ends the
        // enumerator: Steps(2, 1) leaves steps1:0, steps1:1 and steps1:2, while Steps(0, 1) ends
        // in its first step.
        CoroutineFieldOf<int32_t>(steps, "Steps", "m_Count") = count;
        CoroutineFieldOf<int32_t>(steps, "Steps", "m_Tag") = tag;
        CoroutineFieldOf<ScriptingObjectPtr>(steps, "Steps", "m_Yield") = yielded;
        return steps;
    }
    ScriptingObjectPtr Yield(ScriptingClassPtr klass, float seconds = 0.0f)
    {
        ScriptingObjectPtr object = ScriptingObjectNew(klass);
        // The seconds matter just for waitForSeconds, where they are written straight into the
        // object 16 bytes from its start; for other classes the argument is ignored.
        if (klass == GetCoreScriptingClasses().waitForSeconds)
            *reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(object) + 16) = seconds;
        return object;
    }
    std::vector<std::string> StepTrace() const
    {
        // Keeps entries whose first five characters are "steps". Calls such as Update are traced
        // with an instance ID in front, so they drop out and the order of the coroutine steps
        // remains.
        std::vector<std::string> steps;
        for (const std::string& entry : ScriptTrace())
            if (entry.compare(0, 5, "steps") == 0)
                steps.push_back(entry);
        return steps;
    }

    GameObject* owner = nullptr;
    ZiviDozavadod* behaviour = nullptr;
    int32_t liveAtStart = 0;
};
} // namespace

TEST_F(ScriptCoroutineTest, TheManagedMoveNextEntryStoresOneByteAndChecksItsArguments)
{
    const CoreScriptingMethod& entry = GetCoreScriptingClasses().setupCoroutine_InvokeMoveNext;
    ASSERT_TRUE(entry.IsCallable());
    NonFatalExceptions nonFatal;
    struct Case
    {
        ScriptingObjectPtr enumerator;
        bool withAddress;
        const char* raised;  // null: none
        uint8_t stored;
    };
    // The first two cases share this enumerator, so their order matters: with one step, the first
    // MoveNext returns true and stores 1, the second returns false and stores 0.
    ScriptingObjectPtr steps = Steps(1, 9);
    const Case cases[] = {
        {steps, true, nullptr, 1},
        {steps, true, nullptr, 0},
        {steps, false, "ArgumentException", 0xcc},
        {nullptr, true, "NullReferenceException", 0xcc},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raised != nullptr ? c.raised : "moves");
        // 0xcc is neither of the values a successful call stores, so finding it unchanged shows
        // that a call that raised an exception wrote nothing.
        uint8_t moved = 0xcc;
        ScriptingMethodCall call(entry.method);
        call.AddObject(c.enumerator);
        call.AddIntPtr(c.withAddress ? &moved : nullptr);
        ScriptingObjectPtr exception = nullptr;
        call.Invoke(&exception);
        EXPECT_EQ(exception != nullptr ? ScriptingClassName(ScriptingObjectGetClass(exception)) : std::string("none"),
                  c.raised != nullptr ? c.raised : "none");
        EXPECT_EQ(moved, c.stored);
    }
}

TEST_F(ScriptCoroutineTest, ACoroutineThatEndsInItsFirstStepIsFreedAtOnce)
{
    const int32_t before = LiveCoroutineCount();
    // A null result does not mean failure here: the enumerator ended during the start call, so
    // there is no running record to hand back. StartErrors gets the same null from starts that
    // fail, and there the log tells the difference.
    EXPECT_EQ(StartScriptCoroutine(*behaviour, Steps(0, 1), nullptr), nullptr);
    EXPECT_EQ(LiveCoroutineCount(), before);
    EXPECT_TRUE(behaviour->Coroutines().IsEmpty());
    EXPECT_EQ(StartCoroutineManaged(*behaviour, Steps(0, 1)), nullptr);
}

TEST_F(ScriptCoroutineTest, StartAsACoroutineResumesAfterTheNextFramesUpdate)
{
    GameObject* go = Node();
    ZiviDozavadod* routine = Attach(*go, Script("RoutineScript"));
    go->Activate();
    ScriptTrace().clear();
    const std::string id = std::to_string(routine->GetInstanceID());
    Frame();
    EXPECT_TRUE(routine->StartCalled());
    // The first step runs between Start and Update of the same frame. The yield then holds the
    // coroutine until the second frame, where it comes after Update.
    EXPECT_EQ(ScriptTrace(), Names({(id + ":Start").c_str(), "steps7:0", (id + ":Update").c_str()}));
    ScriptTrace().clear();
    Frame();
    EXPECT_EQ(ScriptTrace(), Names({(id + ":Update").c_str(), "steps7:1"}));
    ScriptTrace().clear();
    Frame();
    Frame();
    EXPECT_EQ(StepTrace(), Names({"steps7:2"}));
    EXPECT_TRUE(routine->Coroutines().IsEmpty());
}

TEST_F(ScriptCoroutineTest, ANestedEnumeratorResumesTheOuterInTheStepItEnds)
{
    // The outer's first step yields the inner enumerator, whose own first step runs in the same
    // start call, so both are traced before any frame.
    ScriptCoroutine* outer = StartScriptCoroutine(*behaviour, Steps(1, 1, Steps(1, 2)), nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(StepTrace(), Names({"steps1:0", "steps2:0"}));
    Frame();  // the rest of the frame it started in
    ScriptTrace().clear();
    Frame();
    EXPECT_EQ(StepTrace(), Names({"steps2:1", "steps1:1"}));
    EXPECT_TRUE(behaviour->Coroutines().IsEmpty());
    EXPECT_EQ(LiveCoroutinesSinceStart(), 0);
}

TEST_F(ScriptCoroutineTest, YieldInstructionsResumeAtTheirPointOfTheFrame)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    StartScriptCoroutine(*behaviour, Steps(1, 1, Yield(core.waitForEndOfFrame)), nullptr);
    StartScriptCoroutine(*behaviour, Steps(1, 2, Yield(core.waitForFixedUpdate)), nullptr);
    StartScriptCoroutine(*behaviour, Steps(1, 3, Yield(core.waitForSeconds, 0.0f)), nullptr);
    // 0.05 seconds must not be due in the second frame, where steps3:1 is expected alone, but must
    // be by the fourth.
    StartScriptCoroutine(*behaviour, Steps(1, 4, Yield(core.waitForSeconds, 0.05f)), nullptr);
    ScriptTrace().clear();
    // This frame: the fixed step and the end of frame.
    Frame();
    // The order is that of the frame, not of the starts: the fixed step comes before the end of
    // the frame, so tag 2 precedes tag 1.
    EXPECT_EQ(StepTrace(), Names({"steps2:1", "steps1:1"}));
    ScriptTrace().clear();
    Frame();  // 0 seconds: the next frame
    EXPECT_EQ(StepTrace(), Names({"steps3:1"}));
    ScriptTrace().clear();
    Frame();
    Frame();
    EXPECT_EQ(StepTrace(), Names({"steps4:1"}));
}

TEST_F(ScriptCoroutineTest, NaNSecondsLogNeverResumeAndHoldNothingUp)
{
    CapturedLog log;
    StartScriptCoroutine(*behaviour, Steps(1, 1, Yield(GetCoreScriptingClasses().waitForSeconds, NAN)), nullptr);
    EXPECT_TRUE(CoroutineLogged(log, "float.NaN has been passed into WaitForSeconds which will result in an infinite wait time."));
    // Queued after the NaN wait, this call would be stuck behind it if a time that compares false
    // with everything blocked the entries that follow.
    InvokeDelayed(*behaviour, "Ping", 0.0f, 0.0f);
    ScriptTrace().clear();
    for (int i = 0; i < 5; ++i)
        Frame(1.0);
    EXPECT_TRUE(StepTrace().empty());
    EXPECT_EQ(CallsOf(*behaviour), Names({"Ping"}));
    // The NaN coroutine is still held by its wait, so it has to be stopped before the live count
    // can return to the baseline.
    StopAllCoroutines(*behaviour);
    EXPECT_EQ(LiveCoroutinesSinceStart(), 0);
}

TEST_F(ScriptCoroutineTest, AContinuationForAnotherBehaviourIsRefusedAndReleasesItsRecord)
{
    GameObject* stranger = Node("stranger");
    ZiviDozavadod* other = Attach(*stranger, Script("Receiver"));
    stranger->Activate();
    const int32_t before = LiveCoroutineCount();
    ScriptCoroutine* record = StartScriptCoroutine(*behaviour, Steps(3, 7), nullptr);
    ASSERT_NE(record, nullptr);
    // The queued continuation still names the owner while the record now says another behaviour runs it.
    record->behaviour = other;
    ScriptTrace().clear();
    CapturedLog log;
    Frame();
    Frame();
    EXPECT_TRUE(CoroutineLogged(log, "Coroutine continue failure"));
    EXPECT_TRUE(StepTrace().empty());
    // The queue's reference went with the refused continuation: nothing is left to resume or leak.
    EXPECT_EQ(LiveCoroutineCount(), before);
    EXPECT_TRUE(behaviour->Coroutines().IsEmpty());
    Frame();
    EXPECT_TRUE(StepTrace().empty());
}

TEST_F(ScriptCoroutineTest, WaitingOnCoroutines)
{
    // A running coroutine, wrapped: one waiter is taken, a second is refused.
    ScriptCoroutine* record = nullptr;
    ASSERT_TRUE(StartCoroutine(*behaviour, Steps(2, 1), nullptr, &record));
    // The wrapper holds a reference of its own, which keeps the record readable after the
    // coroutine has ended. ReleaseCoroutineWrapper gives it back at the end of the test, and the
    // live count returns to the baseline after that.
    ScriptingObjectPtr wrapper = WrapCoroutine(record);
    StartScriptCoroutine(*behaviour, Steps(1, 2, wrapper), nullptr);
    CapturedLog log;
    StartScriptCoroutine(*behaviour, Steps(1, 3, wrapper), nullptr);
    EXPECT_TRUE(CoroutineLogged(log, "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!"));
    // Tag 3 is missing from the trace expected below: the refused waiter takes no further step,
    // even when the awaited coroutine ends.
    ScriptTrace().clear();
    Frame();
    Frame();
    Frame();
    // The waited one ends in the second frame and its waiter continues in that step.
    EXPECT_EQ(StepTrace(), Names({"steps1:1", "steps1:2", "steps2:1"}));
    ASSERT_EQ(record->isDone, 1);

    // A done coroutine continues the yielder at once.
    ScriptTrace().clear();
    StartScriptCoroutine(*behaviour, Steps(1, 4, wrapper), nullptr);
    EXPECT_EQ(StepTrace(), Names({"steps4:0", "steps4:1"}));
    StopAllCoroutines(*behaviour);
    ReleaseCoroutineWrapper(record);
    EXPECT_EQ(LiveCoroutinesSinceStart(), 0);
}

TEST_F(ScriptCoroutineTest, DeactivationStopsEveryCoroutineAndDisablingDoesNot)
{
    StartScriptCoroutine(*behaviour, Steps(5, 1), nullptr);
    StartScriptCoroutine(*behaviour, Steps(5, 2), nullptr);
    behaviour->SetEnabled(false);
    ScriptTrace().clear();
    Frame();
    Frame();
    // Two coroutines take one step each, both in the second frame: disabling the behaviour does
    // not hold them back.
    EXPECT_EQ(StepTrace().size(), 2u);
    owner->Deactivate(0);
    EXPECT_TRUE(behaviour->Coroutines().IsEmpty());
    ScriptTrace().clear();
    Frame();
    EXPECT_TRUE(StepTrace().empty());
    EXPECT_EQ(LiveCoroutinesSinceStart(), 0);
}

TEST_F(ScriptCoroutineTest, StoppingByNameDetachesEveryMatch)
{
    EXPECT_NE(StartCoroutineByName(*behaviour, "Routine", nullptr), nullptr);
    EXPECT_NE(StartCoroutineByName(*behaviour, "Routine", nullptr), nullptr);
    StartScriptCoroutine(*behaviour, Steps(3, 9), nullptr);
    StopCoroutineByName(*behaviour, "Routine");
    // Only the unnamed one is left running; the two named ones neither resume nor stay listed.
    int listed = 0;
    // The list is circular with head as its sentinel, so the walk ends on coming back to head's
    // address, not on null; an empty list gives 0.
    for (ScriptCoroutineLink* link = behaviour->Coroutines().head.next; link != &behaviour->Coroutines().head; link = link->next)
        ++listed;
    EXPECT_EQ(listed, 1);
    ScriptTrace().clear();
    Frame();
    Frame();
    EXPECT_EQ(StepTrace(), Names({"steps9:1"}));

    ScriptingObjectPtr enumerator = Steps(3, 8);
    StartScriptCoroutine(*behaviour, enumerator, nullptr);
    StopCoroutineByEnumerator(*behaviour, enumerator);
    StopAllCoroutines(*behaviour);
    DrainCoroutineWrapperReleases();
    EXPECT_TRUE(behaviour->Coroutines().IsEmpty());
}

// A coroutine runs the enumerators it yields inside itself: stopping it stops them at every depth, none left listed,
// resuming or holding its record.
TEST_F(ScriptCoroutineTest, StoppingACoroutineStopsTheEnumeratorsNestedInIt)
{
    struct Case
    {
        const char* name;
        void (*stop)(ZiviDozavadod& behaviour, ScriptingObjectPtr enumerator, ScriptCoroutine* record);
    };
    const Case cases[] = {
        {"by enumerator", [](ZiviDozavadod& b, ScriptingObjectPtr e, ScriptCoroutine*) { StopCoroutineByEnumerator(b, e); }},
        {"by record", [](ZiviDozavadod& b, ScriptingObjectPtr, ScriptCoroutine* r) { StopCoroutineRecord(b, r); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t before = LiveCoroutineCount();
        ScriptingObjectPtr outer = Steps(3, 1, Steps(3, 2, Steps(3, 3)));
        ScriptCoroutine* record = StartScriptCoroutine(*behaviour, outer, nullptr);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(StepTrace(), Names({"steps1:0", "steps2:0", "steps3:0"}));
        // Stopping gives up the last reference, as the live count below confirms, so record must
        // not be read after this call.
        c.stop(*behaviour, outer, record);
        EXPECT_TRUE(behaviour->Coroutines().IsEmpty());
        EXPECT_EQ(LiveCoroutineCount(), before);
        ScriptTrace().clear();
        Frame();
        Frame();
        EXPECT_TRUE(StepTrace().empty());
    }
}

// A coroutine waiting on another behaviour's coroutine goes on, in the next frame, as if the awaited one had finished
// when that one ends without finishing: its behaviour destroyed, or the coroutine stopped.
TEST_F(ScriptCoroutineTest, AWaiterResumesWhenTheAwaitedCoroutineEndsWithoutFinishing)
{
    struct Case
    {
        const char* name;
        void (*end)(ZiviDozavadod& other, ScriptCoroutine* awaited);
    };
    const Case cases[] = {
        {"behaviour destroyed", [](ZiviDozavadod& other, ScriptCoroutine*) { DestroyGameObjectHierarchy(*other.GetGameObject()); }},
        {"coroutine stopped", [](ZiviDozavadod& other, ScriptCoroutine* awaited) { StopCoroutineRecord(other, awaited); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* elsewhere = Node("elsewhere");
        ZiviDozavadod* other = Attach(*elsewhere, Script("Receiver"));
        elsewhere->Activate();
        // Nine steps are more than this case's frames can run, so the awaited coroutine cannot
        // finish on its own and hide the effect of ending it early.
        ScriptCoroutine* awaited = StartScriptCoroutine(*other, Steps(9, 8), nullptr);
        ASSERT_NE(awaited, nullptr);
        // The wrapper's reference keeps awaited alive past its end, which the isDone check below
        // depends on.
        ScriptingObjectPtr wrapper = WrapCoroutine(awaited);
        StartScriptCoroutine(*behaviour, Steps(2, 1, wrapper), nullptr);
        Frame();
        ScriptTrace().clear();
        c.end(*other, awaited);
        EXPECT_EQ(awaited->isDone, 1);
        Frame();
        EXPECT_TRUE(StepTrace().empty());
        // Resumed after the next frame's Update; yielding the finished coroutine again goes on at once.
        Frame();
        EXPECT_EQ(StepTrace(), Names({"steps1:1", "steps1:2"}));
        EXPECT_TRUE(behaviour->Coroutines().IsEmpty());
        ReleaseCoroutineWrapper(awaited);
        EXPECT_EQ(LiveCoroutinesSinceStart(), 0);
    }
}

TEST_F(ScriptCoroutineTest, StartErrors)
{
    CapturedLog log;
    EXPECT_EQ(StartCoroutineByName(*behaviour, "NoSuchRoutine", nullptr), nullptr);
    EXPECT_TRUE(CoroutineLogged(log, "Coroutine 'NoSuchRoutine' couldn't be started!"));
    EXPECT_FALSE(StartScriptCoroutine(*behaviour, ScriptingObjectNew(FindClassInAssembly("ScriptingTests", "ScriptingTests", "Base")), nullptr));
    // The capture still holds the first message, but that one has the routine's name after
    // "Coroutine" and does not contain this text, so the match must come from the second call.
    EXPECT_TRUE(CoroutineLogged(log, "Coroutine couldn't be started!"));
    owner->Deactivate(0);
    EXPECT_EQ(StartCoroutineByName(*behaviour, "Routine", nullptr), nullptr);
    EXPECT_TRUE(CoroutineLogged(log, "Coroutine 'Routine' couldn't be started because the the game object 'owner' is inactive!"));
    EXPECT_EQ(StartCoroutineManaged(*behaviour, Steps(2, 1)), nullptr);
    EXPECT_TRUE(CoroutineLogged(log, "Coroutine couldn't be started because the the game object 'owner' is inactive!"));
}

TEST_F(ScriptCoroutineTest, InvokeRatesAndCancelling)
{
    // Each of these rates is refused with an exception: a negative one, NaN, and one above zero
    // but too small. Further down, 0 is accepted for a single call and 0.02 for a repeating one.
    for (float rate : {-1.0f, NAN, 0.000001f})
    {
        EXPECT_ANY_THROW(InvokeDelayed(*behaviour, "Ping", 0.0f, rate));
    }
    EXPECT_FALSE(IsInvoking(*behaviour, nullptr));
    // A NaN delay, unlike a NaN rate, raises nothing here; no call is queued and the record count
    // stays 0.
    InvokeDelayed(*behaviour, "Ping", NAN, 0.0f);
    EXPECT_EQ(calls->GetRecordCount(), 0u);

    GameObject* other = Node();
    ZiviDozavadod* second = Attach(*other, Script("Receiver"));
    other->Activate();
    InvokeDelayed(*behaviour, "Ping", 0.0f, 0.0f);
    InvokeDelayed(*behaviour, "Ping", 0.5f, 0.0f);
    InvokeDelayed(*second, "Ping", 0.0f, 0.0f);
    EXPECT_TRUE(IsInvoking(*behaviour, "Ping"));
    EXPECT_FALSE(IsInvoking(*behaviour, "Pong"));
    // Cancelling by name removes both Ping calls of this behaviour, the due one and the one 0.5
    // seconds away, but not the call of the same name on the second behaviour.
    CancelInvoke(*behaviour, "Ping");
    EXPECT_FALSE(IsInvoking(*behaviour, nullptr));
    EXPECT_TRUE(IsInvoking(*second, "Ping"));
    ScriptTrace().clear();
    Frame();
    EXPECT_TRUE(CallsOf(*behaviour).empty());
    EXPECT_EQ(CallsOf(*second), Names({"Ping"}));

    // Rate 0 runs once; a repeating call runs at every due pass until cancelled.
    InvokeDelayed(*behaviour, "Ping", 0.0f, 0.02f);
    ScriptTrace().clear();
    Frame();
    Frame();
    EXPECT_EQ(CallsOf(*behaviour).size(), 2u);
    CancelInvoke(*behaviour, nullptr);
    EXPECT_FALSE(IsInvoking(*behaviour, nullptr));
}

TEST_F(ScriptCoroutineTest, WrappersCollectedWhileTheirCoroutinesRunAreReleasedOnTheMainThread)
{
    const int kCount = 50;
    // The returned wrappers are not kept, which lets the collector take them while their
    // coroutines still run.
    for (int i = 0; i < kCount; ++i)
        EXPECT_NE(StartCoroutineManaged(*behaviour, Steps(3, 1)), nullptr);
    for (int round = 0; round < 8; ++round)
    {
        // The finaliser thread only queues; the frame's drain releases.
        ScriptingCollectGarbage();
        // The wait comes before Frame() so that the finalisers have queued their releases by the
        // time the frame drains them.
        corvan::gc::WaitForPendingFinalizers();
        Frame();
    }
    const std::vector<std::string> steps = StepTrace();
    // steps1:3 is the last entry of a three-step enumerator, so 50 of them mean that losing the
    // wrapper stopped no coroutine.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "steps1:3"), kCount);
    EXPECT_TRUE(behaviour->Coroutines().IsEmpty());
    // Every record whose wrapper the collector found dead is gone; the stack may keep a few wrappers alive.
    EXPECT_LT(LiveCoroutinesSinceStart(), kCount / 2);
}

namespace
{
// An operation that finishes when the test says so: setting done changes what IsDone and
// GetProgress report but resumes nobody, which takes a call to InvokeCoroutine.
class PendingOperation : public AsyncOperation
{
public:
    PendingOperation() : AsyncOperation(kMemTempAlloc) {}
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    bool done = false;
};
} // namespace

TEST_F(ScriptCoroutineTest, AnAsyncOperationResumesItsOneWaiterAndRefusesASecond)
{
    PendingOperation* operation = VELMO_NEW(PendingOperation, kMemTempAlloc)();
    ScriptingObjectPtr wrapper = ScriptingObjectNew(GetCoreScriptingClasses().asyncOperation);
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<uint8_t*>(wrapper) + 16) = operation;
    StartScriptCoroutine(*behaviour, Steps(1, 1, wrapper), nullptr);
    CapturedLog log;
    StartScriptCoroutine(*behaviour, Steps(1, 2, wrapper), nullptr);
    EXPECT_TRUE(CoroutineLogged(log, "This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                            "operation can only be yielded once."));
    // One reference is the wrapper's and one belongs to the waiting coroutine; the refused
    // coroutine added none. Resuming the waiter returns its reference, which brings the count to 1
    // below.
    EXPECT_EQ(operation->GetRefCount(), 2);
    ScriptTrace().clear();
    Frame();
    Frame();
    // The refused one goes on as after any other value; the waiter waits for the operation.
    EXPECT_EQ(StepTrace(), Names({"steps2:1"}));
    ScriptTrace().clear();
    // Set first so that the operation already reports itself finished when InvokeCoroutine resumes
    // the waiter. No frame is run in between: the step happens inside that call.
    operation->done = true;
    operation->InvokeCoroutine();
    EXPECT_EQ(StepTrace(), Names({"steps1:1"}));
    EXPECT_TRUE(behaviour->Coroutines().IsEmpty());
    EXPECT_EQ(LiveCoroutinesSinceStart(), 0);
    EXPECT_EQ(operation->GetRefCount(), 1);
    // The one reference left is the wrapper's, which its finaliser would release: the wrapper lets go first, so a
    // late finaliser finds no operation to release a second time.
    ScriptingSetNativePointer(wrapper, nullptr);
    operation->Release();
}

TEST_F(ScriptCoroutineTest, ScriptsStartCoroutinesAndDelayedCallsThroughTheirInternalCalls)
{
    GameObject* go = Node();
    ZiviDozavadod* starter = Attach(*go, Script("Starter"));
    go->Activate();
    // Cleared after activation, so steps5:0 must come from the frames that follow, not from Awake
    // or OnEnable.
    ScriptTrace().clear();
    Frame();
    Frame();
    const std::string id = std::to_string(starter->GetInstanceID());
    EXPECT_EQ(ScriptTrace(), Names({"steps5:0", (id + ":Ping").c_str(), "steps5:1"}));
}
