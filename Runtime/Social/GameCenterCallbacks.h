// Calls from the Game Center side into the managed VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform by
// method name: immediate calls run on the calling thread, queued ones wait in a first-in first-out queue that
// player-loop slot 109 empties one record a frame, so a burst of completions is spread over frames.
#pragma once
#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"

// Calls the static method of that name with the arguments; a managed exception is logged and goes no further.
void InvokeGameCenterCallback(const char* methodName, const ScriptingArgumentBlock& arguments);

// An immediate call, on the calling thread, through the current receiver (the runtime, or a test's recorder).
void CallGameCenterNow(const char* methodName, const ScriptingArgumentBlock& arguments);

// An immediate call of the named method on a managed object (a GcLeaderboard), through the same receiver.
void CallGameCenterObjectNow(ScriptingObjectPtr target, const char* methodName, const ScriptingArgumentBlock& arguments);

// The name must be a static text. Without a callback object: (int), (int, int) or (int, text); a null text
// arrives as a null string.
void QueueGameCenterCallback(const char* methodName, int32_t first);
void QueueGameCenterCallback(const char* methodName, int32_t first, int32_t second);
void QueueGameCenterCallback(const char* methodName, int32_t first, const char* text);
// With a callback object: the handle moves into the record and is released once the call is delivered; the object
// it refers to is the first argument, then `value` when `hasValue`.
void QueueGameCenterObjectCallback(const char* methodName, ManagedObjectHandle& keepAlive, bool hasValue = false, int32_t value = 0);

// Player-loop slot 109: the oldest record, if any, is delivered and removed.
void DeliverPendingGameCenterCall();
size_t PendingGameCenterCallCount();
// Stores the delivery into slot 109.
void RegisterGameCenterModule();

// Who receives the calls (tests record them); null restores InvokeGameCenterCallback.
typedef void (*GameCenterCallbackInvoker)(const char* methodName, const ScriptingArgumentBlock& arguments);
void SetGameCenterCallbackInvoker(GameCenterCallbackInvoker invoker);
// Releases and forgets every queued record (tests, shutdown).
void ClearPendingGameCenterCalls();
