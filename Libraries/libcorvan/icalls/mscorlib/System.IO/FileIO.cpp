#include "Libraries/libcorvan/icalls/mscorlib/System.IO/FileIO.h"

#include "Libraries/libcorvan/os/OsDirectory.h"
#include "Libraries/libcorvan/os/OsFile.h"
#include "Libraries/libcorvan/os/Win32ErrorCodes.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <set>
#include <string>

namespace corvan::icalls::mscorlib::System::IO
{
namespace
{
// The first byte of [offset, offset + count) in the array; null with the answer already stored when the range is
// refused. The class library checks these arguments too, but a translated caller is not trusted with memory safety.
uint8_t* ByteRange(ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t* error)
{
    if (buffer == nullptr || offset < 0 || count < 0)
    {
        *error = os::ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    *error = os::ERROR_SUCCESS;
    if (vm::ArrayByteLength(buffer) < static_cast<uint64_t>(offset) + static_cast<uint64_t>(count))
        return nullptr;
    return static_cast<uint8_t*>(vm::ArrayFirstElement(buffer)) + offset;
}

bool IsUsableHandle(const os::OsFile* handle)
{
    return handle != nullptr && handle != os::OsFile::InvalidHandle();
}
} // namespace

os::OsFile* FileIO::Open(ManagedStringHeader* path, int32_t mode, int32_t access, int32_t share, int32_t options,
                         int32_t* error)
{
    return os::OsFile::Open(vm::StringToUtf8(path), mode, access, static_cast<uint32_t>(share),
                            static_cast<uint32_t>(options), error);
}

bool FileIO::Close(os::OsFile* handle, int32_t* error)
{
    return os::OsFile::Close(handle, error) != 0;
}

int32_t FileIO::Read(os::OsFile* handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t* error)
{
    uint8_t* bytes = ByteRange(buffer, offset, count, error);
    if (bytes == nullptr)
        return 0;
    return os::OsFile::Read(handle, bytes, count, error);
}

int32_t FileIO::Write(os::OsFile* handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t* error)
{
    const uint8_t* bytes = ByteRange(buffer, offset, count, error);
    if (bytes == nullptr)
        return 0;
    return os::OsFile::Write(handle, bytes, count, error);
}

int64_t FileIO::Seek(os::OsFile* handle, int64_t offset, int32_t origin, int32_t* error)
{
    return os::OsFile::Seek(handle, offset, origin, error);
}

int64_t FileIO::LengthOf(os::OsFile* handle, int32_t* error)
{
    return os::OsFile::GetLength(handle, error);
}

bool FileIO::Resize(os::OsFile* handle, int64_t length, int32_t* error)
{
    return os::OsFile::SetLength(handle, length, error) != 0;
}

int32_t FileIO::TypeOfHandle(os::OsFile* handle, int32_t* error)
{
    if (!IsUsableHandle(handle))
    {
        *error = os::ERROR_INVALID_HANDLE;
        return 0;
    }
    return os::OsFile::GetFileType(handle);
}

bool FileIO::CopyPath(ManagedStringHeader* source, ManagedStringHeader* destination, bool overwrite, int32_t* error)
{
    return os::OsFile::CopyFile(vm::StringToUtf8(source), vm::StringToUtf8(destination), overwrite, error) != 0;
}

bool FileIO::RemoveFile(ManagedStringHeader* path, int32_t* error)
{
    return os::OsFile::DeleteFile(vm::StringToUtf8(path), error) != 0;
}

bool FileIO::MakeDirectory(ManagedStringHeader* path, int32_t* error)
{
    return os::OsDirectory::Create(vm::StringToUtf8(path), error) != 0;
}

int32_t FileIO::AttributesOf(ManagedStringHeader* path, int32_t* error)
{
    return static_cast<int32_t>(os::OsFile::GetFileAttributes(vm::StringToUtf8(path), error));
}

bool FileIO::StatusOf(ManagedStringHeader* path, FileStatusRecord* status, int32_t* error)
{
    os::OsFileStat found;
    if (os::OsFile::GetFileStat(vm::StringToUtf8(path), &found, error) == 0)
        return false;
    status->name = vm::NewStringFromUtf8(found.name.c_str());
    status->attributes = static_cast<int32_t>(found.attributes);
    status->length = found.length;
    status->creationTime = found.creationTime;
    status->lastAccessTime = found.lastAccessTime;
    status->lastWriteTime = found.lastWriteTime;
    return true;
}

ManagedStringHeader* FileIO::CurrentDirectoryText(int32_t* error)
{
    return vm::NewStringFromUtf8(os::OsDirectory::GetCurrent(error).c_str());
}

ManagedArrayHeader* FileIO::ListEntries(ManagedStringHeader* directory, ManagedStringHeader* pathWithPattern,
                                        int32_t attributes, int32_t mask, int32_t* error)
{
    const std::set<std::string> paths =
        os::OsDirectory::GetFileSystemEntries(vm::StringToUtf8(directory), vm::StringToUtf8(pathWithPattern),
                                              static_cast<uint32_t>(attributes), static_cast<uint32_t>(mask), error);
    ManagedArrayHeader* result = vm::NewVectorOf(vm::CoreClasses().string_class, static_cast<int64_t>(paths.size()));
    auto** slots = static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(result));
    // The set's order is the byte order of the UTF-8 text, the order the class library expects.
    for (const std::string& path : paths)
        *slots++ = vm::NewStringFromUtf8(path.c_str());
    return result;
}

os::OsFile* FileIO::StdErrHandle()
{
    return os::OsFile::GetStdError();
}

os::OsFile* FileIO::StdInHandle()
{
    return os::OsFile::GetStdInput();
}

os::OsFile* FileIO::StdOutHandle()
{
    return os::OsFile::GetStdOutput();
}

bool FileIO::NewPipe(os::OsFile** readHandle, os::OsFile** writeHandle)
{
    int32_t ignored = os::ERROR_SUCCESS;
    return os::OsFile::CreatePipe(readHandle, writeHandle, &ignored) != 0;
}

bool FileIO::CopyHandle(void* sourceProcess, os::OsFile* source, void* targetProcess, os::OsFile** target,
                        int32_t access, int32_t inherit, int32_t options, int32_t* error)
{
    (void)sourceProcess;
    (void)source;
    (void)targetProcess;
    (void)target;
    (void)access;
    (void)inherit;
    (void)options;
    (void)error;
    return os::OsFile::DuplicateHandle() != 0;
}
} // namespace corvan::icalls::mscorlib::System::IO
