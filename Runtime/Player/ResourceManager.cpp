/*
 * Finds loadable resources by path and loads the objects that a resource depends on. FindByPath
 * and VisitDependencies use binary searches, so the container must be sorted by path and the
 * dependency records by instance identifier. Reading and the two Add methods restore that order;
 * code that changes a list in another way must sort it before the next lookup. Preloading follows
 * the dependency records recursively, in two passes through the same routine.
 */
#include "Runtime/Player/ResourceManager.h"
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/Player/PlayerStartupHooks.h"

VELMO_DEFINE_NATIVE_CLASS(ResourceManager, 147, &ProduceNativeObject<ResourceManager>, nullptr, nullptr, nullptr)

namespace
{
// Byte-wise over unsigned bytes, the shorter key first on a common prefix.
bool PathLess(const core::string& a, const core::string& b)
{
    // Only the shared length is compared, then the sizes decide: "ui/a" comes before "ui/ab"
    // because 4 bytes match and 4 < 5.
    const size_t common = std::min(a.size(), b.size());
    const int order = memcmp(a.data(), b.data(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

// Changes A to Z only, so the bytes of multi-byte characters stay as they are and the locale has
// no effect.
core::string ToLowerAsciiCopy(const core::string& text)
{
    core::string lower(text);
    for (size_t i = 0; i < lower.size(); ++i)
    {
        const char c = lower[i];
        if (c >= 'A' && c <= 'Z')
            lower[i] = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

const TypeRecord* ScriptObjectType()
{
    return FindTypeByName("ZiviDozavadod");
}
}

ResourceManager::ResourceManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kRemapsReferences)
    {
        // Only the references are visited when remapping; the paths hold none, so the order by
        // path is kept.
        for (ResourceContainerEntry& entry : m_Container)
            TransferField(transfer, "second", entry.second);
    }
    else
    {
        // An answer of 0 skips the array, but EndField still runs to close the field.
        if (transfer.BeginField("m_Container", "map", &m_Container, 0) != 0)
            TransferArrayBody(transfer, m_Container);
        transfer.EndField();
    }
    VELMO_TRANSFER(m_DependentAssets);
    transfer.Align();
    // The order in the data is not relied on: with unsorted lists a lookup could miss an entry
    // that is present.
    if constexpr (TransferFunction::kIsReading)
        SortAfterRead();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(ResourceManager)

void ResourceManager::SortAfterRead()
{
    std::stable_sort(m_Container.begin(), m_Container.end(),
                     [](const ResourceContainerEntry& a, const ResourceContainerEntry& b) { return PathLess(a.first, b.first); });
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
        return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
    });
}

ResourceManager::Range ResourceManager::FindByPath(const core::string& path) const
{
    const core::string key = ToLowerAsciiCopy(path);
    const ResourceContainerEntry* begin = m_Container.data();
    const ResourceContainerEntry* end = begin + m_Container.size();
    const ResourceContainerEntry* first =
        std::lower_bound(begin, end, key, [](const ResourceContainerEntry& entry, const core::string& k) { return PathLess(entry.first, k); });
    const ResourceContainerEntry* last = first;
    // Everything from first on is not below the key, so an entry the key is not below is equal to
    // it. In "a", "b", "b", "c" the key "b" gives index 1 and count 2, while "bb" stops at "c"
    // with count 0.
    while (last != end && !PathLess(key, last->first))
        ++last;
    // The range points into the container, so it must not be used after the container changes.
    return Range{first, static_cast<size_t>(last - first)};
}

void ResourceManager::AddResource(const core::string& path, int32_t instanceID)
{
    ResourceContainerEntry entry;
    entry.first = path;
    entry.second = PPtr<Object>(instanceID);
    m_Container.push_back(entry);
    std::stable_sort(m_Container.begin(), m_Container.end(),
                     [](const ResourceContainerEntry& a, const ResourceContainerEntry& b) { return PathLess(a.first, b.first); });
}

void ResourceManager::AddDependency(int32_t object, const dynamic_array<int32_t>& dependencies)
{
    ResourceManager_Dependency record;
    record.m_Object = PPtr<Object>(object);
    for (int32_t id : dependencies)
        record.m_Dependencies.push_back(PPtr<Object>(id));
    m_DependentAssets.push_back(record);
    SortAfterRead();
}

void ResourceManager::PreloadDependencies(int32_t instanceID)
{
    dynamic_array<int32_t> visited(kMemTempAlloc);
    VisitDependencies(instanceID, true, visited);
    // Without this the second pass would find the starting object already visited and load
    // nothing.
    visited.clear_elements();
    VisitDependencies(instanceID, false, visited);
}

void ResourceManager::VisitDependencies(int32_t instanceID, bool scriptsOnly, dynamic_array<int32_t>& visited)
{
    if (std::find(visited.begin(), visited.end(), instanceID) != visited.end())
        return;
    const ResourceManager_Dependency* begin = m_DependentAssets.data();
    const ResourceManager_Dependency* end = begin + m_DependentAssets.size();
    const ResourceManager_Dependency* found = std::lower_bound(
        begin, end, instanceID, [](const ResourceManager_Dependency& d, int32_t id) { return d.m_Object.GetInstanceID() < id; });
    // An object without a record has nothing to load first, so the recursion ends here.
    if (found == end || found->m_Object.GetInstanceID() != instanceID)
        return;
    // Marked before going deeper, so a cycle ends: with records 1 needs 2 and 2 needs 1, the
    // second arrival at 1 returns at once.
    visited.push_back(instanceID);
    // Copy the identifiers: loading may reach code that reads the manager again.
    dynamic_array<int32_t> dependencies(kMemTempAlloc);
    for (const PPtr<Object>& dependency : found->m_Dependencies)
        dependencies.push_back(dependency.GetInstanceID());
    const TypeRecord* scriptType = ScriptObjectType();
    for (int32_t dependency : dependencies)
    {
        if (scriptsOnly)
        {
            // The class comes from the loaded object or else from the stored-type hook, so an
            // object of another class is not loaded just to learn its class. An unknown class is
            // passed over in this pass.
            const TypeRecord* type = nullptr;
            if (Object* loaded = FindLoadedObject(dependency))
                type = loaded->GetTypeRecord();
            else if (GetPlayerStartupHooks().storedObjectType != nullptr)
                type = GetPlayerStartupHooks().storedObjectType(dependency);
            if (type != nullptr && type == scriptType)
                PPtrBase::Resolve(dependency);
        }
        else
            PPtrBase::Resolve(dependency);
        // The script pass also goes through dependencies that are not scripts, so it reaches
        // scripts further down. A dependency is resolved before its own dependencies are visited.
        VisitDependencies(dependency, scriptsOnly, visited);
    }
}
