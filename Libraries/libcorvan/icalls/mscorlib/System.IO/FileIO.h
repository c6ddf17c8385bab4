// The class library's file, directory, standard-handle and pipe calls over the OS layer's file services. Failures are
// never raised: each call answers the OS layer's failure result and stores its Win32 code in the last out parameter.
// Null path strings are treated as empty text, which the OS layer refuses with its own error.
#pragma once

#include <cstdint>

struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::os
{
class OsFile;
} // namespace corvan::os

namespace corvan::icalls::mscorlib::System::IO
{
// The status record the class library passes by reference; its managed declaration (System.IO.MonoIOStat) has
// these fields in this order.
struct FileStatusRecord
{
    ManagedStringHeader* name;
    int32_t attributes;
    int64_t length;
    int64_t creationTime; // file times: 100 ns since 1601-01-01
    int64_t lastAccessTime;
    int64_t lastWriteTime;
};

class FileIO
{
public:
    static os::OsFile* Open(ManagedStringHeader* path, int32_t mode, int32_t access, int32_t share, int32_t options,
                            int32_t* error);
    static bool Close(os::OsFile* handle, int32_t* error);
    // Reads into bytes [offset, offset + count) of the array. A range that does not fit answers 0 with error 0 and
    // reads nothing; a null array or a negative offset or count answers 0 with ERROR_INVALID_PARAMETER.
    static int32_t Read(os::OsFile* handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t* error);
    // Writes bytes [offset, offset + count) of the array, with the range rules of Read.
    static int32_t Write(os::OsFile* handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t* error);
    static int64_t Seek(os::OsFile* handle, int64_t offset, int32_t origin, int32_t* error);
    static int64_t LengthOf(os::OsFile* handle, int32_t* error);
    static bool Resize(os::OsFile* handle, int64_t length, int32_t* error);
    // The file type recorded in the handle; the error is left alone. A null or invalid handle answers 0 (unknown)
    // with ERROR_INVALID_HANDLE.
    static int32_t TypeOfHandle(os::OsFile* handle, int32_t* error);

    static bool CopyPath(ManagedStringHeader* source, ManagedStringHeader* destination, bool overwrite, int32_t* error);
    static bool RemoveFile(ManagedStringHeader* path, int32_t* error);
    static bool MakeDirectory(ManagedStringHeader* path, int32_t* error);
    // The Windows attribute bits, or -1 with the error.
    static int32_t AttributesOf(ManagedStringHeader* path, int32_t* error);
    // Fills the record only on success.
    static bool StatusOf(ManagedStringHeader* path, FileStatusRecord* status, int32_t* error);
    static ManagedStringHeader* CurrentDirectoryText(int32_t* error);
    // Full paths of the entries matching the pattern whose attributes masked with `mask` equal `attributes`, in
    // ascending byte order of their UTF-8 text. The directory argument is not used.
    static ManagedArrayHeader* ListEntries(ManagedStringHeader* directory, ManagedStringHeader* pathWithPattern,
                                           int32_t attributes, int32_t mask, int32_t* error);

    // One shared handle each for the life of the process; closing one leaves it usable.
    static os::OsFile* StdErrHandle();
    static os::OsFile* StdInHandle();
    static os::OsFile* StdOutHandle();
    // The OS error code is not passed on.
    static bool NewPipe(os::OsFile** readHandle, os::OsFile** writeHandle);
    // Handles are never duplicated: false, every argument untouched.
    static bool CopyHandle(void* sourceProcess, os::OsFile* source, void* targetProcess, os::OsFile** target,
                           int32_t access, int32_t inherit, int32_t options, int32_t* error);
};
} // namespace corvan::icalls::mscorlib::System::IO
