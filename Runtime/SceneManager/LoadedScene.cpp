/*
 * Keeps a scene's root Transforms in a circular list headed by m_Roots and its managers as
 * instance IDs that are resolved on demand. The links sit inside the Transforms, so joining,
 * moving and leaving a list only rewires pointers, and each link's scene field must follow the
 * list it is in. For managers, CollectManagers fills the IDs, InstallManagers then publishes the
 * objects in the global slots, and DestroyManagers ends them.
 */
#include "Runtime/SceneManager/LoadedScene.h"
#include <cstring>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Serialize/PostLoadQueue.h"

LoadedScene::LoadedScene(MemoryLabel label, int32_t handle)
    : m_Label(label),
      m_RefCount(1),
      m_Handle(handle),
      m_Identifier{},
      m_BuildIndex(-1),
      m_LoadState(kSceneNotLoaded),
      m_Managers{},
      m_SceneCullingMask(uint64_t(1) << 63)
{
    m_Roots.MakeHead();
}

LoadedScene::~LoadedScene()
{
    // Transforms can outlive the record, so their links must not keep pointing at a head that is
    // about to be freed.
    UnlinkAllRoots();
}

LoadedScene* LoadedScene::Create(MemoryLabel label)
{
    return VELMO_NEW(LoadedScene, label)(label, AllocateInstanceID());
}

void LoadedScene::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other holders' earlier writes visible before the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    VELMO_DELETE(this, m_Label);
}

void LoadedScene::SetPath(const core::string& path)
{
    m_Path = path;
    m_Name = StripPathExtension(LastPathComponent(path));
}

void LoadedScene::AddRootTransform(LoadedScene& scene, Transform& transform)
{
    SceneRootLink& link = transform.m_RootLink;
    // A transform linked in another scene stays there too; it has to be unlinked before it can
    // join this one.
    if (link.IsLinked())
        return;
    link.owner = &transform;
    link.scene = &scene;
    // In a circular list, the place before the head is the end.
    link.InsertBefore(scene.m_Roots);
    if (GameObject* gameObject = transform.GetGameObject())
        GetEngineCallbacks().rootEnteredScene.Invoke(gameObject);
}

Transform* LoadedScene::FirstRoot() const
{
    return m_Roots.IsEmptyHead() ? nullptr : m_Roots.next->owner;
}

size_t LoadedScene::RootCount() const
{
    size_t count = 0;
    for (const SceneRootLink* link = m_Roots.next; link != &m_Roots; link = link->next)
        ++count;
    return count;
}

void LoadedScene::TakeRootsOf(LoadedScene& source)
{
    // An empty source has its own head as first and last, and splicing that in would corrupt this
    // list.
    if (&source == this || source.m_Roots.IsEmptyHead())
        return;
    // Done before the splice, while the walk still ends at the source's head. No root-entered
    // event is raised for moved roots.
    for (SceneRootLink* link = source.m_Roots.next; link != &source.m_Roots; link = link->next)
        link->scene = this;
    SceneRootLink* first = source.m_Roots.next;
    SceneRootLink* last = source.m_Roots.previous;
    // With A, B here and C, D in source, B now leads to C and D back to the head, giving A, B, C,
    // D. An empty list works too, as its head's previous is the head itself.
    first->previous = m_Roots.previous;
    m_Roots.previous->next = first;
    last->next = &m_Roots;
    m_Roots.previous = last;
    source.m_Roots.MakeHead();
}

void LoadedScene::UnlinkAllRoots()
{
    while (!m_Roots.IsEmptyHead())
        UnlinkSceneRoot(*m_Roots.next->owner);
}

Object* LoadedScene::GetManager(int index) const
{
    return PPtrBase::Resolve(m_Managers[index]);
}

void LoadedScene::CollectManagers(LoadedScene& scene, const PostLoadQueue& queue)
{
    const GameManagerTable& table = GameManagerTableAddress();
    for (int index = 0; index < kSceneManagerCount; ++index)
    {
        // Cleared first so that the duplicate test below sees only managers found in this queue.
        scene.m_Managers[index] = 0;
        const TypeRecord* type = table.types[kFirstSceneManagerSlot + index];
        if (type == nullptr)
            continue;
        for (const PostLoadQueue::Entry& entry : queue.Group(0))
        {
            if (entry.type != type)
                continue;
            // The first match wins; later ones are logged and ignored.
            if (scene.GetManager(index) != nullptr)
            {
                VELMO_LOG_ERROR_FORMAT("Multiple managers are loaded of type: %s", type->className);
                continue;
            }
            Object* object = PPtrBase::Resolve(entry.instanceID);
            const bool levelManager = object != nullptr && object->Is<LevelGameManager>();
            // An unsuitable object leaves 0, so a later entry, or the second pass, can still fill
            // the place.
            scene.m_Managers[index] = levelManager ? entry.instanceID : 0;
        }
    }
    for (int index = 0; index < kSceneManagerCount; ++index)
    {
        const TypeRecord* type = table.types[kFirstSceneManagerSlot + index];
        if (type == nullptr || scene.GetManager(index) != nullptr)
            continue;
        Object* manager = Object::Produce(type, 0, kMemBaseObject, ObjectCreationMode::Register);
        if (manager == nullptr)
            continue;
        manager->RestoreDefaults();
        manager->PostLoad(0);
        manager->SetObjectName(type->className);
        scene.m_Managers[index] = manager->GetInstanceID();
    }
}

void LoadedScene::InstallManagers(LoadedScene& scene)
{
    for (int index = 0; index < kSceneManagerCount; ++index)
    {
        Object* manager = scene.GetManager(index);
        // Index 0 goes to slot 24 and index 3 to slot 27. A slot whose manager does not resolve
        // keeps what it held.
        if (manager != nullptr && manager->Is<GameManager>())
            SetGameManagerInSlot(kFirstSceneManagerSlot + index, static_cast<GameManager*>(manager));
    }
}

void LoadedScene::DestroyManagers()
{
    for (int index = 0; index < kSceneManagerCount; ++index)
    {
        if (Object* manager = GetManager(index))
            DestroyObjectChecked(manager, false);
        m_Managers[index] = 0;
    }
}

void UnlinkSceneRoot(Transform& transform)
{
    transform.m_RootLink.Unlink();
    transform.m_RootLink.scene = nullptr;
}
