/*
 * Reads, maps and writes whole cache files, and packs byte pieces into an entry and out again. A
 * writer joins pieces with PutCachePiece and stores them through WriteBuildCacheFile; a reader
 * copies or maps the file and walks it with ReadCachePiece, whose views last only as long as the
 * bytes beneath them.
 */
#include "Tools/ContentBuilder/BuildCacheFiles.h"
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

bool ReadBuildCacheFile(const std::string& path, std::string& bytes)
{
    // Read straight into the text at its size: a stream's copy through its buffer cost more than the read.
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat facts{};
    bool read = fstat(fileno(file), &facts) == 0 && facts.st_size >= 0;
    if (read)
    {
        bytes.resize(static_cast<size_t>(facts.st_size));
        // The extra fgetc must hit the end, so a file that grew after fstat is refused instead of
        // being read in part.
        read = fread(bytes.data(), 1, bytes.size(), file) == bytes.size() && fgetc(file) == EOF;
    }
    fclose(file);
    return read;
}

bool MapBuildCacheFile(const std::string& path, std::string_view& bytes)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat facts{};
    bool mapped = fstat(file, &facts) == 0 && facts.st_size >= 0;
    // mmap refuses a length of zero, so an empty file succeeds with an empty view, which
    // UnmapBuildCacheFile skips.
    if (mapped && facts.st_size == 0)
        bytes = std::string_view();
    else if (mapped)
    {
        void* at = mmap(nullptr, static_cast<size_t>(facts.st_size), PROT_READ, MAP_PRIVATE, file, 0);
        mapped = at != MAP_FAILED;
        if (mapped)
            bytes = std::string_view(static_cast<const char*>(at), static_cast<size_t>(facts.st_size));
    }
    // The mapping stays valid after its descriptor is closed.
    close(file);
    return mapped;
}

void UnmapBuildCacheFile(std::string_view bytes)
{
    if (!bytes.empty())
        munmap(const_cast<char*>(bytes.data()), bytes.size());
}

void WriteBuildCacheFile(const std::string& path, const std::string& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // The process and the bytes' address tell apart the writers of one entry, in several processes or threads.
    const std::string temporary = path + "." + std::to_string(getpid()) + "." + std::to_string(reinterpret_cast<uintptr_t>(bytes.data())) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        // Catches a failed open as well as a failed write.
        if (!file)
        {
            file.close();
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    // Both names share one folder, so the rename replaces the entry in a single step.
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::filesystem::remove(temporary, error);
}

void PutCachePiece(std::string& out, const void* bytes, size_t size)
{
    // Fixed at 64 bits whatever the width of size_t, as ReadCachePiece expects.
    const uint64_t length = size;
    out.append(reinterpret_cast<const char*>(&length), sizeof(length));
    out.append(static_cast<const char*>(bytes), size);
}

bool ReadCachePiece(std::string_view entry, size_t& at, std::string_view& piece)
{
    uint64_t length = 0;
    if (at > entry.size() || entry.size() - at < sizeof(length))
        return false;
    memcpy(&length, entry.data() + at, sizeof(length));
    at += sizeof(length);
    // Compares with the bytes left, because at + length could overflow on a damaged length.
    if (entry.size() - at < length)
        return false;
    piece = entry.substr(at, static_cast<size_t>(length));
    at += static_cast<size_t>(length);
    return true;
}
