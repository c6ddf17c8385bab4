// EngineFile: the engine's open file with a position, over the virtual file system. Used by one
// thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

class FilePathEntry;
class FileAccessor;

enum : uint32_t
{
    kEngineFileRetryOpen = 2,  // retry a failed open: 5 attempts, 0.2 s apart
};

class EngineFile
{
public:
    enum { kOpenAttemptsWithRetry = 5 };

    EngineFile();
    ~EngineFile();
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;

    // mode 0 read, 1 write. A file already open here is released first. On failure the object is closed.
    bool Open(const core::string& path, int mode, uint32_t flags = 0);
    // Both return the number of bytes read and advance the position past them.
    size_t Read(void* buffer, size_t size);
    size_t ReadAt(int64_t position, void* buffer, size_t size);
    // True when every byte was written.
    bool Write(const void* data, size_t size);
    uint64_t GetSize();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }
    int64_t GetPosition() const { return m_Position; }
    // Logs "Closing file <path>" when the close fails; the object is closed in every case.
    bool Close();

private:
    void Release();

    FilePathEntry* m_Entry;
    FileAccessor* m_Accessor;
    int64_t m_Position;
    core::string m_Path;
    int32_t m_Reserved;
};
