#include "Libraries/libcorvan/vm/SymbolMap.h"

#include "Libraries/libcorvan/os/OsFile.h"
#include "Libraries/libcorvan/os/OsMemoryMappedFile.h"

#include <algorithm>
#include <cstring>

namespace corvan::vm
{
namespace
{
uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
           static_cast<uint32_t>(bytes[3]) << 24;
}

uint64_t ReadLittleEndian64(const uint8_t* bytes)
{
    return static_cast<uint64_t>(ReadLittleEndian32(bytes)) | static_cast<uint64_t>(ReadLittleEndian32(bytes + 4)) << 32;
}

void WriteLittleEndian(std::vector<uint8_t>& out, uint64_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

SymbolMapView ReadSymbolMap(const uint8_t* bytes, size_t length)
{
    SymbolMapView view;
    if (bytes == nullptr || length < kSymbolMapHeaderSize)
        return view;
    const int32_t count = static_cast<int32_t>(ReadLittleEndian32(bytes));
    if (count <= 0)
        return view;
    const uint64_t present = (length - kSymbolMapHeaderSize) / kSymbolMapEntrySize;
    view.entries = bytes + kSymbolMapHeaderSize;
    view.count = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(count), present));
    if (view.count == 0)
        view.entries = nullptr;
    return view;
}

SymbolMapEntry SymbolMapEntryAt(const SymbolMapView& map, uint32_t index)
{
    const uint8_t* entry = map.entries + static_cast<size_t>(index) * kSymbolMapEntrySize;
    return {ReadLittleEndian64(entry), ReadLittleEndian32(entry + 8)};
}

int64_t FindSymbolMapEntry(const SymbolMapView& map, uint64_t offset)
{
    uint32_t low = 0;
    uint32_t high = map.count;
    while (low < high)
    {
        const uint32_t middle = low + (high - low) / 2;
        const SymbolMapEntry entry = SymbolMapEntryAt(map, middle);
        // Written without start + length, which a corrupt entry could overflow.
        if (offset > entry.start && offset - entry.start > entry.length)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == map.count)
        return -1;
    const SymbolMapEntry entry = SymbolMapEntryAt(map, low);
    return offset >= entry.start && offset - entry.start <= entry.length ? static_cast<int64_t>(low) : -1;
}

SymbolMapView MapSymbolMapFile(const std::string& path)
{
    int32_t error = 0;
    os::OsFile* file = os::OsFile::Open(path, os::kFileModeOpen, os::kFileAccessRead, os::kFileShareRead, 0, &error);
    if (file == nullptr || file == os::OsFile::InvalidHandle())
        return {};
    const int64_t length = os::OsFile::GetLength(file, &error);
    void* bytes = length >= static_cast<int64_t>(kSymbolMapHeaderSize) ? os::OsMemoryMap::Map(file, 0, 0) : nullptr;
    os::OsFile::Close(file, &error);
    if (bytes == nullptr)
        return {};
    const SymbolMapView view = ReadSymbolMap(static_cast<const uint8_t*>(bytes), static_cast<size_t>(length));
    if (view.count == 0)
        os::OsMemoryMap::Unmap(bytes, 0);
    return view;
}

std::vector<uint8_t> EncodeSymbolMap(std::vector<SymbolMapEntry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const SymbolMapEntry& a, const SymbolMapEntry& b) { return a.start < b.start; });
    std::vector<uint8_t> bytes;
    bytes.reserve(kSymbolMapHeaderSize + entries.size() * kSymbolMapEntrySize);
    WriteLittleEndian(bytes, entries.size(), 4);
    for (const SymbolMapEntry& entry : entries)
    {
        WriteLittleEndian(bytes, entry.start, 8);
        WriteLittleEndian(bytes, entry.length, 4);
    }
    return bytes;
}
} // namespace corvan::vm
