#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

AsyncOperation::AsyncOperation(MemoryLabel label)
    : m_Label(label)
    , m_RefCount(1)
    , m_CoroutineCallback(nullptr)
    , m_CleanupCallback(nullptr)
    , m_UserData(nullptr)
    , m_BehaviourInstanceID(0)
{
}

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemoryLabel label = m_Label;
    this->~AsyncOperation();
    FreeWithLabel(this, label);
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData, CleanupCallback cleanup)
{
    m_BehaviourInstanceID = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    m_CoroutineCallback = callback;
    m_CleanupCallback = cleanup;
    m_UserData = userData;
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    CoroutineCallback callback = m_CoroutineCallback;
    m_CoroutineCallback = nullptr;
    if (Object* behaviour = PPtrBase::Resolve(m_BehaviourInstanceID))
        callback(behaviour, m_UserData);
    if (m_CleanupCallback != nullptr)
        m_CleanupCallback(m_UserData);
}

void AsyncOperation::CleanCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    m_CoroutineCallback = nullptr;
    if (m_CleanupCallback != nullptr)
        m_CleanupCallback(m_UserData);
}

void SetAsyncOperationPriorityFromScript(AsyncOperation& operation, int32_t priority)
{
    if (priority < 0)
    {
        VELMO_LOG_ERROR("Priority can't be set to negative value");
        priority = 0;
    }
    operation.SetPriority(priority);
}
