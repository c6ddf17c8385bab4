// The operations behind the scripts' bundle requests: opening a bundle (done once the bundle object exists) and
// loading assets out of one (the identifiers loaded, in load order, and the managed class asked for). Their loaders
// finish them through Complete; a loader still running holds its own reference, the script's wrapper another.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/SceneManager/AssetBundleManager.h"

class AssetBundleCreateOperation : public AsyncOperation
{
public:
    AssetBundleCreateOperation();

    bool IsDone() const override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() const override { return IsDone() ? 1.0f : 0.0f; }

    // The bundle object's identifier (0: the bundle could not be opened), published before the operation is done.
    void Complete(int32_t assetBundleInstanceID);
    int32_t GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID.load(std::memory_order_acquire); }

    bool GetCompatibilityChecks() const { return m_CompatibilityChecks.load(std::memory_order_relaxed); }
    void DisableCompatibilityChecks() { m_CompatibilityChecks.store(false, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_Done;
    std::atomic<int32_t> m_AssetBundleInstanceID;
    std::atomic<bool> m_CompatibilityChecks;
};

class AssetBundleAssetLoadOperation : public AsyncOperation, public AssetBundleLoadRequest
{
public:
    // requestedClass: the managed class the script asked for (a scripting class record), kept for the bindings.
    explicit AssetBundleAssetLoadOperation(const void* requestedClass);
    // Out of the manager's pending set before its members go: the set's readers ask IsDone and the held ids.
    ~AssetBundleAssetLoadOperation() override;

    bool IsDone() const override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() const override { return IsDone() ? 1.0f : 0.0f; }
    // The loaded identifiers stay loaded while the request is pending with the bundle manager.
    void CollectHeldIDs(dynamic_array<int32_t>& out) const override;

    // The loader's side: each asset as it is loaded, then done.
    void AddLoadedAsset(int32_t instanceID);
    void Complete() { m_Done.store(true, std::memory_order_release); }

    const void* GetRequestedClass() const { return m_RequestedClass; }
    // The loaded identifiers in load order; when the operation is not done, the loading queue is completed first.
    void GetLoadedAssets(dynamic_array<int32_t>& out);

private:
    const void* m_RequestedClass;
    std::atomic<bool> m_Done;
    mutable RecursiveMutex m_Lock;
    dynamic_array<int32_t> m_LoadedAssets;
};
