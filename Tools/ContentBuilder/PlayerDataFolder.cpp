#include "Tools/ContentBuilder/PlayerDataFolder.h"
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/BaseClasses/FieldlessManagers.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Utilities/EngineVersion.h"
#include "Runtime/Player/GraphicsSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"
#include "Tools/ContentBuilder/TextureImport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
constexpr uint32_t kFormatVersion = 17;

// The managed assemblies the player's program holds beside the core library, in build order (the program's
// ASSEMBLIES in Classes/CMakeLists.txt): the scripting manager opens these at start-up.
const char* const kPlayerAssemblies[] = {"VelmoEngine.dll"};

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

// A game object with a Transform under the parent (none: a root), kept in made and in the level.
Transform* AddSceneObject(BuildSetWriter& writer, dynamic_array<Object*>& made, const char* name, Transform* parent)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(GameObject::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    Transform* transform = static_cast<Transform*>(Object::Produce(Transform::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    gameObject->AttachComponentQuiet(transform);
    gameObject->SetObjectName(name);
    if (parent != nullptr)
        transform->SetParent(parent);
    gameObject->SetActive(true);
    made.push_back(gameObject);
    made.push_back(transform);
    writer.Add(BuildSetWriter::LevelFileName(0), *gameObject);
    writer.Add(BuildSetWriter::LevelFileName(0), *transform);
    return transform;
}

// Game objects first: a Transform is never deleted before its game object.
void DeleteMadeObjects(dynamic_array<Object*>& made)
{
    for (size_t i = made.size(); i-- > 0;)
        if (made[i]->Is<GameObject>())
            DeleteObjectNow(made[i]);
    for (size_t i = made.size(); i-- > 0;)
        if (!made[i]->Is<GameObject>())
            DeleteObjectNow(made[i]);
    made.clear();
}

// The first scene: a board of three tiles in a row, and a light.
void AddFirstScene(BuildSetWriter& writer, dynamic_array<Object*>& made)
{
    Transform* board = AddSceneObject(writer, made, "Board", nullptr);
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "Tile " + std::to_string(i);
        Transform* tile = AddSceneObject(writer, made, name.c_str(), board);
        tile->SetLocalTRS(Vector3f(float(i) * 1.5f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    }
    AddSceneObject(writer, made, "Light", nullptr);
}

// Every global manager whose class this build has, in its slot (object slot + 1), the PreloadData
// of "globalgamemanagers.assets" and the first scene's files, written as one set.
bool WriteBuildSet(const core::string& data, const char* texturesFolder)
{
    BuildSetWriter writer(kFormatVersion, false, true);
    dynamic_array<Object*> made(kMemTempAlloc);
    const GameManagerTable& table = GameManagerTableAddress();
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        if (table.types[slot] == nullptr)
            continue;
        Object* manager = Object::Produce(table.types[slot], 0, kMemDefault, ObjectCreationMode::Register);
        if (manager == nullptr)
            continue;
        made.push_back(manager);
        if (slot == kBuildSettingsSlot)
        {
            BuildSettings* settings = static_cast<BuildSettings*>(manager);
            settings->scenes.push_back(core::string("Assets/Scenes/Board.velmo"));
            settings->m_Version = EngineVersionText();
            settings->m_GraphicsAPIs.push_back(8);  // OpenGL ES 2
        }
        if (slot == kMonoManagerSlot && manager->Is<MonoManager>())
        {
            dynamic_array<core::string> assemblies(kMemTempAlloc);
            for (const char* name : kPlayerAssemblies)
                assemblies.push_back(core::string(name));
            static_cast<MonoManager*>(manager)->SetAssemblyNames(assemblies);
        }
        writer.AddManager(slot, *manager);
    }
    PreloadData* preload = static_cast<PreloadData*>(Object::Produce(PreloadData::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    made.push_back(preload);
    writer.AddPreloadData("globalgamemanagers.assets", *preload);
    AddFirstScene(writer, made);
    for (const std::string& png : ListTexturePNGs(texturesFolder != nullptr ? texturesFolder : ""))
    {
        std::string error;
        Texture2D* texture = ImportTexturePNG(png, error);
        if (texture == nullptr)
        {
            fprintf(stderr, "%s\n", error.c_str());
            DeleteMadeObjects(made);
            return false;
        }
        made.push_back(texture);
        writer.Add(BuildSetWriter::SharedAssetsFileName(0), *texture);
        preload->m_Assets.push_back(PPtr<Object>(texture));
    }
    writer.AddFile(BuildSetWriter::SharedAssetsFileName(0));
    const bool written = writer.Write(std::string(data.c_str()));
    DeleteMadeObjects(made);
    if (!written)
        fprintf(stderr, "could not write the data folder %s\n", data.c_str());
    return written;
}

bool WriteManagersAndFiles(const char* bundlePath, const char* texturesFolder)
{
    const core::string bundle(bundlePath);
    const core::string data = JoinPaths(bundle, core::string("Data"));
    mkdir(bundlePath, 0755);
    mkdir(data.c_str(), 0755);

    if (!WriteBuildSet(data, texturesFolder))
        return false;
    SerializedFileWriter resources(kFormatVersion, false, true);
    if (!WriteFile(resources, JoinPaths(data, core::string("velmo default resources"))))
        return false;
    return WriteInfoPlist(JoinPaths(bundle, core::string("Info.plist")));
}
}

bool WritePlayerDataFolder(const char* bundlePath, const char* texturesFolder)
{
    // Naming the player's manager classes links their files, so their own bindings (not field-less
    // stand-ins) are in place before the object model comes up.
    const TypeRecord* const playerManagers[] = {PlayerSettings::GetTypeRecordStatic(),      TimeManager::GetTypeRecordStatic(),
                                                GraphicsSettings::GetTypeRecordStatic(),    QualitySettings::GetTypeRecordStatic(),
                                                ResourceManager::GetTypeRecordStatic(),     RuntimeInitializeOnLoadManager::GetTypeRecordStatic(),
                                                MonoManager::GetTypeRecordStatic(),         Texture2D::GetTypeRecordStatic()};
    (void)playerManagers;
    // The managers are made through their class records, so the object model must be up.
    const bool ownObjectModel = !IsObjectModelInitialized();
    if (ownObjectModel)
    {
        BindFieldlessManagersToUnboundSlots();
        LinkBuildSettingsClass();
        InitializeObjectModel();
    }
    const bool written = WriteManagersAndFiles(bundlePath, texturesFolder);
    if (ownObjectModel)
        CleanupObjectModel();
    return written;
}
