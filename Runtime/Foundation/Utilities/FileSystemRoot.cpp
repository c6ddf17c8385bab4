/*
 * Chooses the handler that answers for a path and keeps the single root object that makes the
 * choice. A lookup walks the mounted handlers under the read lock, newest first, then falls back
 * to the local disk, or to the archive chain once an archive is installed. Mounting, unmounting
 * and installing take the write lock. The root is created on demand under a mutex and published
 * through an atomic pointer, while the current directory lives outside it in a plain buffer.
 */
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/FileSystemHandler.h"
#include "Runtime/Foundation/Utilities/FileSystemHandlerChain.h"
#include "Runtime/Foundation/Utilities/FileSystemMemory.h"
#include "Runtime/Foundation/Utilities/FileSystemLocaliPhone.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include <atomic>
#include <cstring>

namespace
{
// Changed only during start-up and shutdown, so it is not locked.
char gCurrentDirectory[kFilePathCapacity];

std::atomic<FileSystemRoot*> gFileSystemRoot{nullptr};

// Built on the first call, so a root requested during static initialization already finds a
// working mutex.
RecursiveMutex& RootCreationMutex()
{
    static RecursiveMutex mutex;
    return mutex;
}
} // namespace

FileSystemRoot::FileSystemRoot() : m_ArchiveHandler(nullptr), m_Chain(nullptr), m_Mounted(kMemFile)
{
    m_LocalHandler = VELMO_NEW(LocalFileSystemiPhone, kMemFile)();
    m_DefaultHandler = m_LocalHandler;
    m_MemoryHandler = VELMO_NEW(MemoryFileSystem, kMemFile)("mem:/");
}

// Mounted handlers are borrowed and not deleted here. The archive and chain pointers are still
// null when no archive was installed.
FileSystemRoot::~FileSystemRoot()
{
    m_DefaultHandler = nullptr;
    VELMO_DELETE(m_MemoryHandler, kMemFile);
    VELMO_DELETE(m_ArchiveHandler, kMemFile);
    VELMO_DELETE(m_LocalHandler, kMemFile);
    VELMO_DELETE(m_Chain, kMemFile);
    m_MemoryHandler = nullptr;
    m_ArchiveHandler = nullptr;
    m_LocalHandler = nullptr;
    m_Chain = nullptr;
}

// A false result leaves ownership with the caller, since nothing is stored before both checks
// pass.
bool FileSystemRoot::InstallArchiveHandler(FileSystemHandler* archive)
{
    if (archive == nullptr)
        return false;
    FileSystemHandlerLock::WriteScope lock(m_Lock);
    if (m_ArchiveHandler != nullptr)
        return false;
    m_ArchiveHandler = archive;
    m_Chain = VELMO_NEW(HandlerChain, kMemFile)();
    m_Chain->Add(m_LocalHandler);
    m_Chain->Add(m_ArchiveHandler);
    m_DefaultHandler = m_Chain;
    return true;
}

// The lock covers the search, not the later use of the result, so a mounted handler must outlive
// the calls made through it.
FileSystemHandler* FileSystemRoot::FindHandler(const char* path)
{
    {
        FileSystemHandlerLock::ReadScope lock(m_Lock);
        // The test comes before the decrement: three handlers are tried as 2, 1, 0, and an empty
        // list gives no pass although i is unsigned.
        for (size_t i = m_Mounted.size(); i-- > 0;)
            if (m_Mounted[i]->HandlesPath(path))
                return m_Mounted[i];
    }
    return m_DefaultHandler;
}

bool FileSystemRoot::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return false;
    FileSystemHandlerLock::WriteScope lock(m_Lock);
    // Refusing duplicates means Unmount can stop at its first match and leave no second entry
    // behind.
    for (FileSystemHandler* mounted : m_Mounted)
        if (mounted == handler)
            return false;
    m_Mounted.push_back(handler);
    return true;
}

bool FileSystemRoot::Unmount(FileSystemHandler* handler)
{
    FileSystemHandlerLock::WriteScope lock(m_Lock);
    for (size_t i = 0; i < m_Mounted.size(); ++i)
    {
        if (m_Mounted[i] == handler)
        {
            m_Mounted.erase(m_Mounted.begin() + i);
            return true;
        }
    }
    return false;
}

core::string FileSystemRoot::ToAbsolutePath(const char* path)
{
    {
        FileSystemHandlerLock::ReadScope lock(m_Lock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
            if (m_Mounted[i]->IsAbsolutePath(path))
                return core::string(path);
    }
    // Goes to the local handler directly, even when the default is the archive chain.
    return m_LocalHandler->ToAbsolutePath(path);
}

bool FileSystemRoot::IsAbsolutePath(const char* path)
{
    {
        FileSystemHandlerLock::ReadScope lock(m_Lock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
            if (m_Mounted[i]->IsAbsolutePath(path))
                return true;
    }
    return m_LocalHandler->IsAbsolutePath(path);
}

bool FileSystemRoot::Enumerate(const char* path, dynamic_array<FileEntryInfo>& out, bool recursive, uint32_t filter)
{
    // Checked before SetRawPath, which would cut an overlong text and so name a different
    // directory.
    if (!FilePathFits(path))
    {
        ReportOverlongPath(path);
        return false;
    }
    FileSystemHandler* handler = FindHandler(path);
    // The listing keeps the caller's separators: the path is bound without conversion.
    FilePathEntry entry;
    entry.SetRawPath(path);
    handler->BindEntry(entry);
    return handler->Enumerate(entry, out, recursive, nullptr, filter);
}

bool FileSystemRoot::Delete(const char* path, bool recursive)
{
    // An overlong path leaves the entry unbound, and Delete then returns false.
    FilePathEntry entry(path);
    return entry.Delete(recursive);
}

core::string FileSystemRoot::SetCurrentDirectory(const char* path)
{
    core::string previous(gCurrentDirectory);
    if (!FilePathFits(path))
    {
        ReportOverlongPath(path);
        return previous;
    }
    size_t length = path != nullptr ? strlen(path) : 0;
    memcpy(gCurrentDirectory, path, length);
    // At most 1039 characters pass the check, so the terminator falls at index 1039 at the latest,
    // the last byte of the buffer.
    gCurrentDirectory[length] = 0;
    return previous;
}

core::string FileSystemRoot::GetCurrentDirectory() const
{
    return core::string(gCurrentDirectory);
}

core::string FileSystemRoot::GetLastErrorText()
{
    return m_LocalHandler->GetLastErrorText();
}

FileSystemRoot& FileSystemRootInstance()
{
    // The acquire load pairs with the release store in CreateFileSystemRoot: a thread that sees
    // the pointer also sees the constructed object.
    FileSystemRoot* root = gFileSystemRoot.load(std::memory_order_acquire);
    if (root == nullptr)
    {
        CreateFileSystemRoot();
        root = gFileSystemRoot.load(std::memory_order_acquire);
    }
    return *root;
}

void CreateFileSystemRoot()
{
    RecursiveMutex::AutoLock lock(RootCreationMutex());
    // Tested again under the mutex, because two threads may both have found no root; the second
    // then keeps the first one's object.
    if (gFileSystemRoot.load(std::memory_order_relaxed) == nullptr)
        gFileSystemRoot.store(VELMO_NEW(FileSystemRoot, kMemFile)(), std::memory_order_release);
}

void DestroyFileSystemRoot()
{
    RecursiveMutex::AutoLock lock(RootCreationMutex());
    // The pointer is cleared before the delete, so a later FileSystemRootInstance call builds a
    // new root. References obtained earlier become invalid.
    FileSystemRoot* root = gFileSystemRoot.exchange(nullptr, std::memory_order_acq_rel);
    VELMO_DELETE(root, kMemFile);
    // The buffer is not part of the root and would otherwise carry over into the next one.
    gCurrentDirectory[0] = 0;
}
