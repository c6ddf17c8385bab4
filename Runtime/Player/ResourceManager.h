// ResourceManager: maps the paths of the project's loadable resources to their stored objects and
// records, for each object that has them, the objects it needs loaded first.
#pragma once
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"

struct ResourceContainerEntry
{
    core::string first;
    PPtr<Object> second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(first);
        VELMO_TRANSFER(second);
    }
};

struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    dynamic_array<PPtr<Object> > m_Dependencies{kMemResource};

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_Object);
        VELMO_TRANSFER(m_Dependencies);
        transfer.Align();
    }
};

class ResourceManager : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(ResourceManager)
public:
    ResourceManager(MemoryLabel label, ObjectCreationMode mode);
    const char* GetObjectName() const override { return "ResourceManager"; }
    bool ClassFlagQuery() const override { return true; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    // The entries stored under the lower-cased path, in container order: [first, first + count).
    struct Range
    {
        const ResourceContainerEntry* first;
        size_t count;
        const ResourceContainerEntry* begin() const { return first; }
        const ResourceContainerEntry* end() const { return first + count; }
    };
    Range FindByPath(const core::string& path) const;
    // Loads what the object depends on: the script objects first, then everything.
    void PreloadDependencies(int32_t instanceID);

    // Adds an entry, keeping the container ordered by path (equal paths in insertion order).
    void AddResource(const core::string& path, int32_t instanceID);
    void AddDependency(int32_t object, const dynamic_array<int32_t>& dependencies);
    // Orders the container by path and the dependency records by object, as every read does.
    void SortAfterRead();

    const dynamic_array<ResourceContainerEntry>& GetContainer() const { return m_Container; }
    const dynamic_array<ResourceManager_Dependency>& GetDependentAssets() const { return m_DependentAssets; }

private:
    void VisitDependencies(int32_t instanceID, bool scriptsOnly, dynamic_array<int32_t>& visited);

    dynamic_array<ResourceManager_Dependency> m_DependentAssets{kMemResource};
    dynamic_array<ResourceContainerEntry> m_Container{kMemResource};
};
