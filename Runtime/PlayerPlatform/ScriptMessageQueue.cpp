/*
 * Collects messages under a mutex and later delivers them in order, finding each target by path
 * and converting the argument to a managed object just before the call. QueueScriptMessage wraps
 * plain text into a record for the shared queue, and DispatchQueuedScriptMessages drains it. A
 * missing object or receiver is logged and does not stop the messages behind it.
 */
#include "Runtime/PlayerPlatform/ScriptMessageQueue.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Scripting/ComponentQueries.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
constexpr int kMaxNesting = 10;
// A plain counter shared by all conversions, so they must not run on two threads at once.
int s_Nesting = 0;

// Counts down on each way out of ToManaged, early returns included, so a refused value cannot
// leave the depth raised.
struct NestingScope
{
    NestingScope() { ++s_Nesting; }
    ~NestingScope() { --s_Nesting; }
};
}

ScriptingObjectPtr ScriptMessageValue::ToManaged(const ScriptMessageValue& v)
{
    NestingScope scope;
    // An array at the top is depth 1 and its elements depth 2, so a value at depth 11 becomes null
    // while the arrays around it are still built.
    if (s_Nesting > kMaxNesting)
        return nullptr;
    const ScriptingManager* manager = ScriptingManagerInstance();
    if (manager == nullptr)
        return nullptr;
    const CommonScriptingClasses& classes = manager->CommonClasses();
    switch (v.type)
    {
        case kScriptMessageInt:
        {
            int32_t value = v.intValue;
            return classes.int32Class != nullptr ? ScriptingBox(classes.int32Class, &value) : nullptr;
        }
        case kScriptMessageFloat:
        {
            float value = v.floatValue;
            return classes.singleClass != nullptr ? ScriptingBox(classes.singleClass, &value) : nullptr;
        }
        case kScriptMessageString:
            return reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromUtf8WithLength(v.stringValue.c_str(), static_cast<uint32_t>(v.stringValue.size())));
        case kScriptMessageArray:
        {
            if (classes.objectClass == nullptr)
                return nullptr;
            ScriptingArrayPtr array = ScriptingArrayNew(classes.objectClass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(v.arrayValue.size()));
            // If the array could not be created the loop is skipped and null is returned. An
            // element that converts to null still uses up its index, so later elements keep their
            // positions.
            for (size_t i = 0; array != nullptr && i < v.arrayValue.size(); ++i)
                ScriptingArraySetObject(array, i, ToManaged(v.arrayValue[i]));
            return reinterpret_cast<ScriptingObjectPtr>(array);
        }
        default: return nullptr;
    }
}

void ScriptMessageQueue::Append(size_t count, const QueuedScriptMessage* records)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    // The whole batch goes in under one lock, so records from another thread cannot land between
    // them.
    m_Messages.insert(m_Messages.end(), records, records + count);
}

size_t ScriptMessageQueue::Count()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    return m_Messages.size();
}

void ScriptMessageQueue::Dispatch()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    // The size is read again on each turn because receivers can add messages on this thread
    // through the recursive mutex. The pass ends only once they stop adding; other threads wait in
    // Append until then.
    for (size_t i = 0; i < m_Messages.size(); ++i)
    {
        // A receiver may queue messages and so move the array: the message is copied out first.
        const QueuedScriptMessage message = m_Messages[i];
        Transform* found = FindGameObjectByPath(message.objectName.c_str());
        if (found == nullptr || found->GetGameObject() == nullptr)
        {
            ConsolePrintf("SendMessage: object %s not found!\n", message.objectName.c_str());
            continue;
        }
        ScriptingObjectPtr argument = ScriptMessageValue::ToManaged(message.value);
        if (!SendMessageToGameObject(*found->GetGameObject(), message.methodName.c_str(), argument))
            ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
                          message.methodName.c_str());
    }
    // Messages are removed only after the loop, so the index stays right while receivers append.
    while (!m_Messages.empty())
        m_Messages.pop_back();
}

ScriptMessageQueue& GetScriptMessageQueue()
{
    // The queue is never deleted, so a thread that still queues during process exit finds it
    // alive.
    static ScriptMessageQueue* queue = new ScriptMessageQueue();
    return *queue;
}

void QueueScriptMessage(const char* objectName, const char* methodName, const char* message)
{
    QueuedScriptMessage record;
    // A string cannot be built from a null pointer, so null is replaced before the assignment.
    record.objectName = objectName != nullptr ? objectName : "";
    record.methodName = methodName != nullptr ? methodName : "";
    record.value.type = kScriptMessageString;
    record.value.stringValue = message != nullptr ? message : "";
    GetScriptMessageQueue().Append(1, &record);
}

void DispatchQueuedScriptMessages()
{
    GetScriptMessageQueue().Dispatch();
}
