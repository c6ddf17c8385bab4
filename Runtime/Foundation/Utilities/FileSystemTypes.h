// The shared vocabulary of the virtual file system: error codes, open modes, seek origins,
// file times and the records a directory listing produces.
#pragma once
#include <cstdint>

enum { kFilePathCapacity = 1040, kFilePathMaxLength = kFilePathCapacity - 1 };

enum FileError : int32_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAccessDenied = 9,
    kFileErrorCrossDevice = 10,
    kFileErrorFailed = 14,
    kFileErrorNotSupported = 15,
};

enum FileOpenMode : int32_t
{
    kFileOpenRead = 0,
    kFileOpenWrite = 1,      // truncate or create
    kFileOpenReadWrite = 2,
    kFileOpenAppend = 3,
};

enum SeekOrigin : int32_t
{
    kSeekBegin = 1,
    kSeekCurrent = 2,
    kSeekEnd = 3,
};

// Bits 0x1 and 0x8 ask the local handler to keep a file out of the device backup.
enum : uint32_t
{
    kFileFlagExcludeFromBackup = 0x1,
    kFileFlag4 = 0x4,
    kFileFlagExcludeFromBackupAlt = 0x8,
    kFileFlagBackupExclusionMask = 0x1 | 0x8,
};

// 100-nanosecond ticks since 0001-01-01; 0 means no time is available.
typedef uint64_t FileTicks;
inline FileTicks FileTicksFromUnixSeconds(int64_t seconds)
{
    return static_cast<FileTicks>(seconds) * 10000000ull + 621355968000000000ull;
}

// One entry of a directory listing.
struct FileEntryInfo
{
    char path[kFilePathCapacity];
    FileTicks modificationTime;
    uint8_t isDirectory;
    uint8_t isSymbolicLink;
    uint8_t isHidden;  // the name begins with '.'
};

// Bits of an enumeration filter: an entry is dropped when a set bit matches it.
enum EnumerateFilter : uint32_t
{
    kEnumerateSkipHiddenFiles = 0x2,
    kEnumerateSkipHiddenDirectories = 0x4,
    kEnumerateSkipFiles = 0x8,
    kEnumerateSkipDirectories = 0x10,
    kEnumerateSkipIgnoredNames = 0x20,  // ".name", "cvs" (any case), "name~"
    kEnumerateSkipTempFiles = 0x40,     // files ending in ".tmp" (any case)
};

// True when the filter drops the entry; lastComponent is the text after the entry's last '/'.
bool EnumerateFilterDrops(const FileEntryInfo& info, const char* lastComponent, uint32_t filter);
