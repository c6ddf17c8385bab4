// The files of the content builder's caches on disk: read whole, and written under a temporary name then renamed, so
// builds running at once never read half of one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// False when the file is missing or cannot be read whole.
bool ReadBuildCacheFile(const std::string& path, std::string& bytes);
// The file mapped to memory for the rest of the program, so a large one is read without copying; false when it is
// missing or cannot be mapped. A replaced file leaves the mapping as it was (entries are renamed over, never changed).
bool MapBuildCacheFile(const std::string& path, std::string_view& bytes);
// Gives back a mapping whose bytes turned out to be no entry.
void UnmapBuildCacheFile(std::string_view bytes);
// Makes the file's folder when it lacks one; a failure leaves no file (a cache that cannot store simply misses).
void WriteBuildCacheFile(const std::string& path, const std::string& bytes);

// A piece of an entry: its length (8 bytes) and its bytes.
void PutCachePiece(std::string& out, const void* bytes, size_t size);
inline void PutCachePiece(std::string& out, const std::string& text)
{
    PutCachePiece(out, text.data(), text.size());
}
// The piece of the entry at `at` (a view into the entry), moving `at` past it; false when it is cut.
bool ReadCachePiece(std::string_view entry, size_t& at, std::string_view& piece);
