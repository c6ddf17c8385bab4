// FileAccessor: an open file, reached through the accessor handler of its own copy of an entry.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"

class FileAccessor
{
public:
    FileAccessor();
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // The accessor's entry becomes a copy of the given one; mode 0 read, 1 write, 2 read-write, 3 append.
    bool Open(const FilePathEntry& entry, FileOpenMode mode, uint32_t flags = 0);
    bool OpenPath(const char* path, FileOpenMode mode, uint32_t flags = 0);

    bool Read(uint64_t size, void* destination, uint64_t* read);
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* read);
    bool Write(uint64_t size, const void* source, uint64_t* written);
    bool WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* written);
    bool Seek(int64_t offset, SeekOrigin origin);
    uint64_t GetPosition();
    uint64_t GetSize();
    // True without effect when no open was asked for; otherwise the handler's close.
    bool Close();

    FilePathEntry& GetEntry() { return m_Entry; }
    const FilePathEntry& GetEntry() const { return m_Entry; }

    // Takes a copy of a locked entry together with its open handle (the lock lives with this accessor).
    void TakeOverLockedEntry(FilePathEntry& entry);

private:
    FilePathEntry m_Entry;
    bool m_OpenRequested;
};
