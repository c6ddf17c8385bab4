/*
 * Runs managed enumerators as coroutines of a script behaviour, and calls methods by name after a
 * delay. StartCoroutine makes a counted record, links it into the behaviour's list and steps it at
 * once. Each step runs MoveNext, and HandleCurrent picks from the yielded value what steps the
 * record next: a queued call, another coroutine or an asynchronous operation, each holding one
 * reference. A record is freed once its count is 0 and no managed Coroutine refers to it. Counts
 * and lists have no lock, so the finaliser thread queues its releases for
 * DrainCoroutineWrapperReleases.
 */
#include "Runtime/Scripting/ScriptCoroutines.h"

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCalls.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace
{
enum : int32_t
{
    kContinueNextFrame = kRunInFrame | kNotThisFrame,
    kInvokeMode = kRunInFixedStep | kRunInFrame,
};
const float kSmallestRepeatRate = 0.00001f;

int32_t s_LiveCount = 0;

// Every record alive, so that runtime shutdown can free those whose managed Coroutine was never finalised.
std::set<ScriptCoroutine*>& LiveRecords()
{
    static std::set<ScriptCoroutine*> s_Records;
    return s_Records;
}

// Releases queued by the finaliser thread; drained on the main thread.
Mutex& ReleaseQueueLock()
{
    static Mutex s_Lock;
    return s_Lock;
}
std::vector<ScriptCoroutine*>& ReleaseQueue()
{
    static std::vector<ScriptCoroutine*> s_Queue;
    return s_Queue;
}

bool Step(ScriptCoroutine* record);
void HandleCurrent(ScriptCoroutine* record);
int32_t ContinueCallback(Object* object, void* userData);

ScriptingObjectPtr EnumeratorOf(const ScriptCoroutine& record)
{
    return ManagedHandleTarget(record.enumerator);
}

// The single place a record is deleted. It leaves its list and the live set first, so neither
// StopMatching's walk nor the look-up in ReleaseCoroutineWrapper can reach freed memory.
void FreeRecord(ScriptCoroutine* record)
{
    record->Unlink();
    ManagedHandleRelease(record->enumerator);
    LiveRecords().erase(record);
    delete record;
    --s_LiveCount;
}

void Release(ScriptCoroutine* record);
void ScheduleContinue(ScriptCoroutine* record, int32_t mode, float delay);

// Clears the wait link both ways.
void Unwait(ScriptCoroutine* waiter, ScriptCoroutine* waited)
{
    // Just the links go. The reference the waiter held for its wait is left to the caller: Step
    // and DetachCoroutine follow this call with a Release.
    waiter->waitingFor = nullptr;
    waited->waiter = nullptr;
    waited->isNestedInWaiter = 0;
}

void ReleaseHeldOperation(ScriptCoroutine* record)
{
    if (AsyncOperation* operation = record->asyncOperation)
    {
        record->asyncOperation = nullptr;
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
}

// Drops one reference; at 0 the record lets go of everything and is freed unless a managed Coroutine still refers
// to it. True when the record was freed.
bool ReleaseReturningFreed(ScriptCoroutine* record)
{
    if (--record->refCount > 0)
        return false;
    // Stays set when the record outlives this call: a later yield of its managed Coroutine reads
    // isDone and does not wait.
    record->isDone = 1;
    if (ScriptCoroutine* waiter = record->waiter)
    {
        Unwait(waiter, record);
        // Over without finishing (stopped, its behaviour destroyed, or never to resume): the waiter goes on in the
        // next frame as after a finished coroutine instead of waiting in its list for ever.
        ScheduleContinue(waiter, kContinueNextFrame, 0.0f);
        // ScheduleContinue takes the queued call's reference before this drops the wait reference,
        // so a waiter holding 1 goes 1, 2, 1. In the other order it would reach 0 and be torn down
        // instead of resumed.
        Release(waiter);
    }
    if (ScriptCoroutine* waited = record->waitingFor)
        Unwait(record, waited);
    record->Unlink();
    ReleaseHeldOperation(record);
    ManagedHandleRelease(record->enumerator);
    // A managed Coroutine still stores this pointer, so the emptied record stays until
    // ReleaseCoroutineWrapper frees it.
    if (record->hasManagedWrapper != 0)
        return false;
    FreeRecord(record);
    return true;
}

void Release(ScriptCoroutine* record)
{
    ReleaseReturningFreed(record);
}

void ReleaseCleanup(void* userData)
{
    Release(static_cast<ScriptCoroutine*>(userData));
}

void ScheduleContinue(ScriptCoroutine* record, int32_t mode, float delay)
{
    DelayedCallManager* calls = DelayedCallManagerInstance();
    if (calls == nullptr || record->behaviour == nullptr)
        return;
    // The queued call's own reference, given back by ReleaseCleanup; without it the record could
    // be freed while its address waits in the queue. A detached record returns above and takes
    // none.
    ++record->refCount;
    calls->Schedule(&ContinueCallback, record->behaviour->GetInstanceID(), record, &ReleaseCleanup, mode, delay, 0.0f);
}

int32_t ContinueCallback(Object* object, void* userData)
{
    ScriptCoroutine* record = static_cast<ScriptCoroutine*>(userData);
    // A record that DetachCoroutine cut off, or that belongs to another object, must not run. The
    // result 1 says the record still exists, while 0 (Step freed it) tells HandleCurrent not to
    // touch it again.
    if (record->behaviour != object)
    {
        VELMO_LOG_ERROR("Coroutine continue failure");
        return 1;
    }
    return Step(record) ? 1 : 0;
}

void AsyncContinue(Object* object, void* userData)
{
    ScriptCoroutine* record = static_cast<ScriptCoroutine*>(userData);
    if (record->behaviour == object)
        Step(record);
    else
        VELMO_LOG_ERROR("Coroutine continue failure");
}

// MoveNext through the engine assembly's SetupCoroutine.InvokeMoveNext, which writes the result as one byte; an
// engine assembly without its code leaves the enumerator's own MoveNext (on its value for a value type).
bool InvokeMoveNext(const ScriptCoroutine& record, ScriptingObjectPtr enumerator, int32_t contextInstanceID)
{
    const CoreScriptingMethod& entry = GetCoreScriptingClasses().setupCoroutine_InvokeMoveNext;
    if (!entry.IsCallable())
    {
        ScriptingMethodCall call = ScriptingClassIsValueType(ScriptingObjectGetClass(enumerator))
                                       ? ScriptingMethodCall::OnValue(ScriptingUnbox(enumerator), record.moveNext)
                                       : ScriptingMethodCall::OnObject(enumerator, record.moveNext);
        call.contextInstanceID = contextInstanceID;
        call.endProcessOnException = false;
        return call.InvokeReturningBool(nullptr);
    }
    // Starts at 0 so that a call that writes nothing, like one that raises, counts as the end of
    // the coroutine.
    uint8_t moved = 0;
    ScriptingMethodCall call(entry.method);
    call.contextInstanceID = contextInstanceID;
    call.endProcessOnException = false;
    call.AddObject(enumerator);
    call.AddIntPtr(&moved);
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
    return exception == nullptr && moved != 0;
}

bool Step(ScriptCoroutine* record)
{
    // Holds the record while managed code runs: MoveNext may stop this very coroutine and so drop
    // its other references. The release after the call tells whether that happened, and a freed
    // record must not be read again.
    ++record->refCount;
    ZiviDozavadod* behaviour = record->behaviour;
    bool moved = false;
    ScriptingObjectPtr enumerator = EnumeratorOf(*record);
    if (behaviour != nullptr && enumerator != nullptr)
        moved = InvokeMoveNext(*record, enumerator, behaviour->GetInstanceID());
    if (ReleaseReturningFreed(record))
        return false;
    if (!moved)
    {
        if (ScriptCoroutine* waiter = record->waiter)
        {
            // The links are cleared before the waiter runs. If its step stops it, DetachCoroutine
            // would otherwise still see waitingFor and drop the wait reference that is released
            // below as well.
            Unwait(waiter, record);
            if (waiter->behaviour != nullptr)
            {
                record->isDone = 1;
                // The waiter goes on inside this call, not in the next frame, so a chain of
                // finishing coroutines unwinds as nested Step calls.
                Step(waiter);
            }
            Release(waiter);
        }
        return true;
    }
    // MoveNext may have stopped the record, which clears its behaviour; the yielded value is then
    // not read and nothing is scheduled.
    if (record->behaviour != nullptr)
        HandleCurrent(record);
    return true;
}

bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return base != nullptr && ScriptingClassHasParent(klass, base);
}

// Reads the value just yielded and arranges what resumes the record, trying the known kinds in
// order. It needs a record whose behaviour is set, which Step checks before the call.
void HandleCurrent(ScriptCoroutine* record)
{
    ZiviDozavadod& behaviour = *record->behaviour;
    ScriptingObjectPtr enumerator = EnumeratorOf(*record);
    ScriptingMethodCall call = ScriptingClassIsValueType(ScriptingObjectGetClass(enumerator))
                                   ? ScriptingMethodCall::OnValue(ScriptingUnbox(enumerator), record->current)
                                   : ScriptingMethodCall::OnObject(enumerator, record->current);
    call.contextInstanceID = behaviour.GetInstanceID();
    call.endProcessOnException = false;
    ScriptingObjectPtr yielded = call.Invoke(nullptr);
    if (yielded == nullptr)
    {
        ScheduleContinue(record, kContinueNextFrame, 0.0f);
        return;
    }
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr klass = ScriptingObjectGetClass(yielded);
    if (DerivesFrom(klass, core.waitForSeconds))
    {
        // Read straight from byte 16 of the managed object, so the managed class must keep its
        // seconds there as a float.
        const float seconds = *reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(yielded) + 16);
        if (std::isnan(seconds))
        {
            // A NaN due time would never come due; it is never queued, so nothing waits behind it.
            VELMO_LOG_ERROR_OBJECT("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.",
                                   behaviour.GetInstanceID());
            return;
        }
        // The seconds are the delay, and the mode also bars the current frame, so a wait of 0
        // seconds resumes exactly as a yielded null does.
        ScheduleContinue(record, kContinueNextFrame, seconds);
        return;
    }
    if (DerivesFrom(klass, core.waitForFixedUpdate))
    {
        ScheduleContinue(record, kRunInFixedStep, 0.0f);
        return;
    }
    if (DerivesFrom(klass, core.waitForEndOfFrame))
    {
        ScheduleContinue(record, kRunAtEndOfFrame, -1.0f);
        return;
    }
    const ScriptingManager* manager = ScriptingManagerInstance();
    ScriptingClassPtr enumeratorInterface = manager != nullptr ? manager->CommonClasses().ienumeratorClass : nullptr;
    if (enumeratorInterface != nullptr && ScriptingClassIsSubclassOf(klass, enumeratorInterface))
    {
        // The wait reference, taken ahead of StartCoroutine because that call already runs the
        // nested enumerator's first step. It is kept while the nested record is waited for and
        // dropped by hand on the two paths where no wait begins.
        ++record->refCount;
        ScriptCoroutine* nested = nullptr;
        if (!StartCoroutine(behaviour, yielded, nullptr, &nested))
        {
            // Not continued (it stays listed until stopped), and it holds no wait reference that nothing releases.
            --record->refCount;
            return;
        }
        if (nested != nullptr)
        {
            nested->isNested = 1;
            // Marks the nested record as living inside its waiter, so AddWithNested stops it with
            // the outer one. A coroutine joined through its Coroutine object does not get this
            // mark and is not stopped along with its waiter.
            nested->isNestedInWaiter = 1;
            nested->waiter = record;
            record->isNested = 1;
            record->waitingFor = nested;
            return;
        }
        // The nested one ended at once: the wait reference goes, the outer resumes next frame.
        --record->refCount;
        ScheduleContinue(record, kContinueNextFrame, 0.0f);
        return;
    }
    if (DerivesFrom(klass, core.coroutine))
    {
        ScriptCoroutine* other = CoroutineOfWrapper(yielded);
        if (other == nullptr || other->isDone != 0)
        {
            // There is nothing to wait for, so the record steps again at once, inside this call. A
            // nested enumerator that ends in its first step differs: it resumes the outer one in
            // the next frame. This reference stands in for that of a queued call.
            ++record->refCount;
            if (!ContinueCallback(&behaviour, record))
                return;
            Release(record);
            return;
        }
        // A record has one waiter field, so a second waiter is refused and gets no continuation
        // here.
        if (other->waiter != nullptr)
        {
            ReportLogMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                             "wait for another coroutine!",
                             0, __FILE__, __LINE__, kLogModeLog, behaviour.GetInstanceID());
            return;
        }
        // The wait reference. The other record gives it back through Step when it finishes, or
        // through ReleaseReturningFreed when it goes without finishing; if this record is stopped
        // first, DetachCoroutine drops it.
        ++record->refCount;
        other->waiter = record;
        record->waitingFor = other;
        return;
    }
    if (DerivesFrom(klass, core.asyncOperation))
    {
        AsyncOperation* operation = *reinterpret_cast<AsyncOperation**>(reinterpret_cast<uint8_t*>(yielded) + 16);
        if (operation != nullptr)
        {
            if (!operation->IsDone())
            {
                if (!operation->HasCoroutineCallback())
                {
                    ++record->refCount;
                    ReleaseHeldOperation(record);
                    operation->Retain();
                    record->asyncOperation = operation;
                    operation->SetCoroutineCallback(&AsyncContinue, &behaviour, record, &ReleaseCleanup);
                    return;
                }
                VELMO_LOG_ERROR_OBJECT("This asynchronous operation is already being yielded from another coroutine. An "
                                       "asynchronous operation can only be yielded once.",
                                       behaviour.GetInstanceID());
            }
        }
    }
    // Reached by values of no known kind and by operations that are null, finished or already
    // yielded elsewhere: the coroutine just goes on a frame later.
    ScheduleContinue(record, kContinueNextFrame, 0.0f);
}

// Removes the pending continuations of the behaviour that match.
template<class Matches>
void CancelContinuations(ZiviDozavadod& behaviour, Matches matches)
{
    DelayedCallManager* calls = DelayedCallManagerInstance();
    if (calls == nullptr)
        return;
    struct Context
    {
        // Cancel takes a plain function and a void pointer, so the predicate travels by address in
        // this local.
        Matches* matches;
    } context{&matches};
    calls->Cancel(behaviour.GetInstanceID(), &ContinueCallback,
                  [](void* userData, void* matchData) -> int32_t {
                      return (*static_cast<Context*>(matchData)->matches)(static_cast<ScriptCoroutine*>(userData)) ? 1 : 0;
                  },
                  &context);
}

// Cuts the record off from its behaviour: with that field null, ScheduleContinue no longer queues
// it and Step no longer calls MoveNext. The caller must hold a reference of its own, as
// StopRecords does, or the Release in here could free the record under it.
void DetachCoroutine(ScriptCoroutine* record)
{
    record->Unlink();
    record->behaviour = nullptr;
    if (ScriptCoroutine* waited = record->waitingFor)
    {
        Unwait(record, waited);
        Release(record);
    }
    else if (record->asyncOperation != nullptr)
    {
        ReleaseHeldOperation(record);
        Release(record);
    }
}

// A stopped record and the nested records it runs inside itself (each the enumerator its waiter yielded).
void AddWithNested(ScriptCoroutine* record, std::vector<ScriptCoroutine*>& stopped)
{
    // Follows waitingFor across nested links only. If A yielded the enumerator B, and B yielded
    // the Coroutine of C, stopping A gathers A and B and leaves C running. The search keeps out a
    // record already added because it matched by itself.
    for (; record != nullptr; record = record->waitingFor != nullptr && record->waitingFor->isNestedInWaiter != 0 ? record->waitingFor : nullptr)
        if (std::find(stopped.begin(), stopped.end(), record) == stopped.end())
            stopped.push_back(record);
}

// Stops the records: detached first (so nothing resumes them), then their continuations cancelled (all of the
// behaviour's with `cancelAll`). Each is held meanwhile, so a cancelled continuation's release cannot free a record
// the stop still visits; a record another coroutine waited on resumes that waiter when it goes.
void StopRecords(ZiviDozavadod& behaviour, const std::vector<ScriptCoroutine*>& stopped, bool cancelAll)
{
    if (stopped.empty())
        return;
    for (ScriptCoroutine* record : stopped)
        ++record->refCount;
    for (ScriptCoroutine* record : stopped)
        if (record->behaviour == &behaviour)
            DetachCoroutine(record);
    CancelContinuations(behaviour, [&stopped, cancelAll](ScriptCoroutine* record) {
        return cancelAll || std::find(stopped.begin(), stopped.end(), record) != stopped.end();
    });
    for (ScriptCoroutine* record : stopped)
        Release(record);
}

// Stops every record of the behaviour that matches, with the records nested in it.
template<class Matches>
void StopMatching(ZiviDozavadod& behaviour, Matches matches)
{
    ScriptCoroutineList& list = behaviour.Coroutines();
    // Gathered first and stopped afterwards, since detaching unlinks a record and clears the next
    // pointer this walk follows.
    std::vector<ScriptCoroutine*> stopped;
    for (ScriptCoroutineLink* link = list.head.next; link != &list.head; link = link->next)
        if (matches(static_cast<ScriptCoroutine*>(link)))
            AddWithNested(static_cast<ScriptCoroutine*>(link), stopped);
    StopRecords(behaviour, stopped, false);
}

ScriptingClassPtr CoroutineClass()
{
    return GetCoreScriptingClasses().coroutine;
}

const char* BehaviourName(const ZiviDozavadod& behaviour)
{
    return behaviour.GetObjectName();
}

bool IsOnActiveGameObject(const ZiviDozavadod& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObject();
    return gameObject != nullptr && gameObject->ComputeActiveInHierarchy();
}

int32_t InvokeByName(Object* object, void* userData)
{
    ZiviDozavadod& behaviour = *static_cast<ZiviDozavadod*>(object);
    if (behaviour.HasInstance())
        CallMethodByName(behaviour, static_cast<const char*>(userData));
    return 1;
}

void FreeName(void* userData)
{
    free(userData);
}

int32_t NameMatches(void* userData, void* matchData)
{
    // A null name matches every pending call, which is how CancelInvoke and IsInvoking cover all
    // delayed calls of a behaviour.
    return matchData == nullptr || strcmp(static_cast<const char*>(userData), static_cast<const char*>(matchData)) == 0 ? 1 : 0;
}
} // namespace

const char* ScriptCoroutine::Name() const
{
    return method != nullptr ? ScriptingMethodName(method) : "";
}

// False only when the enumerator cannot be run. A coroutine that ends in its first step counts as
// started but leaves out null, so a caller that wants to wait must look at both results, as
// HandleCurrent does.
bool StartCoroutine(ZiviDozavadod& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method, ScriptCoroutine** out)
{
    *out = nullptr;
    const ScriptingManager* manager = ScriptingManagerInstance();
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    // The lookup raises for a class that does not implement the interface: ask first.
    if (manager != nullptr && enumerator != nullptr &&
        ScriptingClassIsSubclassOf(ScriptingObjectGetClass(enumerator), manager->CommonClasses().ienumeratorClass))
    {
        moveNext = ScriptingObjectVirtualMethod(enumerator, manager->CommonClasses().moveNextMethod.method);
        current = ScriptingObjectVirtualMethod(enumerator, manager->CommonClasses().getCurrentMethod.method);
    }
    if (moveNext == nullptr || current == nullptr)
    {
        const core::string text = method != nullptr ? FormatString("Coroutine '%s' couldn't be started!", ScriptingMethodName(method))
                                                    : core::string("Coroutine couldn't be started!", kMemString);
        ReportLogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeLog, behaviour.GetInstanceID());
        return false;
    }
    ScriptCoroutine* record = new ScriptCoroutine();
    ++s_LiveCount;
    LiveRecords().insert(record);
    record->refCount = 1;
    ManagedHandleAcquire(record->enumerator, enumerator, kManagedHandleStrong);
    record->method = method;
    record->moveNext = moveNext;
    record->current = current;
    record->behaviour = &behaviour;
    // Listed before the first step, so a StopAllCoroutines called from inside that step finds the
    // record.
    behaviour.Coroutines().PushBack(*record);
    if (!Step(record))
        return true;
    // Drops the starting reference. A coroutine that first yields null holds 1 for the start and 1
    // for the queued call, so 1 is left and the record is returned. One that ends at once goes
    // from 1 to 0, is freed and leaves out null.
    if (!ReleaseReturningFreed(record) && record->refCount > 0)
        *out = record;
    return true;
}

ScriptCoroutine* StartScriptCoroutine(ZiviDozavadod& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method)
{
    ScriptCoroutine* record = nullptr;
    StartCoroutine(behaviour, enumerator, method, &record);
    return record;
}

ScriptingObjectPtr WrapCoroutine(ScriptCoroutine* record)
{
    ScriptingClassPtr klass = CoroutineClass();
    if (record == nullptr || klass == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = ScriptingObjectNew(klass);
    if (wrapper == nullptr)
        return nullptr;
    // From here the record survives a count of 0. The flag is set only once the wrapper exists,
    // since a failed allocation would otherwise leave a finished record with no wrapper to release
    // it.
    record->hasManagedWrapper = 1;
    *reinterpret_cast<ScriptCoroutine**>(reinterpret_cast<uint8_t*>(wrapper) + 16) = record;
    return wrapper;
}

ScriptCoroutine* CoroutineOfWrapper(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    return *reinterpret_cast<ScriptCoroutine**>(reinterpret_cast<uint8_t*>(wrapper) + 16);
}

ScriptingObjectPtr StartCoroutineManaged(ZiviDozavadod& behaviour, ScriptingObjectPtr enumerator)
{
    if (!IsOnActiveGameObject(behaviour))
    {
        const core::string text = FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                               BehaviourName(behaviour));
        ReportLogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, behaviour.GetInstanceID());
        return nullptr;
    }
    // A coroutine that is over within its first step has no record left, so managed code gets null
    // for it rather than a Coroutine.
    return WrapCoroutine(StartScriptCoroutine(behaviour, enumerator, nullptr));
}

ScriptingObjectPtr StartCoroutineByName(ZiviDozavadod& behaviour, const char* name, ScriptingObjectPtr argument)
{
    if (!IsOnActiveGameObject(behaviour))
    {
        const core::string text = FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                                               name, BehaviourName(behaviour));
        ReportLogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, behaviour.GetInstanceID());
        return nullptr;
    }
    ScriptingMethodPtr method = FindMethodInClassHierarchy(behaviour.ScriptClass(), name, kMethodSearchInstanceOnly);
    if (method == nullptr)
    {
        const core::string text = FormatString("Coroutine '%s' couldn't be started!", name);
        ReportLogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, behaviour.GetInstanceID());
        return nullptr;
    }
    return WrapCoroutine(CallMethodMaybeCoroutine(behaviour, method, argument));
}

void StopCoroutineByName(ZiviDozavadod& behaviour, const char* name)
{
    // Records started from a bare enumerator carry no method name, so they are not found by name;
    // those nested in a match are still stopped with it.
    StopMatching(behaviour, [name](ScriptCoroutine* record) { return strcmp(record->Name(), name) == 0; });
}

void StopCoroutineByEnumerator(ZiviDozavadod& behaviour, ScriptingObjectPtr enumerator)
{
    // Compares object identity: the caller must pass the very enumerator that was started, as a
    // second one from the same method does not match.
    StopMatching(behaviour, [enumerator](ScriptCoroutine* record) { return EnumeratorOf(*record) == enumerator; });
}

void StopCoroutineRecord(ZiviDozavadod& behaviour, ScriptCoroutine* stopped)
{
    // The pointer is compared with the records in this behaviour's list and not read, so a null,
    // finished or foreign coroutine stops nothing.
    StopMatching(behaviour, [stopped](ScriptCoroutine* record) { return record == stopped; });
}

void StopAllCoroutines(ZiviDozavadod& behaviour)
{
    // Nested records run on the same behaviour, so the list holds them all.
    ScriptCoroutineList& list = behaviour.Coroutines();
    std::vector<ScriptCoroutine*> stopped;
    for (ScriptCoroutineLink* link = list.head.next; link != &list.head; link = link->next)
        stopped.push_back(static_cast<ScriptCoroutine*>(link));
    StopRecords(behaviour, stopped, true);
}

void QueueCoroutineWrapperRelease(ScriptCoroutine* record)
{
    if (record == nullptr)
        return;
    // The lock covers the queue alone. Counts, lists and the live set have none, so the finaliser
    // thread must not release the record itself.
    Mutex::AutoLock lock(ReleaseQueueLock());
    ReleaseQueue().push_back(record);
}

void DrainCoroutineWrapperReleases()
{
    std::vector<ScriptCoroutine*> released;
    {
        Mutex::AutoLock lock(ReleaseQueueLock());
        // Swapped out so that the releases run without the lock, while wrappers finalised
        // meanwhile queue up for the next drain.
        released.swap(ReleaseQueue());
    }
    for (ScriptCoroutine* record : released)
        ReleaseCoroutineWrapper(record);
}

void ReleaseCoroutineWrapper(ScriptCoroutine* record)
{
    // A record freed meanwhile (a release already made, or runtime shutdown) is not touched again.
    if (record == nullptr || LiveRecords().count(record) == 0 || record->hasManagedWrapper == 0)
        return;
    if (record->refCount > 0)
    {
        // Still referenced: with the flag gone, the last reference frees the record in
        // ReleaseReturningFreed.
        record->hasManagedWrapper = 0;
        return;
    }
    if (record->IsLinked())
        VELMO_LOG_ERROR("coroutine->IsInList()");
    // Unlinked first: a record is never freed while a list still points at it.
    FreeRecord(record);
}

void ReleaseFinishedCoroutineRecords()
{
    {
        Mutex::AutoLock lock(ReleaseQueueLock());
        ReleaseQueue().clear();
    }
    // Copied out because FreeRecord erases from the live set, which would invalidate the iterator
    // of a direct walk. Records that still have references are left alone.
    std::vector<ScriptCoroutine*> finished;
    for (ScriptCoroutine* record : LiveRecords())
        if (record->refCount <= 0)
            finished.push_back(record);
    for (ScriptCoroutine* record : finished)
        FreeRecord(record);
}

int32_t LiveCoroutineCount()
{
    return s_LiveCount;
}

void InvokeDelayed(ZiviDozavadod& behaviour, const char* name, float time, float repeatRate)
{
    // Written as a negated condition so that NaN is refused along with negative rates. 0 and 0.5
    // pass, while 0.00001 itself does not, because the comparison is strict.
    if (!(repeatRate > kSmallestRepeatRate || repeatRate == 0.0f))
        RaiseVelmoException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* calls = DelayedCallManagerInstance();
    // A NaN delay never comes due; queued, it would break the queue's order for every other call.
    if (calls == nullptr || name == nullptr || std::isnan(time))
        return;
    // The queued call outlives the caller's string, so it gets its own copy, which FreeName
    // returns with free to match this malloc.
    const size_t length = strlen(name);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy == nullptr)
        return;
    memcpy(copy, name, length + 1);
    calls->Schedule(&InvokeByName, behaviour.GetInstanceID(), copy, &FreeName, kInvokeMode, time, repeatRate);
}

void CancelInvoke(ZiviDozavadod& behaviour, const char* name)
{
    if (DelayedCallManager* calls = DelayedCallManagerInstance())
        calls->Cancel(behaviour.GetInstanceID(), &InvokeByName, &NameMatches, const_cast<char*>(name));
}

bool IsInvoking(ZiviDozavadod& behaviour, const char* name)
{
    DelayedCallManager* calls = DelayedCallManagerInstance();
    return calls != nullptr && calls->HasPending(behaviour.GetInstanceID(), &InvokeByName, &NameMatches, const_cast<char*>(name));
}
