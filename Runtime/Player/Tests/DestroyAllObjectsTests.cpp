#include <gtest/gtest.h>
#include <thread>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
std::vector<std::string> s_Steps;
int32_t s_GameObject, s_KeptGameObject, s_Other, s_Time, s_Resources;

std::string Alive()
{
    std::string text;
    for (auto [name, id] : {std::pair{"go", s_GameObject}, std::pair{"kept", s_KeptGameObject}, std::pair{"other", s_Other},
                            std::pair{"time", s_Time}, std::pair{"resources", s_Resources}})
    {
        if (FindLoadedObject(id) != nullptr)
            text += std::string(text.empty() ? "" : " ") + name;
    }
    return text;
}

TEST(DestroyAllObjectsTest, PhasesRunInOrderAndThePlayerSettingsStay)
{
    EnsurePlayerTypesRegistered();
    s_Steps.clear();
    Object* gameObject = Object::Produce(GameObject::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register);
    Object* kept = Object::Produce(GameObject::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register);
    kept->ApplyHideFlags(4);
    Object* other = Object::Produce(ResourceManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register);
    TimeManager* time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    ResourceManager* resources = static_cast<ResourceManager*>(Object::Produce(ResourceManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    PlayerSettings* settings = static_cast<PlayerSettings*>(Object::Produce(PlayerSettings::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    s_GameObject = gameObject->GetInstanceID();
    s_KeptGameObject = kept->GetInstanceID();
    s_Other = other->GetInstanceID();
    s_Time = time->GetInstanceID();
    s_Resources = resources->GetInstanceID();
    SetGameManagerInSlot(kTimeManagerSlot, time);
    SetGameManagerInSlot(kResourceManagerSlot, resources);
    SetGameManagerInSlot(kPlayerSettingsSlot, settings);

    EngineCallbacks& callbacks = GetEngineCallbacks();
    auto begin = [] { s_Steps.push_back("begin: " + Alive()); };
    auto middle = [] { s_Steps.push_back("middle: " + Alive()); };
    auto end = [] { s_Steps.push_back("end: " + Alive()); };
    callbacks.destroyObjectsBegin.Register(begin);
    callbacks.destroyObjectsMiddle.Register(middle);
    callbacks.destroyObjectsEnd.Register(end);
    DestroyAllObjects();
    callbacks.destroyObjectsBegin.Unregister(begin);
    callbacks.destroyObjectsMiddle.Unregister(middle);
    callbacks.destroyObjectsEnd.Unregister(end);

    // The kept game object goes with the second pass over the roots; the managers last.
    EXPECT_EQ(s_Steps, (std::vector<std::string>{"begin: go kept other time resources", "middle: time resources", "end: "}));
    EXPECT_EQ(GameManagerInSlot(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GameManagerInSlot(kResourceManagerSlot), nullptr);
    EXPECT_EQ(GameManagerInSlot(kPlayerSettingsSlot), settings);
    EXPECT_EQ(FindLoadedObject(settings->GetInstanceID()), settings);
    SetGameManagerInSlot(kPlayerSettingsSlot, nullptr);
    DeleteObjectNow(settings);
}

// Set by the hook that runs while the registry is held: whether another thread could take the load mutex then.
bool s_LoadMutexFreeUnderRegistry = false;

void TryLoadMutexFromAnotherThread(int)
{
    std::thread loader([] {
        RecursiveMutex& load = PersistentManagerInstance()->GetLoadMutex();
        s_LoadMutexFreeUnderRegistry = load.TryLock();
        if (s_LoadMutexFreeUnderRegistry)
            load.Unlock();
    });
    loader.join();
}

// A loading thread takes the load mutex and then the registry; deleting a stored object takes the load mutex too.
// Were the delete to take the registry first, a loading thread could hold the load mutex while it waits for the
// registry, and the delete wait for the load mutex: the two orders must be one.
TEST(DestroyAllObjectsTest, TheRegistryIsTakenOnlyAfterThePersistentManagersLoadMutex)
{
    EnsurePlayerTypesRegistered();
    const bool ownManager = PersistentManagerInstance() == nullptr;
    if (ownManager)
        CreatePersistentManager();
    {
        // The loading side's order, as a loading thread takes it.
        RecursiveMutex::AutoLock load(PersistentManagerInstance()->GetLoadMutex());
        RecursiveMutex::AutoLock registry(GetObjectRegistryMutex());
    }
    Object* stored = Object::Produce(ResourceManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register);
    stored->SetPersistentFlag(true);
    const int32_t storedID = stored->GetInstanceID();

    const PlayerCoreHooks saved = GetPlayerCoreHooks();
    PlayerCoreHooks hooks = saved;
    hooks.releaseUnusedTemporaryRenderTextures = &TryLoadMutexFromAnotherThread;
    SetPlayerCoreHooks(&hooks);
    s_LoadMutexFreeUnderRegistry = true;
    DestroyAllObjects();
    SetPlayerCoreHooks(&saved);

    EXPECT_FALSE(s_LoadMutexFreeUnderRegistry);
    EXPECT_EQ(FindLoadedObject(storedID), nullptr);
    if (Object* settings = GameManagerInSlot(kPlayerSettingsSlot))
    {
        SetGameManagerInSlot(kPlayerSettingsSlot, nullptr);
        DeleteObjectNow(settings);
    }
    if (ownManager)
        DestroyPersistentManager();
}
}
