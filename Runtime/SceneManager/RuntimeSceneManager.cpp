/*
 * Keeps the process's scene records and takes them from loading through integration and activation
 * to unloading. A record enters the scene array with its creation reference, and while its load
 * runs the loading list holds a second one, so each list releases its own. EndIntegration marks a
 * scene loaded and makes it active when no other is, and unloading hands the active role to
 * another loaded scene before anything is destroyed. Root transforms find their scene through
 * hooks that depend on s_Instance, so these go in after the instance is made and come out before
 * it is deleted.
 */
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PostLoadQueue.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"

namespace
{
RuntimeSceneManager* s_Instance = nullptr;

// Looks up the hook table on each call, so hooks that are installed after the manager registered
// this callback are still reached.
void NotifySceneUnloaded(int32_t handle)
{
    CallSceneHook(GetSceneManagerHooks().sceneUnloaded, handle);
}

// A missing scene is passed on as handle 0, which GetSceneByHandle also treats as no scene.
void NotifyActiveSceneChanged(LoadedScene* previous, LoadedScene* scene)
{
    CallSceneHook(GetSceneManagerHooks().activeSceneChanged, previous != nullptr ? previous->GetHandle() : 0,
                  scene != nullptr ? scene->GetHandle() : 0);
}

// The Transform's scene hooks: a root without a named scene joins the one being integrated, else
// the active one.
void AddRootToScene(Transform& transform, LoadedScene* scene)
{
    if (s_Instance == nullptr)
        return;
    if (scene == nullptr)
        scene = s_Instance->GetIntegratingScene();
    // This still finds nothing when no scene is active or being integrated; the root then stays
    // outside every root list.
    if (scene == nullptr)
        scene = s_Instance->GetActiveScene();
    if (scene != nullptr)
        LoadedScene::AddRootTransform(*scene, transform);
}

void RemoveRootFromScene(Transform& transform)
{
    UnlinkSceneRoot(transform);
}

void InstallTransformSceneHooks(bool install)
{
    // The current table is read first and written back with two entries changed, so the other
    // Transform hooks stay as they were.
    TransformObjectHooks hooks = GetTransformObjectHooks();
    hooks.addToSceneRoots = install ? &AddRootToScene : nullptr;
    hooks.removeFromSceneRoots = install ? &RemoveRootFromScene : nullptr;
    SetTransformObjectHooks(&hooks);
}

// Removes the first match and returns at once, because the erase shifts the entries that the loop
// index refers to. A scene that is not in the list leaves it unchanged.
void Erase(dynamic_array<LoadedScene*>& scenes, LoadedScene* scene)
{
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        if (scenes[i] == scene)
        {
            scenes.erase(scenes.begin() + i);
            return;
        }
    }
}

bool Contains(const dynamic_array<LoadedScene*>& scenes, const LoadedScene* scene)
{
    for (LoadedScene* entry : scenes)
        if (entry == scene)
            return true;
    return false;
}

GameObject* GameObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->Is<GameObject>())
        return static_cast<GameObject*>(object);
    if (object->Is<Velmo::Component>())
        return static_cast<Velmo::Component*>(object)->GetGameObject();
    return nullptr;
}

void CreateInstance(void*)
{
    CreateRuntimeSceneManager();
}
void DestroyInstance(void*)
{
    DestroyRuntimeSceneManager();
}
// Constructing this static object registers the pair of callbacks. Both callbacks accept being run
// when their work is already done, since creation and destruction test s_Instance first.
RegisterRuntimeInitializeAndCleanup s_Registration(&CreateInstance, &DestroyInstance, 0);
}  // namespace

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemBaseObject),
      m_LoadingScenes(kMemBaseObject),
      m_ActiveScene(nullptr),
      m_IntegrationStack(kMemBaseObject),
      m_BuiltinScene(kMemBaseObject, AllocateInstanceID())
{
    // The built-in scene is a member and never enters m_Scenes, so it is not counted or collected,
    // CanUnloadScene refuses it, and DropLoadedScenes leaves its roots alone.
    m_BuiltinScene.SetPath(core::string("DontDestroyOnLoad"));
    m_BuiltinScene.SetLoadState(kSceneLoaded);
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.sceneUnloaded.Register(&NotifySceneUnloaded);
    callbacks.activeSceneChanged.Register(&NotifyActiveSceneChanged);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.sceneUnloaded.Unregister(&NotifySceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&NotifyActiveSceneChanged);
    // A scene that is still loading is in both lists and gets one release from each loop, matching
    // the two references the lists hold.
    for (LoadedScene* scene : m_LoadingScenes)
        scene->Release();
    for (LoadedScene* scene : m_Scenes)
    {
        scene->UnlinkAllRoots();
        scene->Release();
    }
    m_BuiltinScene.UnlinkAllRoots();
}

LoadedScene* RuntimeSceneManager::GetSceneByHandle(int32_t handle)
{
    if (handle == 0)
        return nullptr;
    for (LoadedScene* scene : m_Scenes)
        if (scene->GetHandle() == handle)
            return scene;
    return handle == m_BuiltinScene.GetHandle() ? &m_BuiltinScene : nullptr;
}

LoadedScene* RuntimeSceneManager::GetActiveScene() const
{
    return m_ActiveScene != nullptr ? m_ActiveScene : GetIntegratingScene();
}

LoadedScene* RuntimeSceneManager::GetIntegratingScene() const
{
    return m_IntegrationStack.empty() ? nullptr : m_IntegrationStack.back();
}

// Refuses null, a scene that is not fully loaded, the built-in scene and the scene that is already
// active, so false does not always mean an error. The built-in scene needs its own test because
// its state is loaded too.
bool RuntimeSceneManager::SetActiveScene(LoadedScene* scene)
{
    if (scene == nullptr || scene->GetLoadState() != kSceneLoaded || scene == m_ActiveScene || scene == &m_BuiltinScene)
        return false;
    LoadedScene* previous = m_ActiveScene;
    // The member changes before the managers are installed and the event is raised, so listeners
    // that ask for the active scene get the new one.
    m_ActiveScene = scene;
    LoadedScene::InstallManagers(*scene);
    GetEngineCallbacks().activeSceneChanged.Invoke(previous, scene);
    return true;
}

// Builds a scene without any file: its managers are collected from an empty queue. The state
// becomes loaded last, and the scene is not made active here, though the loaded state is what lets
// SetActiveScene accept it.
LoadedScene* RuntimeSceneManager::CreateEmptyScene()
{
    LoadedScene* scene = LoadedScene::Create(kMemBaseObject);
    m_Scenes.push_back(scene);
    PostLoadQueue empty;
    LoadedScene::CollectManagers(*scene, empty);
    scene->SetLoadState(kSceneLoaded);
    return scene;
}

void RuntimeSceneManager::CreateEmptySceneAndActivate()
{
    SetActiveScene(CreateEmptyScene());
}

// Takes over the caller's reference without retaining; RemoveScene, DropLoadedScenes or the
// destructor gives it back.
void RuntimeSceneManager::AddScene(LoadedScene& scene)
{
    m_Scenes.push_back(&scene);
}

void RuntimeSceneManager::AddLoadingScene(LoadedScene& scene)
{
    scene.Retain();
    m_LoadingScenes.push_back(&scene);
}

void RuntimeSceneManager::RemoveScene(LoadedScene& scene)
{
    // Without this test, a scene that has already left the array would be released a second time.
    if (!Contains(m_Scenes, &scene))
        return;
    Erase(m_Scenes, &scene);
    if (m_ActiveScene == &scene)
        m_ActiveScene = nullptr;
    // This may be the last reference, so callers must not touch the scene afterwards unless they
    // hold one of their own.
    scene.Release();
}

void RuntimeSceneManager::UnloadSceneContents(LoadedScene& scene)
{
    // The first other loaded scene in array order takes over while this one is still intact, so
    // listeners hear of the active scene change before the unload.
    if (m_ActiveScene == &scene)
    {
        for (LoadedScene* other : m_Scenes)
        {
            if (other != &scene && other->GetLoadState() == kSceneLoaded)
            {
                SetActiveScene(other);
                break;
            }
        }
    }
    // The first root is fetched anew each time, since destroying a game object changes the list
    // being walked.
    while (Transform* root = scene.FirstRoot())
    {
        if (GameObject* gameObject = root->GetGameObject())
            DestroyObjectChecked(gameObject, false);
        // A root whose destruction was refused (the refusal is logged) leaves the list anyway, so
        // the scene empties.
        if (scene.FirstRoot() == root)
            UnlinkSceneRoot(*root);
    }
    // Listeners get the handle while the scene still has its managers and, when called from
    // UnloadScene, is still in the array, so GetSceneByHandle can find it.
    GetEngineCallbacks().sceneUnloaded.Invoke(scene.GetHandle());
    scene.DestroyManagers();
    scene.SetLoadState(kSceneNotLoaded);
    // Reached with the scene still active when there was no other loaded scene to take over.
    if (m_ActiveScene == &scene)
        m_ActiveScene = nullptr;
}

// A record without contents can go at any time, and one that is loading or unloading cannot. A
// loaded scene needs a second loaded one beside it: with A loaded and B still loading, unloading A
// is refused and logged.
bool RuntimeSceneManager::CanUnloadScene(LoadedScene& scene)
{
    if (!Contains(m_Scenes, &scene))
        return false;
    switch (scene.GetLoadState())
    {
        case kSceneNotLoaded:
            return true;
        case kSceneLoaded:
            break;
        default:
            return false;
    }
    for (LoadedScene* other : m_Scenes)
        if (other != &scene && other->GetLoadState() == kSceneLoaded)
            return true;
    VELMO_LOG_WARNING_FORMAT("Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
                             "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                             scene.GetPath().c_str(), scene.GetBuildIndex());
    return false;
}

bool RuntimeSceneManager::UnloadScene(LoadedScene& scene)
{
    if (!CanUnloadScene(scene))
        return false;
    scene.SetLoadState(kSceneUnloading);
    UnloadSceneContents(scene);
    RemoveScene(scene);
    return true;
}

void RuntimeSceneManager::MergeScenes(LoadedScene& source, LoadedScene& destination)
{
    if (&source == &destination)
    {
        VELMO_LOG_ERROR_FORMAT("Cannot merge scene %s into itself.", source.GetPath().c_str());
        return;
    }
    // The roots move before the unload, which would otherwise destroy them along with the source.
    destination.TakeRootsOf(source);
    GetEngineCallbacks().scenesMerged.Invoke(&source, &destination);
    UnloadScene(source);
}

// A component stands for its game object. Anything else returns false silently, while a child
// object returns false with a warning, because root lists hold parentless transforms.
bool RuntimeSceneManager::MoveToDontDestroyOnLoad(Object* object)
{
    GameObject* gameObject = GameObjectOf(object);
    if (gameObject == nullptr)
        return false;
    Transform* transform = static_cast<Transform*>(gameObject->GetTransformComponent());
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        VELMO_LOG_WARNING_OBJECT("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.",
                                 object->GetInstanceID());
        return false;
    }
    // The transform leaves its present scene before it joins the built-in one, which keeps it in a
    // single root list.
    UnlinkSceneRoot(*transform);
    LoadedScene::AddRootTransform(m_BuiltinScene, *transform);
    return true;
}

// Replaces the content of the set with what the built-in scene's game objects depend on.
void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(core::open_hash_set<int32_t>& instanceIDs)
{
    instanceIDs.clear();
    m_BuiltinScene.ForEachRoot([&](Transform& root) {
        if (GameObject* gameObject = root.GetGameObject())
            CollectDependencies(*gameObject, instanceIDs);
    });
}

// Appends to the caller's array without clearing it. Scenes that are loading or unloading are
// included.
void RuntimeSceneManager::CollectScenes(dynamic_array<LoadedScene*>& scenes) const
{
    for (LoadedScene* scene : m_Scenes)
        if (scene->GetLoadState() != kSceneNotLoaded)
            scenes.push_back(scene);
}

void RuntimeSceneManager::DropLoadedScenes()
{
    // Every loaded scene is announced before any is taken apart, so a listener can still look up
    // all the handles. With states loaded, loading, loaded, two events are raised and one record
    // is kept.
    for (LoadedScene* scene : m_Scenes)
        if (scene->GetLoadState() == kSceneLoaded)
            GetEngineCallbacks().sceneUnloaded.Invoke(scene->GetHandle());
    dynamic_array<LoadedScene*> kept(kMemBaseObject);
    for (LoadedScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() == kSceneLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->GetLoadState() == kSceneLoaded)
        {
            scene->DestroyManagers();
            // Roots are unlinked here and not destroyed, so a game object that should go has to be
            // destroyed separately.
            scene->UnlinkAllRoots();
        }
        scene->Release();
    }
    m_Scenes.swap(kept);
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::ReleaseLoadingScenes()
{
    // The list is emptied into a local one first, so the loop does not depend on m_LoadingScenes
    // while unload listeners run.
    dynamic_array<LoadedScene*> loading(kMemBaseObject);
    loading.swap(m_LoadingScenes);
    for (LoadedScene* scene : loading)
    {
        UnloadSceneContents(*scene);
        RemoveScene(*scene);
        // RemoveScene gave back the array's reference; this one belongs to the loading list and
        // has kept the record alive until now.
        scene->Release();
    }
}

void RuntimeSceneManager::BeginIntegration(LoadedScene& scene)
{
    m_IntegrationStack.push_back(&scene);
}

void RuntimeSceneManager::EndIntegration(LoadedScene& scene, int32_t loadMode)
{
    // The state must be loaded before SetActiveScene runs below, since it refuses any other state.
    if (!m_IntegrationStack.empty())
        m_IntegrationStack.back()->SetLoadState(kSceneLoaded);
    if (Contains(m_LoadingScenes, &scene))
    {
        Erase(m_LoadingScenes, &scene);
        scene.Release();
    }
    // Integrations nest: with A below B on the stack, ending B pops it and A is the integrating
    // scene again. With an empty stack the given scene is used.
    LoadedScene* popped = &scene;
    if (!m_IntegrationStack.empty())
    {
        popped = m_IntegrationStack.back();
        m_IntegrationStack.pop_back();
    }
    if (m_ActiveScene == nullptr)
        SetActiveScene(popped);
    // Raised last, so managed listeners already find the scene loaded and an active scene chosen.
    CallSceneHook(GetSceneManagerHooks().sceneLoaded, scene.GetHandle(), loadMode);
}

RuntimeSceneManager* RuntimeSceneManagerInstanceIfExists()
{
    return s_Instance;
}

// Makes the manager on first use, so callers that must not create it use
// RuntimeSceneManagerInstanceIfExists instead.
RuntimeSceneManager& RuntimeSceneManagerInstance()
{
    if (s_Instance == nullptr)
        CreateRuntimeSceneManager();
    return *s_Instance;
}

void CreateRuntimeSceneManager()
{
    if (s_Instance != nullptr)
        return;
    s_Instance = VELMO_NEW(RuntimeSceneManager, kMemManager)();
    InstallTransformSceneHooks(true);
}

void DestroyRuntimeSceneManager()
{
    if (s_Instance == nullptr)
        return;
    InstallTransformSceneHooks(false);
    VELMO_DELETE(s_Instance, kMemManager);
    s_Instance = nullptr;
}
