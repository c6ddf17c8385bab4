/*
 * Ties a path held in a fixed buffer to the handler that serves it, and forwards operations on the
 * path to that handler. SetPath drops the old binding, stores the text with forward slashes, looks
 * up a handler and lets it bind the entry; copying binds the copy anew with the source's handler.
 * Path operations go through the owning handler and GetSize through the accessor handler; where
 * that handler is null they return false or 0.
 */
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemHandler.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstring>

bool FilePathFits(const char* path)
{
    // The scan stops after kFilePathCapacity bytes, however long the text is. Null counts as
    // fitting and is later stored as an empty path.
    return path == nullptr || strnlen(path, kFilePathCapacity) <= kFilePathMaxLength;
}

void ReportOverlongPath(const char* path)
{
    ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Path longer than %d characters refused: %.64s...", int(kFilePathMaxLength),
                           path);
}

FilePathEntry::FilePathEntry()
    : m_OwningHandler(nullptr), m_AccessorHandler(nullptr), m_Reserved(0), m_Handle(nullptr), m_LastError(kFileErrorNone)
{
    m_Path[0] = 0;
}

FilePathEntry::FilePathEntry(const char* path) : FilePathEntry()
{
    SetPath(path);
}

FilePathEntry::FilePathEntry(const FilePathEntry& other) : FilePathEntry()
{
    *this = other;
}

FilePathEntry& FilePathEntry::operator=(const FilePathEntry& other)
{
    // Without this test, assigning an entry to itself would unbind it and drop its handle.
    if (this == &other)
        return *this;
    // The old handler must see the entry while its path and handle are still in place.
    Unbind();
    memcpy(m_Path, other.m_Path, sizeof(m_Path));
    m_OwningHandler = other.m_OwningHandler;
    m_AccessorHandler = other.m_AccessorHandler;
    m_Reserved = 0;
    // The handle stays with the source; the copy starts without one and with no error.
    m_Handle = nullptr;
    m_LastError = kFileErrorNone;
    if (m_OwningHandler != nullptr)
        m_OwningHandler->BindEntry(*this);
    return *this;
}

FilePathEntry::~FilePathEntry()
{
    Unbind();
}

void FilePathEntry::Unbind()
{
    // The handler pointer is left set, so a caller that goes on using the entry must replace or
    // clear it.
    if (m_OwningHandler != nullptr)
        m_OwningHandler->UnbindEntry(*this);
}

void FilePathEntry::SetRawPath(const char* path)
{
    // Longer text is cut here without a report, which is why SetPath checks the length first. The
    // binding is not touched.
    size_t length = path != nullptr ? strnlen(path, kFilePathMaxLength) : 0;
    memcpy(m_Path, path, length);
    m_Path[length] = 0;
}

void FilePathEntry::SetPath(const char* path)
{
    Unbind();
    m_OwningHandler = nullptr;
    m_AccessorHandler = nullptr;
    m_Reserved = 0;
    m_Handle = nullptr;
    m_LastError = kFileErrorNone;
    // Cutting the text would make every later operation act on another path: the entry stays
    // empty and unbound instead, so every operation on it fails.
    if (!FilePathFits(path))
    {
        ReportOverlongPath(path);
        m_Path[0] = 0;
        m_LastError = kFileErrorFailed;
        return;
    }
    SetRawPath(path);
    // Only the stored text changes: a\b is kept as a/b.
    for (char* c = m_Path; *c; ++c)
        if (*c == '\\')
            *c = '/';
    // The handler search sees the text as the caller gave it.
    FileSystemHandler* handler = FileSystemRootInstance().FindHandler(path != nullptr ? path : "");
    // The path is stored before this call so that the handler binds an entry that already has its
    // text. With no handler found, the entry keeps its path but stays unbound.
    if (handler != nullptr)
        handler->BindEntry(*this);
}

bool FilePathEntry::CheckAccess()
{
    return m_OwningHandler != nullptr && m_OwningHandler->Exists(*this);
}

bool FilePathEntry::IsDirectory()
{
    return m_OwningHandler != nullptr && m_OwningHandler->IsDirectory(*this);
}

bool FilePathEntry::DirectoryExists()
{
    return IsDirectory() && CheckAccess();
}

bool FilePathEntry::CreateFile()
{
    return m_OwningHandler != nullptr && m_OwningHandler->CreateFile(*this);
}

bool FilePathEntry::CreateDirectory()
{
    return m_OwningHandler != nullptr && m_OwningHandler->CreateDirectory(*this);
}

bool FilePathEntry::Delete(bool recursive)
{
    return m_OwningHandler != nullptr && m_OwningHandler->Delete(*this, recursive);
}

bool FilePathEntry::SetFlags(uint32_t mask, uint32_t values)
{
    return m_OwningHandler != nullptr && m_OwningHandler->SetFileFlags(*this, mask, values);
}

bool FilePathEntry::IsLocked()
{
    return m_OwningHandler != nullptr && m_OwningHandler->IsLocked(*this);
}

uint64_t FilePathEntry::GetSize()
{
    // A result of 0 can mean an empty file or an entry without an accessor handler.
    return m_AccessorHandler != nullptr ? m_AccessorHandler->GetSize(*this) : 0;
}

bool FilePathEntry::LockFile(int op, FileAccessor* holder)
{
    if (m_OwningHandler == nullptr || !m_OwningHandler->LockFile(*this, op))
        return false;
    // The holder takes the entry over only after the lock succeeded; without a holder the entry
    // stays as it is.
    if (holder != nullptr)
        holder->TakeOverLockedEntry(*this);
    return true;
}
