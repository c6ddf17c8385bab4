/*
 * Checks how the resource manager finds objects by path and in which order it loads an object's
 * dependencies. The fixture replaces on-demand loading with a hook that only logs the id, and
 * decides from the id whether an object is a script. The dependency tests fill the manager,
 * preload one object and compare the logged ids, while the path test first sends the manager
 * through its stored form.
 */
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

namespace
{
std::vector<int32_t> s_Loaded;

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsurePlayerTypesRegistered();
        s_Loaded.clear();
        PersistentObjectHooks persistence = {};
        persistence.loadObjectOnDemand = [](int32_t id) -> Object* {
            // Logs the request and returns null, so no object comes into being and the log holds
            // each id as often as it was asked for.
            s_Loaded.push_back(id);
            return nullptr;
        };
        SetPersistentObjectHooks(&persistence);
        PlayerStartupHooks startup = {};
        // Stored objects 100 and up are script objects.
        startup.storedObjectType = [](int32_t id) { return id >= 100 ? FindTypeByName("ZiviDozavadod") : FindTypeByName("Texture2D"); };
        SetPlayerStartupHooks(&startup);
        manager = static_cast<ResourceManager*>(Object::Produce(ResourceManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    }
    void TearDown() override
    {
        DeleteObjectNow(manager);
        SetPersistentObjectHooks(nullptr);
        SetPlayerStartupHooks(nullptr);
    }
    static dynamic_array<int32_t> Ids(std::initializer_list<int32_t> ids)
    {
        dynamic_array<int32_t> list;
        for (int32_t id : ids)
            list.push_back(id);
        return list;
    }
    ResourceManager* manager = nullptr;
};

TEST_F(ResourceManagerTest, PathWithCapitalsFindsItsLowerCaseEntriesInStoredOrder)
{
    manager->AddResource(core::string("levels/intro"), 5);
    manager->AddResource(core::string("levels/intro"), 3);
    manager->AddResource(core::string("levels/introduction"), 9);
    // Stored with capitals on purpose. The path asked for is lowered before the comparison but the
    // stored one is not, so this entry can't be found.
    manager->AddResource(core::string("Levels/Upper"), 11);
    manager->AddResource(core::string("levels"), 2);

    // Through the stored form, so the order after reading is the one the file gives.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectBytes(*manager, bytes));
    ResourceManager* read = static_cast<ResourceManager*>(Object::Produce(ResourceManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    ASSERT_TRUE(ReadObjectBytes(*read, bytes));

    std::vector<int32_t> found;
    for (const ResourceContainerEntry& entry : read->FindByPath(core::string("Levels/INTRO")))
        found.push_back(entry.second.GetInstanceID());
    // 5 comes before 3 because entries with the same path keep the order they were added in and
    // are not sorted by id. "levels/introduction" is left out, as the whole path must match.
    EXPECT_EQ(found, (std::vector<int32_t>{5, 3}));
    EXPECT_EQ(read->FindByPath(core::string("Levels/Upper")).count, 0u);
    // A mere beginning of a stored path finds nothing.
    EXPECT_EQ(read->FindByPath(core::string("levels/intr")).count, 0u);
    EXPECT_EQ(read->FindByPath(core::string("LEVELS")).count, 1u);
    DeleteObjectNow(read);
}

TEST_F(ResourceManagerTest, DependencyCycleLoadsEachOnceAndTerminates)
{
    manager->AddDependency(1, Ids({2}));
    manager->AddDependency(2, Ids({1, 3}));
    manager->PreloadDependencies(1);
    // Pass 1 loads no script (none here), pass 2 everything once.
    EXPECT_EQ(s_Loaded, (std::vector<int32_t>{2, 1, 3}));
}

TEST_F(ResourceManagerTest, FirstPassLoadsOnlyScriptsButWalksEveryDependency)
{
    // 1 needs texture 2 and script 100; texture 2 needs script 101.
    manager->AddDependency(1, Ids({2, 100}));
    manager->AddDependency(2, Ids({101}));
    manager->PreloadDependencies(1);
    // The first two ids are pass 1: texture 2 is not loaded, but its list is still walked and
    // gives script 101, then comes 100. The last three are pass 2, which loads each dependency
    // just before its own: 2, 101, 100.
    EXPECT_EQ(s_Loaded, (std::vector<int32_t>{101, 100, 2, 101, 100}));
    s_Loaded.clear();
    manager->PreloadDependencies(55);  // no dependency record
    EXPECT_TRUE(s_Loaded.empty());
}
}
