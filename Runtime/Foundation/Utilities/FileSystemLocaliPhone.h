// LocalFileSystemiPhone: the local handler the root creates. Flag values 1 and 8 keep a file out of
// the device backup. Here that is the extended attribute "user.velmo.exclude-from-backup" holding
// the byte 1; where the file system refuses user attributes, the exclusion is recorded in memory.
#pragma once
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/FileSystemLocalPosix.h"

class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    static constexpr const char* kBackupExclusionAttribute = "user.velmo.exclude-from-backup";

    LocalFileSystemiPhone();
    ~LocalFileSystemiPhone() override;

    // With the mask holding 1 or 8: when the mask holds 8 or the flags hold 1 or 8, the exclusion is
    // set (flags hold 1 or 8) or removed (they hold neither) and the result is whether that worked;
    // otherwise nothing is done and the result is true.
    bool SetFileFlags(FilePathEntry& entry, uint32_t mask, uint32_t flags) override;

    // The folders the host configures: the bundle (also the contents path), the library directory
    // for user data and the caches directory.
    core::string GetApplicationPath() override;
    core::string GetApplicationContentsPath() override;
    core::string GetUserAppCacheFolder() override;
    core::string GetUserAppDataFolder() override;

    // Whether the path carries the exclusion (as an attribute or in the in-memory record).
    bool IsExcludedFromBackup(FilePathEntry& entry);
    // Tests force the in-memory record as if the file system refused attributes.
    void SetAttributesRefusedForTesting(bool refused) { m_ForceRecord = refused; }

private:
    bool SetExclusion(const char* path);
    bool RemoveExclusion(const char* path);
    bool RecordExclusion(const char* path);
    bool EraseRecordedExclusion(const char* path);
    bool IsRecorded(const char* path);

    RecursiveMutex m_RecordMutex;
    dynamic_array<core::string> m_RecordedExclusions;
    bool m_ForceRecord;
};
