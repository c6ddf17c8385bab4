/*
 * Wraps a path entry and an accessor, both allocated on opening and freed together, and keeps a
 * position of its own that follows the bytes really transferred. Open builds the pair and tries
 * the accessor, Read, ReadAt and Write go through it, and Close reports a failed close before
 * Release drops both objects. Reads and writes on a file that is not open do nothing and return
 * zero or false.
 */
#include "Runtime/Foundation/Utilities/EngineFile.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"

namespace
{
const double kRetryPauseSeconds = 0.2;

template<class T, class... Args>
T* NewResourceObject(Args&&... args)
{
    // The label must match the one Release deletes with.
    void* block = AllocateWithLabel(sizeof(T), 16, kMemResource, kAllocateOptionNone, __FILE__, __LINE__);
    return new (block) T(static_cast<Args&&>(args)...);
}
} // namespace

EngineFile::EngineFile() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0), m_Path(kMemString), m_Reserved(0) {}

EngineFile::~EngineFile()
{
    Close();
}

void EngineFile::Release()
{
    // Release deletes without calling the accessor's Close or logging; Close is the path that
    // reports errors.
    if (m_Accessor != nullptr)
        VELMO_DELETE(m_Accessor, kMemResource);
    if (m_Entry != nullptr)
        VELMO_DELETE(m_Entry, kMemResource);
    m_Accessor = nullptr;
    m_Entry = nullptr;
    m_Reserved = 0;
}

bool EngineFile::Open(const core::string& path, int mode, uint32_t flags)
{
    const core::string absolute = ResolveAbsolutePath(path);
    FilePathEntry bound(absolute.c_str());

    Release();
    m_Position = 0;
    m_Entry = NewResourceObject<FilePathEntry>(bound);
    m_Accessor = NewResourceObject<FileAccessor>();

    const FileOpenMode openMode = static_cast<FileOpenMode>(mode);
    const int attempts = (flags & kEngineFileRetryOpen) ? kOpenAttemptsWithRetry : 1;
    bool opened = m_Accessor->Open(*m_Entry, openMode, 0);
    // The first attempt is already made, so with the retry flag at most four pauses follow, about
    // 0.8 seconds in all.
    for (int attempt = 1; !opened && attempt < attempts; ++attempt)
    {
        SleepForSeconds(kRetryPauseSeconds);
        opened = m_Accessor->Open(*m_Entry, openMode, 0);
    }
    if (!opened)
    {
        Close();
        return false;
    }
    return true;
}

size_t EngineFile::Read(void* buffer, size_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t read = 0;
    m_Accessor->Read(size, buffer, &read);
    m_Position += static_cast<int64_t>(read);
    return static_cast<size_t>(read);
}

size_t EngineFile::ReadAt(int64_t position, void* buffer, size_t size)
{
    if (!IsOpen() || position < 0)
        return 0;
    // The count starts at zero, so a read that sets nothing leaves the position unchanged.
    uint64_t read = 0;
    m_Accessor->ReadAt(static_cast<uint64_t>(position), size, buffer, &read);
    // Reading 50 bytes at 100 and getting 20 leaves the position at 120, wherever it was before.
    m_Position = position + static_cast<int64_t>(read);
    return static_cast<size_t>(read);
}

bool EngineFile::Write(const void* data, size_t size)
{
    if (!IsOpen())
        return false;
    uint64_t written = 0;
    const bool ok = m_Accessor->Write(size, data, &written);
    // A partial write still moves the position, although the result is false.
    m_Position += static_cast<int64_t>(written);
    return ok && written == size;
}

uint64_t EngineFile::GetSize()
{
    return m_Entry != nullptr ? m_Entry->GetSize() : 0;
}

bool EngineFile::Close()
{
    bool ok = true;
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        // The message needs the entry's path, so it is built before Release deletes the entry.
        core::string message("Closing file ");
        message += m_Entry != nullptr ? m_Entry->GetPath() : "";
        VELMO_LOG_ERROR(message.c_str());
        ok = false;
    }
    Release();
    return ok;
}
