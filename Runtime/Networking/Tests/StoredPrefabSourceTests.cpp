// Network instantiation's prefabs from the stored network manager's asset table, cloned by the engine.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Networking/StoredNetworkManagers.h"
#include "Runtime/Networking/StoredPrefabSource.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

// The settings object holds the table, the source looks GUIDs up in it, and Clone takes the prefab
// pointer that Find handed out.
TEST(StoredPrefabSourceTest, ListedPrefabsAreFoundAndClonedAtThePoseAndOthersAreAbsentOrNoPrefab)
{
    EnsurePlayerTypesRegistered();
    StoredNetworkManager* settings = static_cast<StoredNetworkManager*>(
        Object::Produce(StoredNetworkManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    GameObject* prefab = CreateGameObject("Marker", "Transform", nullptr);
    ASSERT_NE(prefab, nullptr);
    const GUID listed(7, 0, 0, 1);
    const GUID dangling(7, 0, 0, 2);
    // The table holds instance IDs, not pointers, so an entry can name an object that does not
    // exist. Find must tell that case apart from a GUID without an entry.
    settings->AddPrefab(listed, prefab->GetInstanceID());
    settings->AddPrefab(dangling, 0x7ffffff0);  // an instance id no object has
    StoredPrefabSource source(*settings);

    void* found = nullptr;
    EXPECT_EQ(source.Find(GUID(7, 0, 0, 3), found), NetworkPrefabSource::kAbsent);
    EXPECT_EQ(source.Find(dangling, found), NetworkPrefabSource::kNotAPrefab);
    ASSERT_EQ(source.Find(listed, found), NetworkPrefabSource::kFound);
    EXPECT_EQ(found, prefab);
    EXPECT_EQ(source.ComponentCount(found), 1);

    const float position[3] = {1, 2, 3};
    const float rotation[4] = {0, 0, 0, 1};
    dynamic_array<NetworkView*> views;
    // With one component only index 0 is in range, so 1 is the first index refused.
    EXPECT_EQ(source.Clone(found, 1, position, rotation, views), nullptr) << "past the component count";
    EXPECT_EQ(source.Clone(found, -1, position, rotation, views), nullptr);
    // 255 is not refused as an index past the count: it gives the cloned GameObject itself, which
    // the type check confirms before the downcast.
    Object* clone = static_cast<Object*>(source.Clone(found, 255, position, rotation, views));
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->Is<GameObject>());
    GameObject& made = *static_cast<GameObject*>(clone);
    EXPECT_NE(&made, prefab);
    const Vector3f at = static_cast<Transform*>(made.GetTransformComponent())->ReadLocalPosition();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.y, 2.0f);
    EXPECT_EQ(at.z, 3.0f);
    // The prefab has a Transform and nothing else, so there is no network view to collect.
    EXPECT_TRUE(views.empty());
    // Clone and prefab are separate objects and need destroying one by one. There is no fixture
    // here, so the test deletes the settings as well.
    DestroyGameObjectHierarchy(made);
    DestroyGameObjectHierarchy(*prefab);
    DeleteObjectNow(settings);
}
