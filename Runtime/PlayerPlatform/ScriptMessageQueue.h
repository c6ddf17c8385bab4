// Messages from native plug-ins and platform callbacks to game objects: any thread queues one
// (object name, method name, text); the main thread delivers every queued message once per frame,
// calling the method on every script of the named object.
#pragma once
#include <cstdint>
#include <vector>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Scripting/ScriptingTypes.h"

enum ScriptMessageValueType : int32_t
{
    kScriptMessageNull = 0,
    kScriptMessageInt = 2,
    kScriptMessageFloat = 3,
    kScriptMessageString = 4,
    kScriptMessageArray = 5,
};

// A message's argument: a value that can nest (arrays of values).
struct ScriptMessageValue
{
    int32_t type = kScriptMessageNull;
    int32_t intValue = -1;
    float floatValue = -1.0f;
    core::string stringValue;
    std::vector<ScriptMessageValue> arrayValue;

    // Null at a nesting depth past 10 (an array at the top is depth 1).
    static ScriptingObjectPtr ToManaged(const ScriptMessageValue& value);
};

struct QueuedScriptMessage
{
    core::string objectName;
    core::string methodName;
    ScriptMessageValue value;
};

class ScriptMessageQueue
{
public:
    void Append(size_t count, const QueuedScriptMessage* records);
    // Main thread. Holds the mutex for the whole pass; a message a receiver queues meanwhile on this
    // thread is delivered in the same pass.
    void Dispatch();
    size_t Count();

private:
    RecursiveMutex m_Mutex;
    std::vector<QueuedScriptMessage> m_Messages;
};

// Any thread; a null name reads as "", a null message as "".
void QueueScriptMessage(const char* objectName, const char* methodName, const char* message);
ScriptMessageQueue& GetScriptMessageQueue();
void DispatchQueuedScriptMessages();
