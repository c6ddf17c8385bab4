// Corrupt level and manager files loaded and woken through the persistent manager: every
// truncation step and thousands of bit flips end with messages, never a crash or a hang.
#include <gtest/gtest.h>
#include <fstream>
#include <random>
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/GameManagerLoading.h"
#include "Runtime/Serialize/PostLoadQueue.h"
#include "Runtime/Serialize/Tests/LoadedObjectDeletion.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"

namespace
{
// Takes the place of the build settings' fatal handler and simply returns, so a damaged file that
// triggers it does not end the test run.
void IgnoreStop(const char*, int) {}

// The objects are not handed to the fixture; WriteOriginals has to delete them itself.
template<class T>
T* ProduceForLoading()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}
}  // namespace

class LoadingFuzzTest : public PersistenceTest
{
protected:
    void SetUp() override
    {
        PersistenceTest::SetUp();
        // The handler is process-wide, so TearDown puts it back to null.
        SetBuildSettingsFatalHandler(&IgnoreStop);
    }
    void TearDown() override
    {
        SetBuildSettingsFatalHandler(nullptr);
        ClearGameManagerSlots();
        PersistenceTest::TearDown();
    }

    // A level of three game objects in a chain, with tag manager and build settings as managers.
    void WriteOriginals(bool bigEndian)
    {
        BuildSetWriter writer(17, bigEndian, true);
        // Collects what has to be deleted after writing: the two managers and the game objects.
        // Transforms are reached later through their game objects.
        std::vector<Object*> sources;
        TagManager* tags = ProduceForLoading<TagManager>();
        tags->RegisterTag(20000, "Tile");
        BuildSettings* settings = ProduceForLoading<BuildSettings>();
        settings->scenes.push_back("Assets/a.velmo");
        settings->m_Version = "2017.1.1f1";
        writer.AddManager(kTagManagerSlot, *tags);
        writer.AddManager(kBuildSettingsSlot, *settings);
        sources.push_back(tags);
        sources.push_back(settings);
        Transform* previous = nullptr;
        // Builds a chain: node 1 is the child of node 0 and node 2 of node 1, each at x = its
        // index. Every node adds a game object and a transform, which makes the six objects the
        // test expects.
        for (int i = 0; i < 3; ++i)
        {
            GameObject* go = ProduceForLoading<GameObject>();
            Transform* t = ProduceForLoading<Transform>();
            go->AttachComponentQuiet(t);
            go->SetObjectName("node");
            if (previous != nullptr)
                t->SetParent(previous);
            t->SetLocalTRS(Vector3f(float(i), 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
            writer.Add("level0", *go);
            writer.Add("level0", *t);
            sources.push_back(go);
            previous = t;
        }
        ASSERT_TRUE(WriteSet(writer, {"globalgamemanagers", "level0"}));
        for (Object* object : sources)
        {
            // The transform is fetched while its game object still exists, because afterwards
            // there is no way left to reach it.
            if (GameObject* go = dynamic_cast<GameObject*>(object))
                sourceTransforms.push_back(static_cast<Transform*>(go->GetComponentAtIndex(0)));
            DeleteObjectNow(object);
        }
        // Goes from the last node to the first, so children are deleted before their parents.
        // Counting down this way also copes with an empty list, where an unsigned index must not
        // go below zero.
        for (size_t i = sourceTransforms.size(); i-- > 0;)
            DeleteObjectNow(sourceTransforms[i]);
        sourceTransforms.clear();
        // These undamaged bytes are the masters from which each variant is cut or altered; the
        // files themselves stay as written.
        level = ReadFileBytes(PathOf("level0"));
        managers = ReadFileBytes(PathOf("globalgamemanagers"));
    }

    // Each variant gets a new name, variant0, variant1 and so on, so the persistent manager cannot
    // answer from what it knows about an earlier one.
    std::string WriteVariant(const std::vector<uint8_t>& bytes)
    {
        std::string name = "variant" + std::to_string(variantCount++);
        folder.Write(name, bytes);
        return name;
    }

    // Loads a corrupt level the way a scene loader does, then deletes what it made.
    size_t LoadLevel(const std::vector<uint8_t>& bytes)
    {
        std::string name = WriteVariant(bytes);
        LoadProgress progress;
        // Null lists with a count of -1 ask for the whole file. The objects are left pending, and
        // the steps below take them over.
        manager->LoadFileObjects(core::string(name.c_str()), nullptr, nullptr, -1, true, progress);
        dynamic_array<int32_t> pending(kMemTempAlloc);
        manager->CollectPendingIDs(pending);
        PostLoadQueue queue;
        manager->MovePendingToPostLoadQueue(pending.data(), pending.size(), queue);
        queue.RegisterAll();
        queue.CheckConsistencyAndPostLoad(3, true);
        DeleteLoadedObjectsUnlinked();
        // The number of objects the load left pending, counted before they moved to the queue.
        return pending.size();
    }

    void LoadManagers(const std::vector<uint8_t>& bytes)
    {
        std::string name = WriteVariant(bytes);
        manager->LoadFileCompletely(core::string(name.c_str()));
        // The returned message is ignored: for damaged input both an error and a success are
        // acceptable.
        LoadGlobalGameManagersNoGraphics(core::string(name.c_str()));
        // Slots are emptied before the objects are deleted, so none is left pointing at a deleted
        // manager.
        ClearGameManagerSlots();
        DeleteLoadedObjectsUnlinked();
    }


    std::vector<uint8_t> level;
    std::vector<uint8_t> managers;
    std::vector<Transform*> sourceTransforms;
    int variantCount = 0;
};

TEST_F(LoadingFuzzTest, TruncatedAndBitFlippedFilesEndWithMessages)
{
    for (bool big : {false, true})
    {
        WriteOriginals(big);
        // Proves that the undamaged level loads in full, three game objects and three transforms;
        // otherwise the damaged variants would test little.
        ASSERT_EQ(LoadLevel(level), 6u);
        // Created after that check, to take in the many messages the damaged files are expected to
        // cause.
        LogCapture quiet;
        ForEachTruncation(level, 5, [&](const std::vector<uint8_t>& cut) { LoadLevel(cut); });
        ForEachTruncation(managers, 7, [&](const std::vector<uint8_t>& cut) { LoadManagers(cut); });
        // Fixed seeds, one per byte order, make the engine give the same sequence on each run, so
        // a failure can be repeated.
        std::mt19937 random(big ? 7 : 3);
        for (int i = 0; i < 1500; ++i)
        {
            // Odd rounds damage the level and even rounds the managers file, 750 of each per byte
            // order.
            const std::vector<uint8_t> flipped = WithRandomByteFlips(i % 2 ? level : managers, random);
            if (i % 2)
                LoadLevel(flipped);
            else
                LoadManagers(flipped);
        }
    }
    // The loops check no results: getting here without a crash or a hang is the outcome tested.
    SUCCEED();
}
