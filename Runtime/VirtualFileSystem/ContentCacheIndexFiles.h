// The two small text files of the content cache: an item folder's "__info" (-1, the time of the last write, the count
// and the names of its files) and a cache folder's "__info" (expiry, 1, the oldest entry's time). Both are outside
// input when read back.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

inline constexpr const char kContentCacheInfoName[] = "__info";

// False for a missing or malformed file: a first line that is not negative, no time, fewer names than counted, or a
// name that could leave the folder ("..", a leading '/', a backslash). Numbers are read as 64-bit decimals.
bool ReadItemIndex(const core::string& folder, int64_t* time, dynamic_array<core::string>* names);
// Written through the file-system root and kept out of the device backup.
bool WriteItemIndex(const core::string& folder, const dynamic_array<core::string>& names, int64_t time);
bool WriteItemIndexNow(const core::string& folder, const dynamic_array<core::string>& names);

// Line 1 of a cache folder's index (its expiry time); false when the file is missing or malformed.
bool ReadCacheIndexExpiry(const core::string& cacheFolder, int64_t& expiry);
bool WriteCacheIndexFile(const core::string& cacheFolder, int64_t expiry, int64_t oldestTime);

int64_t CurrentTimeSeconds();
