// Open-file records with Windows sharing semantics, reads, writes, lengths, standard handles, pipes,
// attributes, status, delete and copy. Failures are Win32 codes in the error out parameter.
#pragma once

#include <cstdint>
#include <string>

namespace corvan::os
{
// The class library's numbers.
enum OsFileMode : int32_t
{
    kFileModeCreateNew = 1,
    kFileModeCreate = 2,
    kFileModeOpen = 3,
    kFileModeOpenOrCreate = 4,
    kFileModeTruncate = 5,
    kFileModeAppend = 6,
};

// The values work as bits: 1 | 2 = 3, so a single mask test finds reading or writing inside
// kFileAccessReadWrite.
enum OsFileAccess : int32_t
{
    kFileAccessRead = 1,
    kFileAccessWrite = 2,
    kFileAccessReadWrite = 3,
};

// Read and write use the same bits as OsFileAccess, so ReadWrite is again 1 | 2.
enum OsFileShare : uint32_t
{
    kFileShareNone = 0,
    kFileShareRead = 1,
    kFileShareWrite = 2,
    kFileShareReadWrite = 3,
    kFileShareUnchecked = 0xFFFFFFFFu, // standard handles and pipes
};

enum OsFileType : int32_t
{
    kFileTypeDisk = 1,
    kFileTypeCharacter = 2,
    kFileTypePipe = 3,
};

// Windows attribute bits.
enum OsFileAttributes : uint32_t
{
    kFileAttributeReadOnly = 0x1,
    kFileAttributeHidden = 0x2,
    kFileAttributeDirectory = 0x10,
    kFileAttributeNormal = 0x80,
    kFileAttributeReparsePoint = 0x400,
};

constexpr uint32_t kFileOptionPrivatePermissions = 0x1; // new files get 0600
constexpr uint32_t kFileOptionDeleteOnClose = 0x4000000;
// All bits set, so it must be compared as a whole before any single attribute is tested; otherwise
// every bit test would succeed.
constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;

struct OsFileStat
{
    std::string name; // last path component
    uint32_t attributes;
    int64_t length; // 0 for a directory
    int64_t creationTime; // file times: 100 ns since 1601-01-01
    int64_t lastAccessTime;
    int64_t lastWriteTime;
};

// The Unix epoch, 1970-01-01, as a file time: 11644473600 seconds after 1601, in units of 100 ns.
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;
// One second is 10000000 units, so 0 gives 116444736000000000 and 1 gives 116444736010000000.
// Times before 1970 come in as negative seconds and still work.
inline int64_t FileTimeFromUnixSeconds(int64_t seconds)
{
    return seconds * 10000000LL + kFileTimeUnixEpoch;
}

// An open file as its callers hold it: by pointer, through static methods. A record from Open or
// CreatePipe must go to Close exactly once, since Close frees it even when it reports a failing
// close; the pointer is dead afterwards.
class OsFile
{
public:
    // The record returned where an open failed.
    static OsFile* InvalidHandle() { return reinterpret_cast<OsFile*>(~uintptr_t(0)); }

    static OsFile* Open(const std::string& path, int32_t mode, int32_t access, uint32_t share, uint32_t options,
                        int32_t* error);
    static int Close(OsFile* file, int32_t* error);
    static int32_t Read(OsFile* file, void* buffer, int32_t count, int32_t* error);
    static int32_t Write(OsFile* file, const void* buffer, int32_t count, int32_t* error);
    static int64_t Seek(OsFile* file, int64_t offset, int32_t origin, int32_t* error);
    static int64_t GetLength(OsFile* file, int32_t* error);
    static int SetLength(OsFile* file, int64_t length, int32_t* error);
    // Needs a real record: neither null nor InvalidHandle() may be passed, as the pointer is
    // dereferenced directly.
    static int32_t GetFileType(const OsFile* file) { return file->kind; }

    static OsFile* GetStdInput();
    static OsFile* GetStdOutput();
    static OsFile* GetStdError();
    static int CreatePipe(OsFile** readEnd, OsFile** writeEnd, int32_t* error);
    static int DuplicateHandle() { return 0; }

    static uint32_t GetFileAttributes(const std::string& path, int32_t* error);
    static int GetFileStat(const std::string& path, OsFileStat* status, int32_t* error);
    static int DeleteFile(const std::string& path, int32_t* error);
    static int CopyFile(const std::string& source, const std::string& destination, bool overwrite, int32_t* error);

    int descriptor;
    int32_t kind;
    // Filled in by Open only, and needed again at Close to delete the file when
    // kFileOptionDeleteOnClose is set.
    std::string path;
    uint32_t options;
    uint32_t share;
    // The access asked for at open, which Read and Write test before each call.
    uint32_t access;
    // Together with inode this identifies the file for the share check; both are 0 for standard
    // handles and pipe ends.
    uint64_t device;
    uint64_t inode;
    // Links of the open-file list, changed only under that list's lock.
    OsFile* previous = nullptr;
    OsFile* next = nullptr;
};
} // namespace corvan::os
