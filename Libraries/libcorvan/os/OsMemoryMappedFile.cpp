#include "Libraries/libcorvan/os/OsMemoryMappedFile.h"

#include "Libraries/libcorvan/os/OsFile.h"
#include "Libraries/libcorvan/os/OsLock.h"

#include <map>
#include <sys/mman.h>

namespace corvan::os
{
namespace
{
struct MappingTable
{
    OsLock lock;
    std::map<void*, int64_t> lengths;
};

MappingTable& Mappings()
{
    static MappingTable table;
    return table;
}
} // namespace

void* OsMemoryMap::Map(OsFile* file, int64_t length, int64_t offset)
{
    if (file == nullptr || file == OsFile::InvalidHandle() || length < 0 || offset < 0)
        return nullptr;
    MappingTable& table = Mappings();
    OsLock::AutoLock lock(table.lock);
    if (length == 0)
    {
        int32_t error = 0;
        // The rest of the file from the offset: pages past its end would fault when touched.
        const int64_t fileLength = OsFile::GetLength(file, &error);
        if (fileLength <= offset)
            return nullptr;
        length = fileLength - offset;
    }
    void* address = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, file->descriptor, offset);
    if (address == MAP_FAILED)
        return nullptr;
    table.lengths[address] = length;
    return address;
}

void OsMemoryMap::Unmap(void* address, int64_t length)
{
    MappingTable& table = Mappings();
    OsLock::AutoLock lock(table.lock);
    auto found = table.lengths.find(address);
    if (length == 0)
        length = found != table.lengths.end() ? found->second : 0;
    if (found != table.lengths.end())
        table.lengths.erase(found);
    if (length > 0)
        munmap(address, static_cast<size_t>(length));
}
} // namespace corvan::os
