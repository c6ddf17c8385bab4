#include "Tools/ContentBuilder/PlayerDataFolder.h"
#include <cstdio>
#include <sys/stat.h>
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/GraphicsSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
constexpr uint32_t kFormatVersion = 17;

bool WriteFile(const SerializedFileWriter& writer, const core::string& path)
{
    if (writer.WriteToFile(path.c_str()))
        return true;
    fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
}

// The application's information property list as the shell reads it: key = value lines, lists in
// brackets.
bool WriteInfoPlist(const core::string& path)
{
    FILE* plist = fopen(path.c_str(), "w");
    if (plist == nullptr)
    {
        fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    fputs("# The application's information property list (key = value; lists in brackets).\n"
          "CFBundleShortVersionString = 1.0\n"
          "CFBundleVersion = 1\n"
          "UIStatusBarHidden = true\n"
          "UISupportedInterfaceOrientations = [UIInterfaceOrientationPortrait, UIInterfaceOrientationPortraitUpsideDown]\n",
          plist);
    const bool written = fclose(plist) == 0;
    if (!written)
        fprintf(stderr, "could not write %s\n", path.c_str());
    return written;
}

template<class T>
bool AddManager(SerializedFileWriter& writer, int slot)
{
    Object* manager = Object::Produce(T::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register);
    const bool added = manager != nullptr && writer.AddObject(slot + 1, *manager);
    DeleteObjectNow(manager);
    return added;
}
bool WriteManagersAndFiles(const char* bundlePath)
{
    const core::string bundle(bundlePath);
    const core::string data = JoinPaths(bundle, core::string("Data"));
    mkdir(bundlePath, 0755);
    mkdir(data.c_str(), 0755);

    SerializedFileWriter managers(kFormatVersion, false, true);
    if (!AddManager<PlayerSettings>(managers, kPlayerSettingsSlot) || !AddManager<TimeManager>(managers, kTimeManagerSlot) ||
        !AddManager<GraphicsSettings>(managers, kGraphicsSettingsSlot) || !AddManager<QualitySettings>(managers, kQualitySettingsSlot) ||
        !AddManager<ResourceManager>(managers, kResourceManagerSlot) ||
        !AddManager<RuntimeInitializeOnLoadManager>(managers, kRuntimeInitializeOnLoadManagerSlot))
    {
        fprintf(stderr, "could not serialize the player's managers\n");
        return false;
    }
    if (!WriteFile(managers, JoinPaths(data, core::string("globalgamemanagers"))))
        return false;
    for (const char* name : {"globalgamemanagers.assets", "level0", "sharedassets0.assets", "velmo default resources"})
    {
        SerializedFileWriter empty(kFormatVersion, false, true);
        if (!WriteFile(empty, JoinPaths(data, core::string(name))))
            return false;
    }
    return WriteInfoPlist(JoinPaths(bundle, core::string("Info.plist")));
}
}

bool WritePlayerDataFolder(const char* bundlePath)
{
    // The managers are made through their class records, so the object model must be up.
    const bool ownObjectModel = !IsObjectModelInitialized();
    if (ownObjectModel)
        InitializeObjectModel();
    const bool written = WriteManagersAndFiles(bundlePath);
    if (ownObjectModel)
        CleanupObjectModel();
    return written;
}
