// The operations a handler for the device's own file system adds to the handler interface.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/FileSystemHandler.h"

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual core::string GetApplicationPath() = 0;
    virtual core::string GetApplicationContentsPath() = 0;
    virtual core::string GetManagedFolder() = 0;
    virtual core::string GetDataFolder() = 0;
    virtual core::string GetExecutablePath() = 0;
    virtual core::string GetUserAppCacheFolder() = 0;
    virtual core::string GetUserAppDataFolder() = 0;
    virtual core::string GetUserConfigFolder() = 0;
    virtual core::string GetLastErrorText() = 0;
    virtual bool ReservedLocalQuery() = 0;
    // Bytes available to unprivileged users on the file system that holds the path.
    virtual bool GetFreeDiskSpace(const char* path, uint64_t* bytes) = 0;
};
