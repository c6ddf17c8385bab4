// A stored prefab damaged in its file (truncated, bits flipped), loaded through the persistent manager, and every game
// object that loads instantiated: each clone is a whole, consistently linked tree, or there is none and a log line.
#include <gtest/gtest.h>
#include <fstream>
#include <random>
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiation/Instantiate.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Serialize/PostLoadQueue.h"
#include "Runtime/Serialize/Tests/LoadedObjectDeletion.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"

namespace
{
template<class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}

// Every node of the clone's tree is linked both ways, in the clone's own hierarchy, with sizes that add up.
uint32_t CheckTree(Transform& node, TransformHierarchy* hierarchy)
{
    EXPECT_EQ(node.GetHierarchy(), hierarchy);
    if (node.GetHierarchy() != hierarchy || hierarchy == nullptr)
        return 0;
    EXPECT_EQ(hierarchy->transforms[node.GetNodeIndex()], &node);
    EXPECT_NE(node.GetGameObject(), nullptr);
    uint32_t size = 1;
    for (Transform* child : node.GetChildren())
    {
        EXPECT_EQ(child->GetParent(), &node);
        size += CheckTree(*child, hierarchy);
    }
    EXPECT_EQ(hierarchy->subtreeSizes[node.GetNodeIndex()], size);
    return size;
}
}  // namespace

class StoredPrefabFuzzTest : public PersistenceTest
{
protected:
    void SetUp() override
    {
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        PersistenceTest::SetUp();
    }

    // "Tile View" with two children, the second with a child of its own.
    void WriteOriginal()
    {
        BuildSetWriter writer(17, false, true);
        std::vector<Object*> sources;
        Transform* nodes[4] = {};
        const int parents[4] = {-1, 0, 0, 2};
        for (int i = 0; i < 4; ++i)
        {
            GameObject* go = Produce<GameObject>();
            Transform* t = Produce<Transform>();
            go->AttachComponentQuiet(t);
            go->SetObjectName(i == 0 ? "Tile View" : "Part");
            if (parents[i] >= 0)
                t->SetParent(nodes[parents[i]]);
            t->SetLocalTRS(Vector3f(float(i), 1.0f, 0.0f), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
            writer.Add("prefab.assets", *go);
            writer.Add("prefab.assets", *t);
            sources.push_back(go);
            nodes[i] = t;
        }
        ASSERT_TRUE(WriteSet(writer, {"prefab.assets"}));
        for (GameObject* go : {static_cast<GameObject*>(sources[3]), static_cast<GameObject*>(sources[2]),
                               static_cast<GameObject*>(sources[1]), static_cast<GameObject*>(sources[0])})
        {
            Transform* t = static_cast<Transform*>(go->GetComponentAtIndex(0));
            DeleteObjectNow(go);
            DeleteObjectNow(t);
        }
        original = ReadFileBytes(PathOf("prefab.assets"));
    }

    // Loads a variant as assets are loaded, clones every game object that came, checks each clone; answers how many
    // whole clones were made.
    int LoadAndInstantiate(const std::vector<uint8_t>& bytes)
    {
        const std::string name = "variant" + std::to_string(variantCount++);
        folder.Write(name, bytes);
        LoadProgress progress;
        manager->LoadFileObjects(core::string(name.c_str()), nullptr, nullptr, -1, true, progress);
        dynamic_array<int32_t> pending(kMemTempAlloc);
        manager->CollectPendingIDs(pending);
        PostLoadQueue queue;
        manager->MovePendingToPostLoadQueue(pending.data(), pending.size(), queue);
        queue.RegisterAll();
        queue.CheckConsistencyAndPostLoad(3, true);

        int clones = 0;
        dynamic_array<Object*> loaded(kMemTempAlloc);
        CollectObjectsOfType(GameObject::GetTypeRecordStatic(), loaded, true);
        for (Object* object : loaded)
        {
            if (object->GetInstanceID() <= 0)
                continue;
            Object* clone = CloneObject(*object);
            if (clone == nullptr)
                continue;
            EXPECT_TRUE(clone->Is<GameObject>());
            GameObject& root = *static_cast<GameObject*>(clone);
            Transform* transform = static_cast<Transform*>(root.GetTransformComponent());
            EXPECT_NE(transform, nullptr);
            if (transform != nullptr)
            {
                EXPECT_EQ(transform->GetParent(), nullptr);
                CheckTree(*transform, transform->GetHierarchy());
            }
            DestroyGameObjectHierarchy(root);
            ++clones;
        }
        DeleteLoadedObjectsUnlinked();
        return clones;
    }


    std::vector<uint8_t> original;
    int variantCount = 0;
};

TEST_F(StoredPrefabFuzzTest, DamagedPrefabsGiveWholeClonesOrNone)
{
    WriteOriginal();
    // The undamaged prefab: each of its four game objects clones its own subtree.
    ASSERT_EQ(LoadAndInstantiate(original), 4);
    LogCapture quiet;
    ForEachTruncation(original, 3, [&](const std::vector<uint8_t>& cut) { LoadAndInstantiate(cut); });
    std::mt19937 random(47);
    for (int i = 0; i < 800; ++i)
    {
        LoadAndInstantiate(WithRandomByteFlips(original, random));
    }
}
