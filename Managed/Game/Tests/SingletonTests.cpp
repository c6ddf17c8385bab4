// Component singletons on real components: a scene singleton is the loaded component of its own class (each closed
// class keeps its own instance), logs one error per get without one and looks again once its component is
// destroyed; a persistent singleton is made once on a game object named by the class, or raises while two are loaded.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"

namespace game_scene_tests
{
namespace
{
class SingletonTest : public GameSceneTest
{
protected:
    // The static Instance getter of the fixture class's closed singleton base, called with that base's record.
    static CorvanObject* InstanceOf(const char* fixture, CorvanObject** raised = nullptr)
    {
        VmClassRecord* klass = ClassIn("GameTests", "GameTests.Scenes", fixture);
        const VmMethodRecord* getter = FindManagedMethodFiltered(klass, "get_Instance", 0, 0);
        EXPECT_NE(getter, nullptr);
        CorvanObject* exception = nullptr;
        CorvanObject* result = EmbedApiRuntimeInvokeObjectArgs(getter, nullptr, nullptr, 0, &exception);
        if (raised != nullptr)
            *raised = exception;
        else
            EXPECT_EQ(exception, nullptr);
        return result;
    }
    static size_t Count(const CapturedLog& log, const std::string& text)
    {
        return std::count_if(log.entries.begin(), log.entries.end(),
                             [&](const CapturedLog::Entry& e) { return e.message.find(text) != std::string::npos; });
    }
};
} // namespace

TEST_F(SingletonTest, ASceneSingletonIsTheLoadedComponentOfItsOwnClass)
{
    {
        CapturedLog log;
        EXPECT_EQ(InstanceOf("SceneThing"), nullptr);
        EXPECT_EQ(InstanceOf("SceneThing"), nullptr);
        EXPECT_EQ(Count(log, "No component of GameTests.Scenes.SceneThing is loaded"), 2u);
    }
    GameObject* holder = Node("Holder");
    ZiviDozavadod* first = Attach(*holder, "SceneThing");
    ZiviDozavadod* other = Attach(*holder, "OtherThing");
    holder->Activate();
    EXPECT_EQ(InstanceOf("SceneThing"), first->Instance());
    EXPECT_EQ(InstanceOf("OtherThing"), other->Instance());

    // Destroyed, it counts as missing: another loaded one is found, else the error again.
    GameObject* spare = Node("Spare");
    ZiviDozavadod* second = Attach(*spare, "SceneThing");
    spare->Activate();
    DestroyObjectChecked(first, false);
    EXPECT_EQ(InstanceOf("SceneThing"), second->Instance());
    DestroyGameObjectHierarchy(*spare);
    CapturedLog log;
    EXPECT_EQ(InstanceOf("SceneThing"), nullptr);
    EXPECT_EQ(Count(log, "No component of GameTests.Scenes.SceneThing is loaded"), 1u);
}

TEST_F(SingletonTest, APersistentSingletonIsMadeOnceOnAGameObjectNamedByItsClass)
{
    CorvanObject* made = InstanceOf("KeptThing");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(InstanceOf("KeptThing"), made);
    Transform* holder = FindGameObjectByPath("/GameTests.Scenes.KeptThing");
    ASSERT_NE(holder, nullptr);
    nodes.push_back(holder->GetGameObject()->GetInstanceID());
    EXPECT_EQ(holder->GetGameObject()->GetComponentCount(), 2u);

    // Two loaded raise on every get until one is gone.
    DestroyGameObjectHierarchy(*holder->GetGameObject());
    GameObject* a = Node("A");
    Attach(*a, "KeptThing");
    a->Activate();
    GameObject* b = Node("B");
    Attach(*b, "KeptThing");
    b->Activate();
    for (int i = 0; i < 2; ++i)
    {
        CorvanObject* raised = nullptr;
        EXPECT_EQ(InstanceOf("KeptThing", &raised), nullptr);
        ASSERT_NE(raised, nullptr);
        EXPECT_NE(corvan::vm::ExceptionMessageUtf8(raised).find("Several components of GameTests.Scenes.KeptThing"), std::string::npos);
    }
    DestroyGameObjectHierarchy(*b);
    EXPECT_NE(InstanceOf("KeptThing"), nullptr);
}

// Under a scene manager the made singleton's game object is a root of the built-in scene: replacing the loaded
// scene (its roots destroyed, the scenes dropped) takes the board and leaves the singleton, found again after it.
TEST_F(SingletonTest, APersistentSingletonOutlivesTheReplacementOfTheLoadedScene)
{
    CreateRuntimeSceneManager();
    RuntimeSceneManager& scenes = RuntimeSceneManagerInstance();
    scenes.CreateEmptySceneAndActivate();
    LoadedScene* level = scenes.GetActiveScene();
    ASSERT_NE(level, nullptr);
    GameObject* board = Node("Board");
    board->Activate();
    const int32_t boardID = board->GetInstanceID();

    CorvanObject* made = InstanceOf("KeptThing");
    ASSERT_NE(made, nullptr);
    Transform* holder = FindGameObjectByPath("/GameTests.Scenes.KeptThing");
    ASSERT_NE(holder, nullptr);
    const int32_t holderID = holder->GetGameObject()->GetInstanceID();
    nodes.push_back(holderID);
    std::vector<std::string> kept;
    scenes.GetDontDestroyOnLoadScene().ForEachRoot([&](Transform& root) { kept.push_back(root.GetGameObject()->GetObjectName()); });
    EXPECT_EQ(kept, (std::vector<std::string>{"GameTests.Scenes.KeptThing"}));

    scenes.UnloadSceneContents(*level);
    scenes.DropLoadedScenes();
    EXPECT_EQ(PPtrBase::Resolve(boardID), nullptr);
    EXPECT_NE(PPtrBase::Resolve(holderID), nullptr);
    EXPECT_EQ(InstanceOf("KeptThing"), made);

    DestroyGameObjectHierarchy(*static_cast<GameObject*>(PPtrBase::Resolve(holderID)));
    DestroyRuntimeSceneManager();
}
} // namespace game_scene_tests
