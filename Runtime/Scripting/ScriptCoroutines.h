// Coroutines of script behaviours: a managed enumerator stepped through MoveNext, resumed by what it yields (null,
// WaitForSeconds, WaitForFixedUpdate, WaitForEndOfFrame, a nested enumerator, another Coroutine, an async
// operation) on the delayed-call queue; and the delayed calls by name (Invoke, InvokeRepeating). Main thread, but
// for the release of a managed Coroutine's record, which the collector's finaliser thread only queues.
#pragma once
#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/Scripting/ScriptCoroutineList.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class AsyncOperation;
class ZiviDozavadod;

struct ScriptCoroutine : ScriptCoroutineLink
{
    ManagedObjectHandle enumerator;
    ScriptingMethodPtr method = nullptr;
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    ZiviDozavadod* behaviour = nullptr;
    int32_t refCount = 0;
    int32_t hasManagedWrapper = 0;
    uint8_t isDone = 0;
    uint8_t isNested = 0;
    // This record runs an enumerator its waiter yielded: it is part of the waiter and stops with it.
    uint8_t isNestedInWaiter = 0;
    ScriptCoroutine* waiter = nullptr;
    ScriptCoroutine* waitingFor = nullptr;
    AsyncOperation* asyncOperation = nullptr;

    // The method's name, "" without a method.
    const char* Name() const;
};

// Runs the first step; false when the enumerator has no MoveNext or Current. `record` is null when the coroutine
// ended in its first step.
bool StartCoroutine(ZiviDozavadod& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method, ScriptCoroutine** record);
// The same, answering the record (null when finished at once or refused).
ScriptCoroutine* StartScriptCoroutine(ZiviDozavadod& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method);
// On an active game object: a started coroutine wrapped in a managed Coroutine (null when it ended at once).
ScriptingObjectPtr StartCoroutineManaged(ZiviDozavadod& behaviour, ScriptingObjectPtr enumerator);
ScriptingObjectPtr StartCoroutineByName(ZiviDozavadod& behaviour, const char* name, ScriptingObjectPtr argument);
ScriptingObjectPtr WrapCoroutine(ScriptCoroutine* record);
// The record a managed Coroutine refers to (null for null or none).
ScriptCoroutine* CoroutineOfWrapper(ScriptingObjectPtr wrapper);

void StopCoroutineByName(ZiviDozavadod& behaviour, const char* name);
void StopCoroutineByEnumerator(ZiviDozavadod& behaviour, ScriptingObjectPtr enumerator);
void StopCoroutineRecord(ZiviDozavadod& behaviour, ScriptCoroutine* record);
void StopAllCoroutines(ZiviDozavadod& behaviour);

// The managed Coroutine's finaliser: safe on any thread; the release itself runs at the next drain.
void QueueCoroutineWrapperRelease(ScriptCoroutine* record);
// Main thread, at every delayed-call pass: the releases the finaliser queued.
void DrainCoroutineWrapperReleases();
// Main thread: the wrapper of the record is gone.
void ReleaseCoroutineWrapper(ScriptCoroutine* record);
// Runtime shutdown: the finished records whose managed Coroutine was never finalised, and the queue.
void ReleaseFinishedCoroutineRecords();
// Records alive now (tests and leak checks).
int32_t LiveCoroutineCount();

// Delayed calls by name. A repeat rate must be 0 or above 0.00001: otherwise the managed exception is raised and
// nothing is scheduled.
void InvokeDelayed(ZiviDozavadod& behaviour, const char* name, float time, float repeatRate);
// Null name: every pending call of the behaviour.
void CancelInvoke(ZiviDozavadod& behaviour, const char* name);
bool IsInvoking(ZiviDozavadod& behaviour, const char* name);
