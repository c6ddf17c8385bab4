/*
 * Turns a bundle file into an open AssetBundle object and takes it apart again. Loading lists the
 * archive with a private reader, mounts it on the shared archive file system, checks its record
 * and scene files through that mount, and only then creates the object. A refusal after mounting
 * unmounts the archive again. Unloading gathers the loaded assets while the bundle is still
 * registered, then closes it, and destroys the assets and the object last.
 */
#include "Runtime/SceneManager/AssetBundleLoading.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/SceneManager/AssetBundle.h"
#include "Runtime/SceneManager/AssetBundleNames.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem.h"
#include <cstring>

namespace
{
// The handler of every opened bundle's files, mounted on the root while a runtime has one.
ArchiveFileSystem* s_BundleArchives = nullptr;

ArchiveFileSystem& BundleArchives()
{
    // Made on first use and mounted on the root file system, which is what lets ordinary file
    // calls such as FileExistsAt and ReadFileToString see the files inside bundles.
    if (s_BundleArchives == nullptr)
    {
        s_BundleArchives = VELMO_NEW(ArchiveFileSystem, kMemFile)("archive:", false);
        FileSystemRootInstance().Mount(s_BundleArchives);
    }
    return *s_BundleArchives;
}

// Bundles opened by one runtime are not the next one's.
RegisterRuntimeInitializeAndCleanup s_BundleArchivesCleanup(nullptr, [](void*) {
    if (s_BundleArchives == nullptr)
        return;
    // The root lets go of the handler before it is deleted, and the pointer is nulled so that the
    // next load creates a fresh one.
    FileSystemRootInstance().Unmount(s_BundleArchives);
    VELMO_DELETE(s_BundleArchives, kMemFile);
    s_BundleArchives = nullptr;
});

// Strips '\r' as well as blanks, so a record with Windows line ends parses alike: " name \r"
// becomes "name". Text of blanks alone gives an empty string, as start stops at end.
core::string Trimmed(const core::string& text)
{
    size_t start = 0, end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return core::string(text.c_str() + start, end - start);
}

void ReportRefusal(const core::string& path, const char* why)
{
    VELMO_LOG_ERROR_FORMAT("Unable to open the AssetBundle '%s': %s.", path.c_str(), why);
}
}  // namespace

bool ParseBundleRecord(const core::string& text, BundleRecordText& result, core::string& error)
{
    // Read aside, so a refused record leaves nothing half filled.
    result = BundleRecordText();
    BundleRecordText out;
    int lineNumber = 0;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = start;
        while (end < text.size() && text[end] != '\n')
            ++end;
        ++lineNumber;
        core::string line = Trimmed(core::string(text.c_str() + start, end - start));
        // Steps over the newline. On a last line without one, end equals the text's size, so start
        // passes it and the loop ends.
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // The first '=' splits the line, so a value may hold others: "scene = Assets/A=B.velmo"
        // gives the path "Assets/A=B.velmo".
        const char* equals = strchr(line.c_str(), '=');
        if (equals == nullptr)
        {
            error = FormatString("its record's line %d has no '='", lineNumber);
            return false;
        }
        const core::string key = Trimmed(core::string(line.c_str(), size_t(equals - line.c_str())));
        const core::string value = Trimmed(core::string(equals + 1));
        // A second name line replaces the first, while scene lines add up in order. A known key
        // with an empty value falls through to the refusal below.
        if (key == "name" && !value.empty())
            out.name = value;
        else if (key == "scene" && !value.empty())
            out.scenePaths.push_back(value);
        else
        {
            error = FormatString("its record's line %d is not a name or a scene", lineNumber);
            return false;
        }
    }
    if (out.name.empty() || out.scenePaths.empty())
    {
        error = core::string("its record names no bundle or no scene");
        return false;
    }
    result = out;
    return true;
}

AssetBundle* LoadAssetBundleFromFile(const core::string& givenPath)
{
    if (givenPath.empty())
    {
        VELMO_LOG_ERROR("Unable to open an AssetBundle: no file was given.");
        return nullptr;
    }
    const core::string path = SceneDataFilePath(givenPath);
    if (!FileExistsAt(path))
    {
        ReportRefusal(path, "the file does not exist");
        return nullptr;
    }
    ArchiveFileSystem& archives = BundleArchives();
    // Kept by the bundle's record, so not in temporary memory.
    dynamic_array<core::string> nodes;
    // The shared handler answers for a path only if that archive is mounted on it, so success here
    // means the same file is open already.
    if (archives.GetArchiveNodes(path.c_str(), nodes))
    {
        ReportRefusal(path, "it is loaded already");
        return nullptr;
    }
    // The first node names where the archive's files are mounted; the reader is asked only to list them.
    ArchiveFileSystem probe("archive:", false);
    // The probe is a separate handler that is never mounted on the root, so the archive can be
    // listed before its mount prefix is known. That prefix comes from the first node, hence the
    // test for an empty list.
    if (!probe.MountArchive(path.c_str(), nullptr) || !probe.GetArchiveNodes(path.c_str(), nodes) || nodes.empty())
    {
        ReportRefusal(path, "it is no readable bundle archive");
        return nullptr;
    }
    const core::string prefix = ArchiveMountPrefix(nodes[0]);
    if (prefix.empty())
    {
        ReportRefusal(path, "its first file is no scene file");
        return nullptr;
    }
    if (!archives.MountArchive(path.c_str(), prefix.c_str()))
    {
        ReportRefusal(path, "its files are those of a bundle loaded already");
        return nullptr;
    }
    const core::string folder = ArchiveMountPath(nodes[0]);
    core::string text, error;
    BundleRecordText record;
    // From here the archive is mounted, so failures set error and leave through the one exit that
    // unmounts it. The record sits beside the first file: "BuildPlayer-Town" has
    // "BuildPlayer-Town.record". When parsing fails it has set error itself, and the name lookup
    // is skipped.
    if (!ReadFileToString(text, JoinPaths(folder, nodes[0] + kBundleRecordSuffix)))
        error = "it has no record";
    else if (ParseBundleRecord(text, record, error) && AssetBundleManagerInstance().FindBundle(record.name) != nullptr)
        error = FormatString("a bundle named '%s' is loaded already", record.name.c_str());
    // Runs only while no error is set, so it stops at the first missing scene and keeps an earlier
    // reason. The scene "Assets/Scenes/Town.velmo" needs the file "BuildPlayer-Town" in the
    // mounted folder, the same name GetSceneFileInBundle builds later.
    for (size_t i = 0; error.empty() && i < record.scenePaths.size(); ++i)
    {
        const core::string& scene = record.scenePaths[i];
        const core::string file = JoinPaths(folder, core::string("BuildPlayer-") + StripPathExtension(LastPathComponent(scene)));
        if (!FileExistsAt(file))
            error = FormatString("it holds no file for its scene '%s'", scene.c_str());
    }
    if (!error.empty())
    {
        archives.UnmountArchive(path.c_str());
        ReportRefusal(path, error.c_str());
        return nullptr;
    }
    AssetBundleRecord contents;
    contents.archiveFiles = nodes;
    contents.scenePaths = record.scenePaths;
    AssetBundle* bundle = AssetBundle::Create();
    // Named before Open, because Open copies the object's name into the record it registers.
    // Passing the path makes the bundle's Close responsible for the unmount.
    bundle->SetObjectName(record.name.c_str());
    bundle->Open(contents, path);
    return bundle;
}

void UnmountAssetBundleArchive(const core::string& archivePath)
{
    // Does not go through BundleArchives(), which would create a handler just to unmount from it;
    // a bundle closed after the runtime's clean-up finds nothing to do.
    if (s_BundleArchives != nullptr)
        s_BundleArchives->UnmountArchive(archivePath.c_str());
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    // Objects are only collected in this first pass. The file names come from the bundle manager,
    // which no longer knows the scenes once Close has run.
    dynamic_array<Object*> loaded(kMemTempAlloc);
    PersistentManager* manager = PersistentManagerInstance();
    if (unloadAllLoadedObjects && manager != nullptr && bundle.IsOpen())
    {
        const AssetBundleRecord& record = bundle.GetRecord();
        for (const core::string& scene : record.scenePaths)
        {
            core::string scenePath, levelFile;
            if (!AssetBundleManagerInstance().GetSceneFileInBundle(scene, scenePath, levelFile))
                continue;
            // Only the shared assets file beside the level file is searched, for example
            // "BuildPlayer-Town.sharedAssets"; objects stored in the level file itself are left
            // alone.
            const core::string shared = levelFile + ".sharedAssets";
            RecursiveMutex::AutoLock lock(manager->GetLoadMutex());
            dynamic_array<StoredObjectInfo> stored(kMemTempAlloc);
            manager->GetObjectsInFile(shared, stored);
            // Taken after the load mutex and held while the map is read. Keep this order; both
            // locks are released at the end of each scene's turn, before anything is destroyed.
            RecursiveMutex::AutoLock registry(GetObjectRegistryMutex());
            const InstanceIdMap* map = GetInstanceIdMap();
            // Looks ids up in the map of live objects, so stored objects that were never loaded
            // are skipped rather than loaded to be destroyed.
            for (const StoredObjectInfo& info : stored)
                if (Object* object = map != nullptr ? map->Find(manager->InstanceIdForFileObject(shared, info.localIdentifier)) : nullptr)
                    loaded.push_back(object);
        }
    }
    bundle.Close();
    for (Object* object : loaded)
        DestroyObjectChecked(object, false);
    // Last, since the bundle was needed for the steps above; the caller's reference must not be
    // used after this.
    DestroyObjectChecked(&bundle, false);
}
