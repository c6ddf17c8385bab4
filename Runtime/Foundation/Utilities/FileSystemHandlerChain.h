// HandlerChain: stands for several handlers at once (the local disk together with the player data
// archive). Handlers are asked from the last added to the first; an open binds the entry to the
// handler that succeeded, so later per-file operations never reach the chain.
#pragma once
#include "Runtime/Foundation/Utilities/FileSystemHandler.h"

class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain();

    // Not owned.
    void Add(FileSystemHandler* handler);
    size_t GetHandlerCount() const { return m_Handlers.size(); }

    bool Open(FilePathEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FilePathEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FilePathEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FilePathEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FilePathEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FilePathEntry&) override { return true; }
    bool Seek(FilePathEntry&, int64_t, SeekOrigin) override { return false; }
    uint64_t GetPosition(FilePathEntry&) override { return 0; }
    bool SetSize(FilePathEntry&, uint64_t) override { return false; }
    uint64_t GetSize(FilePathEntry& entry) override;

    bool HandlesPath(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void BindEntry(FilePathEntry& entry) override;
    void UnbindEntry(FilePathEntry&) override {}
    const char* GetName() override { return "Chain"; }
    bool GetParentDirectory(const char* path, core::string& out) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDirectory(FilePathEntry& entry) override;
    bool IsFlag4Set(FilePathEntry& entry) override;
    bool IsSymbolicLink(FilePathEntry& entry) override;
    FileTicks GetModificationTime(FilePathEntry& entry) override;
    bool IsLocked(FilePathEntry& entry) override;
    bool ReservedQuery(FilePathEntry& entry, uint32_t value) override;
    bool SetFileFlags(FilePathEntry& entry, uint32_t mask, uint32_t flags) override;
    bool CreateFile(FilePathEntry& entry) override;
    bool CreateDirectory(FilePathEntry& entry) override;
    bool Delete(FilePathEntry& entry, bool recursive) override;
    bool DeleteTree(FilePathEntry& entry) override { return Delete(entry, true); }
    bool GetRealPath(FilePathEntry& entry, FilePathEntry& out) override;
    bool LockFile(FilePathEntry& entry, int op) override;
    bool Copy(FilePathEntry& from, FilePathEntry& to) override;
    bool Move(FilePathEntry& from, FilePathEntry& to) override;
    FileExtendedInfo QueryExtendedInfo(FilePathEntry& entry) override;
    bool IsAvailable(FilePathEntry& entry, uint32_t mode) override;
    // Every handler appends to the same array; true when any of them listed the directory.
    bool Enumerate(FilePathEntry& directory, dynamic_array<FileEntryInfo>& out, bool recursive, uint64_t* reserved,
                   uint32_t filter) override;
    bool Touch(FilePathEntry&) override { return false; }
    bool Exists(FilePathEntry& entry) override;

private:
    // The last handler (last added first) whose Exists is true, or null.
    FileSystemHandler* HandlerWithFile(FilePathEntry& entry);

    dynamic_array<FileSystemHandler*> m_Handlers;
};
