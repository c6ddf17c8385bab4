/*
 * Keeps a file tree in memory as one ordered map from lower-cased path to node, where a node
 * without data is a directory and one with data is a file. KeyOf turns a path into its key before
 * a lookup, so names match whatever their ASCII case. Open stores a MemoryFile in the entry's
 * handle, the byte calls work through that handle, and Close deletes it. Copied files share one
 * reference-counted data object until one of them is opened for writing. Calls that look up or
 * change nodes by path hold m_Mutex.
 */
#include "Runtime/Foundation/Utilities/FileSystemMemory.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemMemoryFile.h"
#include "Runtime/Foundation/Utilities/FileSystemMemoryFileData.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include <cstring>

namespace
{
// Bytes outside A to Z pass unchanged, so multi-byte UTF-8 characters stay intact, but accented
// letters still differ by case.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The handle is the MemoryFile stored by Open. It is null before Open and after Close, so callers
// test the result.
MemoryFile* FileOf(FilePathEntry& entry)
{
    return static_cast<MemoryFile*>(entry.GetHandle());
}

// Returns a pointer into the argument, without a copy. A backslash counts only when the path has
// no slash at all: "a/b\c" gives "b\c", and "a\b" gives "b".
const char* LastComponent(const char* path)
{
    const char* slash = strrchr(path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = strrchr(path, '\\');
    return backslash != nullptr ? backslash + 1 : path;
}

// Replaces in place and keeps the length, which Move relies on when it cuts a name at an offset
// taken from a key.
void ConvertBackslashes(core::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\\')
            text[i] = '/';
}
} // namespace

// One trailing slash is dropped from the prefix, because Enumerate puts its own between prefix and
// name. The root gets the empty key and no data, so listing the top level and finding the parent
// of a top-level file both have a node to work with.
MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "", kMemFile)
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    CreateNode(core::string(), "", false);  // the root directory
}

MemoryFileSystem::~MemoryFileSystem()
{
    // The map holds plain pointers, so the nodes have to be destroyed before Clear drops the
    // slots.
    for (MemoryFileMap::Node* it = m_Nodes.First(); it != m_Nodes.End(); it = m_Nodes.Next(it))
        if (it->value != nullptr)
            DestroyNode(it->value);
    m_Nodes.Clear();
}

// Cuts the prefix, the leading slashes and one trailing slash, and keeps the case. With the prefix
// "Mem", the path "Mem/Data/A.txt/" gives "Data/A.txt". The prefix is searched for anywhere in the
// path and is case-sensitive; a path without it is taken as already relative.
core::string MemoryFileSystem::NameOf(const char* path) const
{
    if (path == nullptr)
        return core::string();
    const char* rest = path;
    if (!m_Prefix.empty())
    {
        const char* found = strstr(path, m_Prefix.c_str());
        if (found != nullptr)
            rest = found + m_Prefix.size();
    }
    while (*rest == '/')
        ++rest;
    size_t length = strlen(rest);
    // The length test keeps a path of slashes alone, now empty, from being read before its first
    // character.
    if (length != 0 && rest[length - 1] == '/')
        --length;
    return core::string(rest, length);
}

// "Mem/Data/A.txt" and "data/a.TXT" both become "data/a.txt" under the prefix "Mem". A null path
// gives the empty key, which is the root.
core::string MemoryFileSystem::KeyOf(const char* path) const
{
    core::string key = NameOf(path);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = LowerAscii(key[i]);
    return key;
}

// The map keeps ownership of the result. Use it only while m_Mutex is held, since Delete or Move
// on another thread may destroy the node.
MemoryFileSystem::Node* MemoryFileSystem::FindNode(const core::string& key)
{
    MemoryFileMap::Node* found = m_Nodes.Find(key);
    return found != m_Nodes.End() ? found->value : nullptr;
}

// Without data the new node is a directory until the caller attaches some, as Copy and Move do.
// The spelling is stored only where it differs from the key, so an empty name means that the key
// is the name.
MemoryFileSystem::Node* MemoryFileSystem::CreateNode(const core::string& key, const char* path, bool withData)
{
    Node* node = VELMO_NEW(Node, kMemFile)();
    if (withData)
        node->data = VELMO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
    const core::string name = NameOf(path);
    if (!(name == key))
        node->name.assign(name.c_str(), name.size());
    // A null value marks a fresh slot. Any other value is the node already held under this key,
    // which is destroyed so that the new one can take its place.
    MemoryFileMap::Node* slot = m_Nodes.Insert(key, nullptr).first;
    if (slot->value != nullptr)
        DestroyNode(slot->value);
    slot->value = node;
    return node;
}

// Gives up the node's reference instead of deleting the data, which a copy may still use. The map
// slot is left as it was, so the caller must refill or erase it.
void MemoryFileSystem::DestroyNode(Node* node)
{
    if (node->data != nullptr)
        node->data->Release();
    VELMO_DELETE(node, kMemFile);
}

// Tells whether a path is the folder itself or lies below it. An empty folder is the root and
// contains every path.
bool IsPathPrefixIgnoringCase(const core::string& path, const core::string& folder)
{
    const size_t length = folder.size();
    if (path.size() < length)
        return false;
    if (length == 0)
        return true;
    const char* pathText = path.data();
    const char* folderText = folder.data();
    for (size_t i = 0; i < length; ++i)
        if (LowerAscii(pathText[i]) != LowerAscii(folderText[i]))
            return false;
    // The match must end at a component boundary: for the folder "d", "d/x" passes and "dx" does
    // not. The size comparison comes first so that the index stays inside the path.
    return path.size() == length || pathText[length] == '/' || folderText[length - 1] == '/';
}

bool MemoryFileSystem::Open(FilePathEntry& entry, FileOpenMode mode, uint32_t)
{
    if (mode < kFileOpenRead || mode > kFileOpenAppend)
        return false;
    RecursiveMutex::AutoLock lock(m_Mutex);
    const core::string key = KeyOf(entry.GetPath());
    Node* node = FindNode(key);
    MemoryFile* file = nullptr;
    if (mode == kFileOpenRead)
    {
        // A directory has no bytes to read; a file open for writing admits no readers.
        if (node == nullptr || node->data == nullptr || node->state == kNodeOpenForWriting)
            return false;
        node->state = kNodeOpenForReading;
        file = VELMO_NEW(MemoryFile, kMemFile)(node->data, kFileOpenRead, kMemFile);
    }
    else
    {
        // Every mode but reading creates a missing file, and no parent directory is asked for.
        if (node == nullptr)
            node = CreateNode(key, entry.GetPath(), true);
        if (node->data == nullptr || node->state == kNodeOpenForWriting)
            return false;
        // The bytes may still belong to a copy as well, so this node takes a clone before anything
        // is written. The other node keeps the old object through its own reference.
        if (node->shared)
        {
            MemoryFileData* own = node->data->Clone();
            node->data->Release();
            node->data = own;
            node->shared = false;
        }
        node->state = kNodeOpenForWriting;
        file = VELMO_NEW(MemoryFile, kMemFile)(node->data, mode, kMemFile);
        bool prepared = true;
        // Truncating has to follow the cloning above, or it would empty the copy as well.
        if (mode == kFileOpenWrite)
            prepared = file->SetSize(0);
        else if (mode == kFileOpenAppend)
            prepared = file->Seek(0, kSeekEnd);
        if (!prepared)
            file->Close();
    }
    if (!file->IsOpen())
    {
        VELMO_DELETE(file, kMemFile);
        // The MemoryFile is deleted first so that it no longer counts. One remaining reference is
        // the node's own, and only then is the writing state taken back.
        if (node->state == kNodeOpenForWriting && node->data != nullptr && node->data->GetRefCount() == 1)
            node->state = kNodeClosed;
        entry.SetLastError(kFileErrorFailed);
        return false;
    }
    entry.SetHandle(file);
    entry.SetHandlers(this, this);
    return true;
}

bool MemoryFileSystem::ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->ReadAt(position, size, destination, read);
}

bool MemoryFileSystem::Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Read(size, destination, read);
}

bool MemoryFileSystem::WriteAt(FilePathEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* written)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->WriteAt(position, size, source, written);
}

bool MemoryFileSystem::Write(FilePathEntry& entry, uint64_t size, const void* source, uint64_t* written)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Write(size, source, written);
}

// Closing an entry that is not open succeeds, so a second Close does no harm. The handle is
// cleared because the object behind it is gone.
bool MemoryFileSystem::Close(FilePathEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
        return true;
    RecursiveMutex::AutoLock lock(m_Mutex);
    VELMO_DELETE(file, kMemFile);
    entry.SetLastError(kFileErrorNone);
    entry.SetHandle(nullptr);
    // The node is looked up again by path and may have been deleted meanwhile. Its state returns
    // to closed only when the node holds the last reference to the data.
    Node* node = FindNode(KeyOf(entry.GetPath()));
    if (node != nullptr && (node->data == nullptr || node->data->GetRefCount() == 1))
        node->state = kNodeClosed;
    return true;
}

bool MemoryFileSystem::Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::GetPosition(FilePathEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr ? file->GetPosition() : 0;
}

bool MemoryFileSystem::SetSize(FilePathEntry& entry, uint64_t size)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->SetSize(size);
}

// An open entry asks its MemoryFile. Otherwise the size comes from the node, with 0 for a
// directory or a missing path.
uint64_t MemoryFileSystem::GetSize(FilePathEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    if (file != nullptr)
        return file->GetSize();
    RecursiveMutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.GetPath()));
    return node != nullptr && node->data != nullptr ? node->data->GetSize() : 0;
}

// The prefix may stand anywhere in the path, whereas IsAbsolutePath wants it at the start. An
// empty prefix accepts every path but null.
bool MemoryFileSystem::HandlesPath(const char* path)
{
    return path != nullptr && strstr(path, m_Prefix.c_str()) != nullptr;
}

core::string MemoryFileSystem::ToAbsolutePath(const char* path)
{
    return JoinPaths(m_Prefix, core::string(path != nullptr ? path : ""));
}

bool MemoryFileSystem::IsAbsolutePath(const char* path)
{
    return path != nullptr && strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

void MemoryFileSystem::BindEntry(FilePathEntry& entry)
{
    entry.SetHandlers(this, this);
}

// Nothing is freed here; the MemoryFile behind an open entry is deleted by Close.
void MemoryFileSystem::UnbindEntry(FilePathEntry&) {}

// Fills the output even when the result is false, which means that no such node exists. "a/b"
// gives "a"; a path without a slash gives the empty string, the root.
bool MemoryFileSystem::GetParentDirectory(const char* path, core::string& out)
{
    const char* slash = path != nullptr ? strrchr(path, '/') : nullptr;
    if (slash != nullptr)
        out.assign(path, static_cast<size_t>(slash - path));
    else
        out.clear();
    RecursiveMutex::AutoLock lock(m_Mutex);
    return FindNode(KeyOf(out.c_str())) != nullptr;
}

const char* MemoryFileSystem::GetLastPathComponent(const char* path)
{
    return LastComponent(path);
}

bool MemoryFileSystem::IsDirectory(FilePathEntry& entry)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.GetPath()));
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::IsFlag4Set(FilePathEntry& entry)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.GetPath()));
    return node != nullptr && (node->flags & kFileFlag4) != 0;
}

FileTicks MemoryFileSystem::GetModificationTime(FilePathEntry& entry)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.GetPath()));
    return node != nullptr ? node->modificationTime : 0;
}

// Only a writer locks a file; one open for reading reports false.
bool MemoryFileSystem::IsLocked(FilePathEntry& entry)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.GetPath()));
    return node != nullptr && node->data != nullptr && node->state == kNodeOpenForWriting;
}

bool MemoryFileSystem::SetFileFlags(FilePathEntry& entry, uint32_t mask, uint32_t flags)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.GetPath()));
    if (node == nullptr)
        return false;
    // Bits outside the mask keep their value: with old flags 5, mask 4 and flags 0, the result is
    // 1.
    node->flags = flags | (node->flags & ~mask);
    return true;
}

// An existing file or directory of that name makes this fail and is left untouched.
bool MemoryFileSystem::CreateFile(FilePathEntry& entry)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    const core::string key = KeyOf(entry.GetPath());
    if (FindNode(key) != nullptr)
        return false;
    CreateNode(key, entry.GetPath(), true);
    return true;
}

bool MemoryFileSystem::CreateDirectory(FilePathEntry& entry)
{
    const char* path = entry.GetPath();
    if (path[0] == '/' && path[1] != '/')
        ++path;
    RecursiveMutex::AutoLock lock(m_Mutex);
    const core::string key = KeyOf(path);
    if (FindNode(key) != nullptr)
        return false;
    CreateNode(key, path, false);
    return true;
}

// The root has the empty key and cannot be deleted.
bool MemoryFileSystem::Delete(FilePathEntry& entry, bool recursive)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    const core::string key = KeyOf(entry.GetPath());
    MemoryFileMap::Node* self = key.empty() ? m_Nodes.End() : m_Nodes.Find(key);
    if (self == m_Nodes.End())
        return false;
    if (self->value->data == nullptr)
    {
        MemoryFileMap::Node* it = m_Nodes.Next(self);
        // Keys are in order, so those beginning with this key follow it in one run. For "d" the
        // run may be "d.x", "d/a", "dx": only "d/a" is a child, and the loop ends at "e".
        while (it != m_Nodes.End() && it->key.size() >= key.size() && memcmp(it->key.c_str(), key.c_str(), key.size()) == 0)
        {
            if (it->key.size() == key.size() || it->key[key.size()] != '/')
            {
                it = m_Nodes.Next(it);  // a sibling such as "d.x" or "dx" next to "d"
                continue;
            }
            // The first child found stops a non-recursive delete before anything has been
            // destroyed.
            if (!recursive)
                return false;
            DestroyNode(it->value);
            it->value = nullptr;
            // Erase hands back the next slot, so the loop goes on without touching the erased one.
            it = m_Nodes.Erase(it);
        }
    }
    DestroyNode(self->value);
    self->value = nullptr;
    m_Nodes.Erase(self);
    return true;
}

// Copies no bytes: both nodes end up on one data object and are marked shared, and Open makes the
// clone when either is next opened for writing.
bool MemoryFileSystem::Copy(FilePathEntry& from, FilePathEntry& to)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    Node* source = FindNode(KeyOf(from.GetPath()));
    if (source == nullptr || source->data == nullptr || source->state == kNodeOpenForWriting)
        return false;
    const core::string targetKey = KeyOf(to.GetPath());
    Node* target = FindNode(targetKey);
    if (target == source)
        return true;
    // Replacing a directory would orphan its children, and replacing the bytes of a file open for
    // writing would silently drop what its writer still puts there.
    if (target != nullptr && (target->data == nullptr || target->state == kNodeOpenForWriting))
        return false;
    // Created without data, since the source's object is attached below.
    if (target == nullptr)
        target = CreateNode(targetKey, to.GetPath(), false);
    // If both nodes already share one object, the source's reference keeps it alive here: the
    // count goes from 2 to 1 and back to 2.
    if (target->data != nullptr)
        target->data->Release();
    source->data->Retain();
    target->data = source->data;
    source->shared = true;
    target->shared = true;
    return true;
}

// Runs in two passes. The first checks and collects the keys to move, so a refusal leaves the tree
// as it was; the second moves the nodes one by one.
bool MemoryFileSystem::Move(FilePathEntry& from, FilePathEntry& to)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    const core::string fromKey = KeyOf(from.GetPath());
    const core::string toKey = KeyOf(to.GetPath());
    if (fromKey.empty())
        return false;
    Node* source = FindNode(fromKey);
    Node* existing = FindNode(toKey);
    if (source == nullptr || (existing != nullptr && (existing->data == nullptr || existing == source || existing->state == kNodeOpenForWriting)))
        return false;
    // A directory cannot move into itself.
    if (toKey.size() > fromKey.size() && IsPathPrefixIgnoringCase(toKey, fromKey))
        return false;

    // Everything to move: the node and, for a directory, every node below it.
    dynamic_array<core::string> keys(kMemTempAlloc);
    for (MemoryFileMap::Node* it = m_Nodes.Find(fromKey);
         it != m_Nodes.End() && it->key.size() >= fromKey.size() && memcmp(it->key.c_str(), fromKey.c_str(), fromKey.size()) == 0;
         it = m_Nodes.Next(it))
    {
        if (!IsPathPrefixIgnoringCase(it->key, fromKey))
            continue;  // a sibling such as "d-x" sorts between "d" and "d/x"
        if (it->value->data != nullptr && it->value->state == kNodeOpenForWriting)
            return false;
        // The key is copied because the second pass inserts and erases slots, and a reference into
        // the map would not outlast that.
        keys.push_back(it->key);
        // A file has nothing below it, so its own key is enough.
        if (source->data != nullptr)
            break;
    }

    core::string toName = NameOf(to.GetPath());
    ConvertBackslashes(toName);
    const size_t fromNameLength = fromKey.size();  // names differ from keys in case only
    for (const core::string& key : keys)
    {
        Node* moved = FindNode(key);
        core::string name = moved->name.empty() ? key : moved->name;
        ConvertBackslashes(name);
        // The old leading part gives way to the new name and the rest keeps its spelling. Moving
        // "a" to "B" turns "A/X" into "B" plus "/X", stored under the key "b/x".
        core::string newName = toName;
        newName.append(name.c_str() + fromNameLength, name.size() - fromNameLength);
        const core::string newKey = KeyOf(newName.c_str());
        Node* target = FindNode(newKey);
        if (target != nullptr)
        {
            if (target->data != nullptr)
                target->data->Release();
            target->shared = false;
        }
        else
            target = CreateNode(newKey, newName.c_str(), false);
        target->data = moved->data;
        target->modificationTime = moved->modificationTime;
        target->flags = moved->flags;
        target->shared = moved->shared;
        // The reference has passed to the target without a change of count. Without this line
        // DestroyNode would release data that the target now uses.
        moved->data = nullptr;
        DestroyNode(moved);
        m_Nodes.Erase(m_Nodes.Find(key));
    }
    return true;
}

// Appends to the output without clearing it. Paths carry the prefix when the directory was given
// with it, and are relative otherwise.
bool MemoryFileSystem::Enumerate(FilePathEntry& directory, dynamic_array<FileEntryInfo>& out, bool recursive, uint64_t*, uint32_t filter)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    const bool absolute = IsAbsolutePath(directory.GetPath());
    const core::string key = KeyOf(directory.GetPath());
    MemoryFileMap::Node* it = m_Nodes.Find(key);
    if (it == m_Nodes.End())
        return false;
    // Starts after the directory's own slot, so the directory is not part of its listing.
    it = m_Nodes.Next(it);
    bool inside = false;
    for (; it != m_Nodes.End(); it = m_Nodes.Next(it))
    {
        const core::string& candidate = it->key;
        if (!key.empty() && !IsPathPrefixIgnoringCase(candidate, key))
        {
            // Siblings such as "d-x" can come before the first child "d/x" and are skipped. The
            // children lie together, so the first outsider after them ends the search.
            if (inside)
                break;
            continue;
        }
        inside = true;
        // Skips the key and its slash. For "d" the start is 2, so "d/x/y" leaves "x/y", whose
        // slash marks it as too deep for a plain listing. The root has no slash to skip.
        const size_t start = key.empty() ? 0 : key.size() + 1;
        if (!recursive && candidate.size() > start && strchr(candidate.c_str() + start, '/') != nullptr)
            continue;
        const Node* node = it->value;
        const core::string& name = node->name.empty() ? candidate : node->name;
        core::string path(kMemTempAlloc);
        if (absolute)
        {
            path.append(m_Prefix);
            path.push_back('/');
        }
        path.append(name);
        // A path too long for the entry is left out, and the listing still succeeds.
        if (path.size() > kFilePathMaxLength)
            continue;
        // The slot starts uninitialized, so its fields are filled before the filter reads them; a
        // rejected entry is then taken off the end again.
        FileEntryInfo& info = out.push_back_uninitialized();
        memcpy(info.path, path.c_str(), path.size() + 1);
        info.modificationTime = node->modificationTime;
        info.isDirectory = node->data == nullptr ? 1 : 0;
        info.isSymbolicLink = 0;
        info.isHidden = 0;
        if (EnumerateFilterDrops(info, LastComponent(info.path), filter))
            out.pop_back();
    }
    return true;
}

bool MemoryFileSystem::Exists(FilePathEntry& entry)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    return FindNode(KeyOf(entry.GetPath())) != nullptr;
}
