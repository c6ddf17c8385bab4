/*
 * Mounts the archive in the root's archive handler, creating that handler when the root has none.
 * A missing archive is turned away before the root is touched; each failure prints a message and
 * returns false.
 */
#include "Runtime/VirtualFileSystem/PlayerDataArchive.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem.h"

bool InstallPlayerDataArchive(FileSystemRoot& root, const char* folder, const char* archivePath)
{
    FilePathEntry entry(archivePath);
    if (entry.GetOwningHandler() == nullptr || !entry.Exists())
    {
        ConsolePrintf("Player data archive not found at `%s`, using local filesystem\n", archivePath);
        return false;
    }
    ArchiveFileSystem* archives = static_cast<ArchiveFileSystem*>(root.GetArchiveHandler());
    if (archives == nullptr)
    {
        archives = VELMO_NEW(ArchiveFileSystem, kMemFile)(folder);
        if (!root.InstallArchiveHandler(archives))
        {
            VELMO_DELETE(archives, kMemFile);
            // The root refused the new handler, so it is deleted here and the root is asked once
            // more for one it already holds.
            archives = static_cast<ArchiveFileSystem*>(root.GetArchiveHandler());
        }
    }
    if (archives == nullptr || !archives->MountArchive(archivePath, nullptr))
    {
        ConsolePrintf("Failed to install Player data archive: %s!", archivePath);
        return false;
    }
    return true;
}
