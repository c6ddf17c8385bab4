/*
 * Serves the regular files of one folder as read-only assets through a table of callbacks given to
 * InstallDataAssetStore. A lookup opens the file relative to the shared folder descriptor and
 * returns a heap record, which the length and copy callbacks use until release closes and frees
 * it. The folder descriptor is guarded by a mutex, while each open asset has a descriptor of its
 * own and so outlives a change of folder.
 */
#include "Platform/Host/DataAssetStore.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/FileSystemAssetCatalog.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct FolderAsset
{
    int descriptor;
    uint64_t length;
};

// The folder as a directory descriptor: assets are opened relative to it.
int g_FolderDescriptor = -1;
RecursiveMutex g_FolderMutex;

// Names come from paths that callers build from outside input: a name may not climb out of the
// folder or start at the file-system root.
bool IsSafeAssetName(const char* name)
{
    if (name[0] == 0 || name[0] == '/')
        return false;
    // Only a whole component of "." or ".." is refused: "a/../b" fails at its second component,
    // while "a/..b" and "a//b" pass.
    for (const char* component = name; *component != 0;)
    {
        const char* end = strchr(component, '/');
        const size_t length = end != nullptr ? static_cast<size_t>(end - component) : strlen(component);
        if ((length == 1 && component[0] == '.') || (length == 2 && component[0] == '.' && component[1] == '.'))
            return false;
        component += length;
        while (*component == '/')
            ++component;
    }
    return true;
}

void* LookUpAsset(void*, const char* name)
{
    if (!IsSafeAssetName(name))
        return nullptr;
    int descriptor;
    {
        // The lock spans openat because install and uninstall swap the descriptor under it and
        // close the old one afterwards; a lookup can therefore not open through a number already
        // closed or reused.
        RecursiveMutex::AutoLock lock(g_FolderMutex);
        if (g_FolderDescriptor < 0)
            return nullptr;
        descriptor = openat(g_FolderDescriptor, name, O_RDONLY | O_CLOEXEC);
    }
    if (descriptor < 0)
        return nullptr;
    struct stat st;
    // A folder also opens with O_RDONLY, so the type is checked here, on the descriptor already
    // held rather than on the name again.
    if (fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(descriptor);
        return nullptr;
    }
    FolderAsset* asset = VELMO_NEW(FolderAsset, kMemFile)();
    asset->descriptor = descriptor;
    asset->length = static_cast<uint64_t>(st.st_size);
    return asset;
}

uint64_t AssetLength(void*, void* asset)
{
    return static_cast<FolderAsset*>(asset)->length;
}

bool CopyAssetBytes(void*, void* asset, uint64_t offset, uint64_t size, void* destination)
{
    const FolderAsset* folderAsset = static_cast<FolderAsset*>(asset);
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (size != 0)
    {
        // pread takes its own offset and may return less than asked: with 10 bytes wanted and 6
        // read, the next turn asks for 4 at offset + 6. On failure the destination may be partly
        // filled.
        const ssize_t got = pread(folderAsset->descriptor, out, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;  // the file shrank under us or cannot be read
        out += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<uint64_t>(got);
    }
    return true;
}

void ReleaseAsset(void*, void* asset)
{
    FolderAsset* folderAsset = static_cast<FolderAsset*>(asset);
    close(folderAsset->descriptor);
    VELMO_DELETE(folderAsset, kMemFile);
}

const DataAssetStore kFolderStore = {nullptr, &LookUpAsset, &AssetLength, &CopyAssetBytes, &ReleaseAsset};
} // namespace

bool InstallFolderDataAssetStore(const char* folder)
{
    const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int previous;
    {
        RecursiveMutex::AutoLock lock(g_FolderMutex);
        previous = g_FolderDescriptor;
        g_FolderDescriptor = descriptor;
    }
    if (previous >= 0)
        close(previous);
    InstallDataAssetStore(&kFolderStore);
    return true;
}

void UninstallFolderDataAssetStore()
{
    // A store installed by someone else since then is left in place; the folder is closed either
    // way.
    if (GetInstalledDataAssetStore() == &kFolderStore)
        InstallDataAssetStore(nullptr);
    int previous;
    {
        RecursiveMutex::AutoLock lock(g_FolderMutex);
        previous = g_FolderDescriptor;
        g_FolderDescriptor = -1;
    }
    if (previous >= 0)
        close(previous);
}
