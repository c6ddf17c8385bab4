// FilePathEntry: a path text bound to the file-system handler that owns it. A fixed-size value,
// so entries are built on the stack for every file query.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/FileSystemTypes.h"

class FileSystemHandler;
class FileAccessorHandler;
class FileAccessor;

class FilePathEntry
{
public:
    FilePathEntry();
    // Binds the path (cut to 1039 characters, '\' turned into '/') to the handler the root chooses.
    explicit FilePathEntry(const char* path);
    // Copies path and handlers and binds again; the open-file handle is never copied.
    FilePathEntry(const FilePathEntry& other);
    FilePathEntry& operator=(const FilePathEntry& other);
    ~FilePathEntry();

    void SetPath(const char* path);
    const char* GetPath() const { return m_Path; }

    // Forwarders to the owning handler; false (or 0) when no handler owns the path.
    bool CheckAccess();
    bool IsDirectory();
    bool DirectoryExists();  // IsDirectory, then CheckAccess
    bool CreateFile();
    bool CreateDirectory();
    bool Delete(bool recursive);
    bool SetFlags(uint32_t mask, uint32_t values);
    bool IsLocked();
    // Through the accessor handler: the size of the open file, or of the named file.
    uint64_t GetSize();
    // On success with a holder, the holder's entry takes over this entry's open handle.
    bool LockFile(int op, FileAccessor* holder = nullptr);

    FileSystemHandler* GetOwningHandler() const { return m_OwningHandler; }
    FileAccessorHandler* GetAccessorHandler() const { return m_AccessorHandler; }
    void SetHandlers(FileSystemHandler* owning, FileAccessorHandler* accessor)
    {
        m_OwningHandler = owning;
        m_AccessorHandler = accessor;
    }
    void* GetHandle() const { return m_Handle; }
    void SetHandle(void* handle) { m_Handle = handle; }
    FileError GetLastError() const { return m_LastError; }
    void SetLastError(FileError error) { m_LastError = error; }

    // Copies the text into the path buffer (cut to 1039 characters) without binding or converting.
    void SetRawPath(const char* path);

private:
    void Unbind();

    char m_Path[kFilePathCapacity];
    FileSystemHandler* m_OwningHandler;
    FileAccessorHandler* m_AccessorHandler;
    uint64_t m_Reserved;
    void* m_Handle;
    FileError m_LastError;
};
