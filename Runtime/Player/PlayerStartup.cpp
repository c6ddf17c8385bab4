/*
 * Brings the player up in stages and takes it down again. Core set-up comes first, then the engine
 * without graphics, which records the data folder and loads the essential managers, then the
 * graphics stage, which loads the remaining managers from that folder; after that the first scene
 * can start. Steps owned by other modules are reached through hook tables and engine callbacks.
 * Shutdown tells scripts and audio first, then destroys objects, cleans up modules and finally
 * removes the managers those steps relied on. File-level variables carry the data folder, pause
 * state, focus and initialisation flags between the calls.
 */
#include "Runtime/Player/PlayerStartup.h"
#include <cstring>
#include "Runtime/BaseClasses/FieldlessManagers.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/IAudio.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/AsyncReadManager.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/EngineVersion.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/FirstSceneName.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/HookCalls.h"
#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerMessages.h"
#include "Runtime/Player/PlayerSceneHooks.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/SortingGroupRegistry.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Scripting/ExecutionOrderTable.h"
#include "Runtime/VirtualFileSystem/PlayerDataArchive.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Serialize/PersistentManager.h"

// The renderer-side registries that live with the player.
static RegisterRuntimeInitializeAndCleanup s_SortingGroupRegistration(&SortingGroupRegistry::Create, &SortingGroupRegistry::Destroy, 0);

namespace
{
bool s_PlayerCoreInitialized = false;
bool s_EngineGraphicsInitialized = false;
// Set once the player settings have been seen in their slot, and kept until ShutdownEngine clears
// it. It decides whether a shutdown sends the quit message and runs the audio and scene releases,
// so a start that failed before the settings were loaded skips them.
bool s_PlayerSettingsWereLoaded = false;
int32_t s_PauseState = kPlayerRunning;
int32_t s_HasFocus = 0;
char s_DataFolder[1040] = "";


const PlayerStartupHooks& Startup()
{
    return GetPlayerStartupHooks();
}

void SetDataFolder(const char* path)
{
    // Copies at most 1039 characters into the 1040-byte buffer. strncpy writes no terminator when
    // the source fills that count, so the last byte is set by hand. The source must not overlap
    // the buffer, which rules out passing the pointer that GetPlayerDataFolder returns.
    strncpy(s_DataFolder, path, sizeof(s_DataFolder) - 1);
    s_DataFolder[sizeof(s_DataFolder) - 1] = '\0';
}

// Returns an error text, and an empty one means success. The hook is called without a null test,
// so it has to be installed before the engine starts; the same holds for LoadRemainingManagers.
core::string LoadEssentialManagers(const core::string& managersPath)
{
    return GetGameManagerTableHooks().loadNoGraphics(managersPath);
}

core::string LoadRemainingManagers(const core::string& managersPath, const core::string& assetsPath)
{
    return GetGameManagerTableHooks().loadWithGraphics(managersPath, assetsPath, 0xFFFFFFFFu);
}

// Serves as the sign that a data folder has been loaded. Pause and focus changes that arrive
// earlier are dropped on this test.
bool BuildSettingsLoaded()
{
    return IsGameManagerLoaded(kBuildSettingsSlot);
}

// Compares addresses with what the slots hold at this moment. A manager whose slot has been
// cleared no longer counts, so the deletion sweeps must run while the slots are still filled if
// they are to spare the managers.
bool IsGameManager(const Object& object)
{
    for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
    {
        if (GameManagerInSlot(slot) == &object)
            return true;
    }
    return false;
}

// Holds the persistent manager's load mutex while it lives, when there is a persistent manager.
class PersistentLoadLock
{
public:
    // Stores the manager it locked, so the destructor unlocks that same one without looking the
    // instance up again.
    PersistentLoadLock() : m_Manager(PersistentManagerInstance())
    {
        if (m_Manager != nullptr)
            m_Manager->Lock();
    }
    ~PersistentLoadLock()
    {
        if (m_Manager != nullptr)
            m_Manager->Unlock();
    }
    // A copy would unlock the same mutex a second time, so copying is ruled out.
    PersistentLoadLock(const PersistentLoadLock&) = delete;
    PersistentLoadLock& operator=(const PersistentLoadLock&) = delete;

private:
    PersistentManager* m_Manager;
};

// Deletes every registered object the predicate picks, in instance-identifier order.
template<class Predicate>
void DeleteObjectsWhere(Predicate pick)
{
    // Works in two steps: the predicate is asked about the registered objects first, and deletion
    // starts when the list is complete. The list holds identifiers and not pointers because
    // deleting one object can take others with it. An identifier that no longer resolves is
    // skipped, where a kept pointer would dangle.
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(Object::GetTypeRecordStatic(), objects, true);
    dynamic_array<int32_t> doomed(kMemTempAlloc);
    for (Object* object : objects)
    {
        if (pick(*object))
            doomed.push_back(object->GetInstanceID());
    }
    for (int32_t id : doomed)
    {
        if (Object* object = FindLoadedObject(id))
            DeleteObjectNow(object);
    }
}
}

bool InitializePlayerCore()
{
    if (s_PlayerCoreInitialized)
        return true;
    s_PlayerCoreInitialized = true;
    // The thread that calls this becomes the main thread. It is recorded before the memory system
    // comes up, since that step creates the main thread's temporary allocator.
    SetMainThreadId(CurrentThreadId());
    // The memory system makes the main thread's temporary allocator (1 MiB) when it comes up.
    InitializeMemorySystem();
    CreateFileSystemRoot();
    // Runs the registered start-up functions, SortingGroupRegistry::Create among them, once memory
    // and the file system root exist.
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    return true;
}

void CleanupPlayerCore()
{
    if (!s_PlayerCoreInitialized)
        return;
    s_PlayerCoreInitialized = false;
    // Undoes InitializePlayerCore from the end: the registered clean-ups run while the file system
    // root and the allocators still stand, and the memory system goes last because the steps
    // before it may still free memory.
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
    DestroyFileSystemRoot();
    SetDataFolder("");
    BuiltinResourceManagerInstance().Reset();
    MemorySystem::FrameMaintenance(true);
    CleanupLogging();
    CleanupMemorySystem();
}

bool IsPlayerCoreInitialized()
{
    return s_PlayerCoreInitialized;
}

// Must run before PlayerInitEngineGraphics, which reads the data folder recorded here. A false
// return undoes nothing: whatever was created up to that point stays in place.
bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& bundlePath)
{
    SetDataFolder(dataFolder.c_str());
    // Before any file is read; destroyed after the object model, since objects deleted at
    // shutdown still tell it they go.
    if (PersistentManagerInstance() == nullptr)
        CreatePersistentManager();
    PersistentManagerInstance()->SetDataFolder(dataFolder);
    if (Startup().registerResourcePath != nullptr)
    {
        const core::string defaults = JoinPaths(bundlePath, core::string("Data/velmo default resources"));
        Startup().registerResourcePath("library/velmo default resources", defaults.c_str());
        // Registered under its lower-case name.
        Startup().registerResourcePath("resources/velmo_builtin_extra", "Resources/velmo_builtin_extra");
    }
    if (!InitializeEngineNoGraphics())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // After the object model: attribute queries of script classes come from the managers and components that follow.
    CreateManagedAttributeManager();
    CreateExecutionOrderTable();
    // A missing or damaged archive leaves the loose files in charge (the install says so on the console).
    const core::string archive = JoinPaths(dataFolder, core::string(kPlayerDataArchiveName));
    InstallPlayerDataArchive(FileSystemRootInstance(), dataFolder.c_str(), archive.c_str());

    const core::string managersPath = JoinPaths(dataFolder, core::string("globalgamemanagers"));
    // The essential managers cannot be loaded without this file, so its absence ends the start
    // here with a message that names the folder, before any loading is tried.
    if (!FileExistsAt(managersPath))
    {
        ConsolePrintf("No GlobalGameManagers file was found at %s, quitting player!\n", dataFolder.c_str());
        return false;
    }
    const core::string error = LoadEssentialManagers(managersPath);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    // The old value is kept through the "or", so starting again cannot turn the flag off. The slot
    // itself is tested because a load without an error text does not prove that it was filled.
    s_PlayerSettingsWereLoaded = s_PlayerSettingsWereLoaded || PlayerSettingsInstance() != nullptr;
    GetEngineCallbacks().engineInitialized.Invoke();
    return true;
}

bool InitializeEngineNoGraphics()
{
    SetMainThreadId(CurrentThreadId());
    InstallPlayerSceneHooks();
    CallHook(Startup().startBatchDeleteThread);
    if (!IsObjectModelInitialized())
    {
        // The slots whose classes no module of this build has get managers without fields, so a
        // data folder with every global manager loads; the build settings' class is linked in.
        BindFieldlessManagersToUnboundSlots();
        LinkBuildSettingsClass();
        InitializeObjectModel();
    }
    if (GetAsyncReadManager() == nullptr)
        CreateAsyncReadManager();
    EngineEventHooks& hooks = GetEngineEventHooks();
    // The modules register before the event is invoked, so their initialisers are in the list when
    // it fires. CleanupEngine keeps the same order for its clean-up event.
    RegisterEngineModules(hooks);
    hooks.initialize.Invoke();
    CallHook(Startup().createScreenManager);
    InstallCorePlayerLoopCallbacks();
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    // An empty or null message means that the GPU is accepted, and so does a missing hook, which
    // yields an empty string here. Other text stops the start and is printed.
    const char* gpuMessage = Startup().gpuSupportMessage != nullptr ? Startup().gpuSupportMessage() : "";
    if (gpuMessage != nullptr && gpuMessage[0] != '\0')
    {
        ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuMessage);
        return false;
    }
    // With the data folder "/game" this loads "/game/globalgamemanagers" and
    // "/game/globalgamemanagers.assets".
    const core::string folder(s_DataFolder);
    const core::string error = LoadRemainingManagers(JoinPaths(folder, core::string("globalgamemanagers")),
                                                     JoinPaths(folder, core::string("globalgamemanagers.assets")));
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    CallHook(Startup().preloadAssets);
    GetEngineCallbacks().graphicsReady.Invoke();
    return true;
}

bool InitializeEngineGraphics()
{
    if (s_EngineGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", EngineVersionText().c_str());
    // The job system may already be running, so it is started only when absent; ShutdownEngine
    // makes the matching test before stopping it.
    if (!IsJobSystemInitialized())
        InitializeJobSystem();
    BuiltinResourceManagerInstance().BuildBuiltinResourceList();
    s_EngineGraphicsInitialized = true;
    GetEngineCallbacks().graphicsInitialized.Invoke();
    return true;
}

void CleanupEngineGraphics()
{
    if (!s_EngineGraphicsInitialized)
        return;
    BuiltinResourceManagerInstance().UnloadBuiltinResources();
    s_EngineGraphicsInitialized = false;
}

// A null result does not mean failure: it is also what a synchronous load returns. A caller that
// needs to know why nothing loaded has to look at the log.
void* LoadFirstScene(bool asynchronous)
{
    CallHook(Startup().resetPendingActivations);
    if (TimeManager* time = TimeManagerInstance())
        time->ResetTime(true);
    GetEngineCallbacks().sceneLoadMode.Invoke(2);
    if (Startup().loadScene == nullptr)
        return nullptr;
    std::string level = "level0", shared = "sharedassets0.assets", problem;
    // Without a first-scene name the pair stays "level0" and "sharedassets0.assets". With one,
    // NamedFirstSceneFiles has to supply both names; if it cannot, the problem is logged and
    // nothing is loaded, with no return to level0.
    if (!FirstSceneName().empty() && !NamedFirstSceneFiles(level, shared, problem))
    {
        VELMO_LOG_ERROR_FORMAT("%s", problem.c_str());
        return nullptr;
    }
    void* operation = Startup().loadScene(level.c_str(), shared.c_str(), 2, asynchronous);
    return asynchronous ? operation : nullptr;
}

void* StartFirstScene(bool asynchronous)
{
    CallHook(Startup().setUpFirstSceneRecord);
    GetEngineCallbacks().beforeFirstScene.Invoke();
    // If the hook answers true, scene loading is left to it and null is returned. Without a hook
    // the answer is false and the normal load goes ahead. The scene record is set up and
    // beforeFirstScene has fired in both cases.
    if (AskHook(Startup().takeOverFirstScene, false))
        return nullptr;
    return LoadFirstScene(asynchronous);
}

bool ShutdownEngine(bool forced)
{
    (void)forced;
    // Written directly and not through SetPlayerPause, so no pause callback fires and the audio
    // module is not told to pause.
    s_PauseState = kPlayerPaused;
    if (s_PlayerSettingsWereLoaded)
    {
        CallHook(GetPlayerCoreHooks().setQuitFlags);
        // Scripts hear of the quit while their objects still exist; CleanupEngine destroys them
        // further down.
        SendPlayerMessage(kOnApplicationQuit, -1);
        // The audio module's shutdown hook runs while the engine still stands.
        if (IAudio* audio = GetAudioInterface())
            audio->OnPlayerShutdown();
        CallHook(Startup().stopAudio);
        CallHook(Startup().releaseBackgroundLoading);
        CallHook(Startup().releaseSceneRecords);
        s_PlayerSettingsWereLoaded = false;
    }
    // The modules' shutdown resets state that destructors read (the built-in shaders): destructors of unloaded
    // objects still running on the batch-delete thread raced it.
    CallHook(Startup().waitForBatchDeletes);
    GetEngineCallbacks().playerShutdown.Invoke();
    CallHook(Startup().syncPlayerPrefs);
    CleanupEngine();
    DestroyManagedAttributeManager();
    // Has to follow CleanupEngine, which tests for this table before it notifies script objects of
    // the shutdown.
    DestroyExecutionOrderTable();
    CallHook(Startup().shutdownScriptingRuntime);
    if (IsJobSystemInitialized())
        CleanupJobSystem();
    // Comes after CleanupEngine because deleting stored objects there still takes this manager's
    // load mutex.
    if (PersistentManagerInstance() != nullptr)
        DestroyPersistentManager();
    if (GetAsyncReadManager() != nullptr)
        DestroyAsyncReadManager();
    return true;
}

void CleanupEngine()
{
    const PlayerGfxDeviceHooks& device = GetPlayerGfxDeviceHooks();
    if (PlayerGfxDeviceExists() && device.finishRendering != nullptr)
        device.finishRendering();
    // Script objects outside the update lists hear of the unload before anything is destroyed.
    if (ExecutionOrderTableExists())
        NotifyScriptObjectsOfShutdown();
    DestroyAllObjects();
    // The same for the module clean-ups and the graphics shutdown below, after the objects destroyed here.
    CallHook(Startup().waitForBatchDeletes);
    EngineEventHooks& hooks = GetEngineEventHooks();
    RegisterEngineModules(hooks);
    hooks.cleanup.Invoke();
    CleanupEngineGraphics();
    CallHook(Startup().stopBatchDeleteThread);
    CallHook(Startup().destroyScreenManager);
    // DestroyAllObjects leaves the player settings alive, so they are deleted here, just before
    // the object model. The slot is emptied first, so a lookup made during the deletion finds null
    // and not a half-destroyed object.
    if (Object* settings = GameManagerInSlot(kPlayerSettingsSlot))
    {
        SetGameManagerInSlot(kPlayerSettingsSlot, nullptr);
        DeleteObjectNow(settings);
    }
    if (IsObjectModelInitialized())
        CleanupObjectModel();
}

void DestroyAllObjects()
{
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.destroyObjectsBegin.Invoke();

    const PlayerCoreHooks& hooks = GetPlayerCoreHooks();
    // Root game objects without the don't-unload flag and not persistent, then every root still
    // there that is not persistent.
    for (int pass = 0; pass < 2; ++pass)
    {
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        CollectObjectsOfType(GameObject::GetTypeRecordStatic(), gameObjects, true);
        dynamic_array<int32_t> roots(kMemTempAlloc);
        for (Object* object : gameObjects)
        {
            // Children are left out because they go with their root. A root flagged don't-unload
            // is passed over in pass 0 and collected in pass 1; a persistent one is left in both
            // passes for the sweeps below.
            if (object->IsPersistent() || (pass == 0 && HasDontUnloadFlag(*object)) || HasParentTransform(object))
                continue;
            roots.push_back(object->GetInstanceID());
        }
        for (int32_t id : roots)
        {
            if (Object* object = FindLoadedObject(id))
                DestroyObjectChecked(object);
        }
    }
    CallHook(hooks.releaseScriptingObjects);

    {
        // Deleting a stored object tells the persistent manager under its load mutex, and loading takes the load
        // mutex before the registry: taken here in that order, a loading thread cannot deadlock against the delete.
        PersistentLoadLock load;
        RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
        CallHook(hooks.releaseUnusedTemporaryRenderTextures, -1);
        // The first sweep spares flagged objects and the managers, so both are still there when
        // destroyObjectsMiddle fires. The second sweep spares only the managers.
        DeleteObjectsWhere([](Object& object) { return !HasDontUnloadFlag(object) && !IsGameManager(object); });
    }
    callbacks.destroyObjectsMiddle.Invoke();

    {
        PersistentLoadLock load;
        RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
        DeleteObjectsWhere([](Object& object) { return !IsGameManager(object); });
        // Runs from the highest slot down to 1 and leaves out slot 0, the player settings.
        // Emptying a slot before deleting its manager keeps others from reaching it through the
        // slot meanwhile.
        for (int slot = kGameManagerSlotCount - 1; slot >= 1; --slot)
        {
            if (Object* manager = GameManagerInSlot(slot))
            {
                SetGameManagerInSlot(slot, nullptr);
                DeleteObjectNow(manager);
            }
        }
        // The player settings stay readable until the object model goes; everything else goes now.
        DeleteObjectsWhere([](Object& object) { return &object != GameManagerInSlot(kPlayerSettingsSlot); });
    }
    callbacks.destroyObjectsEnd.Invoke();
}

void SetPlayerPause(int32_t state, bool notifyScenes)
{
    // Three requests change nothing: the current state again, a soft pause during a full pause,
    // and a change before the build settings are loaded. A full pause during a soft one passes:
    // audio is told again, playerPauseStateChanged stays silent because the player was already
    // paused, and pauseChanged gets true if scenes are to be notified.
    if (state == s_PauseState || (state == kPlayerPausedSoft && s_PauseState == kPlayerPaused) || !BuildSettingsLoaded())
        return;
    const bool paused = state != kPlayerRunning;
    if (IAudio* audio = GetAudioInterface())
        audio->SetPausedByPlayer(paused);
    // The playable graphs' channels follow the player's pause as the sources do (the director stops and restarts them).
    if (paused != (s_PauseState != kPlayerRunning))
        GetEngineCallbacks().playerPauseStateChanged.Invoke(paused);
    if (TimeManager* time = TimeManagerInstance())
        time->UseNominalStepNextFrame();
    s_PauseState = state;
    // Entering the soft pause is not reported to the scenes, although audio and the playable
    // graphs have already been stopped for it above.
    if ((state == kPlayerRunning || state == kPlayerPaused) && notifyScenes)
        GetEngineCallbacks().pauseChanged.Invoke(state == kPlayerPaused);
}

int32_t GetPlayerPauseState()
{
    return s_PauseState;
}

void SendApplicationFocus(bool focused)
{
    if (!BuildSettingsLoaded())
        return;
    // Focus news that comes before the build settings is dropped whole, so this value stays as it
    // was. Afterwards a repeated value is not filtered out: two calls with true send two messages.
    s_HasFocus = focused ? 1 : 0;
    SendPlayerMessage(kOnApplicationFocus, focused ? 1 : 0);
}

int32_t GetPlayerHasFocus()
{
    return s_HasFocus;
}

void NotifyLowMemory()
{
    GetEngineCallbacks().lowMemory.Invoke();
    // Managed code is told after the native listeners. The cast gives the null argument the type
    // const int32_t*, which a bare nullptr would not have.
    CallHook(GetPlayerCoreHooks().invokeManagedStaticMethod, "VelmoEngine", "Application", "CallLowMemory", static_cast<const int32_t*>(nullptr));
}

const char* GetPlayerDataFolder()
{
    // Points into the static buffer and not at a copy. The text changes with the next engine start
    // and is emptied by CleanupPlayerCore, so copy it if it has to last longer.
    return s_DataFolder;
}
