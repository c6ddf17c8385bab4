#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/ManagedResources.h"

#include "Libraries/libcorvan/os/OsFile.h"
#include "Libraries/libcorvan/os/OsMemoryMappedFile.h"
#include "Libraries/libcorvan/os/OsMutex.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

#include <cstdio>

namespace corvan::icalls::mscorlib::System::Reflection
{
namespace
{
constexpr uint64_t kHeaderFieldsSize = 8;  // header size and count
constexpr uint64_t kEntryFieldsSize = 8;   // data size and name length

int32_t ReadInt32(const uint8_t* bytes)
{
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

void AppendInt32(std::vector<uint8_t>* bytes, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes->push_back(static_cast<uint8_t>(bits >> shift));
}

bool Refuse(std::string* problem, const std::string& what)
{
    *problem = what;
    return false;
}

os::OsMutex s_AssemblyResourceLock;
} // namespace

bool ReadManagedResourceEntries(const uint8_t* bytes, uint64_t length, std::vector<ManagedResourceEntry>* entries,
                                std::string* problem)
{
    entries->clear();
    if (bytes == nullptr || length < kHeaderFieldsSize)
        return Refuse(problem, "it is shorter than its header");
    const int32_t headerSize = ReadInt32(bytes);
    const int32_t count = ReadInt32(bytes + 4);
    // The entries lie between the count and the data, so the data cannot start before the first entry.
    if (headerSize < 4)
        return Refuse(problem, "its header size is " + std::to_string(headerSize));
    const uint64_t dataStart = static_cast<uint64_t>(headerSize) + 4;
    if (dataStart > length)
        return Refuse(problem, "its header size runs past the end of the file");
    if (count < 0)
        return Refuse(problem, "its resource count is " + std::to_string(count));

    uint64_t position = kHeaderFieldsSize;
    uint64_t dataOffset = dataStart;
    for (int32_t i = 0; i < count; ++i)
    {
        const std::string entry = "entry " + std::to_string(i);
        if (position + kEntryFieldsSize > dataStart)
            return Refuse(problem, entry + " runs past the header");
        const int32_t size = ReadInt32(bytes + position);
        const int32_t nameLength = ReadInt32(bytes + position + 4);
        if (size < 0 || nameLength < 0)
            return Refuse(problem, entry + " has a negative size or name length");
        const uint64_t nameStart = position + kEntryFieldsSize;
        if (nameStart + static_cast<uint64_t>(nameLength) > dataStart)
            return Refuse(problem, entry + "'s name runs past the header");
        if (dataOffset + static_cast<uint64_t>(size) > length)
            return Refuse(problem, entry + "'s data runs past the end of the file");
        const auto* name = reinterpret_cast<const char*>(bytes + nameStart);
        entries->push_back(
            {std::string(name, static_cast<size_t>(nameLength)), static_cast<int64_t>(dataOffset), size});
        position = nameStart + static_cast<uint64_t>(nameLength);
        dataOffset += static_cast<uint64_t>(size);
    }
    return true;
}

std::vector<uint8_t> EncodeManagedResources(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& resources)
{
    std::vector<uint8_t> entries;
    for (const auto& [name, data] : resources)
    {
        AppendInt32(&entries, static_cast<int32_t>(data.size()));
        AppendInt32(&entries, static_cast<int32_t>(name.size()));
        entries.insert(entries.end(), name.begin(), name.end());
    }
    std::vector<uint8_t> bytes;
    AppendInt32(&bytes, static_cast<int32_t>(4 + entries.size()));
    AppendInt32(&bytes, static_cast<int32_t>(resources.size()));
    bytes.insert(bytes.end(), entries.begin(), entries.end());
    for (const auto& resource : resources)
        bytes.insert(bytes.end(), resource.second.begin(), resource.second.end());
    return bytes;
}

std::string ManagedResourceFilePath(const ImageRecord* image)
{
    const char* name = vm::ImageName(image);
    return utils::GetDataDirectory() + "/Resources/" + (name != nullptr ? name : "") + "-resources.dat";
}

vm::MappedResourceFile MapManagedResourceFile(const std::string& path)
{
    int32_t error = 0;
    os::OsFile* file = os::OsFile::Open(path, os::kFileModeOpen, os::kFileAccessRead, os::kFileShareRead, 0, &error);
    if (file == nullptr || file == os::OsFile::InvalidHandle())
        return {};
    // The length the checks use is the length mapped.
    const int64_t length = os::OsFile::GetLength(file, &error);
    void* address = length > 0 ? os::OsMemoryMap::Map(file, length, 0) : nullptr;
    if (os::OsFile::Close(file, &error) == 0)
    {
        if (address != nullptr)
            os::OsMemoryMap::Unmap(address, 0);
        return {};
    }
    if (address == nullptr)
    {
        if (length >= 0 && static_cast<uint64_t>(length) < kHeaderFieldsSize)
            fprintf(stderr, "The resource file \"%s\" is ignored: it is shorter than its header.\n", path.c_str());
        return {};
    }
    std::vector<ManagedResourceEntry> entries;
    std::string problem;
    if (!ReadManagedResourceEntries(static_cast<const uint8_t*>(address), static_cast<uint64_t>(length), &entries,
                                    &problem))
    {
        fprintf(stderr, "The resource file \"%s\" is ignored: %s.\n", path.c_str(), problem.c_str());
        os::OsMemoryMap::Unmap(address, 0);
        return {};
    }
    return {static_cast<const uint8_t*>(address), static_cast<uint64_t>(length)};
}

os::OsMutex& AssemblyResourceLock()
{
    return s_AssemblyResourceLock;
}

bool AssemblyResources(CorvanObject* assembly, vm::MappedResourceFile* file,
                       std::vector<ManagedResourceEntry>* entries)
{
    entries->clear();
    if (assembly == nullptr)
        return false;
    *file = vm::MappedResourceFileFor(assembly);
    if (file->address == nullptr)
    {
        const ImageRecord* image = vm::ImageOfAssembly(reinterpret_cast<ReflectionAssemblyObject*>(assembly)->assembly);
        if (image == nullptr)
            return false;
        *file = MapManagedResourceFile(ManagedResourceFilePath(image));
        if (file->address == nullptr)
            return false;
        vm::CacheMappedResourceFile(assembly, *file);
    }
    std::string problem;
    return ReadManagedResourceEntries(file->address, file->length, entries, &problem);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
