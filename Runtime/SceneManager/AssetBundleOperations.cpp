/*
 * Carries results from the loaders to the code that asked for a bundle or its assets. Results are
 * stored before the done flag is set, and the list of loaded identifiers is guarded by a lock
 * because it can be read while it still grows.
 */
#include "Runtime/SceneManager/AssetBundleOperations.h"
#include "Runtime/SceneManager/PreloadManager.h"

AssetBundleCreateOperation::AssetBundleCreateOperation()
    : AsyncOperation(kMemSceneManager), m_Done(false), m_AssetBundleInstanceID(0), m_CompatibilityChecks(true)
{
}

void AssetBundleCreateOperation::Complete(int32_t assetBundleInstanceID)
{
    // Stored before m_Done: a reader that sees the flag also sees this identifier. In the reverse
    // order it could find the operation done and still read 0.
    m_AssetBundleInstanceID.store(assetBundleInstanceID, std::memory_order_release);
    m_Done.store(true, std::memory_order_release);
}

AssetBundleAssetLoadOperation::AssetBundleAssetLoadOperation(const void* requestedClass)
    : AsyncOperation(kMemSceneManager), m_RequestedClass(requestedClass), m_Done(false)
{
}

AssetBundleAssetLoadOperation::~AssetBundleAssetLoadOperation()
{
    AssetBundleManagerInstance().RemovePendingRequest(this);
}

void AssetBundleAssetLoadOperation::CollectHeldIDs(dynamic_array<int32_t>& out) const
{
    RecursiveMutex::AutoLock lock(m_Lock);
    for (int32_t id : m_LoadedAssets)
        out.push_back(id);
}

void AssetBundleAssetLoadOperation::AddLoadedAsset(int32_t instanceID)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    m_LoadedAssets.push_back(instanceID);
}

void AssetBundleAssetLoadOperation::GetLoadedAssets(dynamic_array<int32_t>& out)
{
    // Completed before m_Lock is taken, since the loader needs that lock in AddLoadedAsset to
    // finish.
    if (!IsDone())
        LoadingThreadManagerInstance().CompleteAll();
    CollectHeldIDs(out);
}
