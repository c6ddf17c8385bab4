// LocalFileSystemPosix: the handler for the device's own file system over POSIX and stdio.
// An open entry's handle is a buffered stdio stream.
#pragma once
#include "Runtime/Foundation/Utilities/FileSystemLocalHandler.h"

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    LocalFileSystemPosix();
    ~LocalFileSystemPosix() override;

    bool Open(FilePathEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read) override;
    bool Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read) override;
    bool WriteAt(FilePathEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* written) override;
    bool Write(FilePathEntry& entry, uint64_t size, const void* source, uint64_t* written) override;
    bool Close(FilePathEntry& entry) override;
    bool Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition(FilePathEntry& entry) override;
    bool SetSize(FilePathEntry& entry, uint64_t size) override;
    uint64_t GetSize(FilePathEntry& entry) override;

    bool HandlesPath(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void BindEntry(FilePathEntry& entry) override;
    void UnbindEntry(FilePathEntry& entry) override;
    const char* GetName() override;
    bool GetParentDirectory(const char* path, core::string& out) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDirectory(FilePathEntry& entry) override;
    bool IsFlag4Set(FilePathEntry& entry) override;
    bool IsSymbolicLink(FilePathEntry& entry) override;
    FileTicks GetModificationTime(FilePathEntry& entry) override;
    bool IsLocked(FilePathEntry& entry) override;
    bool ReservedQuery(FilePathEntry& entry, uint32_t value) override;
    bool SetFileFlags(FilePathEntry& entry, uint32_t mask, uint32_t flags) override;
    bool CreateFile(FilePathEntry& entry) override;
    bool CreateDirectory(FilePathEntry& entry) override;
    bool Delete(FilePathEntry& entry, bool recursive) override;
    bool DeleteTree(FilePathEntry& entry) override;
    bool GetRealPath(FilePathEntry& entry, FilePathEntry& out) override;
    bool LockFile(FilePathEntry& entry, int op) override;
    bool Copy(FilePathEntry& from, FilePathEntry& to) override;
    bool Move(FilePathEntry& from, FilePathEntry& to) override;
    FileExtendedInfo QueryExtendedInfo(FilePathEntry& entry) override;
    bool IsAvailable(FilePathEntry& entry, uint32_t mode) override;
    bool Enumerate(FilePathEntry& directory, dynamic_array<FileEntryInfo>& out, bool recursive, uint64_t* reserved,
                   uint32_t filter) override;
    bool Touch(FilePathEntry& entry) override;
    bool Exists(FilePathEntry& entry) override;

    // The application path comes from a process-wide buffer that nothing fills on this platform.
    core::string GetApplicationPath() override;
    core::string GetApplicationContentsPath() override;  // parent of the application path
    core::string GetManagedFolder() override;            // data folder + "Managed"
    core::string GetDataFolder() override;               // contents path + "Data"
    core::string GetExecutablePath() override;
    // The user data folder + "Caches", created when missing; empty when the data folder is.
    core::string GetUserAppCacheFolder() override;
    core::string GetUserAppDataFolder() override;
    // HOME + ".config/velmo3d", created (0700) when missing; empty when HOME is unset.
    core::string GetUserConfigFolder() override;
    core::string GetLastErrorText() override;
    bool ReservedLocalQuery() override;
    bool GetFreeDiskSpace(const char* path, uint64_t* bytes) override;

    // HOME, else the password database entry of the current user; empty when both are missing.
    const core::string& GetHomeDirectory();

    // The error code for a system error number.
    static FileError FileErrorFromErrno(int error);

private:
    core::string m_HomeDirectory;
    bool m_HomeDirectoryKnown;
};
