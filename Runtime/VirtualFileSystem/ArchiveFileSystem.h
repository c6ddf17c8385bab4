// ArchiveFileSystem: a read-only handler that shows the nodes of mounted archives as files under a folder (the
// player data archive's nodes under the data folder), or, for bundles, only under its prefix ("archive:"), where
// archives come and go as scripts open and unload them.
#pragma once
#include <map>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/FileSystemHandler.h"

class ArchiveStorageReader;
struct ArchiveNode;

class ArchiveFileSystem final : public FileSystemHandler
{
public:
    // With claimsArchiveFolders an archive's nodes are also reached under the archive's own folder (the player data
    // archive's files beside it); without, only under the prefix, and a node whose key another archive holds already
    // refuses the mount (logged) instead of replacing it.
    explicit ArchiveFileSystem(const char* prefix, bool claimsArchiveFolders = true);
    ~ArchiveFileSystem() override;

    // False when the archive cannot be read (the reader logs why), the path is mounted already, or one of its nodes
    // stands for its own path or for that of an archive mounted already (logged); the maps are then unchanged.
    // Nodes are keyed by the mount prefix followed by their path; a key present takes the newer archive's node.
    bool MountArchive(const char* archivePath, const char* mountPrefix);
    size_t GetFileCount();
    // Takes the archive's nodes out; files open on them read on (they hold the reader). False when not mounted.
    bool UnmountArchive(const char* archivePath);
    // The node paths of a mounted archive, in its order; false when not mounted.
    bool GetArchiveNodes(const char* archivePath, dynamic_array<core::string>& out);

    bool Open(FilePathEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read) override;
    bool Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read) override;
    bool WriteAt(FilePathEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FilePathEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FilePathEntry& entry) override;
    bool Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition(FilePathEntry& entry) override;
    bool SetSize(FilePathEntry&, uint64_t) override { return false; }
    uint64_t GetSize(FilePathEntry& entry) override;

    bool HandlesPath(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return HandlesPath(path); }
    void BindEntry(FilePathEntry& entry) override;
    void UnbindEntry(FilePathEntry&) override {}
    const char* GetName() override { return "Archive"; }
    bool GetParentDirectory(const char* path, core::string& out) override;
    const char* GetLastPathComponent(const char* path) override { return path; }
    bool IsDirectory(FilePathEntry& entry) override;
    bool IsFlag4Set(FilePathEntry&) override { return false; }
    bool IsSymbolicLink(FilePathEntry&) override { return false; }
    FileTicks GetModificationTime(FilePathEntry&) override { return 0; }
    bool IsLocked(FilePathEntry&) override { return false; }
    bool ReservedQuery(FilePathEntry&, uint32_t) override { return false; }
    bool SetFileFlags(FilePathEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateFile(FilePathEntry&) override { return false; }
    bool CreateDirectory(FilePathEntry&) override { return false; }
    bool Delete(FilePathEntry&, bool) override { return false; }
    bool DeleteTree(FilePathEntry&) override { return false; }
    bool GetRealPath(FilePathEntry&, FilePathEntry&) override { return false; }
    bool LockFile(FilePathEntry&, int) override { return false; }
    bool Copy(FilePathEntry&, FilePathEntry&) override { return false; }
    bool Move(FilePathEntry& from, FilePathEntry& to) override;
    FileExtendedInfo QueryExtendedInfo(FilePathEntry&) override { return FileExtendedInfo{{0, 0}}; }
    bool IsAvailable(FilePathEntry&, uint32_t) override { return false; }
    bool Enumerate(FilePathEntry& directory, dynamic_array<FileEntryInfo>& out, bool recursive, uint64_t* reserved,
                   uint32_t filter) override;
    bool Touch(FilePathEntry&) override { return false; }
    bool Exists(FilePathEntry& entry) override;

private:
    struct FileRecord
    {
        ArchiveStorageReader* reader;
        const ArchiveNode* node;
    };
    struct ByteLess
    {
        bool operator()(const core::string& a, const core::string& b) const;
    };
    using FileMap = std::map<core::string, FileRecord, ByteLess>;

    core::string KeyOf(const char* path);
    // As KeyOf, with nextFolder (when given) taken as the folder of one more mounted archive, the last.
    core::string KeyOf(const char* path, const core::string* nextFolder);
    // The first node of the reader keyed like the path of the archive being mounted (archivePath, whose folder is
    // folder) or of an archive mounted already; namedArchive is then that archive's path. Mutex held.
    const ArchiveNode* NodeStandingForAnArchive(const ArchiveStorageReader& reader, const char* archivePath,
                                                const core::string& folder, const char*& namedArchive);
    const FileRecord* Find(const core::string& key);

    core::string m_Prefix;
    bool m_ClaimsArchiveFolders;
    dynamic_array<ArchiveStorageReader*> m_Mounted;
    std::map<core::string, ArchiveStorageReader*, ByteLess> m_ArchivesByPath;
    RecursiveMutex m_Mutex;
    FileMap m_Files;
};
