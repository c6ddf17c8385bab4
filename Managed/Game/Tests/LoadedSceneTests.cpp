// Scene files written with the content builder's writer and loaded as scenes by the scene loader. Bad input from
// outside data: one holds a view outside every context and a root whose context class lacks the root constructor;
// another a board whose view is bound to a mediator class the engine cannot add. With fatal exceptions off each
// failure is logged with its object, and the scene's other objects run. And a persistent singleton survives a
// single scene load that replaces the scene it was made in.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"

#include <map>
#include <set>

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;

// The player's level unloading, least form: every game object that is not marked to stay goes, roots first, and the
// loaded scenes are dropped.
void UnloadLevel()
{
    for (bool rootsOnly : {true, false})
    {
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        CollectObjectsOfType(GameObject::GetTypeRecordStatic(), gameObjects, true);
        dynamic_array<int32_t> doomed(kMemTempAlloc);
        for (Object* object : gameObjects)
        {
            Transform* transform = static_cast<Transform*>(static_cast<GameObject*>(object)->GetTransformComponent());
            const bool root = transform == nullptr || transform->GetParent() == nullptr;
            if (!object->IsPersistent() && (object->GetHideFlags() & 4u) == 0 && (root || !rootsOnly))
                doomed.push_back(object->GetInstanceID());
        }
        for (int32_t id : doomed)
            if (Object* object = PPtrBase::Resolve(id))
                DestroyObjectChecked(object, false);
    }
    RuntimeSceneManagerInstance().DropLoadedScenes();
}

class LoadedSceneTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        SetCurrentDirectory(folder.Path().c_str());
        CreatePersistentManager();
        SceneManagerHooks hooks = {};
        hooks.unloadCurrentLevel = &UnloadLevel;
        SetSceneManagerHooks(&hooks);
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        GameSceneTest::TearDown();
        SetSceneManagerHooks(nullptr);
        DestroyPreloadManager();  // its thread is the runtime's too, and would hold the runtime's shut-down
        DestroyRuntimeSceneManager();
        DestroyPersistentManager();
        ResetCurrentDirectory();
    }

    // The roots given (their hierarchies, components and the scripts they use) written as one file, stored active:
    // the sources wake before they are written (with nothing to mediate them, what they log dropped) and then go,
    // with the context state they left.
    void Write(const std::string& file, std::initializer_list<GameObject*> roots)
    {
        {
            NonFatalExceptions nonFatal;
            CapturedLog dropped;
            for (GameObject* root : roots)
                root->Activate();
        }
        // The scripts first: a script component reads its script while it is read.
        std::set<int32_t> scripts;
        std::vector<Object*> objects;
        std::vector<GameObject*> pending(roots);
        while (!pending.empty())
        {
            GameObject* go = pending.back();
            pending.pop_back();
            objects.push_back(go);
            for (size_t i = 0; i < go->GetComponentCount(); ++i)
            {
                Velmo::Component* component = go->GetComponentAtIndex(i);
                objects.push_back(component);
                if (component->Is<ZiviDozavadod>())
                    scripts.insert(static_cast<ZiviDozavadod*>(component)->GetScript().GetInstanceID());
            }
            Transform* transform = static_cast<Transform*>(go->GetTransformComponent());
            for (size_t i = 0; i < transform->GetChildCount(); ++i)
                pending.push_back(transform->GetChild(i)->GetGameObject());
        }
        BuildSetWriter writer;
        for (int32_t id : scripts)
            writer.Add(file, *PPtrBase::Resolve(id));
        for (Object* object : objects)
            writer.Add(file, *object);
        folder.Reserve(file);
        EXPECT_TRUE(writer.Write(folder.Path()));
        for (GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
        Game_ContextStatics_Reset(nullptr);
        SceneTrace().clear();
    }

    // The file loaded as a scene, added to the loaded ones and integrated at once: its game objects wake as they
    // load. Returns the loaded roots by name.
    std::map<std::string, GameObject*> Load(const std::string& file, SceneLoadMode mode = kSceneLoadAdditive)
    {
        std::set<int32_t> before;
        dynamic_array<Object*> existing(kMemTempAlloc);
        CollectObjectsOfType(Object::GetTypeRecordStatic(), existing, true);
        for (Object* object : existing)
            before.insert(object->GetInstanceID());

        SceneFiles files;
        files.scenePath = core::string(("Assets/Levels/" + file + ".velmo").c_str());
        files.levelFile = core::string(file.c_str());
        LoadSceneNow(files, mode);
        std::map<std::string, GameObject*> loaded;
        dynamic_array<Object*> now(kMemTempAlloc);
        CollectObjectsOfType(Object::GetTypeRecordStatic(), now, true);
        for (Object* object : now)
        {
            if (before.count(object->GetInstanceID()) != 0)
                continue;
            if (object->Is<MonoScript>())
                made.push_back(object->GetInstanceID());
            else if (object->Is<GameObject>())
            {
                auto* go = static_cast<GameObject*>(object);
                if (static_cast<Transform*>(go->GetTransformComponent())->GetParent() == nullptr)
                {
                    loaded[go->GetObjectName()] = go;
                    nodes.push_back(go->GetInstanceID());
                }
            }
        }
        return loaded;
    }

    static ZiviDozavadod* ScriptOn(GameObject& go, const char* className)
    {
        for (size_t i = 0; i < go.GetComponentCount(); ++i)
            if (Velmo::Component* component = go.GetComponentAtIndex(i); component->Is<ZiviDozavadod>())
            {
                auto* behaviour = static_cast<ZiviDozavadod*>(component);
                if (behaviour->Instance() != nullptr && strcmp(behaviour->Instance()->klass->name, className) == 0)
                    return behaviour;
            }
        return nullptr;
    }

    ScratchDirectory folder;
};
using BadInputSceneTest = LoadedSceneTest;
using PersistentSingletonLoadTest = LoadedSceneTest;
} // namespace

TEST_F(PersistentSingletonLoadTest, APersistentSingletonSurvivesASingleLoadThatReplacesItsScene)
{
    Write("level0", {Node("Board")});
    Write("level1", {Node("Next")});
    std::map<std::string, GameObject*> first = Load("level0", kSceneLoadSingle);
    ASSERT_EQ(first.size(), 1u);
    const int32_t boardID = first["Board"]->GetInstanceID();
    const VmMethodRecord* getter = FindManagedMethodFiltered(ClassIn("GameTests", "GameTests.Scenes", "KeptThing"), "get_Instance", 0, 0);
    ASSERT_NE(getter, nullptr);
    CorvanObject* raised = nullptr;
    CorvanObject* made = EmbedApiRuntimeInvokeObjectArgs(getter, nullptr, nullptr, 0, &raised);
    ASSERT_NE(made, nullptr);
    Transform* holder = FindGameObjectByPath("/GameTests.Scenes.KeptThing");
    ASSERT_NE(holder, nullptr);
    const int32_t holderID = holder->GetGameObject()->GetInstanceID();
    nodes.push_back(holderID);

    std::map<std::string, GameObject*> second = Load("level1", kSceneLoadSingle);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(PPtrBase::Resolve(boardID), nullptr);
    ASSERT_NE(PPtrBase::Resolve(holderID), nullptr);
    EXPECT_EQ(EmbedApiRuntimeInvokeObjectArgs(getter, nullptr, nullptr, 0, &raised), made);
    EXPECT_EQ(raised, nullptr);
    EXPECT_EQ(static_cast<GameObject*>(PPtrBase::Resolve(holderID))->GetComponentCount(), 2u);
}

TEST_F(BadInputSceneTest, AViewOutsideEveryContextAndARootWithoutTheConstructorAreLoggedWithTheirObjects)
{
    GameObject* lone = Node("Lone");
    Attach(*lone, "SampleView");
    GameObject* broken = Node("Broken");
    Attach(*broken, "BrokenRoot");
    GameObject* under = Node("Under", broken);
    Attach(*under, "SampleView");
    Write("level0", {lone, broken});
    NonFatalExceptions nonFatal;
    CapturedLog log;
    std::map<std::string, GameObject*> scene = Load("level0");
    ASSERT_EQ(scene.size(), 2u);
    ZiviDozavadod* loneView = ScriptOn(*scene["Lone"], "SampleView");
    ZiviDozavadod* brokenRoot = ScriptOn(*scene["Broken"], "BrokenRoot");
    ASSERT_NE(loneView, nullptr);
    ASSERT_NE(brokenRoot, nullptr);
    // The root failed as it woke; the views wait for Start.
    const CapturedLog::Entry* missing = FindLogged(log, "MissingMethodException");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->instanceID, brokenRoot->GetInstanceID());
    EXPECT_EQ(FindLogged(log, "found no context"), nullptr);
    Frame();
    const CapturedLog::Entry* lost = FindLogged(log, "it is outside every context's hierarchy. View: Lone");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->instanceID, loneView->GetInstanceID());
    // The view under the root without a context is outside every context too, and still started.
    EXPECT_NE(FindLogged(log, "it is outside every context's hierarchy. View: Under"), nullptr);
}

TEST_F(BadInputSceneTest, AMediatorClassTheEngineCannotAddIsLoggedWithTheViewAndTheBoardRunsOn)
{
    GameObject* board = Node("Board");
    Attach(*board, "SampleRoot");
    GameObject* panel = Node("Panel", board);
    Attach(*panel, "SampleView");
    GameObject* other = Node("Other", board);
    Attach(*other, "ChildView");
    Write("level1", {board});
    // The board's context mediates with these bindings (its root object a stand-in: the board is not loaded yet).
    GameObject* standIn = Node("StandIn");
    standIn->Activate();
    Game_MediationMap* map = NewMediation(standIn);
    BindMediators(map, TypeOf("GameTests.Scenes", "SampleView"), {TypeOf("GameTests.Wiring", "Leaf")});
    BindMediators(map, TypeOf("GameTests.Scenes", "ChildView"), {TypeOf("GameTests.Scenes", "SecondMediator")});
    NonFatalExceptions nonFatal;
    CapturedLog log;
    std::map<std::string, GameObject*> scene = Load("level1");
    ASSERT_EQ(scene.size(), 1u);
    Transform& loaded = *static_cast<Transform*>(scene["Board"]->GetTransformComponent());
    ASSERT_EQ(loaded.GetChildCount(), 2u);
    GameObject* loadedPanel = loaded.GetChild(0)->GetGameObject();
    if (std::string(loadedPanel->GetObjectName()) != "Panel")
        loadedPanel = loaded.GetChild(1)->GetGameObject();
    ZiviDozavadod* view = ScriptOn(*loadedPanel, "SampleView");
    ASSERT_NE(view, nullptr);
    Frame();
    EXPECT_NE(FindLogged(log, "AddComponent asking for \"Leaf\" which is not a Velmo engine type."), nullptr);
    const CapturedLog::Entry* failure = FindLogged(log, "got no mediator component GameTests.Wiring.Leaf (Leaf)");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->instanceID, view->GetInstanceID());
    EXPECT_EQ(TraceWith("SecondMediator.OnRegister"), (Trace{"SecondMediator.OnRegister:Other"}));
    EXPECT_EQ(TraceWith("RecordingContext.Start"), (Trace{"RecordingContext.Start"}));
}
} // namespace game_scene_tests
