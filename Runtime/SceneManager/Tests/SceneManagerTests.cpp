// The scene manager: records and handles, the active scene, unloading, merging, the built-in scene
// and the per-scene managers.
#include "Runtime/SceneManager/Tests/SceneTestSupport.h"

namespace
{
// One list for all three callbacks, so a test can check the order between events of different
// kinds.
std::vector<std::string> s_Events;

void RecordUnloaded(int32_t)
{
    s_Events.push_back("unloaded");
}
void RecordActiveChanged(LoadedScene* previous, LoadedScene* scene)
{
    // The previous scene is null when no scene was active before, so it is written as "null".
    s_Events.push_back(std::string("active ") + (previous != nullptr ? previous->GetPath().c_str() : "null") + " -> " + scene->GetPath().c_str());
}
void RecordMerged(LoadedScene* source, LoadedScene* destination)
{
    s_Events.push_back("merged " + std::string(source->GetPath().c_str()) + " into " + destination->GetPath().c_str());
}
}  // namespace

class SceneManagerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Cleared before the callbacks are registered, so each test starts from an empty list.
        s_Events.clear();
        EngineCallbacks& callbacks = GetEngineCallbacks();
        callbacks.sceneUnloaded.Register(&RecordUnloaded);
        callbacks.activeSceneChanged.Register(&RecordActiveChanged);
        callbacks.scenesMerged.Register(&RecordMerged);
    }
    void TearDown() override
    {
        // Unregistered before the base class tears down, so scenes dropped there are not recorded
        // and the callbacks do not stay behind for tests of other fixtures.
        EngineCallbacks& callbacks = GetEngineCallbacks();
        callbacks.sceneUnloaded.Unregister(&RecordUnloaded);
        callbacks.activeSceneChanged.Unregister(&RecordActiveChanged);
        callbacks.scenesMerged.Unregister(&RecordMerged);
        SceneTest::TearDown();
    }
    // The path is set after the scene is created. The manager owns the scene, and the pointer is
    // good until it is unloaded, merged away or dropped, unless the test retains it.
    LoadedScene* MakeScene(const char* path)
    {
        LoadedScene* scene = scenes->CreateEmptyScene();
        scene->SetPath(core::string(path));
        return scene;
    }
};

TEST_F(SceneManagerTest, EmptySceneHasNoIndexPathOrNameAndHandlesFindScenes)
{
    LoadedScene* scene = scenes->CreateEmptyScene();
    EXPECT_EQ(scene->GetBuildIndex(), -1);
    EXPECT_STREQ(scene->GetPath().c_str(), "");
    EXPECT_STREQ(scene->GetName().c_str(), "");
    EXPECT_EQ(scene->GetLoadState(), kSceneLoaded);
    // Empty scenes get negative, even handles. Zero is left to mean no scene, as the lookup below
    // confirms.
    EXPECT_LT(scene->GetHandle(), 0);
    EXPECT_EQ(scene->GetHandle() % 2, 0);
    EXPECT_EQ(scene->GetSceneCullingMask(), uint64_t(1) << 63);

    LoadedScene& builtin = scenes->GetDontDestroyOnLoadScene();
    EXPECT_NE(builtin.GetHandle(), scene->GetHandle());
    EXPECT_STREQ(builtin.GetName().c_str(), "DontDestroyOnLoad");
    EXPECT_EQ(scenes->GetSceneByHandle(scene->GetHandle()), scene);
    // The built-in scene is found by its handle although it is not counted among the loaded
    // scenes.
    EXPECT_EQ(scenes->GetSceneByHandle(builtin.GetHandle()), &builtin);
    EXPECT_EQ(scenes->GetSceneByHandle(0), nullptr);

    LoadedScene* other = MakeScene("Assets/Levels/Other.velmo");
    EXPECT_STREQ(other->GetName().c_str(), "Other");
    // Copied first, because the scene record may be gone once the unload returns.
    const int32_t handle = scene->GetHandle();
    ASSERT_TRUE(scenes->UnloadScene(*scene));
    EXPECT_EQ(scenes->GetSceneByHandle(handle), nullptr);
}

TEST_F(SceneManagerTest, TheLastLoadedSceneStaysAndUnloadingTheActiveOneActivatesTheNext)
{
    LoadedScene* first = MakeScene("Assets/First.velmo");
    ASSERT_TRUE(scenes->SetActiveScene(first));
    // The answer tells whether the active scene changed, so activating it a second time gives
    // false.
    EXPECT_FALSE(scenes->SetActiveScene(first));
    MakeGameObject("R", first);
    {
        LogCapture log;
        EXPECT_FALSE(scenes->UnloadScene(*first));
        EXPECT_EQ(log.Count("Unloading the last loaded scene Assets/First.velmo(build index: -1), is not supported. Please use "
                            "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene."),
                  1u);
    }
    // The refusal comes before anything is destroyed, so the root is still in place.
    EXPECT_EQ(first->RootCount(), 1u);

    LoadedScene* second = MakeScene("Assets/Second.velmo");
    // The unload gives up the manager's reference; this one lets the test read the state of the
    // record afterwards.
    first->Retain();
    // Removes the event of the first activation, so only those of the unload are compared.
    s_Events.clear();
    ASSERT_TRUE(scenes->UnloadScene(*first));
    EXPECT_EQ(scenes->GetActiveScene(), second);
    EXPECT_EQ(first->GetLoadState(), kSceneNotLoaded);
    EXPECT_FALSE(first->HasRoots());
    // The next scene becomes active before the unloaded event is sent, so a listener to that event
    // never finds the old scene active.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"active Assets/First.velmo -> Assets/Second.velmo", "unloaded"}));
    EXPECT_EQ(scenes->GetSceneCount(), 1u);
    first->Release();
}

TEST_F(SceneManagerTest, MergingKeepsTheOrderOfRootsAndAMergeIntoItselfIsRefused)
{
    LoadedScene* a = MakeScene("A");
    LoadedScene* b = MakeScene("B");
    GameObject* r1 = MakeGameObject("r1", a);
    MakeGameObject("r2", a);
    MakeGameObject("b1", b);
    s_Events.clear();
    scenes->MergeScenes(*a, *b);
    // The destination's own roots stay in front and the source's follow in their order: b1, then
    // r1 and r2.
    EXPECT_EQ(RootNames(*b), (std::vector<std::string>{"b1", "r1", "r2"}));
    EXPECT_EQ(TransformOf(*r1).GetScene(), b);
    // The merge is announced while the source can still be asked for its path. The source is then
    // unloaded and must not be used again, whereas its objects live on in B.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"merged A into B", "unloaded"}));
    EXPECT_EQ(scenes->GetSceneCount(), 1u);

    LogCapture log;
    scenes->MergeScenes(*b, *b);
    EXPECT_EQ(log.Count("Cannot merge scene B into itself."), 1u);
    EXPECT_EQ(RootNames(*b), (std::vector<std::string>{"b1", "r1", "r2"}));
}

TEST_F(SceneManagerTest, DontDestroyOnLoadTakesRootsOrTheirComponentsButNotChildren)
{
    LoadedScene* scene = MakeScene("S");
    scenes->SetActiveScene(scene);
    GameObject* root = MakeGameObject("root", scene);
    GameObject* child = MakeGameObject("child", nullptr, &TransformOf(*root));
    GameObject* other = MakeGameObject("other", scene);
    {
        LogCapture log;
        EXPECT_FALSE(scenes->MoveToDontDestroyOnLoad(child));
        EXPECT_EQ(log.Count("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."), 1u);
    }
    EXPECT_EQ(TransformOf(*child).GetScene(), scene);
    EXPECT_FALSE(scenes->MoveToDontDestroyOnLoad(nullptr));

    // A component on the root serves as well as the root itself, and Child goes along with its
    // parent.
    EXPECT_TRUE(scenes->MoveToDontDestroyOnLoad(&TransformOf(*root)));
    LoadedScene& builtin = scenes->GetDontDestroyOnLoadScene();
    EXPECT_EQ(RootNames(builtin), (std::vector<std::string>{"root"}));
    EXPECT_EQ(TransformOf(*child).GetScene(), &builtin);
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"other"}));
    EXPECT_TRUE(scenes->MoveToDontDestroyOnLoad(other));
    // Moving an object that is already there puts it at the end: the list goes from root to root,
    // other and then to other, root.
    EXPECT_TRUE(scenes->MoveToDontDestroyOnLoad(root));
    EXPECT_EQ(RootNames(builtin), (std::vector<std::string>{"other", "root"}));

    core::open_hash_set<int32_t> kept(0, kMemTempAlloc);
    // The set marks its free places with this key, so it has to be chosen before the first
    // identifier goes in.
    kept.set_empty_key(0);
    scenes->CollectDontDestroyOnLoadObjects(kept);
    EXPECT_EQ(kept.count(root->GetInstanceID()), 1u);
    EXPECT_EQ(kept.count(child->GetInstanceID()), 1u);
    // Components are collected too, down through the children, and not just the root game objects.
    EXPECT_EQ(kept.count(TransformOf(*child).GetInstanceID()), 1u);

    // Replacing the loaded scenes leaves the built-in scene and its handle alone.
    const int32_t handle = builtin.GetHandle();
    scenes->DropLoadedScenes();
    EXPECT_EQ(scenes->GetSceneCount(), 0u);
    EXPECT_EQ(scenes->GetActiveScene(), nullptr);
    EXPECT_EQ(builtin.GetHandle(), handle);
    EXPECT_EQ(RootNames(builtin), (std::vector<std::string>{"other", "root"}));
}

TEST_F(SceneManagerTest, ARootThatMayNotBeDestroyedIsUnlinkedAndTheUnloadEnds)
{
    LoadedScene* a = MakeScene("A");
    // A second scene is needed because the last loaded one cannot be unloaded.
    MakeScene("B");
    GameObject* stubborn = MakeGameObject("stubborn", a);
    GameObject* plain = MakeGameObject("plain", a);
    const int32_t plainID = plain->GetInstanceID();
    // Every immediate destruction is refused from here on. The old flags are put back right after
    // the unload, and the check in between does not end the test, so teardown can destroy objects
    // again.
    const uint32_t previous = ExchangeObjectGuardFlags(kObjectGuardForbidImmediateDestroy);
    LogCapture log;
    EXPECT_TRUE(scenes->UnloadScene(*a));
    ExchangeObjectGuardFlags(previous);
    // At least one line for each of the two refused roots.
    EXPECT_GE(log.Lines().size(), 2u);
    // Both were refused, both left the list; they are still there and in no scene.
    EXPECT_EQ(TransformOf(*stubborn).GetScene(), nullptr);
    EXPECT_EQ(PPtrBase::Resolve(plainID), plain);
}

TEST_F(SceneManagerTest, RootsDetachedFromTheirFatherJoinItsScene)
{
    LoadedScene* a = MakeScene("A");
    LoadedScene* b = MakeScene("B");
    // A is active while the hierarchy lives in B, so the result shows which of the two scenes a
    // detached child joins.
    scenes->SetActiveScene(a);
    GameObject* root = MakeGameObject("root", b);
    GameObject* child = MakeGameObject("child", nullptr, &TransformOf(*root));
    TransformOf(*child).SetParent(nullptr);
    // The child becomes the last root of its father's scene, behind the father itself.
    EXPECT_EQ(RootNames(*b), (std::vector<std::string>{"root", "child"}));
    // A new game object that wakes outside every scene joins the active one.
    MakeGameObject("new");
    EXPECT_EQ(RootNames(*a), (std::vector<std::string>{"new"}));
}
