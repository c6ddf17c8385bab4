/*
 * Loads a scene in two halves. On the loading thread, Perform loads the preload list, the shared
 * assets file and then the level file; assets go to the base class's queues, scene objects to
 * m_PostLoadQueue. On the main thread, time slices integrate the assets first, and
 * IntegrateMainThread then registers and wakes the scene objects, unloading the old level
 * beforehand unless the mode is additive. Progress rests at 0.9 between the two halves.
 */
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/IAudio.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/SceneManager/AssetBundleManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"

MessageKey kOnLevelWasLoaded("OnLevelWasLoaded", kMessageSendToScripts, IntValueType(), "int");

namespace
{
void PreloadProgress(int value)
{
    GetEngineCallbacks().preloadProgress.Invoke(value);
}

// A refused file says why. A level file that is not there (or is no file) would otherwise load an empty scene with
// no word in the log; a scene may have no shared assets file, so only a refused one is reported.
void LogUnloadableSceneFile(PersistentManager& manager, const core::string& path, bool required)
{
    const core::string error = manager.GetLoadErrorMessage(path);
    if (!error.empty())
        VELMO_LOG_ERROR(error.c_str());
    else if (required && manager.GetSerializedFile(path) == nullptr)
        VELMO_LOG_ERROR_FORMAT("Failed to load '%s': the file is missing or is no file.", path.c_str());
}

// Objects of these classes in a level file are assets the scene uses, not scene objects.
const char* const kLevelAssetClasses[] = {"Material", "Sprite", "Texture", "Mesh", "AudioClip", "AnimationClip"};
}  // namespace

LoadSceneOperation::LoadSceneOperation(MemoryLabel label, LoadedScene& scene, const core::string& levelFile, SceneLoadMode mode,
                                       bool mustCompleteNextFrame)
    : LoadOperation(label),
      m_Scene(&scene),
      m_LevelFile(levelFile),
      m_PostLoadQueue(kMemDynamicArray),
      m_Mode(mode),
      m_AllowActivation(true),
      m_SlicesFinished(false),
      m_MustCompleteNextFrame(mustCompleteNextFrame)
{
    // Paired with the Release in the destructor, so the operation's reference keeps the scene
    // alive while m_Scene is in use.
    scene.Retain();
    // Looked up here, on the main thread.
    for (int i = 0; i < kLevelAssetTypeCount; ++i)
        m_LevelAssetTypes[i] = FindTypeByName(kLevelAssetClasses[i]);
}

bool LoadSceneOperation::IsLevelAsset(const TypeRecord* type) const
{
    for (const TypeRecord* asset : m_LevelAssetTypes)
        if (asset != nullptr && type->IsDerivedFrom(asset))
            return true;
    return false;
}

LoadSceneOperation::~LoadSceneOperation()
{
    m_Scene->Release();
}

void LoadSceneOperation::ReportLoadTimes(float performMs, float mainThreadMs, float timeSlicedMs, float totalMs)
{
    const SceneLoadTimes times = {m_Scene->GetBuildIndex(), performMs, mainThreadMs, timeSlicedMs, totalMs};
    GetEngineCallbacks().sceneLoadTimes.Invoke(times, m_Scene->GetName().c_str());
}

void LoadSceneOperation::LoadPreloadList(dynamic_array<int32_t>& preload)
{
    // Dereferenced without a test: Perform has already returned if there is no manager.
    PersistentManager& manager = *PersistentManagerInstance();
    const core::string shared = SceneDataFilePath(m_Scene->GetSharedAssetsFile());
    if (shared.empty())
        return;
    const int32_t id = manager.InstanceIdForFileObject(shared, 1);
    Object* object = nullptr;
    {
        // The registry lock covers just the lookup and is released before LoadObjectNow, so the
        // load does not run under it.
        RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
        if (const InstanceIdMap* map = GetInstanceIdMap())
            object = map->Find(id);
    }
    if (object == nullptr)
        object = manager.LoadObjectNow(id);
    // The type is tested before the cast below. If the object is absent or of another type, the
    // preload list stays empty and the scene loads without it.
    if (object == nullptr || !object->Is<PreloadData>())
        return;
    const PreloadData& data = *static_cast<PreloadData*>(object);
    for (const PPtr<Object>& asset : data.m_Assets)
        preload.push_back(asset.GetInstanceID());
    // Across the bundles the scene depends on, and into load order: scripts first, then file by file.
    AssetBundleManagerInstance().CollectPreloadClosure(nullptr, data.m_Dependencies, preload, false);
}

void LoadSceneOperation::Perform()
{
    PersistentManager* manager = PersistentManagerInstance();
    if (manager == nullptr)
    {
        // Without a manager the operation still reaches the progress of a finished load, with an
        // empty post-load queue.
        SetProgress(0.9f);
        return;
    }
    dynamic_array<int32_t> preload(kMemTempAlloc);
    LoadPreloadList(preload);

    const core::string levelFile = SceneDataFilePath(m_LevelFile);
    const core::string sharedFile = SceneDataFilePath(m_Scene->GetSharedAssetsFile());
    LogUnloadableSceneFile(*manager, levelFile, true);
    if (!sharedFile.empty())
        LogUnloadableSceneFile(*manager, sharedFile, false);

    dynamic_array<int64_t> levelObjects(kMemTempAlloc);
    // Indices into levelObjects, not identifiers. A file holding a Mesh, a GameObject and a
    // Transform gives three level objects and the positions 1 and 2, which later pick the same
    // places out of instanceIDs.
    dynamic_array<size_t> scenePositions(kMemTempAlloc);
    {
        RecursiveMutex::AutoLock lock(manager->GetLoadMutex());
        dynamic_array<StoredObjectInfo> stored(kMemTempAlloc);
        manager->GetObjectsInFile(levelFile, stored);
        for (const StoredObjectInfo& info : stored)
        {
            // Project-wide managers never come from a level file.
            if (info.type == nullptr || info.type->IsDerivedFrom(GlobalGameManager::GetTypeRecordStatic()))
                continue;
            // Entries without a type record were skipped above, which IsLevelAsset relies on when
            // it dereferences the type.
            if (!IsLevelAsset(info.type))
                scenePositions.push_back(levelObjects.size());
            levelObjects.push_back(info.localIdentifier);
        }
    }

    LoadProgress progress;
    // Three preload entries and five level objects make a total of 8; the objects of the shared
    // assets file are not counted.
    BeginProgress(progress, static_cast<float>(preload.size() + levelObjects.size()));
    manager->LoadObjects(preload.data(), preload.size(), progress);
    {
        // The level's objects are made with the scene's label.
        RecursiveMutex::AutoLock lock(manager->GetLoadMutex());
        // Set before LoadFileObjects reads the level below, as the label has to be in place when
        // the objects are made.
        if (SerializedFile* file = manager->GetSerializedFile(levelFile))
            file->SetObjectMemoryLabel(m_Scene->GetMemoryLabel());
    }
    if (!sharedFile.empty())
        manager->LoadFileObjects(sharedFile, nullptr, nullptr, -1, false, progress);
    // Queued before the level file is read, so the main thread can already integrate these assets
    // while the level loads, and no object from that load is among them.
    QueuePendingObjects();

    {
        // Held from the load to the move, so no other holder of the load mutex comes in while
        // scene objects are still in the pending table.
        RecursiveMutex::AutoLock lock(manager->GetLoadMutex());
        dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
        instanceIDs.resize_initialized(levelObjects.size(), 0);
        if (!levelObjects.empty())
            manager->LoadFileObjects(levelFile, levelObjects.data(), instanceIDs.data(), static_cast<int64_t>(levelObjects.size()), true, progress);
        dynamic_array<int32_t> sceneIDs(kMemTempAlloc);
        for (size_t position : scenePositions)
            sceneIDs.push_back(instanceIDs[position]);
        // Has to come before QueuePendingObjects: scene objects left in the pending table would be
        // queued for time-sliced integration and would not wait for activation. What remains to be
        // queued are the level's assets.
        manager->MovePendingToPostLoadQueue(sceneIDs.data(), sceneIDs.size(), m_PostLoadQueue);
        QueuePendingObjects();
        manager->UnloadFile(levelFile, false);
        if (!sharedFile.empty())
            manager->UnloadFile(sharedFile, false);
    }
    SetProgress(0.9f);
}

bool LoadSceneOperation::IntegrateTimeSliced(int32_t budgetMs)
{
    if (!LoadOperation::IntegrateTimeSliced(budgetMs))
        return false;
    // Once the queues are drained, the first call in the performed state sets the flag and returns
    // false; the next one gets here and returns true.
    if (m_SlicesFinished)
        return true;
    if (GetState() == kPreloadPerformed)
    {
        // Activation waits for a later update, so a progress of 0.9 is seen for at least a frame.
        m_SlicesFinished = true;
        return false;
    }
    // Not performed yet: drained queues give true, but the flag stays unset, so the extra update
    // is still to come.
    return true;
}

void LoadSceneOperation::CollectHeldObjects(dynamic_array<Object*>& objects, dynamic_array<int32_t>& instanceIDs)
{
    LoadOperation::CollectHeldObjects(objects, instanceIDs);
    // These objects have left the persistent manager's pending table, so they are reported here by
    // pointer until the queue is cleared.
    for (int group = 0; group < kPostLoadGroupCount; ++group)
        for (const PostLoadQueue::Entry& entry : m_PostLoadQueue.Group(group))
            if (entry.object != nullptr)
                objects.push_back(entry.object);
}

void LoadSceneOperation::AwakeLoadedScene()
{
    LoadedScene::CollectManagers(*m_Scene, m_PostLoadQueue);
    // An additive scene leaves the installed managers alone. In the other modes the new ones are
    // in place before PostLoadAll wakes the objects.
    if (m_Mode != kSceneLoadAdditive)
        LoadedScene::InstallManagers(*m_Scene);
    EngineCallbacks& callbacks = GetEngineCallbacks();
    // Both callbacks get the same queue, once before and once after the objects wake, so it must
    // keep its entries until they have run.
    callbacks.sceneObjectsLoaded.Invoke(m_Scene->GetHandle(), &m_PostLoadQueue, m_Mode);
    m_PostLoadQueue.PostLoadAll();
    callbacks.sceneObjectsAwakened.Invoke(m_Scene->GetHandle(), &m_PostLoadQueue, m_Mode);
}

void LoadSceneOperation::ReplaceLoadedScenes()
{
    const SceneManagerHooks& hooks = GetSceneManagerHooks();
    CallSceneHook(hooks.hideKeyboardIfShown);

    // What survives the replacement is marked "don't unload" for the unloading, unless it already was.
    core::open_hash_set<int32_t> survivors(0, kMemTempAlloc);
    survivors.set_empty_key(0);
    RuntimeSceneManagerInstance().CollectDontDestroyOnLoadObjects(survivors);
    dynamic_array<int32_t> marked(kMemTempAlloc);
    for (int32_t id : survivors)
    {
        Object* object = PPtrBase::Resolve(id);
        // Flags of 1 become 5 here and 1 again after the unloading. An object whose flags are 4 or
        // 6 already has the bit, is not recorded in marked, and so keeps it afterwards.
        if (object != nullptr && (object->GetHideFlags() & 4u) == 0)
        {
            object->ApplyHideFlags(object->GetHideFlags() | 4u);
            marked.push_back(id);
        }
    }
    PreloadProgress(1);
    // The new scene's objects are marked and the old ones not yet gone: the audio module's scene-load hook.
    if (IAudio* audio = GetAudioInterface())
        audio->OnSceneLoad();
    CallSceneHook(hooks.unloadCurrentLevel);
    // Identifiers are resolved again, not kept as pointers, so an object that went away during the
    // unloading is skipped.
    for (int32_t id : marked)
        if (Object* object = PPtrBase::Resolve(id))
            object->ApplyHideFlags(object->GetHideFlags() & ~4u);

    // Registered only after the old level is unloaded, so the unloading does not meet the new
    // scene's objects in a registered state.
    m_PostLoadQueue.RegisterAll();
    AwakeLoadedScene();
    CallSceneHook(hooks.runAfterLevelLoadSteps);
    PreloadProgress(1);
    // The first scene comes through here too but gets no OnLevelWasLoaded message; the callback
    // and the hook below run for both modes.
    if (m_Mode == kSceneLoadSingle)
    {
        MessageData data = MessageData::WithInt(IntValueType(), m_Scene->GetBuildIndex());
        SendMessageToActiveGameObjects(kOnLevelWasLoaded, data);
    }
    GetEngineCallbacks().levelLoaded.Invoke();
    CallSceneHook(hooks.levelWasLoaded);
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& scenes = RuntimeSceneManagerInstance();
    // The cases below all leave through break, so EndIntegration is reached whichever mode is
    // chosen.
    scenes.BeginIntegration(*m_Scene);
    // Frees both integration queues, so the time slices must have drained them: an entry still in
    // there would be destroyed without being integrated.
    LoadOperation::IntegrateMainThread();
    PreloadProgress(1);
    switch (m_Mode)
    {
        case kSceneLoadAdditive:
            // Nothing is unloaded for an additive scene, so its objects can be registered at once.
            m_PostLoadQueue.RegisterAll();
            AwakeLoadedScene();
            PreloadProgress(1);
            break;
        case kSceneLoadSingle:
            ReplaceLoadedScenes();
            break;
        case kSceneLoadFirstScene:
            ReplaceLoadedScenes();
            PreloadProgress(1);
            // Runs after the scene's objects have woken, and is skipped when that slot has no
            // loaded manager.
            if (GameManager* physics = GameManagerInSlotIfLoaded(kPhysicsManagerSlot))
                physics->PostLoad(0);
            break;
    }
    PreloadProgress(1);
    scenes.EndIntegration(*m_Scene, m_Mode);
    // Runs after EndIntegration, and for the first scene only; later loads do not repeat it.
    if (m_Mode == kSceneLoadFirstScene)
        CallSceneHook(GetSceneManagerHooks().runInitializeOnLoadMethods, 1);
    // Cleared last, since the callbacks and CollectHeldObjects read the queue up to this point.
    m_PostLoadQueue.Clear();
    SetProgress(1.0f);
}
