#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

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
}
