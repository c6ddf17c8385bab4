/*
 * Forwards file operations to the handler bound to this accessor's own copy of an entry, which
 * also carries the open handle. Open or TakeOverLockedEntry fills that copy, and the read, write,
 * seek and size calls then work on it. Without a handler they answer false or 0. A flag records
 * that an open was asked for, and Close and the destructor consult it.
 */
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemHandler.h"

FileAccessor::FileAccessor() : m_OpenRequested(false) {}

FileAccessor::~FileAccessor()
{
    // Closing twice is harmless: handlers treat a closed entry as closed.
    if (m_OpenRequested && m_Entry.GetAccessorHandler() != nullptr)
        m_Entry.GetAccessorHandler()->Close(m_Entry);
}

bool FileAccessor::Open(const FilePathEntry& entry, FileOpenMode mode, uint32_t flags)
{
    // Reopening must not leak the file already open here.
    if (m_OpenRequested && m_Entry.GetHandle() != nullptr && m_Entry.GetAccessorHandler() != nullptr)
        m_Entry.GetAccessorHandler()->Close(m_Entry);
    m_Entry = entry;
    // The copy starts without a handle, so one belonging to the caller's entry is neither used nor
    // closed through this accessor.
    m_Entry.SetHandle(nullptr);
    // Set before the outcome is known, so a failed open counts as requested too, and a later Close
    // asks the handler instead of returning true at once.
    m_OpenRequested = true;
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    if (handler == nullptr)
    {
        // An entry that refused its path keeps the reason visible to the opener.
        m_Entry.SetLastError(entry.GetLastError());
        return false;
    }
    // The handler works on the member, so the handle it stores stays here and the caller's entry
    // is left unchanged.
    return handler->Open(m_Entry, mode, flags);
}

bool FileAccessor::OpenPath(const char* path, FileOpenMode mode, uint32_t flags)
{
    FilePathEntry entry(path);
    return Open(entry, mode, flags);
}

bool FileAccessor::Read(uint64_t size, void* destination, uint64_t* read)
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    return handler != nullptr && handler->Read(m_Entry, size, destination, read);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    return handler != nullptr && handler->ReadAt(m_Entry, position, size, destination, read);
}

bool FileAccessor::Write(uint64_t size, const void* source, uint64_t* written)
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    return handler != nullptr && handler->Write(m_Entry, size, source, written);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* written)
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    return handler != nullptr && handler->WriteAt(m_Entry, position, size, source, written);
}

bool FileAccessor::Seek(int64_t offset, SeekOrigin origin)
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::GetPosition()
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    return handler != nullptr ? handler->GetPosition(m_Entry) : 0;
}

uint64_t FileAccessor::GetSize()
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    return handler != nullptr ? handler->GetSize(m_Entry) : 0;
}

bool FileAccessor::Close()
{
    if (!m_OpenRequested)
        return true;
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    // After an open that found no handler this answers false, whereas an accessor that was never
    // opened answers true above.
    return handler != nullptr && handler->Close(m_Entry);
}

void FileAccessor::TakeOverLockedEntry(FilePathEntry& entry)
{
    m_Entry = entry;
    // The handle is set explicitly and then cleared in the source, in that order, so that exactly
    // one of the two entries holds it afterwards.
    m_Entry.SetHandle(entry.GetHandle());
    entry.SetHandle(nullptr);
    m_OpenRequested = true;
}
