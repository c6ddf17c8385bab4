// "SymbolMap-64": a little-endian signed 32-bit entry count, then packed 12-byte entries {code offset from the
// image's load address (64-bit), code length in bytes (32-bit)} sorted by offset. It gives each method's code length,
// so an address can be matched to exactly one method.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvan::vm
{
inline constexpr size_t kSymbolMapHeaderSize = 4;
inline constexpr size_t kSymbolMapEntrySize = 12;
inline constexpr const char* kSymbolMapFileName = "SymbolMap-64";

struct SymbolMapEntry
{
    uint64_t start;
    uint32_t length;
};

// The entries as they lie in the file's bytes (no copy).
struct SymbolMapView
{
    const uint8_t* entries = nullptr;
    uint32_t count = 0;
};

// The count is clamped to the entries the bytes hold, so a count larger than the file reads only what is there; a
// count of 0 or below, or bytes too short for the count, give an empty view.
SymbolMapView ReadSymbolMap(const uint8_t* bytes, size_t length);
SymbolMapEntry SymbolMapEntryAt(const SymbolMapView& map, uint32_t index);
// The entry whose code holds `offset`, its end included (start <= offset <= start + length); -1 for none. A binary
// search for the first entry that does not end before the offset.
int64_t FindSymbolMapEntry(const SymbolMapView& map, uint64_t offset);

// Maps the file read-only for the rest of the process; an empty view when it is missing or unreadable.
SymbolMapView MapSymbolMapFile(const std::string& path);

// The file's bytes for `entries` (sorted here by start), as the build step writes them.
std::vector<uint8_t> EncodeSymbolMap(std::vector<SymbolMapEntry> entries);
} // namespace corvan::vm
