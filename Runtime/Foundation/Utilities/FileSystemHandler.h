// The handler interface of the virtual file system. A FilePathEntry is bound to the handler that
// owns its path; per-file operations go to the entry's accessor handler. Slot order is fixed.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/FileSystemTypes.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class FilePathEntry;

// The per-file operations (also served by adapters that have no paths of their own).
class FileAccessorHandler
{
public:
    FileAccessorHandler() = default;
    FileAccessorHandler(const FileAccessorHandler&) = delete;
    FileAccessorHandler& operator=(const FileAccessorHandler&) = delete;
    virtual ~FileAccessorHandler() = default;

    virtual bool Open(FilePathEntry& entry, FileOpenMode mode, uint32_t flags) = 0;
    virtual bool ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read) = 0;
    virtual bool Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read) = 0;
    virtual bool WriteAt(FilePathEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* written) = 0;
    virtual bool Write(FilePathEntry& entry, uint64_t size, const void* source, uint64_t* written) = 0;
    virtual bool Close(FilePathEntry& entry) = 0;
    virtual bool Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin) = 0;
    virtual uint64_t GetPosition(FilePathEntry& entry) = 0;
    virtual bool SetSize(FilePathEntry& entry, uint64_t size) = 0;
    virtual uint64_t GetSize(FilePathEntry& entry) = 0;
};

struct FileExtendedInfo
{
    uint64_t words[2];
};

class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool HandlesPath(const char* path) = 0;
    virtual core::string ToAbsolutePath(const char* path) = 0;
    virtual bool IsAbsolutePath(const char* path) = 0;
    virtual void BindEntry(FilePathEntry& entry) = 0;
    virtual void UnbindEntry(FilePathEntry& entry) = 0;
    virtual const char* GetName() = 0;
    virtual bool GetParentDirectory(const char* path, core::string& out) = 0;
    virtual const char* GetLastPathComponent(const char* path) = 0;
    virtual bool IsDirectory(FilePathEntry& entry) = 0;
    virtual bool IsFlag4Set(FilePathEntry& entry) = 0;
    virtual bool IsSymbolicLink(FilePathEntry& entry) = 0;
    virtual FileTicks GetModificationTime(FilePathEntry& entry) = 0;
    virtual bool IsLocked(FilePathEntry& entry) = 0;
    virtual bool ReservedQuery(FilePathEntry& entry, uint32_t value) = 0;
    virtual bool SetFileFlags(FilePathEntry& entry, uint32_t mask, uint32_t flags) = 0;
    virtual bool CreateFile(FilePathEntry& entry) = 0;
    virtual bool CreateDirectory(FilePathEntry& entry) = 0;
    virtual bool Delete(FilePathEntry& entry, bool recursive) = 0;
    virtual bool DeleteTree(FilePathEntry& entry) = 0;
    virtual bool GetRealPath(FilePathEntry& entry, FilePathEntry& out) = 0;
    // op: 1 shared, 2 exclusive, 8 unlock (the POSIX advisory-lock codes).
    virtual bool LockFile(FilePathEntry& entry, int op) = 0;
    virtual bool Copy(FilePathEntry& from, FilePathEntry& to) = 0;
    virtual bool Move(FilePathEntry& from, FilePathEntry& to) = 0;
    virtual FileExtendedInfo QueryExtendedInfo(FilePathEntry& entry) = 0;
    virtual bool IsAvailable(FilePathEntry& entry, uint32_t mode) = 0;
    // Appends to out, never clears it; reserved is unused.
    virtual bool Enumerate(FilePathEntry& directory, dynamic_array<FileEntryInfo>& out, bool recursive, uint64_t* reserved,
                           uint32_t filter) = 0;
    virtual bool Touch(FilePathEntry& entry) = 0;
    virtual bool Exists(FilePathEntry& entry) = 0;
    // Stores "not supported" in the entry and returns null; handlers do not override it.
    virtual void* DefaultUnsupported(FilePathEntry& entry);
};
