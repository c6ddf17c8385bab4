// FileSystemRoot: the process-wide object that decides which handler owns a path. It owns the
// local handler (the default for every path), a memory handler ("mem:/", not mounted) and, once
// installed, the player data archive's handler, and keeps the current directory that relative
// local paths are made absolute against. Mounted handlers take precedence, the last mounted first.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/FileSystemHandlerLock.h"
#include "Runtime/Foundation/Utilities/FileSystemTypes.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class FileSystemHandler;
class HandlerChain;
class LocalFileSystemPosix;
class MemoryFileSystem;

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

    // Returns the previous text. A text longer than 1039 characters is refused (logged, the
    // previous directory stays): relative paths must never resolve against a cut directory.
    core::string SetCurrentDirectory(const char* path);
    core::string GetCurrentDirectory() const;

    // The local handler's last-error text (always empty on this platform).
    core::string GetLastErrorText();
    core::string LastErrorText() { return GetLastErrorText(); }

    // Takes ownership of the player data archive's handler (allocated with label File): the default
    // becomes a chain that asks the archive before the local disk. Refused when one is installed.
    bool InstallArchiveHandler(FileSystemHandler* archive);
    FileSystemHandler* GetArchiveHandler() { return m_ArchiveHandler; }

    LocalFileSystemPosix& GetLocalHandler() { return *m_LocalHandler; }
    MemoryFileSystem& GetMemoryHandler() { return *m_MemoryHandler; }
    FileSystemHandler* GetDefaultHandler() { return m_DefaultHandler; }

private:
    FileSystemHandler* m_DefaultHandler;
    LocalFileSystemPosix* m_LocalHandler;
    FileSystemHandler* m_ArchiveHandler;
    MemoryFileSystem* m_MemoryHandler;
    HandlerChain* m_Chain;
    dynamic_array<FileSystemHandler*> m_Mounted;
    FileSystemHandlerLock m_Lock;
};

// The instance; created on first use when start-up has not created it yet.
FileSystemRoot& FileSystemRootInstance();
void CreateFileSystemRoot();
// Destroys the instance and clears the current directory.
void DestroyFileSystemRoot();
