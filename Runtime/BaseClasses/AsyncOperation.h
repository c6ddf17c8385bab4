// AsyncOperation: the reference-counted base of every background operation that scripts watch
// (scene loads, preload operations, the unused-asset unload). It answers whether it is done, its
// progress, its priority and whether a loaded scene may activate, and carries the one completion
// callback through which a waiting coroutine resumes. Holders on any thread add and release
// references; the last release destroys it with the label it was made with.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"

class Object;

class AsyncOperation
{
public:
    typedef void (*CoroutineCallback)(Object* behaviour, void* userData);
    typedef void (*CleanupCallback)(void* userData);

    // Made by VELMO_NEW with `label`; the creator holds the first reference.
    explicit AsyncOperation(MemoryLabel label);
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual ~AsyncOperation();
    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int32_t GetPriority() const { return 0; }
    virtual void SetPriority(int32_t priority) { (void)priority; }
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool allow) { (void)allow; }

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release runs the destructor and frees the memory with the stored label.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // All-null arguments detach a coroutine that went away first.
    void SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData, CleanupCallback cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Resumes the waiting coroutine when its behaviour still exists, then cleans up; at most once.
    void InvokeCoroutine();
    // Only the clean-up (pending operations thrown away at shut-down).
    void CleanCoroutine();

private:
    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount;
    CoroutineCallback m_CoroutineCallback;
    CleanupCallback m_CleanupCallback;
    void* m_UserData;
    int32_t m_BehaviourInstanceID;
};

// The script property "priority": a negative value is reported as an error and stored as 0.
void SetAsyncOperationPriorityFromScript(AsyncOperation& operation, int32_t priority);
