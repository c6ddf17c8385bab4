/*
 * Checks the project-wide managers: how the tag manager numbers tags, layers and sorting layers,
 * how the slot table holds managers, and how two loaders fill the slots from a written build set.
 * The tag cases serialize a hand-filled layout into memory, read it into a live manager through
 * ReadTags and query the result. The loading cases write files with a BuildSetWriter, delete the
 * source objects, then run a loader and look at its message and the slots. Slots and module
 * interfaces are process-wide state, so the cases that set them have to empty them again.
 */
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/GameManagerLoading.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"
#include "Runtime/Serialize/TransferReferenceHooks.h"

namespace
{
// The cast is unchecked, so T must be the class of the type record or a base of it; WriteManagers
// uses Object because it walks over many types. The caller has to see to deletion, either through
// Keep or with DeleteObjectNow.
template<class T>
T* ProduceRegistered(const TypeRecord* type)
{
    return static_cast<T*>(Object::Produce(type, 0, kMemBaseObject, ObjectCreationMode::Register));
}

// Mirrors the stored fields of a tag manager, so a case can write contents and versions that a
// live manager would not produce itself. The reader finds fields by name, so the names given in
// Transfer are what ties this layout to the manager.
struct TagLayout
{
    // 2 stores the layers as one array; 1 stores them as separately named strings.
    int version = 2;
    dynamic_array<core::string> tags;
    dynamic_array<core::string> layers;
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    // Gives the layout the manager's type name in place of its own.
    static const char* GetTypeString() { return "TagManager"; }
    template<class TF>
    void Transfer(TF& t)
    {
        t.SetVersion(version);
        TransferField(t, "tags", tags);
        // In version 1 each layer is a field of its own, named by its index: layers[2] goes out as
        // "Builtin Layer 2" and layers[9] as "User Layer 9". The index runs on across both
        // prefixes, so the first user layer is number 8, not 0.
        if (version == 1)
        {
            for (size_t i = 0; i < layers.size(); ++i)
            {
                char name[32];
                snprintf(name, sizeof(name), i < 8 ? "Builtin Layer %d" : "User Layer %d", int(i));
                TransferField(t, name, layers[i]);
            }
        }
        else
            TransferField(t, "layers", layers);
        TransferField(t, "m_SortingLayers", m_SortingLayers);
    }
};

// Reads the layout into a tag manager through the reader by name (the stream reader follows the
// same steps for the current version).
void ReadTags(TagManager& manager, TagLayout& layout)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(layout, data));
    TypeTree tree;
    // The tree is generated from the same layout as the bytes, version included, so the fields it
    // describes match what was written. A tree from a layout of the other version would describe
    // different layer fields.
    GenerateTypeTree(layout, tree);
    MemoryCacheReader cache(data);
    ReadObjectByName(manager, tree.Root(), cache, 0, data.size(), 0, kMemBaseObject);
}

// Builds one sorting layer from the two fields the cases look at.
SortingLayerEntry Layer(const char* name, uint32_t id)
{
    SortingLayerEntry entry;
    entry.name = name;
    entry.uniqueID = id;
    return entry;
}
}  // namespace

class GameManagerTest : public PersistenceTest
{
protected:
    // Each call gives a separate manager with its built-in tags only. Keep leaves its deletion to
    // the fixture, so the cases must not delete it themselves.
    TagManager* MakeTags() { return Keep(ProduceRegistered<TagManager>(TagManager::GetTypeRecordStatic())); }
};

TEST_F(GameManagerTest, DefaultTagsAndLayers)
{
    TagManager* tags = MakeTags();
    EXPECT_EQ(tags->TagFromName("MainCamera"), 5);
    EXPECT_EQ(tags->TagFromName("Untagged"), 0);
    // An unknown name gives -1, since 0 is a real tag, "Untagged".
    EXPECT_EQ(tags->TagFromName("Nothing"), -1);
    // The built-in numbers have gaps: 4 lies below "MainCamera" at 5 but names no tag, so the
    // result is empty.
    EXPECT_STREQ(tags->TagToName(4).c_str(), "");
    EXPECT_STREQ(tags->LayerToName(2).c_str(), "Ignore Raycast");
    LogCapture log;
    // Valid layers are 0 to 31, so 32 is the first index out of range: it gives an empty name and
    // one message.
    EXPECT_STREQ(tags->LayerToName(32).c_str(), "");
    EXPECT_EQ(log.Count("Layer index out of bounds"), 1u);
}

// A project tag's number is 20000 plus its position in the stored list: "Enemy" at 0 gets 20000,
// "Coin" at 1 gets 20001. "Player" at 2 would get 20002, but it is already a built-in tag and
// keeps number 6.
TEST_F(GameManagerTest, ProjectTagsNumberFromTwentyThousandAndRepeatsAreLogged)
{
    TagManager* tags = MakeTags();
    TagLayout layout;
    layout.tags.push_back("Enemy");
    layout.tags.push_back("Coin");
    layout.tags.push_back("Player");
    // Must exist before ReadTags, because the repeated tag is reported while the list is read.
    LogCapture log;
    ReadTags(*tags, layout);
    EXPECT_EQ(tags->TagFromName("Enemy"), 20000);
    EXPECT_EQ(tags->TagFromName("Coin"), 20001);
    EXPECT_EQ(tags->TagFromName("Player"), 6);
    EXPECT_EQ(log.Count("Default GameObject Tag: Player already registered"), 1u);
}

// A layer's value is its position minus that of the default layer. With Back, Default, Front at
// positions 0, 1, 2 the values are -1, 0 and 1. An unknown identifier gives value 0 and an unused
// value gives identifier 0, so both fall back to the default layer.
TEST_F(GameManagerTest, SortingLayersGetTheirValuesAndDefaultAtTheFront)
{
    TagManager* tags = MakeTags();
    TagLayout layout;
    layout.m_SortingLayers.push_back(Layer("Back", 17));
    layout.m_SortingLayers.push_back(Layer("Default", 0));
    layout.m_SortingLayers.push_back(Layer("Front", 42));
    ReadTags(*tags, layout);
    EXPECT_EQ(tags->GetDefaultSortingLayerPosition(), 1);
    EXPECT_EQ(tags->SortingLayerValueFromUniqueID(17), -1);
    EXPECT_EQ(tags->SortingLayerValueFromUniqueID(42), 1);
    EXPECT_EQ(tags->SortingLayerValueFromUniqueID(99), 0);
    EXPECT_EQ(tags->SortingLayerUniqueIDFromValue(1), 42u);
    EXPECT_EQ(tags->SortingLayerUniqueIDFromValue(5), 0u);
    EXPECT_EQ(tags->SortingLayerUniqueIDFromName("Front"), 42u);

    // Reading again replaces the earlier list. This one has no default layer, so one is put in
    // front, which makes two entries with the default at position 0.
    TagLayout backOnly;
    backOnly.m_SortingLayers.push_back(Layer("Back", 17));
    ReadTags(*tags, backOnly);
    ASSERT_EQ(tags->GetSortingLayers().size(), 2u);
    EXPECT_STREQ(tags->GetSortingLayers()[0].name.c_str(), "Default");
    EXPECT_EQ(tags->GetDefaultSortingLayerPosition(), 0);
}

TEST_F(GameManagerTest, UserLayersOfBothVersionsAndBuiltInLayersKept)
{
    // The same names go through both stored forms and must give the same result, so files of
    // either version read alike.
    for (int version : {1, 2})
    {
        TagManager* tags = MakeTags();
        TagLayout layout;
        layout.version = version;
        // The array must have its full length first: the lines below assign by index, and version
        // 1 writes one field per element.
        layout.layers.resize(32);
        layout.layers[2] = "Renamed";   // built-in: ignored
        layout.layers[9] = "Tiles";
        ReadTags(*tags, layout);
        EXPECT_STREQ(tags->LayerToName(2).c_str(), "Ignore Raycast") << version;
        EXPECT_STREQ(tags->LayerToName(9).c_str(), "Tiles") << version;
    }
}

// Tag numbers are not stored; they follow from list positions on reading. Leaving out an empty
// entry therefore moves each later tag down by one.
TEST_F(GameManagerTest, EmptyProjectTagIsLeftOutOnlyInSerializedFiles)
{
    TagManager* tags = MakeTags();
    tags->RegisterTag(20000, "");
    tags->RegisterTag(20001, "Coin");
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter plainCache(data);
    // Without flags the empty tag is written too, so "Coin" stays at position 1 and reads back as
    // 20001.
    WriteObjectToCache(*tags, plainCache, 0);
    TagManager* plain = MakeTags();
    MemoryCacheReader plainReader(data);
    ASSERT_TRUE(ReadObjectFromCache(*plain, plainReader, 0, data.size(), 0, kMemBaseObject));
    EXPECT_EQ(plain->TagFromName("Coin"), 20001);

    dynamic_array<uint8_t> fileData(kMemTempAlloc);
    MemoryCacheWriter fileCache(fileData);
    // With this flag the empty tag is dropped, "Coin" moves to position 0 and reads back as 20000.
    // Both reads pass the same flags, so the difference comes from the write alone.
    WriteObjectToCache(*tags, fileCache, kTransferReadWriteFromSerializedFile);
    TagManager* fromFile = MakeTags();
    MemoryCacheReader fileReader(fileData);
    ASSERT_TRUE(ReadObjectFromCache(*fromFile, fileReader, 0, fileData.size(), 0, kMemBaseObject));
    EXPECT_EQ(fromFile->TagFromName("Coin"), 20000);
}

TEST_F(GameManagerTest, SlotsTypesAndModuleSlots)
{
    EXPECT_STREQ(ManagerSlotClassName(kTagManagerSlot), "TagManager");
    EXPECT_STREQ(ManagerSlotClassName(kNavMeshSettingsSlot), "NavMeshSettings");
    EXPECT_EQ(ManagerSlotClassName(28), nullptr);
    const GameManagerTable& table = GameManagerTableAddress();
    EXPECT_EQ(table.types[kTagManagerSlot], TagManager::GetTypeRecordStatic());
    // A class this build lacks has a null type, which WriteManagers has to skip.
    EXPECT_EQ(table.types[kNavMeshProjectSettingsSlot], nullptr);
    EXPECT_EQ(GetPhysicsInterface(), nullptr);
    // An invented address that is only compared, not called through. The interface is set back to
    // null below so that later cases do not find it.
    IPhysics* physics = reinterpret_cast<IPhysics*>(0x10);
    EXPECT_EQ(SetPhysicsInterface(physics), physics);
    EXPECT_EQ(GetPhysicsInterface(), physics);
    SetPhysicsInterface(nullptr);
    EXPECT_EQ(GetUnfilledRenderModuleInterface(), nullptr);

    // A manager that is deleted clears its slot.
    TagManager* tags = ProduceRegistered<TagManager>(TagManager::GetTypeRecordStatic());
    // One object goes into two slots, and its deletion must empty both. The setter takes a tag
    // manager in the time manager's slot, so the class check tested further down belongs to the
    // loaders. The object is not given to Keep because this case deletes it itself.
    SetGameManagerInSlot(kTimeManagerSlot, tags);
    SetGameManagerInSlot(kTagManagerSlot, tags);
    DeleteObjectNow(tags);
    EXPECT_EQ(GameManagerInSlot(kTimeManagerSlot), nullptr);
    EXPECT_FALSE(IsGameManagerLoaded(kTagManagerSlot));
}

// Boxes are stored by axis, then by box: four boxes centred at x = 0, 10, 20 and 30, with
// half-sizes of 1. A query is a centre followed by half-sizes. Boxes overlap when the centre
// distance is at most the sum of half-sizes on all three axes, so touching counts.
TEST_F(GameManagerTest, BoxOverlaps)
{
    const float centres[3][4] = {{0, 10, 20, 30}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const float extents[3][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    const float touching[6] = {2, 0, 0, 1, 1, 1};   // x difference 2 = extent sum
    // x = 5 is 5 away from both the box at 0 and the one at 10, more than the sum of 2.
    const float apart[6] = {5, 0, 0, 1, 1, 1};
    // Matches the second box exactly in x but is 5 away in y: one separated axis is enough to rule
    // out an overlap.
    const float apartInY[6] = {10, 5, 0, 1, 1, 1};
    // A count of 0 gives false even for a query that touches a box.
    EXPECT_FALSE(AnyBoxOverlaps(centres, extents, touching, 0));
    EXPECT_TRUE(AnyBoxOverlaps(centres, extents, touching, 1));
    EXPECT_FALSE(AnyBoxOverlaps(centres, extents, apart, 1));
    EXPECT_FALSE(AnyBoxOverlaps(centres, extents, apartInY, 1));
}

class ManagerLoadingTest : public GameManagerTest
{
protected:
    void TearDown() override
    {
        // Runs before the base clean-up so that no slot still points at a loaded manager while
        // that goes on.
        ClearGameManagerSlots();
        GameManagerTest::TearDown();
    }
    // Objects for slots 0-23 whose classes this build has, optionally one of another class.
    void WriteManagers(int wrongSlot = -1, bool withPreload = true)
    {
        BuildSetWriter writer;
        const GameManagerTable& table = GameManagerTableAddress();
        for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        {
            // With the default of -1 no slot matches, so each gets its own class. A matching slot
            // gets a tag manager instead, which is stored correctly but is of the wrong class for
            // that place.
            const TypeRecord* type = slot == wrongSlot ? TagManager::GetTypeRecordStatic() : table.types[slot];
            // A slot without a type or a factory is left out of the file, and a loader is then
            // expected to leave it empty.
            if (type == nullptr || type->factory == nullptr)
                continue;
            Object* managerObject = Keep(ProduceRegistered<Object>(type));
            if (BuildSettings* settings = dynamic_cast<BuildSettings*>(managerObject))
                settings->m_Version = "2017.1.1f1";
            writer.AddManager(slot, *managerObject);
        }
        // Without preload data the second file is still written, so a loader finds the file but
        // not the object in it.
        if (withPreload)
            writer.AddPreloadData("globalgamemanagers.assets", *Keep(ProduceRegistered<PreloadData>(PreloadData::GetTypeRecordStatic())));
        else
            writer.AddFile("globalgamemanagers.assets");
        ASSERT_TRUE(WriteSet(writer, {"globalgamemanagers", "globalgamemanagers.assets"}));
        // The sources go before anything is loaded, so whatever fills a slot later came from the
        // files. Clearing the list keeps the fixture from deleting them a second time.
        for (Object* object : made)
            DeleteObjectNow(object);
        made.clear();
    }
};

TEST_F(ManagerLoadingTest, BothLoadersFillTheSlots)
{
    WriteManagers();
    EXPECT_STREQ(LoadGlobalGameManagersNoGraphics("globalgamemanagers").c_str(), "");
    EXPECT_TRUE(IsGameManagerLoaded(kBuildSettingsSlot));
    // The loader without graphics leaves the tag manager out; the second loader, run on top of it,
    // brings it in.
    EXPECT_FALSE(IsGameManagerLoaded(kTagManagerSlot));
    EXPECT_STREQ(LoadGlobalGameManagersWithGraphics("globalgamemanagers", "globalgamemanagers.assets", ~0u).c_str(), "");
    EXPECT_NE(TagManagerInstance(), nullptr);
    EXPECT_FALSE(IsGameManagerLoaded(kNavMeshProjectSettingsSlot));  // absent from this build
}

TEST_F(ManagerLoadingTest, WrongManagerClass)
{
    // Preload data is missing here as well, yet the message names the input manager: the graphics
    // loader reports the wrong class first.
    WriteManagers(kInputManagerSlot, false);
    EXPECT_STREQ(LoadGlobalGameManagersNoGraphics("globalgamemanagers").c_str(),
                 "Failed to load InputManager (internal index #1).\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and "
                 "platform support versions.");
    EXPECT_STREQ(LoadGlobalGameManagersWithGraphics("globalgamemanagers", "globalgamemanagers.assets", ~0u).c_str(),
                 "Failed to load InputManager (internal index #1).\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and "
                 "platform support versions.");
    EXPECT_FALSE(IsGameManagerLoaded(kInputManagerSlot));
}

TEST_F(ManagerLoadingTest, MissingPreloadData)
{
    WriteManagers(-1, false);
    EXPECT_STREQ(LoadGlobalGameManagersWithGraphics("globalgamemanagers", "globalgamemanagers.assets", ~0u).c_str(),
                 "PreloadData is missing. It should always be there.");
}

// The delayed-call manager's slot is read as that class by every caller: a tag manager there would be used as one.
TEST_F(ManagerLoadingTest, GraphicsLoaderRefusesAnObjectOfAnotherClassInItsSlot)
{
    WriteManagers(kDelayedCallManagerSlot);
    EXPECT_STREQ(LoadGlobalGameManagersWithGraphics("globalgamemanagers", "globalgamemanagers.assets", ~0u).c_str(),
                 "Failed to load DelayedCallManager (internal index #8).\r\nMost likely data file is corrupted, or built with mismatching\r\n"
                 "editor and platform support versions.");
    EXPECT_FALSE(IsGameManagerLoaded(kDelayedCallManagerSlot));
}

// Unlike a plain write with the serialized-file flag, the build writer keeps the empty tag, so
// "Coin" is still at position 1 and its number 20001 holds for objects that stored it.
TEST_F(ManagerLoadingTest, BuilderKeepsEmptyProjectTagsSoStoredTagNumbersHold)
{
    TagManager* tags = MakeTags();
    tags->RegisterTag(20000, "");
    tags->RegisterTag(20001, "Coin");
    BuildSetWriter writer;
    writer.AddManager(kTagManagerSlot, *tags);
    // Copied before the write, to be compared with what is in place afterwards.
    TransferReferenceHooks before = GetTransferReferenceHooks();
    ASSERT_TRUE(WriteSet(writer, {"globalgamemanagers"}));
    // The running persistent manager's conversions are back in place.
    EXPECT_EQ(GetTransferReferenceHooks().fileObjectRefToInstanceID, before.fileObjectRefToInstanceID);
    EXPECT_EQ(GetTransferReferenceHooks().instanceIDToFileObjectRef, before.instanceIDToFileObjectRef);
    // In the managers file an object's identifier is its slot number plus one. This resolves it
    // through the persistent manager, without either loader.
    TagManager* loaded = dynamic_cast<TagManager*>(PPtrBase::Resolve(manager->InstanceIdForFileObject("globalgamemanagers", kTagManagerSlot + 1)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->TagFromName("Coin"), 20001);
}
