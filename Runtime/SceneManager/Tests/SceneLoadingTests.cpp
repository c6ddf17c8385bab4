// Scene loads end to end: a data folder written by the build-set writer is loaded on the loading
// thread and its objects wake and run through the behaviour manager.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/Tests/RecordingAudioInterface.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/GameManagerLoading.h"
#include "Runtime/SceneManager/SceneInternalCalls.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/SceneManager/Tests/SceneTestSupport.h"

namespace
{
// Kept at file scope because the behaviours come from the type system, so a test has no pointer to
// them to ask. Entries read "<game object>.<event>". SetUp clears the list, and WriteDataFolder
// clears it again at its end, so nothing the source objects recorded is counted. A test that loads
// a second scene clears it once more in between.
std::vector<std::string> s_Calls;
// Each PostLoad overwrites this, so it holds the scene seen by the behaviour that woke last.
// Unlike s_Calls it is reset in SetUp alone.
LoadedScene* s_ActiveAtAwake = nullptr;

// The script behaviour of these tests (ClassID 114): joins the update list, records its awake (with
// the scene active at that moment), its updates and the level-loaded message.
class TestScriptBehaviour : public Behaviour
{
    VELMO_NATIVE_CLASS(TestScriptBehaviour)
public:
    // The owner is filled in at construction, so it is there before EnterUpdateLists can hand the
    // node to the behaviour manager.
    TestScriptBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) { m_Node.owner = this; }
    // The node is a member and its memory goes with the behaviour, so it has to leave the update
    // list here, even when LeaveUpdateLists was not called first.
    ~TestScriptBehaviour() override { m_Node.Unlink(); }
    void EnterUpdateLists() override { GetBehaviourManager().Insert(m_Node, 0); }
    void LeaveUpdateLists() override { m_Node.Unlink(); }
    void PostLoad(int mode) override
    {
        Behaviour::PostLoad(mode);
        s_ActiveAtAwake = RuntimeSceneManagerInstance().GetActiveScene();
        s_Calls.push_back(Owner() + ".Awake");
    }
    void Update() override { s_Calls.push_back(Owner() + ".Update"); }
    // Answers "?" for a behaviour that has no game object, so recording an event does not depend
    // on one being attached.
    std::string Owner() const { return GetGameObject() != nullptr ? GetGameObject()->GetObjectName() : "?"; }

    // The unchecked downcast rests on the registration in SetUp, which ties this handler to
    // TestScriptBehaviour's type record. The same registration names the int value type, hence
    // data.intValue. A load of build index 1 gives "Extra.OnLevelWasLoaded(1)".
    static void OnLevelWasLoaded(Object* receiver, int, MessageData& data)
    {
        s_Calls.push_back(static_cast<TestScriptBehaviour*>(receiver)->Owner() + ".OnLevelWasLoaded(" + std::to_string(data.intValue) + ")");
    }

private:
    BehaviourListNode m_Node;
};
VELMO_DEFINE_NATIVE_CLASS(TestScriptBehaviour, 114, &ProduceNativeObject<TestScriptBehaviour>, nullptr, nullptr, nullptr)

// A per-scene manager (slot 25) for the duplicate-manager rule.
class TestRenderSettings : public LevelGameManager
{
    VELMO_NATIVE_CLASS(TestRenderSettings)
public:
    TestRenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
};
VELMO_DEFINE_NATIVE_CLASS(TestRenderSettings, 104, &ProduceNativeObject<TestRenderSettings>, nullptr, nullptr, nullptr)

struct SceneObject
{
    // Has to be unique within a level, since WriteDataFolder keys its maps of transforms and game
    // objects by it.
    const char* name;
    // The parent has to come earlier in the level's list. WriteDataFolder looks it up among the
    // transforms made so far, and a name not yet there yields null, which would make the object a
    // root.
    const char* parent;  // null: a root
    bool behaviour;
};
}  // namespace

class SceneLoadingTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The initialiser of a function-local static runs once per process, so the handler table
        // is set up by the first test of this fixture and then shared by the later ones. The
        // handler is registered between Setup and Build.
        static const bool handlers = [] {
            MessageHandlerTable& messages = MessageHandlerTableInstance();
            messages.Setup(TypeRegistry::Get(), Object::GetTypeRecordStatic());
            messages.RegisterHandler(TestScriptBehaviour::GetTypeRecordStatic(), kOnLevelWasLoaded, &TestScriptBehaviour::OnLevelWasLoaded, IntValueType());
            messages.Build();
            return true;
        }();
        (void)handlers;
        s_Calls.clear();
        s_ActiveAtAwake = nullptr;
    }

    // The managers (with a build settings of sceneCount scenes), the global assets' PreloadData, and
    // per level the objects given (level i as "level<i>").
    // damage, when given, changes level 0's game objects (by name) before they are written and answers how to undo
    // it, so the sources are destroyed whole.
    using Damage = std::function<std::function<void()>(std::map<std::string, GameObject*>&)>;
    // Builds live source objects, writes them out, destroys them and loads the global managers
    // back, so a test can go straight on to load a scene. sceneCount and levels are independent:
    // (5, {kBoard}) lists five scenes in the build settings but writes level0 alone. sharedAsset1
    // is handed over: it is deleted here, and the caller must not use it afterwards.
    void WriteDataFolder(int sceneCount, const std::vector<std::vector<SceneObject>>& levels, int renderSettingsInLevel0 = 0, Object* sharedAsset1 = nullptr,
                         const Damage& damage = {})
    {
        std::function<void()> undo;
        // Holds what is deleted one by one at the end. The game objects stay out of it, because
        // UnloadAll destroys them together with their components.
        std::vector<Object*> sources;
        BuildSetWriter writer;
        std::vector<std::string> files = {"globalgamemanagers", "globalgamemanagers.assets"};
        const GameManagerTable& table = GameManagerTableAddress();
        for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        {
            // A slot without a type has no manager to produce or write.
            if (table.types[slot] == nullptr)
                continue;
            Object* manager = Object::Produce(table.types[slot], 0, kMemBaseObject, ObjectCreationMode::Register);
            sources.push_back(manager);
            if (slot == kBuildSettingsSlot)
            {
                BuildSettings* settings = static_cast<BuildSettings*>(manager);
                // Scene 0 is "Assets/Levels/Board.velmo" and scene 2 is
                // "Assets/Levels/level2.velmo", so scene 0 goes by the name "Board" while its file
                // is still level0. The temporary behind c_str() lives until the whole push_back
                // expression ends, which is long enough for the core::string built from it.
                for (int i = 0; i < sceneCount; ++i)
                    settings->scenes.push_back(core::string(i == 0 ? "Assets/Levels/Board.velmo" : ("Assets/Levels/level" + std::to_string(i) + ".velmo").c_str()));
                settings->m_Version = "2017.1.1f1";
            }
            writer.AddManager(slot, *manager);
        }
        PreloadData* preload = static_cast<PreloadData*>(Object::Produce(PreloadData::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        sources.push_back(preload);
        writer.AddPreloadData("globalgamemanagers.assets", *preload);
        for (size_t level = 0; level < levels.size(); ++level)
        {
            const std::string file = BuildSetWriter::LevelFileName(int(level));
            files.push_back(file);
            std::map<std::string, Transform*> transforms;
            std::map<std::string, GameObject*> gameObjects;
            for (const SceneObject& object : levels[level])
            {
                // A null scene is passed for roots and children alike; the parent transform alone
                // decides the place in the hierarchy.
                GameObject* go = MakeGameObject(object.name, nullptr, object.parent != nullptr ? transforms[object.parent] : nullptr);
                transforms[object.name] = &TransformOf(*go);
                gameObjects[object.name] = go;
                // Adding only names the object for the file. Its contents are read in WriteSet, so
                // a behaviour attached further down and a change made by damage still reach the
                // file.
                writer.Add(file, *go);
                writer.Add(file, TransformOf(*go));
                if (object.behaviour)
                {
                    Object* behaviour = Object::Produce(TestScriptBehaviour::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register);
                    go->AddComponentInternal(static_cast<Velmo::Component*>(behaviour));
                    writer.Add(file, *behaviour);
                }
            }
            // Runs once all of level 0's game objects exist, so a damage function can connect any
            // two of them.
            if (level == 0 && damage)
                undo = damage(gameObjects);
            if (level == 0)
            {
                // With a count of 2, the level file holds two managers of the same type.
                for (int i = 0; i < renderSettingsInLevel0; ++i)
                {
                    Object* settings = Object::Produce(TestRenderSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register);
                    sources.push_back(settings);
                    writer.Add(file, *settings);
                }
            }
        }
        if (sharedAsset1 != nullptr)
        {
            // The asset takes local identifier 1 in the first scene's shared assets file, and
            // tests find it again by that number.
            writer.Add(BuildSetWriter::SharedAssetsFileName(0), *sharedAsset1, 1);
            files.push_back(BuildSetWriter::SharedAssetsFileName(0));
            sources.push_back(sharedAsset1);
        }
        ASSERT_TRUE(WriteSet(writer, files));
        // Must come after WriteSet, or the damage would not be in the files, and before UnloadAll,
        // or the destruction would walk through the damaged objects.
        if (undo)
            undo();
        // The sources go, so every object found afterwards came from the files.
        UnloadAll();
        // Goes from last to first: with three sources the index takes the values 2, 1, 0, and an
        // empty list ends the loop at once.
        for (size_t i = sources.size(); i-- > 0;)
            DeleteObjectNow(sources[i]);
        // Both loaders answer with an error text, so the empty string means success. The managers
        // are loaded before the assets that go with them.
        ASSERT_STREQ(LoadGlobalGameManagersNoGraphics("globalgamemanagers").c_str(), "");
        ASSERT_STREQ(LoadGlobalGameManagersWithGraphics("globalgamemanagers", "globalgamemanagers.assets", ~0u).c_str(), "");
        // Building and destroying the sources may have left entries behind; from here on the list
        // tells of loaded objects only.
        s_Calls.clear();
    }
    // Destroys the roots and lets each take its children along, then drops the scene records. For
    // kBoard the identifiers are those of Root, Child and Second. Child is passed over either
    // because it has a parent or because it went with Root and no longer resolves.
    void UnloadAll()
    {
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        CollectObjectsOfType(GameObject::GetTypeRecordStatic(), gameObjects, true);
        // By identifier: destroying a root frees its children, which the list still holds.
        std::vector<int32_t> ids;
        for (Object* go : gameObjects)
            ids.push_back(go->GetInstanceID());
        for (const int32_t id : ids)
            if (GameObject* go = static_cast<GameObject*>(PPtrBase::Resolve(id)); go != nullptr && TransformOf(*go).GetParent() == nullptr)
                DestroyObjectChecked(go, false);
        while (scenes->GetSceneCount() > 0)
            scenes->DropLoadedScenes();
    }
    // One frame is the main-thread half of the queued loads followed by one update pass. The
    // loading thread works on without it, but a queued operation gets its objects into the scene
    // only through these calls.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            LoadingThreadManagerInstance().UpdatePreloading();
            GetBehaviourManager().RunPass();
        }
    }
    // Gives up after 5000 frames and answers false, so a load that never ends fails the test and
    // does not hang it. The short sleep leaves time to the loading thread. Every frame also runs
    // an update pass, so s_Calls gathers Update entries meanwhile; tests that wait here count
    // single entries and do not compare the whole list.
    bool LoadUntilDone(AsyncOperation& operation)
    {
        for (int i = 0; i < 5000 && !operation.IsDone(); ++i)
        {
            Frames(1);
            if (!operation.IsDone())
                SleepForSeconds(0.001);
        }
        return operation.IsDone();
    }

    // Root alone carries a behaviour, so loading this level records exactly one awake. Its roots
    // are Root and Second, in that order.
    const std::vector<SceneObject> kBoard = {{"Root", nullptr, true}, {"Child", "Root", false}, {"Second", nullptr, false}};
    const std::vector<SceneObject> kExtra = {{"Extra", nullptr, true}};
};

TEST_F(SceneLoadingTest, SceneNamesAndIndicesOutsideTheBuildSettingsFailWithTheirMessages)
{
    // Only level0 is written. Names and indices are resolved against the build settings, so the
    // lookups of level2 and level3 at the end succeed without their files.
    WriteDataFolder(5, {kBoard});
    // The valid indices are 0 to 4, and -1 stands for no index. A name that is not empty decides
    // the message. "Board" is in the build settings, yet with -3 it is refused, so a lookup by
    // name needs exactly -1.
    struct Case
    {
        const char* name;
        int32_t index;
        std::string message;
    } cases[] = {
        {"", 7, "Scene with build index: 7 couldn't be loaded because it has not been added to the build settings.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        {"Nowhere", -1, "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        {"", -3, "Cannot load scene: Invalid scene name (empty string) and invalid build index -3"},
        {"Board", -3, "Scene 'Board' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // A refused request gives no operation, logs its message once and leaves no scene record
        // behind.
        EXPECT_EQ(LoadSceneByNameOrIndex(core::string(c.name), c.index, kSceneLoadAdditive, false), nullptr) << c.message;
        EXPECT_EQ(log.Count(c.message), 1u) << c.message;
        EXPECT_EQ(scenes->GetSceneCount(), 0u);
    }
    SceneFiles files;
    // An index alone is enough: 3 gives level3 and its shared assets file. A name alone works too:
    // "level2" with -1 is matched to build index 2.
    ASSERT_TRUE(ResolveSceneFiles(core::string(), 3, files));
    EXPECT_STREQ(files.sharedAssetsFile.c_str(), "sharedassets3.assets");
    EXPECT_STREQ(files.levelFile.c_str(), "level3");
    ASSERT_TRUE(ResolveSceneFiles(core::string("level2"), -1, files));
    EXPECT_EQ(files.buildIndex, 2);
}

TEST_F(SceneLoadingTest, TheFirstSceneLoadsSynchronouslyAndItsObjectsRun)
{
    WriteDataFolder(1, {kBoard});
    LogCapture log;
    // Being static, the vector can be used by the lambda without a capture. It also outlives the
    // test, so it is cleared in case the test is repeated in one process.
    static std::vector<std::string> s_Times;
    s_Times.clear();
    auto recordTimes = [](const SceneLoadTimes& times, const char* name) {
        // Durations differ from run to run, so only their relation is recorded: the total includes
        // the performing part and cannot be shorter. The expected entry is "Board 0 ok".
        s_Times.push_back(std::string(name) + " " + std::to_string(times.buildIndex) + (times.totalMs >= times.performMs ? " ok" : " bad"));
    };
    GetEngineCallbacks().sceneLoadTimes.Register(recordTimes);
    // An immediate load is finished on return, so there is no operation to wait for or to release.
    EXPECT_EQ(LoadBuildFirstScene(false), nullptr);
    GetEngineCallbacks().sceneLoadTimes.Unregister(recordTimes);
    EXPECT_EQ(s_Times, (std::vector<std::string>{"Board 0 ok"}));
    LoadedScene* scene = scenes->GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetLoadState(), kSceneLoaded);
    EXPECT_EQ(scene->GetBuildIndex(), 0);
    EXPECT_STREQ(scene->GetName().c_str(), "Board");
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"Root", "Second"}));
    Transform* child = FindGameObjectByPath("/Root/Child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetScene(), scene);
    // No update pass has run yet, so the awake stands alone.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Root.Awake"}));
    // The scene has to be active before its objects wake, because a waking script may ask for the
    // active scene.
    EXPECT_EQ(s_ActiveAtAwake, scene);
    EXPECT_EQ(scene_test::s_Steps, (std::vector<std::string>{"unload level", "after load"}));
    // Each pass updates the behaviour once, so two passes add two entries.
    GetBehaviourManager().RunPass();
    GetBehaviourManager().RunPass();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Root.Awake", "Root.Update", "Root.Update"}));
    // The mode is a set of bits, so the error flag is masked out before it is compared.
    for (const CapturedLogEntry& line : log.Lines())
        EXPECT_NE(line.mode & kLogModeError, kLogModeError) << line.message;
}

// A damaged level whose game object lists another object's component: the load drops the foreign entry with its
// error before anything wakes, so each component is owned once and the objects are destroyed without harm.
TEST_F(SceneLoadingTest, AGameObjectListingAnotherObjectsComponentLosesItWhenTheSceneLoads)
{
    // Root's component 0 is its transform and component 1 its behaviour. The entry is pushed
    // straight into Second's container, so the behaviour itself still names Root as its game
    // object. The undo step pops the last entry and therefore needs it to be still at the end. It
    // copies the pointer to Second, because it runs after this lambda has returned.
    WriteDataFolder(1, {kBoard}, 0, nullptr, [](std::map<std::string, GameObject*>& objects) {
        GameObject& root = *objects["Root"];
        Velmo::Component* behaviour = root.GetComponentAtIndex(1);
        GameObject* second = objects["Second"];
        second->GetComponentContainerInternal().push_back(ComponentEntryFor(behaviour));
        return [second] { second->GetComponentContainerInternal().pop_back(); };
    });
    LogCapture log;
    EXPECT_EQ(LoadBuildFirstScene(false), nullptr);
    Transform* second = FindGameObjectByPath("/Second");
    Transform* root = FindGameObjectByPath("/Root");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(root, nullptr);
    // Second keeps its transform only, while Root keeps both its transform and the behaviour.
    EXPECT_EQ(second->GetGameObject()->GetComponentCount(), 1u);
    ASSERT_EQ(root->GetGameObject()->GetComponentCount(), 2u);
    EXPECT_EQ(root->GetGameObject()->GetComponentAtIndex(1)->GetGameObject(), root->GetGameObject());
    // Taken from the loaded component, so the expected message follows whatever name the type
    // record carries.
    const std::string className = root->GetGameObject()->GetComponentAtIndex(1)->GetTypeRecord()->className;
    EXPECT_EQ(log.Count("Failed to load component (" + className + ")! Removing it!"), 1u);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Root.Awake"}));
    // Second goes first: the behaviour it listed stays Root's.
    DestroyObjectChecked(second->GetGameObject(), false);
    // The update shows that the behaviour outlived Second and is still linked in the update list.
    GetBehaviourManager().RunPass();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Root.Awake", "Root.Update"}));
}

TEST_F(SceneLoadingTest, AHeldAdditiveLoadWaitsAtNinetyPercentAndKeepsTheActiveScene)
{
    WriteDataFolder(2, {kBoard, kExtra});
    LoadBuildFirstScene(false);
    LoadedScene* first = scenes->GetActiveScene();
    s_Calls.clear();
    LoadSceneOperation* operation = LoadSceneByNameOrIndex(core::string("level1"), -1, kSceneLoadAdditive, false);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoading);
    // Set before the first frame runs. Activation needs a frame, so the load cannot slip past the
    // hold.
    operation->SetAllowSceneActivation(false);
    // No frames are run here: the loading thread brings the operation to kPreloadPerformed by
    // itself. The wait ends after 3000 rounds at the latest.
    for (int i = 0; i < 3000 && operation->GetState() != kPreloadPerformed; ++i)
        SleepForSeconds(0.001);
    // Several frames show that the hold lasts: progress stays at 0.9 and the objects already read
    // cannot be found in any scene.
    Frames(5);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(FindGameObjectByPath("/Extra"), nullptr);

    operation->SetAllowSceneActivation(true);
    ASSERT_TRUE(LoadUntilDone(*operation));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    // An additive load leaves the active scene as it was, even though its own scene is now loaded
    // beside it.
    EXPECT_EQ(scenes->GetActiveScene(), first);
    EXPECT_EQ(scenes->GetSceneCount(), 2u);
    EXPECT_EQ(RootNames(operation->GetScene()), (std::vector<std::string>{"Extra"}));
    EXPECT_EQ(RootNames(*first), (std::vector<std::string>{"Root", "Second"}));
    EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), "Extra.Awake"), 1);
    // No scene was replaced: nothing unloaded, no level message.
    EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), "Root.OnLevelWasLoaded(1)"), 0);
    // The caller holds a reference to the operation it was given, and operation->GetScene() is
    // read up to this point.
    operation->Release();
}

// An object moved to the built-in scene before the first scene loads (a session started at launch) is neither
// dropped from the built-in scene nor destroyed with the start-up level, whether the load is immediate or queued.
TEST_F(SceneLoadingTest, ObjectsMovedToTheBuiltInSceneBeforeTheFirstSceneSurviveItsLoad)
{
    WriteDataFolder(1, {kBoard});
    // The second round loads over the scene left by the first. The early object is destroyed at
    // the end of each round, so the built-in scene starts empty again.
    for (bool asynchronous : {false, true})
    {
        GameObject* early = CreateGameObject("Early", "Transform", nullptr);
        ASSERT_NE(early, nullptr);
        ASSERT_TRUE(scenes->MoveToDontDestroyOnLoad(early));
        const int32_t id = early->GetInstanceID();
        // The immediate load gives null and the queued one an operation, so one body covers both.
        LoadSceneOperation* operation = LoadBuildFirstScene(asynchronous);
        if (operation != nullptr)
        {
            EXPECT_TRUE(LoadUntilDone(*operation));
            operation->Release();
        }
        // Asked by identifier first, because the pointer would dangle if the load had destroyed
        // the object. The assertion ends the test before it is used.
        ASSERT_NE(PPtrBase::Resolve(id), nullptr) << (asynchronous ? "queued" : "immediate");
        EXPECT_EQ(TransformOf(*early).GetScene(), &scenes->GetDontDestroyOnLoadScene());
        EXPECT_EQ(RootNames(scenes->GetDontDestroyOnLoadScene()), (std::vector<std::string>{"Early"}));
        ASSERT_NE(FindGameObjectByPath("/Root"), nullptr);
        DestroyObjectChecked(early, false);
        EXPECT_TRUE(RootNames(scenes->GetDontDestroyOnLoadScene()).empty());
    }
}

TEST_F(SceneLoadingTest, ASingleLoadReplacesTheScenesAndDontDestroyOnLoadObjectsSurvive)
{
    WriteDataFolder(2, {kBoard, kExtra});
    LoadBuildFirstScene(false);
    LoadedScene* first = scenes->GetActiveScene();
    // The single load drops the manager's reference to this scene; the extra one keeps the record
    // readable for the checks below.
    first->Retain();
    GameObject* keeper = static_cast<GameObject*>(&*FindGameObjectByPath("/Root")->GetGameObject());
    ASSERT_TRUE(scenes->MoveToDontDestroyOnLoad(keeper));
    // Child moves to the built-in scene along with Root. It has bit 4 set before the load, and
    // Root does not. Afterwards the bit must be gone from Root and still set on Child, so the
    // load's marking of survivors may take back only what it added.
    GameObject* flagged = TransformOf(*keeper).GetChild(0)->GetGameObject();
    flagged->ApplyHideFlags(4);
    // The first scene's load has filled both lists, and the checks below are about the second load
    // alone.
    s_Calls.clear();
    scene_test::s_Steps.clear();

    LoadSceneOperation* operation = nullptr;
    {
        // The audio module hears of the load between the marking of the survivors and the unloading.
        RecordingAudioInterface audio(scene_test::s_Steps);
        // The load has to be started and finished within this block, while the recording audio
        // interface exists.
        operation = LoadSceneByNameOrIndex(core::string(), 1, kSceneLoadSingle, false);
        ASSERT_NE(operation, nullptr);
        ASSERT_TRUE(LoadUntilDone(*operation));
    }
    LoadedScene& second = operation->GetScene();
    EXPECT_EQ(scenes->GetActiveScene(), &second);
    // The built-in scene is not part of the count, so only the new scene is left.
    EXPECT_EQ(scenes->GetSceneCount(), 1u);
    EXPECT_EQ(first->GetLoadState(), kSceneLoaded);  // dropped, not unloaded: the record is only released
    EXPECT_EQ(FindGameObjectByPath("/Second"), nullptr);
    EXPECT_EQ(RootNames(scenes->GetDontDestroyOnLoadScene()), (std::vector<std::string>{"Root"}));
    EXPECT_EQ(keeper->GetHideFlags() & 4u, 0u);
    EXPECT_EQ(flagged->GetHideFlags() & 4u, 4u);
    EXPECT_EQ(scene_test::s_Steps, (std::vector<std::string>{"audio scene load", "unload level", "after load"}));
    // The level message reaches the new scene's and the built-in scene's objects with the index.
    EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), "Extra.OnLevelWasLoaded(1)"), 1);
    EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), "Root.OnLevelWasLoaded(1)"), 1);
    // Root woke in the first load and is not woken again. The last awake is that of Extra, which
    // already sees the new scene as active.
    EXPECT_EQ(s_ActiveAtAwake, &second);
    // The unused-asset collection queued behind the load runs in a later frame.
    for (int i = 0; i < 5000 && LoadingThreadManagerInstance().HasPendingWork(); ++i)
    {
        Frames(1);
        SleepForSeconds(0.001);
    }
    EXPECT_FALSE(LoadingThreadManagerInstance().HasPendingWork());
    first->Release();
    operation->Release();
}

TEST_F(SceneLoadingTest, TwoManagersOfOneKindInALevelKeepTheFirstWithOneError)
{
    WriteDataFolder(1, {kBoard}, 2);
    LogCapture log;
    LoadBuildFirstScene(false);
    LoadedScene* scene = scenes->GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(log.Count("Multiple managers are loaded of type: RenderSettings"), 1u);
    // The manager that was kept belongs to the scene and is also the one in the global slot, so
    // both ways of asking give the same object.
    Object* manager = scene->GetManager(1);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GameManagerInSlot(kRenderSettingsSlot), manager);
    // An empty scene gets a fresh manager of each registered kind.
    LoadedScene* empty = scenes->CreateEmptyScene();
    EXPECT_NE(empty->GetManager(1), nullptr);
    // The new scene has a manager of its own and does not share that of the loaded one.
    EXPECT_NE(empty->GetManager(1), manager);
}

TEST_F(SceneLoadingTest, AnUnreadableLevelIsLoggedAndTheLoadStillCompletes)
{
    // Two scenes are listed but only level0 is written, which leaves the name level1 free for the
    // corrupt file.
    WriteDataFolder(2, {kBoard});
    folder.Reserve("level1");
    FILE* corrupt = fopen(PathOf("level1").c_str(), "wb");
    ASSERT_NE(corrupt, nullptr);
    fputs("this is no serialized file, only a few bytes of text that claim nothing", corrupt);
    fclose(corrupt);
    LoadBuildFirstScene(false);
    // Capturing starts after the first scene's load, so the count covers the additive load alone.
    LogCapture log;
    LoadSceneOperation* operation = LoadSceneByNameOrIndex(core::string(), 1, kSceneLoadAdditive, true);
    ASSERT_NE(operation, nullptr);
    // The last argument of the request is true here, and a single frame is enough to complete the
    // load.
    Frames(1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoaded);
    // The scene record exists and counts as loaded although nothing could be read, so code that
    // waits for the operation still gets its end.
    EXPECT_FALSE(operation->GetScene().HasRoots());
    EXPECT_EQ(log.Count("Failed to load 'level1' because its serialized file version is higher than what this version of Velmo supports."), 1u);
    operation->Release();
}

// A level file that is not there, or a folder in its place, loads an empty scene: the log says which file.
TEST_F(SceneLoadingTest, AMissingLevelIsLoggedAndTheLoadStillCompletes)
{
    WriteDataFolder(3, {kBoard});   // the level files of the second and third scenes are not written
    folder.Reserve("level2");
    // Index 1 now has no file at all and index 2 a folder; both must give the same message.
    ASSERT_EQ(mkdir(PathOf("level2").c_str(), 0755), 0);
    LoadBuildFirstScene(false);
    for (const int index : {1, 2})
    {
        LogCapture log;
        LoadSceneOperation* operation = LoadSceneByNameOrIndex(core::string(), index, kSceneLoadAdditive, true);
        ASSERT_NE(operation, nullptr);
        ASSERT_TRUE(LoadUntilDone(*operation));
        EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoaded);
        EXPECT_FALSE(operation->GetScene().HasRoots());
        const std::string file = "level" + std::to_string(index);
        EXPECT_EQ(log.Count("Failed to load '" + file + "': the file is missing or is no file."), 1u) << file;
        operation->Release();
    }
    // The folder was made by this test and is still empty, as rmdir requires.
    rmdir(PathOf("level2").c_str());
}

// A shared assets file its reader refuses is named as a refused level file is; the scene's own objects still load.
TEST_F(SceneLoadingTest, ARefusedSharedAssetsFileIsLogged)
{
    WriteDataFolder(1, {kBoard}, 0, LinkRecord::Make(42));
    // The file was written whole by WriteDataFolder and is now cut to nothing and filled with
    // text. Doing this earlier would be undone by that call.
    FILE* corrupt = fopen(PathOf("sharedassets0.assets").c_str(), "wb");
    ASSERT_NE(corrupt, nullptr);
    fputs("this is no serialized file, only a few bytes of text that claim nothing", corrupt);
    fclose(corrupt);
    LogCapture log;
    LoadBuildFirstScene(false);
    LoadedScene* scene = scenes->GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"Root", "Second"}));
    EXPECT_EQ(log.Count("Failed to load 'sharedassets0.assets' because its serialized file version is higher than what this version of Velmo supports."), 1u);
}

TEST_F(SceneLoadingTest, ASharedAssetsFileWhoseFirstObjectIsNoPreloadDataStillLoads)
{
    // WriteDataFolder deletes this record, so the object found at the end can only have been read
    // from the file.
    LinkRecord* record = LinkRecord::Make(42);
    WriteDataFolder(1, {kBoard}, 0, record);
    LoadBuildFirstScene(false);
    LoadedScene* scene = scenes->GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"Root", "Second"}));
    // The shared assets were loaded as assets all the same.
    LinkRecord* loaded = dynamic_cast<LinkRecord*>(PPtrBase::Resolve(manager->InstanceIdForFileObject(core::string("sharedassets0.assets"), 1)));
    // The cast gives null both when nothing was loaded and when the object is of another type.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Value, 42);
}

TEST_F(SceneLoadingTest, TheManagedInterfaceLoadsWatchesAndNamesScenes)
{
    WriteDataFolder(2, {kBoard, kExtra});
    std::vector<std::string> names;
    static std::vector<std::string>* s_Names;
    // The callback captures nothing and reaches the local vector through this static pointer,
    // which is valid only while the test runs.
    s_Names = &names;
    RegisterSceneInternalCalls([](const char* name, const void*) { s_Names->push_back(name); });
    // Checks the number of registered calls, and through one sample the order and the exact
    // signature text, by which managed code is bound.
    EXPECT_EQ(names.size(), 11u);
    EXPECT_EQ(names[2], "VelmoEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System.Int32,System.Boolean,System.Boolean)");

    // Starts at -1 so that the 0 read back was really written by the call. Zero is the handle of
    // no scene, and it has no name.
    int32_t handle = -1;
    SceneManager_INTERNAL_CALL_GetActiveScene(&handle);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(Scene_GetNameInternal(0), nullptr);
    LoadBuildFirstScene(false);
    SceneManager_INTERNAL_CALL_GetActiveScene(&handle);
    EXPECT_STREQ(Scene_GetNameInternal(handle), "Board");

    AsyncOperation* operation = SceneManager_LoadSceneAsyncNameIndexInternal("level1", -1, true, false);
    ASSERT_NE(operation, nullptr);
    {
        LogCapture log;
        AsyncOperation_set_priority(operation, -5);
        EXPECT_EQ(log.Count("Priority can't be set to negative value"), 1u);
    }
    // The negative value was refused with an error, and the priority reads 0.
    EXPECT_EQ(AsyncOperation_get_priority(operation), 0);
    // No frame has run since the request, so holding and freeing the activation here only tests
    // the accessors.
    AsyncOperation_set_allowSceneActivation(operation, false);
    EXPECT_FALSE(AsyncOperation_get_allowSceneActivation(operation));
    AsyncOperation_set_allowSceneActivation(operation, true);
    ASSERT_TRUE(LoadUntilDone(*operation));
    EXPECT_TRUE(AsyncOperation_get_isDone(operation));
    EXPECT_FLOAT_EQ(AsyncOperation_get_progress(operation), 1.0f);
    // Takes the place of Release on the managed side; the operation is not used after this.
    AsyncOperation_InternalDestroy(operation);
    // There is no name, and index 9 lies outside the two scenes listed, so no operation is made.
    EXPECT_EQ(SceneManager_LoadSceneAsyncNameIndexInternal(nullptr, 9, false, false), nullptr);

    Transform* extra = FindGameObjectByPath("/Extra");
    ASSERT_NE(extra, nullptr);
    // Given a component, the call moves the root object it sits on. Null is answered with false.
    EXPECT_TRUE(Object_DontDestroyOnLoad(extra));
    EXPECT_FALSE(Object_DontDestroyOnLoad(nullptr));
    EXPECT_EQ(extra->GetScene(), &scenes->GetDontDestroyOnLoadScene());
}

TEST_F(SceneLoadingTest, AnAssetLoadIntegratesItsObjectsOnTheMainThread)
{
    BuildSetWriter writer;
    std::vector<LinkRecord*> sources;
    for (int32_t i = 0; i < 3; ++i)
    {
        sources.push_back(LinkRecord::Make(10 + i));
        // The local identifiers run from 1 to 3 and the values from 10 to 12, so identifier 1 has
        // to come back with value 10.
        writer.Add("assets.assets", *sources.back(), i + 1);
    }
    // Object 1 refers to object 3, which is not among those requested below.
    sources[0]->m_Link = PPtr<Object>(sources[2]);
    ASSERT_TRUE(WriteSet(writer, {"assets.assets"}));
    // With the sources gone, whatever is found later was read from the file.
    for (LinkRecord* source : sources)
        DeleteObjectNow(source);

    LoadOperation* operation = VELMO_NEW(LoadOperation, kMemBaseObject)(kMemBaseObject);
    operation->SetPath(core::string("assets.assets"));
    for (int64_t local : {1, 2})
        operation->GetObjectsToLoad().push_back(manager->InstanceIdForFileObject(core::string("assets.assets"), local));
    // Read before the operation is queued, while only this thread works with the list.
    const int32_t first = operation->GetObjectsToLoad()[0];
    LoadingThreadManagerInstance().AddToQueue(operation);
    ASSERT_TRUE(LoadUntilDone(*operation));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_STREQ(operation->GetDebugName().c_str(), "assets.assets");
    // Registered: found without loading, woken once.
    LinkRecord* loaded = static_cast<LinkRecord*>(GetInstanceIdMap()->Find(first));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Value, 10);
    // The object records its own calls; a second integration of the same object would show up here
    // as a count of 2.
    EXPECT_EQ(std::count(loaded->calls.begin(), loaded->calls.end(), "PostLoad3"), 1);
    // Gives up the reference held since the operation was created.
    operation->Release();
}
