// Canvases, groups and canvas renderers come from level files: truncated and bit-flipped levels are loaded the way a
// scene loader does, and a canvas frame runs over whatever loaded. Every variant ends with messages at worst, never a
// crash; the untouched level draws its quad.
#include <gtest/gtest.h>
#include <fstream>
#include <random>
#include <set>
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Serialize/PostLoadQueue.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/Tests/CanvasTestGeometry.h"
#include "Runtime/UI/Tests/CanvasWorldSetup.h"

using namespace UI;

namespace
{
template<class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}

// Every child a transform lists is a live transform.
bool ChildListsHoldLiveTransforms()
{
    dynamic_array<Object*> transforms(kMemTempAlloc);
    CollectObjectsOfType(Transform::GetTypeRecordStatic(), transforms, false);
    std::set<Object*> live(transforms.begin(), transforms.end());
    for (Object* object : transforms)
        for (Transform* child : static_cast<Transform*>(object)->GetChildrenInternal())
            if (live.count(child) == 0)
            {
                ADD_FAILURE() << "transform " << object->GetInstanceID() << " lists a child that is gone";
                return false;
            }
    return true;
}

// A canvas frame over what loaded, then every loaded object goes, the trees through ordinary destruction.
void RunAFrameAndDeleteTheLoaded()
{
    if (!ChildListsHoldLiveTransforms())
        return;
    GetCanvasManager()->UpdateAllCanvasBatches();
    dynamic_array<Object*> canvases(kMemTempAlloc);
    CollectObjectsOfType(Canvas::GetTypeRecordStatic(), canvases, false);
    for (Object* canvas : canvases)
        static_cast<Canvas*>(canvas)->WaitForBatchJob();
    // One root at a time, looked up again each round: a damaged hierarchy may hold a root in another's children.
    for (bool destroyed = true; destroyed;)
    {
        destroyed = false;
        dynamic_array<Object*> objects(kMemTempAlloc);
        CollectObjectsOfType(GameObject::GetTypeRecordStatic(), objects, false);
        for (Object* object : objects)
        {
            GameObject* go = static_cast<GameObject*>(object);
            Transform* t = static_cast<Transform*>(go->GetTransformComponent());
            if (go->GetInstanceID() > 0 && (t == nullptr || t->GetParent() == nullptr))
            {
                DestroyGameObjectHierarchy(*go);
                // Whatever the damage, destroying one tree leaves no other listing a child that went with it.
                if (!ChildListsHoldLiveTransforms())
                    return;
                destroyed = true;
                break;
            }
        }
    }
    dynamic_array<Object*> rest(kMemTempAlloc);
    CollectObjectsOfType(Object::GetTypeRecordStatic(), rest, false);
    for (Object* object : rest)
        if (object->GetInstanceID() > 0)
            DeleteObjectNow(object);
}
}  // namespace

class CanvasLoadingFuzzTest : public PersistenceTest
{
protected:
    void SetUp() override
    {
        PersistenceTest::SetUp();
        UI::testing::SetUpCanvasWorld();
    }
    void TearDown() override
    {
        Canvas::SetDisplaySizeQuery(nullptr);
        PersistenceTest::TearDown();
    }

    // A level of an overlay canvas with a group at half alpha and one renderer under it.
    std::vector<uint8_t> WriteLevel()
    {
        BuildSetWriter writer(17, false, true);
        GameObject* root = Produce<GameObject>();
        RectTransform* rootRect = Produce<RectTransform>();
        Canvas* canvas = Produce<Canvas>();
        CanvasGroup* group = Produce<CanvasGroup>();
        root->AttachComponentQuiet(rootRect);
        root->AttachComponentQuiet(canvas);
        root->AttachComponentQuiet(group);
        root->SetObjectName("Canvas");
        canvas->SetRenderMode(kCanvasScreenSpaceOverlay);
        group->SetAlpha(0.5f);
        GameObject* child = Produce<GameObject>();
        RectTransform* childRect = Produce<RectTransform>();
        CanvasRenderer* renderer = Produce<CanvasRenderer>();
        child->AttachComponentQuiet(childRect);
        child->AttachComponentQuiet(renderer);
        child->SetObjectName("Quad");
        childRect->SetParent(rootRect);
        for (Object* object : std::initializer_list<Object*>{root, rootRect, canvas, group, child, childRect, renderer})
            writer.Add("level0", *object);
        EXPECT_TRUE(WriteSet(writer, {"level0"}));
        childRect->SetParent(nullptr);
        for (Object* object : std::initializer_list<Object*>{renderer, childRect, child, group, canvas, rootRect, root})
            DeleteObjectNow(object);
        return ReadFileBytes(PathOf("level0"));
    }

    size_t LoadLevel(const std::vector<uint8_t>& bytes)
    {
        const std::string name = "variant" + std::to_string(variants++);
        folder.Write(name, bytes);
        LoadProgress progress;
        manager->LoadFileObjects(core::string(name.c_str()), nullptr, nullptr, -1, true, progress);
        dynamic_array<int32_t> pending(kMemTempAlloc);
        manager->CollectPendingIDs(pending);
        PostLoadQueue queue;
        manager->MovePendingToPostLoadQueue(pending.data(), pending.size(), queue);
        queue.RegisterAll();
        queue.CheckConsistencyAndPostLoad(3, true);
        return pending.size();
    }

    int variants = 0;
};

TEST_F(CanvasLoadingFuzzTest, TruncatedAndBitFlippedCanvasLevelsEndWithMessages)
{
    const std::vector<uint8_t> level = WriteLevel();
    ASSERT_FALSE(level.empty());
    ASSERT_EQ(7u, LoadLevel(level));
    RunAFrameAndDeleteTheLoaded();
    LogCapture quiet;
    for (size_t cut = 0; cut < level.size() && !HasFailure(); cut += 3)
    {
        LoadLevel(std::vector<uint8_t>(level.begin(), level.begin() + std::ptrdiff_t(cut)));
        RunAFrameAndDeleteTheLoaded();
    }
    std::mt19937 random(57);
    for (int i = 0; i < 1500 && !HasFailure(); ++i)
    {
        const std::vector<uint8_t> flipped = WithRandomByteFlips(level, random);
        LoadLevel(flipped);
        RunAFrameAndDeleteTheLoaded();
    }
    SUCCEED();
}
