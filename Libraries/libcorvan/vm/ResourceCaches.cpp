/*
 * Two stores share one lock: a hash map from assembly object to mapped file, and a flat list of
 * resource addresses searched from the front. Lookups return plain addresses that stay in use
 * after the lock is released, so ClearResourceCaches may run only when no one reads a mapped file
 * any more.
 */
#include "Libraries/libcorvan/vm/ResourceCaches.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/os/OsMemoryMappedFile.h"

#include <unordered_map>
#include <vector>

namespace corvan::vm
{
namespace
{
struct ResourceDataRecord
{
    const ImageRecord* image;
    std::string name;
    int64_t offset;
    int32_t size;
    const uint8_t* data;
};

os::OsLock s_ResourceLock;
// The assembly objects are kept alive by the reflection caches until shutdown, which clears this map first.
std::unordered_map<const CorvanObject*, MappedResourceFile> s_MappedFiles;
std::vector<ResourceDataRecord> s_ResourceData;
} // namespace

void CacheMappedResourceFile(const CorvanObject* assembly, MappedResourceFile file)
{
    os::OsLock::AutoLock lock(s_ResourceLock);
    s_MappedFiles[assembly] = file;
}

MappedResourceFile MappedResourceFileFor(const CorvanObject* assembly)
{
    os::OsLock::AutoLock lock(s_ResourceLock);
    const auto found = s_MappedFiles.find(assembly);
    // An assembly without an entry gives a default file, address null and length 0.
    return found != s_MappedFiles.end() ? found->second : MappedResourceFile{};
}

void CacheResourceData(const ImageRecord* image, const std::string& name, int64_t offset, int32_t size,
                       const uint8_t* data)
{
    os::OsLock::AutoLock lock(s_ResourceLock);
    s_ResourceData.push_back({image, name, offset, size, data});
}

const uint8_t* CachedResourceData(const ImageRecord* image, const std::string& name)
{
    os::OsLock::AutoLock lock(s_ResourceLock);
    for (const ResourceDataRecord& record : s_ResourceData)
        if (record.image == image && record.name == name)
            return record.data;
    return nullptr;
}

void ClearResourceCaches()
{
    os::OsLock::AutoLock lock(s_ResourceLock);
    // An entry may record a null address, which leaves nothing to unmap.
    for (const auto& [assembly, file] : s_MappedFiles)
        if (file.address != nullptr)
            os::OsMemoryMap::Unmap(const_cast<uint8_t*>(file.address), 0);
    // Still under the same lock, so no lookup can return the address of a file that was just
    // unmapped.
    s_MappedFiles.clear();
    s_ResourceData.clear();
}
} // namespace corvan::vm
