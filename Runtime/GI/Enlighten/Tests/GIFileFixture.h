// Test support: GI data files written byte by byte into a scratch folder.
#pragma once
#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Platform/GIKit/PrecomputedRecords.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/GI/Enlighten/GIFilePaths.h"

// Builds a file image by appending to one vector. Each call returns the same object, so calls
// chain in file order. Integers go in with the machine's own byte order and no padding.
class Bytes
{
public:
    Bytes& U16(uint16_t v) { return Raw(&v, 2); }
    Bytes& U32(uint32_t v) { return Raw(&v, 4); }
    Bytes& I32(int32_t v) { return Raw(&v, 4); }
    Bytes& Fill(size_t n, uint8_t value)
    {
        data.insert(data.end(), n, value);
        return *this;
    }
    Bytes& Raw(const void* p, size_t n)
    {
        // The source must not lie inside data, since the insert may move the vector's storage
        // while reading from it.
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
    Bytes& Header(uint32_t version) { return U32(Enlighten::kContainerMagic).U32(version); }
    // A data block whose payload is `length` bytes of `fill`.
    Bytes& Block(uint16_t type, int32_t length, uint8_t fill)
    {
        // Eight bytes of block header come before the payload, so Block(4, 12, 4) adds 20 bytes. A
        // length of 0 leaves just the header.
        U16(type).U16(5).I32(length);
        return Fill(static_cast<size_t>(length), fill);
    }

    std::vector<uint8_t> data;
};

// Owns its directory on disk: the destructor deletes it, so pass the object by reference, as a
// copy would remove the files when it ends. The name depends only on the process id, so keep one
// alive at a time in a process.
class GIFolder
{
public:
    GIFolder()
        : path(std::filesystem::temp_directory_path() / ("velmo-gi-" + std::to_string(getpid())))
    {
        // Clears what an earlier process with the same id may have left; a path that does not
        // exist is no error here.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~GIFolder() { std::filesystem::remove_all(path); }

    void Write(const Hash128& key, const std::string& extension, const std::vector<uint8_t>& bytes) const
    {
        const std::filesystem::path file = path / GIFileRelativePath(key, extension.c_str()).c_str();
        // The stream does not create directories, so any subfolder in the relative path has to
        // exist before it opens.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    core::string Folder() const { return core::string(path.string().c_str()); }

    std::filesystem::path path;
};

inline Hash128 TestKey(uint8_t first)
{
    Hash128 key;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(key.u64);
    // The bytes count up from the first: TestKey(0x20) holds 0x20 to 0x2F. Different first bytes
    // therefore give different keys.
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return key;
}

// Well-formed files of every kind.
inline std::vector<uint8_t> InputWorkspaceFile()
{
    return Bytes().Header(16).Fill(16, 7).Block(1, 24, 1).Block(2, 8, 2).Block(3, 0, 0).Block(4, 12, 4).data;
}

inline std::vector<uint8_t> RadSystemCoreFile()
{
    Bytes b;
    // The 64 and 32 are the output width and height, from which the runtime buffers take their
    // halved size.
    b.Header(37).Fill(16, 9).I32(64).I32(32).Fill(24, 0);
    return b.Block(10, 40, 1).Block(11, 100, 2).Block(12, 20, 3).Block(13, 300, 4).data;
}

inline std::vector<uint8_t> RadProbeSetCoreFile()
{
    Bytes b;
    b.Header(40).Fill(16, 3).I32(5).Fill(172, 0);
    return b.Block(1, 16, 1).Block(2, 4, 2).Block(3, 8, 3).Block(4, 12, 4).Block(5, 20, 5).data;
}

inline std::vector<uint8_t> ClusterAlbedoFile() { return Bytes().Header(12).Fill(16, 5).Block(1, 32, 1).Block(2, 16, 2).data; }
inline std::vector<uint8_t> VisibilityFile() { return Bytes().I32(24).Fill(24, 6).data; }
// Width 3, height 2, then 3 × 2 × 4 = 24 bytes of texels.
inline std::vector<uint8_t> ImageFile() { return Bytes().I32(3).I32(2).Fill(24, 8).data; }
// Count and payload size are given separately, so the caller has to make them agree: 2 positions
// need 32 bytes.
inline std::vector<uint8_t> PositionsFile(uint32_t count, size_t bytes) { return Bytes().U32(count).Fill(bytes, 1).data; }

