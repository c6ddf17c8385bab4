// FilePathEntry: a path text bound to the file-system handler that owns it. A fixed-size value,
// so entries are built on the stack for every file query.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/FileSystemTypes.h"

class FileSystemHandler;
class FileAccessorHandler;
class FileAccessor;

// Paths hold at most kFilePathMaxLength characters; a longer one is refused, never cut.
bool FilePathFits(const char* path);
// Logs the refusal of an overlong path.
void ReportOverlongPath(const char* path);

class FilePathEntry
{
public:
    FilePathEntry();
    // Binds the path ('\' turned into '/') to the handler the root chooses. A path longer than
    // 1039 characters leaves the entry empty and unbound with the error Failed.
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
    bool Exists() { return CheckAccess(); }
    bool IsExistingDirectory() { return DirectoryExists(); }
    bool SetFileFlags(uint32_t mask, uint32_t flags) { return SetFlags(mask, flags); }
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

    // Copies the text into the path buffer without binding or converting; callers check FilePathFits
    // first (an overlong text is cut here).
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
