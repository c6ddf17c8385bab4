// The GI module's globals: the manager, the realtime lightmap format, and the hooks that start and stop
// them with the engine.
#include <new>
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/InputLightFalloffTable.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/SceneManager/LoadedScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

namespace
{
// Null before initialisation and after cleanup, so the functions below test it before they use it.
EnlightenRuntimeManager* s_Manager = nullptr;
// RGB9e5 is assumed until the graphics capabilities are known and UpdateRealtimeLightmapFormat
// decides.
int32_t s_RealtimeLightmapFormat = kTexFormatRGB9e5Float;

// A scene finished loading: its data folder is next to it. A scene leaving takes away what the mapping
// no longer names, loading nothing.
void OnSceneObjectsAwakened(int handle, PostLoadQueue*, int)
{
    LoadedScene* scene = RuntimeSceneManagerInstance().GetSceneByHandle(handle);
    // The scene's path is turned into its data folder inside LoadSceneGI, so the stored path is
    // passed on as it is.
    if (s_Manager != nullptr && scene != nullptr)
        s_Manager->LoadSceneGI(scene->GetPath());
}

void OnSceneUnloaded(int)
{
    if (s_Manager != nullptr)
        s_Manager->UpdateSceneGI(core::string());
}

// These two wrappers only adapt the void* parameter that the registration expects.
void InitializeEnlightenModuleCallback(void*) { InitializeEnlightenModule(); }
void CleanupEnlightenModuleCallback(void*) { CleanupEnlightenModule(); }
RegisterRuntimeInitializeAndCleanup s_Register(InitializeEnlightenModuleCallback, CleanupEnlightenModuleCallback);
} // namespace

// A second call returns at once, so the hooks below are registered once for each life of the
// manager.
void InitializeEnlightenModule()
{
    if (s_Manager != nullptr)
        return;
    // The manager is built in raw labelled memory, so cleanup has to call the destructor itself
    // and free with the same label. A plain delete would not match this allocation.
    void* memory = AllocateWithLabel(sizeof(EnlightenRuntimeManager), 16, kMemGI, kAllocateOptionNone, __FILE__, __LINE__);
    s_Manager = new (memory) EnlightenRuntimeManager();
    SetGlobalIlluminationInterface(s_Manager);
    GetEngineCallbacks().playerShutdown.Register(CleanupEnlightenModule);
    GetPlayerLoopSlots().slots[kSlotUpdateGlobalIllumination] = EnlightenFrameUpdate;
    GetEngineCallbacks().graphicsCapsFinished.Register(UpdateRealtimeLightmapFormat);
    GetEngineCallbacks().sceneObjectsAwakened.Register(OnSceneObjectsAwakened);
    GetEngineCallbacks().sceneUnloaded.Register(OnSceneUnloaded);
}

// Both the player's shutdown callback and the runtime cleanup lead here. Whichever comes second
// finds no manager and stops after the unregistering.
void CleanupEnlightenModule()
{
    GetEngineCallbacks().graphicsCapsFinished.Unregister(UpdateRealtimeLightmapFormat);
    GetEngineCallbacks().sceneObjectsAwakened.Unregister(OnSceneObjectsAwakened);
    GetEngineCallbacks().sceneUnloaded.Unregister(OnSceneUnloaded);
    GetEngineCallbacks().playerShutdown.Unregister(CleanupEnlightenModule);
    // The slot is emptied only while it still holds this module's function, so one that another
    // module put there survives.
    if (GetPlayerLoopSlots().slots[kSlotUpdateGlobalIllumination] == EnlightenFrameUpdate)
        GetPlayerLoopSlots().slots[kSlotUpdateGlobalIllumination] = nullptr;
    if (s_Manager == nullptr)
        return;
    // The interface is cleared before the destructor runs, so nobody can reach a half-destroyed
    // manager through it.
    SetGlobalIlluminationInterface(nullptr);
    s_Manager->~EnlightenRuntimeManager();
    FreeWithLabel(s_Manager, kMemGI);
    s_Manager = nullptr;
}

void EnlightenFrameUpdate()
{
    if (s_Manager != nullptr)
        s_Manager->FrameUpdate();
}

// This changes only the stored format. The manager compares it with the one in use on its next
// frame and rebuilds the update manager if they differ.
void UpdateRealtimeLightmapFormat()
{
    s_RealtimeLightmapFormat = GraphicsCapsInstance().supportsTextureFormat[kTexFormatRGB9e5Float] ? kTexFormatRGB9e5Float : kTexFormatRGBA32;
}

EnlightenRuntimeManager* GetEnlightenRuntimeManager() { return s_Manager; }
int32_t GetRealtimeLightmapFormat() { return s_RealtimeLightmapFormat; }
void SetRealtimeLightmapFormat(int32_t format) { s_RealtimeLightmapFormat = format; }
bool IsRealtimeLightmapRGB9e5() { return s_RealtimeLightmapFormat == kTexFormatRGB9e5Float; }

VelmoInputLightFalloffTable* GetInputLightFalloffTable()
{
    return s_Manager != nullptr ? s_Manager->GetInputLightFalloffTable() : nullptr;
}

// A scene at Scenes/Level1.scene has its data in Scenes/GI/Level1.
core::string GIDataFolderOfScene(const core::string& scenePath)
{
    return JoinPaths(JoinPaths(ParentDirectory(scenePath), core::string("GI")), StripPathExtension(LastPathComponent(scenePath)));
}

core::string PlayerGIDataFolder(const core::string& scenePath)
{
    const core::string folder = GIDataFolderOfScene(scenePath);
    const char* data = GetPlayerDataFolder();
    // A scene's stored path is relative to the player's data (where the content builder writes the folder), not to
    // the process's working folder.
    if (data == nullptr || data[0] == '\0' || IsAbsolutePath(folder) || folder.find(":") != core::string::npos)
        return folder;
    // With player data in Game_Data, Scenes/GI/Level1 becomes Game_Data/Scenes/GI/Level1. Absolute
    // folders and those containing a colon have already been returned unchanged.
    return JoinPaths(core::string(data), folder);
}

// Does not force the graphics settings to load. Until they are there the usage is 0, and a later
// change reaches the solver through the worker count test in NeedsUpdateManagerRebuild.
int32_t GetRealtimeGICPUUsage()
{
    const GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    return settings != nullptr ? settings->GetCurrentTierSettings().realtimeGICPUUsage : 0;
}
