/*
 * Serves files out of mounted archives by looking them up in one sorted map from key to reader and
 * node. Mounting builds a reader, checks its nodes for key conflicts and then fills the map. KeyOf
 * turns an incoming path into the same kind of key, so Open, Exists, GetSize and Enumerate all
 * search with it. Open hangs an ArchiveReadFile on the entry as its handle, and reads, seeks and
 * Close then work through that handle without the map. One recursive mutex guards the map and the
 * lists of mounted archives.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/VirtualFileSystem/ArchiveReadFile.h"
#include "Runtime/VirtualFileSystem/ArchiveStorageReader.h"
#include <cstdio>
#include <cstring>

namespace
{
// An empty prefix matches nothing. Without that rule an archive with no folder, or a file system
// with no prefix, would claim every path.
bool StartsWith(const char* text, const core::string& prefix)
{
    return !prefix.empty() && strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

// Null before Open and after Close, which the callers test for. The cast is unchecked, so the
// handle must be one that Open stored.
ArchiveReadFile* FileOf(FilePathEntry& entry)
{
    return static_cast<ArchiveReadFile*>(entry.GetHandle());
}

// Cuts at the last slash and drops it: "data/a.bin" gives "data", while "a.bin" and "/a.bin" both
// give an empty string.
core::string ParentOf(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash != nullptr ? core::string(path, static_cast<size_t>(slash - path)) : core::string();
}

void ReportMountError(const char* archivePath, const char* nodePath, const char* namedArchive)
{
    // Leaves room for three paths plus the fixed wording; snprintf cuts off anything longer.
    char message[3 * kFilePathCapacity + 160];
    snprintf(message, sizeof(message),
             "Unable to mount archive file %s: its node \"%s\" stands for the archive %s, which would then be read from inside itself",
             archivePath, nodePath, namedArchive);
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
}
}  // namespace

// Orders by unsigned bytes, and a string sorts before its own extensions: "a", "a.b", "a/c".
// Enumerate depends on this, since it keeps the keys that begin with the same text next to each
// other.
bool ArchiveFileSystem::ByteLess::operator()(const core::string& a, const core::string& b) const
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    const int order = memcmp(a.c_str(), b.c_str(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

ArchiveFileSystem::ArchiveFileSystem(const char* prefix, bool claimsArchiveFolders)
    : m_Prefix(prefix != nullptr ? prefix : ""), m_ClaimsArchiveFolders(claimsArchiveFolders), m_Mounted(kMemDynamicArray)
{
    // KeyOf and ToAbsolutePath deal with the separator themselves, so the prefix is kept without
    // one: "archive:/" is stored as "archive:".
    if (!m_Prefix.empty() && m_Prefix.c_str()[m_Prefix.size() - 1] == '/')
        m_Prefix.resize(m_Prefix.size() - 1);
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    // The one reference taken at mount covers m_Mounted, m_ArchivesByPath and m_Files together, so
    // each reader is released once, through this list.
    for (ArchiveStorageReader* reader : m_Mounted)
        reader->Release();
}

// The reader is set up before the mutex is taken, so other threads can go on using mounted
// archives while this one is read. Each refusal gives back the reader's reference, and the node
// map is filled only after the last check has passed.
bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* mountPrefix)
{
    if (archivePath == nullptr || *archivePath == 0)
        return false;
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    if (reader->Initialize(archivePath, 0) != ArchiveStorageReader::kInitializeOk)
    {
        reader->Release();
        return false;
    }
    reader->SetMountPrefix(mountPrefix);
    {
        RecursiveMutex::AutoLock lock(m_Mutex);
        // The emplace both tests for a duplicate path and reserves it. The later refusals must
        // therefore erase this entry again, but this one must not, because the entry belongs to
        // the archive mounted earlier.
        if (!m_ArchivesByPath.emplace(core::string(archivePath), reader).second)
        {
            reader->ReleaseFile();
            reader->Release();
            return false;
        }
        // A node keyed like an archive's own path would serve that archive's file the next time it opens: the
        // archive would be read from inside itself, or from inside one read from it, without end.
        const core::string folder = ParentOf(archivePath);
        const char* namedArchive = nullptr;
        if (const ArchiveNode* loop = NodeStandingForAnArchive(*reader, archivePath, folder, namedArchive))
        {
            // The report has to come before the release below, since the node belongs to the
            // reader.
            ReportMountError(archivePath, loop->path.c_str(), namedArchive);
            m_ArchivesByPath.erase(core::string(archivePath));
            reader->ReleaseFile();
            reader->Release();
            return false;
        }
        // A bundle's nodes must not stand in for another's: the first would then read the second's files.
        if (!m_ClaimsArchiveFolders)
            for (const ArchiveNode& node : reader->GetNodes())
            {
                core::string key = reader->GetMountPrefix();
                key.append(node.path.c_str(), node.path.size());
                // None of this archive's nodes are in m_Files yet, so a refusal has just the path
                // entry to take back.
                if (m_Files.find(key) != m_Files.end())
                {
                    ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                                           "Unable to mount archive file %s: its node \"%s\" is served by an archive mounted already",
                                           archivePath, node.path.c_str());
                    m_ArchivesByPath.erase(core::string(archivePath));
                    reader->ReleaseFile();
                    reader->Release();
                    return false;
                }
            }
        // Without claiming its folder, the archive's neighbours (and the archive file itself) stay the disk's.
        if (m_ClaimsArchiveFolders)
            reader->SetFolder(folder);
        m_Mounted.push_back(reader);
        for (const ArchiveNode& node : reader->GetNodes())
        {
            core::string key = reader->GetMountPrefix();
            key.append(node.path.c_str(), node.path.size());
            // The record points into the reader's own node list, so it has to leave the map before
            // the file system lets go of the reader.
            m_Files[key] = FileRecord{reader, &node};
        }
    }
    reader->ReleaseFile();
    return true;
}

// Records are removed before the reference is dropped, because they point into the reader.
bool ArchiveFileSystem::UnmountArchive(const char* archivePath)
{
    if (archivePath == nullptr)
        return false;
    RecursiveMutex::AutoLock lock(m_Mutex);
    auto found = m_ArchivesByPath.find(core::string(archivePath));
    if (found == m_ArchivesByPath.end())
        return false;
    ArchiveStorageReader* reader = found->second;
    m_ArchivesByPath.erase(found);
    // Matches on the reader and not on the key, so a key that a newer archive has taken over stays
    // with that archive.
    for (FileMap::iterator it = m_Files.begin(); it != m_Files.end();)
        it = it->second.reader == reader ? m_Files.erase(it) : std::next(it);
    for (size_t i = 0; i < m_Mounted.size(); ++i)
        if (m_Mounted[i] == reader)
        {
            m_Mounted.erase(m_Mounted.begin() + i);
            break;
        }
    reader->Release();
    return true;
}

bool ArchiveFileSystem::GetArchiveNodes(const char* archivePath, dynamic_array<core::string>& out)
{
    if (archivePath == nullptr)
        return false;
    RecursiveMutex::AutoLock lock(m_Mutex);
    auto found = m_ArchivesByPath.find(core::string(archivePath));
    if (found == m_ArchivesByPath.end())
        return false;
    // Appends copies to what out already holds. The paths are the archive's own, without the mount
    // prefix used in the map keys.
    for (const ArchiveNode& node : found->second->GetNodes())
        out.push_back(core::string(node.path.c_str(), node.path.size()));
    return true;
}

size_t ArchiveFileSystem::GetFileCount()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    // Counts keys, so directory nodes are included and a key shared by two archives counts once.
    return m_Files.size();
}

core::string ArchiveFileSystem::KeyOf(const char* path)
{
    return KeyOf(path, nullptr);
}

// Tries the prefix first, then the mounted folders in mount order, then nextFolder; a path that
// matches none is taken as a key already. With the prefix "archive:", "archive:/b/c" becomes
// "b/c", and a bare "b/c" stays as it is.
core::string ArchiveFileSystem::KeyOf(const char* path, const core::string* nextFolder)
{
    if (path == nullptr)
        return core::string();
    const char* rest = nullptr;
    if (StartsWith(path, m_Prefix))
    {
        rest = path + m_Prefix.size();
    }
    else
    {
        // MountArchive already holds this mutex when it gets here through
        // NodeStandingForAnArchive, so the mutex has to be recursive.
        RecursiveMutex::AutoLock lock(m_Mutex);
        for (ArchiveStorageReader* reader : m_Mounted)
        {
            if (StartsWith(path, reader->GetFolder()))
            {
                rest = path + reader->GetFolder().size();
                break;
            }
        }
    }
    if (rest == nullptr)
        rest = nextFolder != nullptr && StartsWith(path, *nextFolder) ? path + nextFolder->size() : path;
    // Drops a single separator, the one between the prefix or folder and the key.
    if (*rest == '/')
        ++rest;
    return core::string(rest);
}

// Compares each node's future key with the keys of the archive paths. For "data/a.bin" with folder
// "data" and no mount prefix, the archive's own key is "a.bin", so a node called "a.bin" is
// returned.
const ArchiveNode* ArchiveFileSystem::NodeStandingForAnArchive(const ArchiveStorageReader& reader, const char* archivePath,
                                                              const core::string& folder, const char*& namedArchive)
{
    // The keys the archives' own paths would have once this one is mounted (its folder joins the handled ones).
    dynamic_array<core::string> archiveKeys(kMemTempAlloc);
    archiveKeys.push_back(KeyOf(archivePath, &folder));
    for (ArchiveStorageReader* mounted : m_Mounted)
        archiveKeys.push_back(KeyOf(mounted->GetPath(), &folder));
    for (const ArchiveNode& node : reader.GetNodes())
    {
        core::string key = reader.GetMountPrefix();
        key.append(node.path.c_str(), node.path.size());
        for (size_t i = 0; i < archiveKeys.size(); ++i)
        {
            if (archiveKeys[i] == key)
            {
                // Slot 0 is the archive being mounted, so slot i belongs to m_Mounted[i - 1]. The
                // path is not copied and stays valid while the mutex keeps that reader mounted.
                namedArchive = i == 0 ? archivePath : m_Mounted[i - 1]->GetPath();
                return &node;
            }
        }
    }
    return nullptr;
}

// The result points into the map, so callers hold the mutex until they have finished with it.
const ArchiveFileSystem::FileRecord* ArchiveFileSystem::Find(const core::string& key)
{
    FileMap::const_iterator found = m_Files.find(key);
    return found != m_Files.end() ? &found->second : nullptr;
}

bool ArchiveFileSystem::Open(FilePathEntry& entry, FileOpenMode mode, uint32_t)
{
    if (mode != kFileOpenRead)
        return false;
    const core::string key = KeyOf(entry.GetPath());
    // Held until the file object is built, so that an unmount cannot release the reader between
    // the lookup and the file taking hold of it.
    RecursiveMutex::AutoLock lock(m_Mutex);
    const FileRecord* record = Find(key);
    if (record == nullptr)
        return false;
    ArchiveReadFile* file = VELMO_NEW(ArchiveReadFile, kMemFile)(record->reader, record->node);
    if (!file->IsOpen())
    {
        // The entry gets its handle only after this check, so a failed open leaves nothing for
        // Close to delete.
        VELMO_DELETE(file, kMemFile);
        entry.SetLastError(kFileErrorFailed);
        return false;
    }
    entry.SetHandle(file);
    entry.SetHandlers(this, this);
    return true;
}

bool ArchiveFileSystem::ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    ArchiveReadFile* file = FileOf(entry);
    return file != nullptr && file->ReadAt(position, size, destination, read);
}

bool ArchiveFileSystem::Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read)
{
    ArchiveReadFile* file = FileOf(entry);
    return file != nullptr && file->Read(size, destination, read);
}

bool ArchiveFileSystem::Close(FilePathEntry& entry)
{
    ArchiveReadFile* file = FileOf(entry);
    if (file == nullptr)
        return false;
    VELMO_DELETE(file, kMemFile);
    // With the handle cleared, a second Close returns false and later reads fail instead of
    // reaching the deleted file.
    entry.SetHandle(nullptr);
    entry.SetLastError(kFileErrorNone);
    return true;
}

bool ArchiveFileSystem::Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin)
{
    ArchiveReadFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t ArchiveFileSystem::GetPosition(FilePathEntry& entry)
{
    ArchiveReadFile* file = FileOf(entry);
    return file != nullptr ? file->GetPosition() : 0;
}

uint64_t ArchiveFileSystem::GetSize(FilePathEntry& entry)
{
    // An open file answers for itself, so its size is still known after its archive is unmounted.
    // Otherwise the node is looked up, and 0 can mean either an empty file or no such node.
    if (ArchiveReadFile* file = FileOf(entry))
        return file->GetSize();
    // Bundles' archives come and go while the game runs.
    const core::string key = KeyOf(entry.GetPath());
    RecursiveMutex::AutoLock lock(m_Mutex);
    const FileRecord* record = Find(key);
    return record != nullptr ? record->node->size : 0;
}

// Stricter than KeyOf: a bare key such as "b/c" is not claimed here, although KeyOf would accept
// it.
bool ArchiveFileSystem::HandlesPath(const char* path)
{
    if (path == nullptr)
        return false;
    if (StartsWith(path, m_Prefix))
        return true;
    RecursiveMutex::AutoLock lock(m_Mutex);
    for (ArchiveStorageReader* reader : m_Mounted)
        if (StartsWith(path, reader->GetFolder()))
            return true;
    return false;
}

core::string ArchiveFileSystem::ToAbsolutePath(const char* path)
{
    // The reverse of KeyOf for a key: "b/c" becomes "archive:/b/c" under the prefix "archive:".
    core::string result = m_Prefix;
    result.append("/");
    result.append(path != nullptr ? path : "");
    return result;
}

void ArchiveFileSystem::BindEntry(FilePathEntry& entry)
{
    entry.SetHandlers(this, this);
}

bool ArchiveFileSystem::GetParentDirectory(const char* path, core::string& out)
{
    if (path == nullptr)
        return false;
    // The parent path is written even when the result is false; the result says whether the parent
    // has a node of its own.
    out = ParentOf(path);
    const core::string key = KeyOf(out.c_str());
    RecursiveMutex::AutoLock lock(m_Mutex);
    return Find(key) != nullptr;
}

bool ArchiveFileSystem::IsDirectory(FilePathEntry& entry)
{
    const core::string key = KeyOf(entry.GetPath());
    RecursiveMutex::AutoLock lock(m_Mutex);
    const FileRecord* record = Find(key);
    // Needs a directory node. A folder known only from the paths of its files gives false here,
    // though Enumerate can list it.
    return record != nullptr && (record->node->flags & kArchiveNodeIsDirectory) != 0;
}

bool ArchiveFileSystem::Exists(FilePathEntry& entry)
{
    const core::string key = KeyOf(entry.GetPath());
    RecursiveMutex::AutoLock lock(m_Mutex);
    return Find(key) != nullptr;
}

bool ArchiveFileSystem::Move(FilePathEntry& from, FilePathEntry&)
{
    from.SetLastError(kFileErrorNotSupported);
    return false;
}

// Walks the sorted keys from the directory onwards and appends the entries below it to out. An
// empty key lists from the top. The result is false when the key has neither a node nor anything
// below it, and true even if each entry is then filtered out.
bool ArchiveFileSystem::Enumerate(FilePathEntry& directory, dynamic_array<FileEntryInfo>& out, bool recursive, uint64_t*, uint32_t filter)
{
    const bool absolute = IsAbsolutePath(directory.GetPath());
    core::string key = KeyOf(directory.GetPath());
    if (!key.empty() && key.c_str()[key.size() - 1] == '/')
        key.resize(key.size() - 1);
    RecursiveMutex::AutoLock lock(m_Mutex);
    FileMap::const_iterator it = m_Files.begin();
    if (!key.empty())
    {
        it = m_Files.find(key);
        if (it != m_Files.end())
        {
            // Steps past the directory's own node, so it is not listed inside itself.
            ++it;
        }
        else
        {
            // Archives written without directory nodes still list a folder that holds files.
            core::string below = key;
            below.append("/");
            it = m_Files.lower_bound(below);
            // lower_bound may land on an unrelated later key, so the key found must be longer than
            // "a/" and begin with it.
            if (it == m_Files.end() || it->first.size() <= below.size() || memcmp(it->first.c_str(), below.c_str(), below.size()) != 0)
                return false;
        }
    }
    for (; it != m_Files.end(); ++it)
    {
        const core::string& name = it->first;
        // Keys that share the beginning are adjacent, so the first one without it ends the walk.
        // The length test also keeps the byte after the key readable below.
        if (!key.empty() && (name.size() <= key.size() || memcmp(name.c_str(), key.c_str(), key.size()) != 0))
            break;
        // Below a directory key the next byte is its separator.
        const char* rest = key.empty() ? name.c_str() : name.c_str() + key.size() + 1;
        // Skips instead of stopping: for the directory "a", the key "a.b" sorts before "a/c"
        // because '.' is a lower byte than '/'.
        if (!key.empty() && name.c_str()[key.size()] != '/')
            continue;
        // A further slash means the entry lies deeper: below "a", "a/c" is listed and "a/c/d" is
        // left out unless recursive.
        if (!recursive && strchr(rest, '/') != nullptr)
            continue;
        core::string path;
        if (absolute)
        {
            path = it->second.reader->GetFolder();
            path.append("/");
        }
        path.append(name.c_str(), name.size());
        // Over-long paths are left out, since the copy below goes into the entry's path array
        // together with its terminator.
        if (path.size() > kFilePathMaxLength)
            continue;
        FileEntryInfo info;
        memset(&info, 0, sizeof(info));
        memcpy(info.path, path.c_str(), path.size() + 1);
        info.isDirectory = (it->second.node->flags & kArchiveNodeIsDirectory) != 0;
        const char* slash = strrchr(info.path, '/');
        if (EnumerateFilterDrops(info, slash != nullptr ? slash + 1 : info.path, filter))
            continue;
        out.push_back(info);
    }
    return true;
}
