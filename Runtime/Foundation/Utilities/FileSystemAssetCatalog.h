// AssetCatalogFileSystemHandler: a read-only handler that serves the application's named data
// assets under "res:". The platform's data-asset store is reached through a function table that
// the host installs; with none installed the store counts as not available and every lookup
// reports that on the console and finds nothing.
#pragma once
#include "Runtime/Foundation/Utilities/FileSystemHandler.h"

// The platform's store of named read-only blobs. Every function may be called from any thread.
struct DataAssetStore
{
    void* context;
    // A new reference to the named asset, or null when there is none (or it has no data).
    void* (*lookup)(void* context, const char* name);
    uint64_t (*length)(void* context, void* asset);
    // Copies size bytes starting at offset (both within the length); false when the store fails.
    bool (*copyBytes)(void* context, void* asset, uint64_t offset, uint64_t size, void* destination);
    void (*release)(void* context, void* asset);
};

// The table must outlive its installation; null uninstalls (the store is then not available).
void InstallDataAssetStore(const DataAssetStore* store);
const DataAssetStore* GetInstalledDataAssetStore();

class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* prefix = "res:");

    // Only Read is accepted; a missing asset fails without an error.
    bool Open(FilePathEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read) override;
    bool Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read) override;
    bool WriteAt(FilePathEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FilePathEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FilePathEntry& entry) override;
    // An origin other than Begin, Current and End resets the position to 0.
    bool Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition(FilePathEntry& entry) override;
    bool SetSize(FilePathEntry&, uint64_t) override { return false; }
    uint64_t GetSize(FilePathEntry& entry) override;

    bool HandlesPath(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return HandlesPath(path); }
    void BindEntry(FilePathEntry& entry) override;
    void UnbindEntry(FilePathEntry&) override {}
    const char* GetName() override { return "AssetCatalog"; }
    bool GetParentDirectory(const char*, core::string&) override { return false; }
    const char* GetLastPathComponent(const char*) override { return nullptr; }
    bool IsDirectory(FilePathEntry&) override { return false; }
    bool IsFlag4Set(FilePathEntry& entry) override { return Unsupported(entry); }
    bool IsSymbolicLink(FilePathEntry& entry) override { return Unsupported(entry); }
    FileTicks GetModificationTime(FilePathEntry& entry) override;
    bool IsLocked(FilePathEntry& entry) override { return Unsupported(entry); }
    bool ReservedQuery(FilePathEntry&, uint32_t) override { return false; }
    bool SetFileFlags(FilePathEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateFile(FilePathEntry&) override { return false; }
    bool CreateDirectory(FilePathEntry&) override { return false; }
    bool Delete(FilePathEntry&, bool) override { return false; }
    bool DeleteTree(FilePathEntry& entry) override;
    bool GetRealPath(FilePathEntry& entry, FilePathEntry&) override { return Unsupported(entry); }
    bool LockFile(FilePathEntry&, int) override { return true; }
    bool Copy(FilePathEntry& from, FilePathEntry&) override { return Unsupported(from); }
    bool Move(FilePathEntry& from, FilePathEntry&) override { return Unsupported(from); }
    FileExtendedInfo QueryExtendedInfo(FilePathEntry&) override { return FileExtendedInfo{{0, 0}}; }
    bool IsAvailable(FilePathEntry& entry, uint32_t) override { return Unsupported(entry); }
    bool Enumerate(FilePathEntry&, dynamic_array<FileEntryInfo>&, bool, uint64_t*, uint32_t) override { return false; }
    bool Touch(FilePathEntry& entry) override { return Unsupported(entry); }
    bool Exists(FilePathEntry& entry) override;

    // The asset name of a path: the prefix's leading characters and the slashes after them skipped.
    const char* AssetNameOf(const char* path) const;

private:
    struct OpenRecord
    {
        void* asset;
        uint64_t length;
        uint64_t position;
        const DataAssetStore* store;
    };
    bool Unsupported(FilePathEntry& entry);
    // A new reference to the path's asset, or null; prints the console line when no store exists.
    void* LookUp(const char* path, const DataAssetStore** store);

    core::string m_Prefix;
};
