/*
 * Carries calls into managed code, either at once or through a locked queue. The queue functions
 * pack a method name, integers, a text or a callback handle into a record; the player loop later
 * takes the oldest record, rebuilds its arguments and sends them the same way as an immediate
 * call. That way ends in the installed invoker, or in the runtime when there is none. A queued
 * handle belongs to its record until it is delivered or the queue is cleared.
 */
#include "Runtime/Social/GameCenterCallbacks.h"
#include "Runtime/Social/GameCenterPlatformState.h"
#include <deque>
#include <utility>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// One queued call. On delivery the arguments go in a fixed order: the object, the first intCount
// integers, then the text.
struct PendingGameCenterCall
{
    // Only the pointer is kept, so the name must still be valid when the call is delivered.
    const char* methodName = nullptr;
    ManagedObjectHandle keepAlive;
    bool withObject = false;
    int32_t intCount = 0;
    int32_t ints[2] = {0, 0};
    bool withText = false;
    // Tells a null text from an empty one, as both leave the string below empty.
    bool nullText = false;
    core::string text;   // a copy, so the text outlives the completion that queued it
};

struct PendingCalls
{
    // Recursive because a callback is delivered with the lock held and may queue another call on
    // the same thread.
    RecursiveMutex lock;
    std::deque<PendingGameCenterCall, stl_allocator<PendingGameCenterCall, kMemSTL>> records;
};

// Made on first use and never destroyed: completions may queue from GameKit's threads during process exit.
PendingCalls& Pending()
{
    static PendingCalls* calls = new PendingCalls();
    return *calls;
}

// Null selects InvokeGameCenterCallback.
GameCenterCallbackInvoker s_Invoker = nullptr;

void Append(PendingGameCenterCall&& record)
{
    PendingCalls& pending = Pending();
    RecursiveMutex::AutoLock guard(pending.lock);
    pending.records.push_back(std::move(record));
}

// Records queued without an object carry an empty handle, which is skipped here.
void Release(ManagedObjectHandle& handle)
{
    if (handle.HasHandle())
        ManagedHandleRelease(handle);
}
} // namespace

void InvokeGameCenterCallback(const char* methodName, const ScriptingArgumentBlock& arguments)
{
    ScriptingMethodCall call = ScriptingMethodCall::InAssembly("VelmoEngine.dll", "VelmoEngine.SocialPlatforms.GameCenter",
                                                               "GameCenterPlatform", methodName);
    // Overwrites only the argument part of the call; the method chosen above stays.
    static_cast<ScriptingArgumentBlock&>(call) = arguments;
    call.endProcessOnException = false;
    // Completions arrive on the kit's own thread.
    ScriptingThreadAttach(ScriptingDomain());
    // The exception ends in this local, so the caller is not told whether the managed method
    // threw.
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
    ScriptingThreadDetach();
}

void CallGameCenterNow(const char* methodName, const ScriptingArgumentBlock& arguments)
{
    (s_Invoker != nullptr ? s_Invoker : &InvokeGameCenterCallback)(methodName, arguments);
}

void CallGameCenterObjectNow(ScriptingObjectPtr target, const char* methodName, const ScriptingArgumentBlock& arguments)
{
    // An installed invoker gets the name and arguments but not the target object.
    if (s_Invoker != nullptr)
    {
        s_Invoker(methodName, arguments);
        return;
    }
    // The method is looked up on the target itself, not on the fixed platform class.
    ScriptingMethodCall call = ScriptingMethodCall::ByName(target, methodName);
    static_cast<ScriptingArgumentBlock&>(call) = arguments;
    call.endProcessOnException = false;
    ScriptingThreadAttach(ScriptingDomain());
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
    ScriptingThreadDetach();
}

void QueueGameCenterCallback(const char* methodName, int32_t first)
{
    PendingGameCenterCall record;
    record.methodName = methodName;
    record.intCount = 1;
    record.ints[0] = first;
    Append(std::move(record));
}

void QueueGameCenterCallback(const char* methodName, int32_t first, int32_t second)
{
    PendingGameCenterCall record;
    record.methodName = methodName;
    record.intCount = 2;
    record.ints[0] = first;
    record.ints[1] = second;
    Append(std::move(record));
}

void QueueGameCenterCallback(const char* methodName, int32_t first, const char* text)
{
    PendingGameCenterCall record;
    record.methodName = methodName;
    record.intCount = 1;
    record.ints[0] = first;
    record.withText = true;
    record.nullText = text == nullptr;
    record.text = text != nullptr ? text : "";
    Append(std::move(record));
}

// Takes the handle over from the caller, so queueing twice from one handle would send the second
// call without its object.
void QueueGameCenterObjectCallback(const char* methodName, ManagedObjectHandle& keepAlive, bool hasValue, int32_t value)
{
    PendingGameCenterCall record;
    record.methodName = methodName;
    record.keepAlive = keepAlive;
    // Emptied so that the record alone releases the handle.
    keepAlive = ManagedObjectHandle();
    record.withObject = true;
    record.intCount = hasValue ? 1 : 0;
    // Stored in any case; with hasValue false, intCount is 0 and the value is not sent.
    record.ints[0] = value;
    Append(std::move(record));
}

// Delivers at most one record. The lock is held through the managed call, so other threads that
// queue meanwhile wait until it returns.
void DeliverPendingGameCenterCall()
{
    PendingCalls& pending = Pending();
    RecursiveMutex::AutoLock guard(pending.lock);
    if (pending.records.empty())
        return;
    // Taken off first: a callback that queues another appends behind, for a later frame.
    PendingGameCenterCall record = std::move(pending.records.front());
    pending.records.pop_front();
    // Serves as a holder for the arguments; the method is resolved from the name passed to
    // CallGameCenterNow.
    ScriptingMethodCall arguments = ScriptingMethodCall::InClass(nullptr, record.methodName);
    arguments.ClearArguments();
    if (record.withObject)
        arguments.AddObject(ManagedHandleTarget(record.keepAlive));
    for (int32_t i = 0; i < record.intCount; ++i)
        arguments.AddInt(record.ints[i]);
    if (record.withText)
        arguments.AddString(GameCenterValues().text(record.nullText ? nullptr : record.text.c_str()));
    CallGameCenterNow(record.methodName, arguments);
    // Released after the call, because until then the handle keeps the argument object alive.
    Release(record.keepAlive);
}

size_t PendingGameCenterCallCount()
{
    PendingCalls& pending = Pending();
    RecursiveMutex::AutoLock guard(pending.lock);
    return pending.records.size();
}

void RegisterGameCenterModule()
{
    // Only stores the function; queued records wait until the player loop runs this slot.
    GetPlayerLoopSlots().slots[kSlotUpdateGameCenter] = &DeliverPendingGameCenterCall;
}

// The receiver is chosen at delivery, so a change also applies to records already queued.
void SetGameCenterCallbackInvoker(GameCenterCallbackInvoker invoker)
{
    s_Invoker = invoker;
}

// The callbacks of dropped records are not called; their handles are released first, since
// clearing the queue alone would not do that.
void ClearPendingGameCenterCalls()
{
    PendingCalls& pending = Pending();
    RecursiveMutex::AutoLock guard(pending.lock);
    for (PendingGameCenterCall& record : pending.records)
        Release(record.keepAlive);
    pending.records.clear();
}
