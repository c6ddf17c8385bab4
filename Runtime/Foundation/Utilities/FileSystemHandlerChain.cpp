#include "Runtime/Foundation/Utilities/FileSystemHandlerChain.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include <cstring>

// Asks every handler, last added first, and answers true at the first that does.
#define VELMO_CHAIN_ANY(call)                              \
    for (size_t i = m_Handlers.size(); i-- > 0;)           \
        if (m_Handlers[i]->call)                           \
            return true;                                   \
    return false

HandlerChain::HandlerChain() : m_Handlers(kMemFile) {}

void HandlerChain::Add(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    if (m_Handlers.size() == m_Handlers.capacity())
        m_Handlers.reserve(m_Handlers.empty() ? 1 : m_Handlers.size() * 2);
    m_Handlers.push_back(handler);
}

FileSystemHandler* HandlerChain::HandlerWithFile(FilePathEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (m_Handlers[i]->Exists(entry))
            return m_Handlers[i];
    return nullptr;
}

bool HandlerChain::Open(FilePathEntry& entry, FileOpenMode mode, uint32_t flags)
{
    VELMO_CHAIN_ANY(Open(entry, mode, flags));
}

uint64_t HandlerChain::GetSize(FilePathEntry& entry)
{
    FileSystemHandler* handler = HandlerWithFile(entry);
    return handler != nullptr ? handler->GetSize(entry) : 0;
}

bool HandlerChain::HandlesPath(const char* path)
{
    VELMO_CHAIN_ANY(HandlesPath(path));
}

core::string HandlerChain::ToAbsolutePath(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        core::string result = m_Handlers[i]->ToAbsolutePath(path);
        if (!(result == path))
            return result;
    }
    return core::string(path != nullptr ? path : "");
}

bool HandlerChain::IsAbsolutePath(const char* path)
{
    VELMO_CHAIN_ANY(IsAbsolutePath(path));
}

void HandlerChain::BindEntry(FilePathEntry& entry)
{
    entry.SetHandlers(this, this);
}

bool HandlerChain::GetParentDirectory(const char* path, core::string& out)
{
    VELMO_CHAIN_ANY(GetParentDirectory(path, out));
}

const char* HandlerChain::GetLastPathComponent(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (const char* component = m_Handlers[i]->GetLastPathComponent(path))
            return component;
    return nullptr;
}

bool HandlerChain::IsDirectory(FilePathEntry& entry)
{
    FileSystemHandler* handler = HandlerWithFile(entry);
    return handler != nullptr && handler->IsDirectory(entry);
}

bool HandlerChain::IsFlag4Set(FilePathEntry& entry)
{
    FileSystemHandler* handler = HandlerWithFile(entry);
    return handler != nullptr && handler->IsFlag4Set(entry);
}

bool HandlerChain::IsSymbolicLink(FilePathEntry& entry)
{
    FileSystemHandler* handler = HandlerWithFile(entry);
    return handler != nullptr && handler->IsSymbolicLink(entry);
}

FileTicks HandlerChain::GetModificationTime(FilePathEntry& entry)
{
    FileSystemHandler* handler = HandlerWithFile(entry);
    return handler != nullptr ? handler->GetModificationTime(entry) : 0;
}

bool HandlerChain::IsLocked(FilePathEntry& entry)
{
    VELMO_CHAIN_ANY(IsLocked(entry));
}

bool HandlerChain::ReservedQuery(FilePathEntry& entry, uint32_t value)
{
    VELMO_CHAIN_ANY(ReservedQuery(entry, value));
}

bool HandlerChain::SetFileFlags(FilePathEntry& entry, uint32_t mask, uint32_t flags)
{
    VELMO_CHAIN_ANY(SetFileFlags(entry, mask, flags));
}

bool HandlerChain::CreateFile(FilePathEntry& entry)
{
    VELMO_CHAIN_ANY(CreateFile(entry));
}

bool HandlerChain::CreateDirectory(FilePathEntry& entry)
{
    VELMO_CHAIN_ANY(CreateDirectory(entry));
}

bool HandlerChain::Delete(FilePathEntry& entry, bool recursive)
{
    VELMO_CHAIN_ANY(Delete(entry, recursive));
}

bool HandlerChain::GetRealPath(FilePathEntry& entry, FilePathEntry& out)
{
    VELMO_CHAIN_ANY(GetRealPath(entry, out));
}

bool HandlerChain::LockFile(FilePathEntry& entry, int op)
{
    VELMO_CHAIN_ANY(LockFile(entry, op));
}

bool HandlerChain::Copy(FilePathEntry& from, FilePathEntry& to)
{
    VELMO_CHAIN_ANY(Copy(from, to));
}

bool HandlerChain::Move(FilePathEntry& from, FilePathEntry& to)
{
    VELMO_CHAIN_ANY(Move(from, to));
}

FileExtendedInfo HandlerChain::QueryExtendedInfo(FilePathEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        const FileExtendedInfo info = m_Handlers[i]->QueryExtendedInfo(entry);
        if (info.words[0] != 0 || info.words[1] != 0)
            return info;
    }
    return FileExtendedInfo{{0, 0}};
}

bool HandlerChain::IsAvailable(FilePathEntry& entry, uint32_t mode)
{
    VELMO_CHAIN_ANY(IsAvailable(entry, mode));
}

bool HandlerChain::Enumerate(FilePathEntry& directory, dynamic_array<FileEntryInfo>& out, bool recursive, uint64_t* reserved,
                             uint32_t filter)
{
    bool any = false;
    for (size_t i = m_Handlers.size(); i-- > 0;)
        any |= m_Handlers[i]->Enumerate(directory, out, recursive, reserved, filter);
    return any;
}

bool HandlerChain::Exists(FilePathEntry& entry)
{
    VELMO_CHAIN_ANY(Exists(entry));
}
