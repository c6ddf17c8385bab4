// FileSystemRoot: the process-wide object that decides which handler owns a path. It owns the
// local handler (the default for every path) and keeps the current directory that relative local
// paths are made absolute against. Mounted handlers take precedence, the last mounted first.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/FileSystemHandlerLock.h"
#include "Runtime/Foundation/Utilities/FileSystemTypes.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class FileSystemHandler;
class LocalFileSystemPosix;

class FileSystemRoot
{
public:
    FileSystemRoot();
    ~FileSystemRoot();
    FileSystemRoot(const FileSystemRoot&) = delete;
    FileSystemRoot& operator=(const FileSystemRoot&) = delete;

    // Mounted handlers from the last to the first, then the default handler.
    FileSystemHandler* FindHandler(const char* path);
    bool Mount(FileSystemHandler* handler);
    bool Unmount(FileSystemHandler* handler);

    // A path a mounted handler calls absolute comes back unchanged; otherwise the local form.
    core::string ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);

    bool Enumerate(const char* path, dynamic_array<FileEntryInfo>& out, bool recursive, uint32_t filter);
    bool Delete(const char* path, bool recursive);
    bool DeletePath(const char* path, bool recursive) { return Delete(path, recursive); }

    // Returns the previous text; at most 1039 characters of the new one are kept.
    core::string SetCurrentDirectory(const char* path);
    core::string GetCurrentDirectory() const;

    // The local handler's last-error text (always empty on this platform).
    core::string GetLastErrorText();
    core::string LastErrorText() { return GetLastErrorText(); }

    LocalFileSystemPosix& GetLocalHandler() { return *m_LocalHandler; }
    FileSystemHandler* GetDefaultHandler() { return m_DefaultHandler; }

private:
    FileSystemHandler* m_DefaultHandler;
    LocalFileSystemPosix* m_LocalHandler;
    dynamic_array<FileSystemHandler*> m_Mounted;
    FileSystemHandlerLock m_Lock;
};

// The instance; created on first use when start-up has not created it yet.
FileSystemRoot& FileSystemRootInstance();
void CreateFileSystemRoot();
// Destroys the instance and clears the current directory.
void DestroyFileSystemRoot();
