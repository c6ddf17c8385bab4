// End to end: a data folder written by the content builder is read back through the persistent
// manager: the start-up managers, the assets the PreloadData lists, then a level.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/GameManagerLoading.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"

namespace
{
// Shared by all instances of the script behaviour, so the test clears it just before loading the
// level and then sees only what that load wakes.
std::vector<std::string> s_Woken;

// The script behaviour of the tests (ClassID 114): records when it is woken and whether its
// transform's storage was built by then (transforms wake before script behaviours).
class TestScriptBehaviour : public Behaviour
{
    VELMO_NATIVE_CLASS(TestScriptBehaviour)
public:
    TestScriptBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // The update list hooks are empty, so waking the behaviour does nothing here beyond the base
    // PostLoad and the record below.
    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}
    void PostLoad(int mode) override
    {
        Behaviour::PostLoad(mode);
        // Guards against a behaviour with no game object or no transform; both cases are recorded
        // as "behaviour first", just like a transform whose storage is not built yet.
        Transform* transform = GetGameObject() != nullptr ? static_cast<Transform*>(GetGameObject()->GetTransformComponent()) : nullptr;
        s_Woken.push_back(transform != nullptr && transform->GetHierarchy() != nullptr ? "behaviour after transform" : "behaviour first");
    }
};
VELMO_DEFINE_NATIVE_CLASS(TestScriptBehaviour, 114, &ProduceNativeObject<TestScriptBehaviour>, nullptr, nullptr, nullptr)

template<class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}

Object* ProduceOf(const TypeRecord* type)
{
    return Object::Produce(type, 0, kMemBaseObject, ObjectCreationMode::Register);
}

// Creates an active game object with a transform and adds both to the caller's list, which is used
// later for writing and for deletion. The transform is also handed back so the caller can link and
// place it.
GameObject* MakeGameObject(std::vector<Object*>& made, const char* name, Transform*& transform)
{
    GameObject* go = Produce<GameObject>();
    transform = Produce<Transform>();
    go->AttachComponentQuiet(transform);
    go->SetObjectName(name);
    go->SetActive(true);
    made.push_back(go);
    made.push_back(transform);
    return go;
}

Vector3f WorldPosition(Transform& transform)
{
    // The call yields position and rotation together; the rotation is dropped.
    Vector3f position;
    Quaternionf rotation;
    transform.ComputeWorldPositionAndRotation(position, rotation);
    return position;
}
}  // namespace

class DataFolderTest : public PersistenceTest
{
protected:
    // The loading calls fill the manager slots, which the base class teardown is not given to
    // handle here, so they are emptied first and the next test starts with none.
    void TearDown() override
    {
        ClearGameManagerSlots();
        PersistenceTest::TearDown();
    }

    // Builds the managers, a preload list with one asset and a three-object level, writes them as
    // three files and deletes every source object. Tests call it first and then load from those
    // files only.
    void WriteDataFolder()
    {
        std::vector<Object*> sources;
        BuildSetWriter writer;
        const GameManagerTable& table = GameManagerTableAddress();
        for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        {
            // Slots without a type have nothing to create, so no manager is written for them.
            if (table.types[slot] == nullptr)
                continue;
            Object* manager = ProduceOf(table.types[slot]);
            sources.push_back(manager);
            // Sample values are put in two managers so the test can tell loaded data from
            // defaults: tag 20000 must come back under the name Tile, and the single scene must
            // give one level name, level0.
            if (slot == kTagManagerSlot)
                static_cast<TagManager*>(manager)->RegisterTag(20000, "Tile");
            if (slot == kBuildSettingsSlot)
            {
                BuildSettings* settings = static_cast<BuildSettings*>(manager);
                settings->scenes.push_back("Assets/Levels/Board.velmo");
                settings->m_Version = "2017.1.1f1";
            }
            writer.AddManager(slot, *manager);
        }
        PreloadData* preload = Produce<PreloadData>();
        PreloadData* palette = Produce<PreloadData>();
        palette->SetObjectName("palette");
        // The preload data refers to the palette, so both have to be written into the assets file.
        // The palette gets file id 2, the id the test later uses to look it up.
        preload->m_Assets.push_back(PPtr<Object>(palette));
        sources.push_back(preload);
        sources.push_back(palette);
        writer.AddPreloadData("globalgamemanagers.assets", *preload);
        writer.Add("globalgamemanagers.assets", *palette, 2);

        Transform* root;
        Transform* left;
        Transform* right;
        GameObject* board = MakeGameObject(sources, "Board", root);
        MakeGameObject(sources, "Left", left);
        MakeGameObject(sources, "Right", right);
        // Left is attached before right, which makes right the child at index 1, where the test
        // looks for it.
        left->SetParent(root);
        right->SetParent(root);
        root->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
        // The local poses are set after parenting, so these values hold relative to the root
        // whatever SetParent did to them.
        left->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        right->SetLocalTRS(Vector3f(0, 0, -1), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        TestScriptBehaviour* behaviour = Produce<TestScriptBehaviour>();
        board->AddComponentInternal(behaviour);
        sources.push_back(behaviour);
        // The list also holds managers and preload data, which were added to their own files
        // above. The type test lets only game objects and components into the level file.
        for (Object* object : sources)
            if (object->IsDerivedFrom(GameObject::GetTypeRecordStatic()) || object->IsDerivedFrom(Velmo::Component::GetTypeRecordStatic()))
                writer.Add(BuildSetWriter::LevelFileName(0), *object);
        ASSERT_TRUE(WriteSet(writer, {"globalgamemanagers", "globalgamemanagers.assets", "level0"}));
        // The sources go before loading, so every object found afterwards came from the files.
        for (size_t i = sources.size(); i-- > 0;)
            if (!sources[i]->IsDerivedFrom(Transform::GetTypeRecordStatic()))
                DeleteObjectNow(sources[i]);
        for (Transform* t : {left, right, root})
            DeleteObjectNow(t);
    }
};

TEST_F(DataFolderTest, ManagersAssetsAndALevelLoad)
{
    WriteDataFolder();
    LogCapture log;
    // The two manager stages run in this order, and the preloaded asset and the level are looked
    // at only after both.
    EXPECT_STREQ(LoadGlobalGameManagersNoGraphics("globalgamemanagers").c_str(), "");
    EXPECT_STREQ(LoadGlobalGameManagersWithGraphics("globalgamemanagers", "globalgamemanagers.assets", ~0u).c_str(), "");
    ASSERT_NE(TagManagerInstance(), nullptr);
    EXPECT_EQ(TagManagerInstance()->TagFromName("Tile"), 20000);
    ASSERT_NE(BuildSettingsInstanceIfLoaded(), nullptr);
    ASSERT_EQ(BuildSettingsInstance().levelNames.size(), 1u);
    EXPECT_STREQ(BuildSettingsInstance().levelNames[0].c_str(), "level0");
    // The asset is found by file name and file id, since the source object and its instance are
    // gone.
    Object* palette = PPtrBase::Resolve(manager->InstanceIdForFileObject("globalgamemanagers.assets", 2));
    ASSERT_NE(palette, nullptr);
    EXPECT_STREQ(palette->GetObjectName(), "palette");

    // Cleared here so that the comparison below covers this level load alone: exactly one
    // behaviour, woken once.
    s_Woken.clear();
    LoadProgress progress;
    // This call is expected to return false. The wake-up records are examined only after
    // IntegrateAll has run.
    ASSERT_FALSE(manager->LoadFileObjects(core::string(BuildSetWriter::LevelFileName(0).c_str()), nullptr, nullptr, -1, true, progress));
    manager->IntegrateAll();
    EXPECT_EQ(s_Woken, (std::vector<std::string>{"behaviour after transform"}));

    // The level's objects are found by type and then by name, so the test does not depend on the
    // order in which they were loaded.
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    CollectObjectsOfType(GameObject::GetTypeRecordStatic(), gameObjects, true);
    GameObject* left = nullptr;
    GameObject* board = nullptr;
    for (Object* object : gameObjects)
    {
        if (std::string(object->GetObjectName()) == "Left")
            left = static_cast<GameObject*>(object);
        if (std::string(object->GetObjectName()) == "Board")
            board = static_cast<GameObject*>(object);
    }
    ASSERT_NE(left, nullptr);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(left->IsPersistent());
    // The two components are the transform and the script behaviour.
    EXPECT_EQ(board->GetComponentCount(), 2u);
    Transform* leftTransform = static_cast<Transform*>(left->GetTransformComponent());
    Vector3f world = WorldPosition(*leftTransform);
    // The root is at (1, 2, 3) with scale 2 and no rotation, so left's local (1, 0, 0) gives (1 +
    // 2 * 1, 2, 3) = (3, 2, 3).
    EXPECT_FLOAT_EQ(world.x, 3.0f);
    EXPECT_FLOAT_EQ(world.y, 2.0f);
    EXPECT_FLOAT_EQ(world.z, 3.0f);
    Transform* rootTransform = leftTransform->GetParent();
    ASSERT_NE(rootTransform, nullptr);
    EXPECT_EQ(rootTransform->GetChildCount(), 2u);
    Vector3f rightWorld = WorldPosition(*rootTransform->GetChild(1));
    // Right's local z of -1 is doubled by the root's scale: 3 + 2 * -1 = 1.
    EXPECT_FLOAT_EQ(rightWorld.z, 1.0f);
    // Other log lines are allowed; only those with the error bit set fail the test, and their text
    // is shown.
    for (const CapturedLogEntry& line : log.Lines())
        EXPECT_NE(line.mode & kLogModeError, kLogModeError) << line.message;
}

// Runs four combinations: each byte order, with the extra field either in the file but not asked
// for, or asked for but not in the file.
TEST_F(DataFolderTest, ExtraAndMissingFieldsReadByNameInBothByteOrders)
{
    for (bool big : {false, true})
    {
        for (bool storedWithExtra : {false, true})
        {
            // The static switch decides whether a TileRecord transfers its extra field. It must be
            // set before writing and flipped before reading, so the stored and the current layout
            // differ by that one field.
            TileRecord::s_WithExtraField = storedWithExtra;
            TileRecord* tile = TileRecord::MakeSample(3);
            tile->m_Extra = 5;
            // Every combination gets its own file name, so a lookup cannot return an object from
            // an earlier round.
            std::string name = std::string("tiles-") + (big ? "be" : "le") + (storedWithExtra ? "-extra" : "-missing") + ".assets";
            BuildSetWriter renamed(17, big, true);
            renamed.Add(name, *tile, 1);
            ASSERT_TRUE(WriteSet(renamed, {name}));
            TileRecord::s_WithExtraField = !storedWithExtra;

            LogCapture log;
            // The cast gives null both when nothing resolves and when the object has another type,
            // so the next check covers both.
            TileRecord* read = dynamic_cast<TileRecord*>(PPtrBase::Resolve(manager->InstanceIdForFileObject(core::string(name.c_str()), 1)));
            ASSERT_NE(read, nullptr) << name;
            ExpectSameTile(*read, *tile);
            // The source holds 5, so a 5 here would mean the stored value was read, while 77 means
            // the field was left untouched.
            EXPECT_EQ(read->m_Extra, 77) << name;  // not read either way: the default stays
            // A difference in fields is an ordinary case for reading by name and must not log
            // anything.
            EXPECT_TRUE(log.Lines().empty()) << name << ": " << (log.Lines().empty() ? "" : log.Lines()[0].message);
            DeleteObjectNow(tile);
        }
    }
    // The switch is static and outlives the test, so it is set back to false for whatever uses
    // TileRecord next.
    TileRecord::s_WithExtraField = false;
}
