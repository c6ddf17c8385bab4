/*
 * Tests the functions that search or message a whole scene of game objects: main camera, object
 * descriptions, hierarchy paths, component collection and broadcasts. Tests build small trees with
 * the fixture's node helpers, call a free function and compare the pointers or text that come
 * back. Nodes start inactive, so a test must activate those that an active-only search should see.
 * Where several objects match, the expected one depends on activation order or, for component
 * collection, on the depth-first walk. The script class name query and the message handler table
 * are shared state, so they are reset after use.
 */
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

namespace
{
// Real Transforms: the path search goes through Transform::Find.
class GameObjectQueryTest : public GameObjectFixture
{
protected:
    GameObjectQueryTest() : GameObjectFixture(true) {}

    void TearDown() override
    {
        // The query outlives the test that set it, and the description test relies on starting
        // without one, as its first "Player ()" shows.
        SetScriptClassNameQuery(nullptr);
        GameObjectFixture::TearDown();
    }

    // A node under the parent, switched on (active in the hierarchy when its parents are).
    GameObject* Active(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = MakeNode(name, parent);
        go->Activate();
        return go;
    }

    GameObject* MakeCamera(const char* name, bool enabled)
    {
        GameObject* go = Active(name);
        // FindMainCamera accepts tag 5: the test below gives an enabled camera tag 6 and still
        // expects null.
        go->SetTag(5);
        TestComponent* camera = Add(go, "Camera");
        camera->enabled = enabled;
        return go;
    }
};
}  // namespace

TEST_F(GameObjectQueryTest, MainCameraIsTheFirstEnabledCameraTaggedMainCamera)
{
    EXPECT_EQ(FindMainCamera(), nullptr);
    GameObject* untagged = Active("Untagged");
    Add(untagged, "Camera");
    GameObject* otherTag = Active("OtherTag");
    otherTag->SetTag(6);
    Add(otherTag, "Camera");
    EXPECT_EQ(FindMainCamera(), nullptr);

    MakeCamera("Disabled", false);
    GameObject* second = MakeCamera("Second", true);
    MakeCamera("Third", true);
    EXPECT_EQ(FindMainCamera(), second->FindComponentByType(FindTypeByName("Camera")));

    // The tag search looks at game objects, not at their components, so the one with the disabled
    // camera counts too. Activation order gives Disabled, Second, Third, which puts Second at
    // index 1.
    dynamic_array<GameObject*> tagged(kMemTempAlloc);
    FindActiveGameObjectsWithTag(5, tagged);
    ASSERT_EQ(tagged.size(), 3u);
    EXPECT_EQ(tagged[1], second);

    // An inactive game object drops out of the search although its camera is still enabled, so the
    // next match, Third, takes over.
    second->Deactivate(0);
    EXPECT_EQ(std::string(FindMainCamera()->GetObjectName()), "Third");
}

TEST_F(GameObjectQueryTest, DescribesObjectsByNameAndType)
{
    GameObject* player = MakeNode("Player");
    TestComponent* filter = Add(player, "MeshFilter");
    TestComponent* board = Add(player, "ZiviDozavadod");
    EXPECT_EQ(std::string(DescribeObject(nullptr).c_str()), "null");
    EXPECT_EQ(std::string(DescribeObject(player).c_str()), "Player (VelmoEngine.GameObject)");
    EXPECT_EQ(std::string(DescribeObject(filter).c_str()), "Player (VelmoEngine.MeshFilter)");
    // With no query installed the class name of this component stays empty, but the brackets are
    // still written.
    EXPECT_EQ(std::string(DescribeObject(board).c_str()), "Player ()");

    SetScriptClassNameQuery([](const Object&) { return ScriptClassName{"Game", "Board"}; });
    EXPECT_EQ(std::string(DescribeObject(board).c_str()), "Player (Game.Board)");
    // An empty namespace also drops the dot, giving "Board" and not ".Board".
    SetScriptClassNameQuery([](const Object&) { return ScriptClassName{"", "Board"}; });
    EXPECT_EQ(std::string(DescribeObject(board).c_str()), "Player (Board)");
}

TEST_F(GameObjectQueryTest, HierarchyPathNamesEveryAncestorRootFirst)
{
    GameObject* root = MakeNode("Root");
    GameObject* child = MakeNode("Child", root);
    GameObject* leaf = MakeNode("Leaf", child);
    TestComponent* onLeaf = Add(leaf, "MeshFilter");
    TestComponent* detached = MakeComponent("MeshFilter");
    GameObject* withoutTransform = MakeGameObject("NoTransform");

    EXPECT_EQ(std::string(GetHierarchyPath(root).c_str()), "Root");
    EXPECT_EQ(std::string(GetHierarchyPath(leaf).c_str()), "Root/Child/Leaf");
    EXPECT_EQ(std::string(GetHierarchyPath(onLeaf).c_str()), "Root/Child/Leaf");
    // Three ways to have no path: no object, a component without a game object, and a game object
    // without a Transform. The casts give the list a single element type.
    for (Object* none : {static_cast<Object*>(nullptr), static_cast<Object*>(detached), static_cast<Object*>(withoutTransform)})
        EXPECT_TRUE(GetHierarchyPath(none).empty());

    EXPECT_EQ(std::string(GetSceneHierarchyPathText(onLeaf).c_str()), "Scene hierarchy path \"Root/Child/Leaf\"");
    // Without a path the whole text is empty; the prefix with empty quotes is not returned.
    EXPECT_TRUE(GetSceneHierarchyPathText(detached).empty());
}

TEST_F(GameObjectQueryTest, FindsGameObjectsByPathOnWholeNames)
{
    // "Play" comes first in the active list and has a child named "er"; the unnamed root has a
    // child named "Leaf". Neither may match a path through a longer or an empty name.
    GameObject* play = Active("Play");
    GameObject* er = Active("er", play);
    GameObject* unnamed = Active("");
    GameObject* leaf = Active("Leaf", unnamed);
    GameObject* player = Active("Player");
    GameObject* arm = Active("Arm", player);
    GameObject* hidden = MakeNode("Hidden", player);
    GameObject* hand = Active("Hand", arm);
    GameObject* otherArm = Active("Arm");

    struct Case
    {
        const char* path;
        GameObject* expected;
    };
    // A leading slash ties the first name to a root. "Arm" therefore finds the one under Player,
    // activated before the root Arm, while "/Arm" finds the root one. "/Leaf" fails because Leaf
    // sits under the unnamed root, and "/Player/Hidden" fails because Hidden was never activated.
    const Case cases[] = {
        {"Player", player},
        {"/Player", player},
        {"Player/", player},
        {"Player/Arm", arm},
        {"/Player/Arm/Hand", hand},
        {"Player/Arm/../Arm/Hand", hand},
        {"Arm", arm},
        {"/Arm", otherArm},
        {"/Leaf", nullptr},
        {"Leaf", leaf},
        {"/Player/Hidden", nullptr},
        {"/Play/er", er},
        {"Playe", nullptr},
        {"", nullptr},
        {"/", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
        // The search returns a Transform, so the expected game object is converted first, and a
        // null expectation must skip that call.
        EXPECT_EQ(FindGameObjectByPath(c.path), c.expected != nullptr ? c.expected->GetTransformComponent() : nullptr);
    }
    EXPECT_FALSE(hidden->ComputeActiveInHierarchy());
}

TEST_F(GameObjectQueryTest, CollectsComponentsOfChildrenDepthFirst)
{
    GameObject* root = MakeNode("Root");
    GameObject* child = MakeNode("Child", root);
    GameObject* grandchild = MakeNode("Grandchild", child);
    GameObject* second = MakeNode("Second", root);
    TestComponent* rootBox = Add(root, "BoxCollider");
    TestComponent* deepSphere = Add(grandchild, "SphereCollider");
    TestComponent* secondBox = Add(second, "BoxCollider");
    Add(child, "MeshFilter");
    // Root is left out on purpose: the three switches are on, yet nothing is active until Root is.
    for (GameObject* go : {grandchild, child, second})
        go->Activate();

    const TypeRecord* collider = FindTypeByName("Collider");
    dynamic_array<Velmo::Component*> found(kMemTempAlloc);
    GetComponentsInChildren(*root, false, collider, found);
    EXPECT_TRUE(found.empty());  // inactive root: its active-switched children are inactive too

    // With true, inactive objects count as well. The walk goes Root, Child, Grandchild, Second, so
    // the sphere two levels down comes before Second's box. The MeshFilter is not a Collider and
    // is left out.
    GetComponentsInChildren(*root, true, collider, found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], rootBox);
    EXPECT_EQ(found[1], deepSphere);
    EXPECT_EQ(found[2], secondBox);

    root->Activate();
    // Switching Child off also hides Grandchild's sphere, leaving the boxes of Root and Second.
    child->Deactivate(0);
    found.clear_elements();
    GetComponentsInChildren(*root, false, collider, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1], secondBox);

    // The search starts at the object itself and climbs, even through inactive parents. Grandchild
    // has only a sphere, so BoxCollider is found on Root, while Collider already matches the
    // sphere.
    EXPECT_EQ(grandchild->FindComponentInSelfOrParents(FindTypeByName("BoxCollider")), rootBox);
    EXPECT_EQ(grandchild->FindComponentInSelfOrParents(FindTypeByName("Collider")), deepSphere);
    EXPECT_EQ(grandchild->FindComponentInSelfOrParents(FindTypeByName("Light")), nullptr);
    EXPECT_EQ(GetTransformOfObject(deepSphere), grandchild->GetTransformComponent());
    EXPECT_EQ(GetTransformOfObject(child), child->GetTransformComponent());
}

namespace
{
// The handler is a plain function without captured state, so it leaves its receivers here.
std::vector<Object*> s_Receivers;
void RecordReceiver(Object* receiver, int, MessageData&)
{
    s_Receivers.push_back(receiver);
}
MessageKey& BroadcastKey()
{
    static MessageKey key("TestBroadcast", kMessageNoOptions);
    return key;
}
}  // namespace

TEST_F(GameObjectQueryTest, BroadcastReachesActiveGameObjectsOnly)
{
    MessageHandlerTable& table = MessageHandlerTableInstance();
    // The first call constructs the static key, so it exists before the table is set up.
    BroadcastKey();
    table.Clear();
    table.Setup(TypeRegistry::Get(), Object::GetTypeRecordStatic());
    table.RegisterHandler(FindTypeByName("MeshFilter"), BroadcastKey(), &RecordReceiver, nullptr);
    table.Build();

    TestComponent* active = Add(Active("Active"), "MeshFilter");
    Add(MakeNode("Inactive"), "MeshFilter");
    s_Receivers.clear();
    MessageData data;
    SendMessageToActiveGameObjects(BroadcastKey(), data);
    // Removes this test's handler from the shared table before the result is checked.
    table.Clear();
    EXPECT_EQ(s_Receivers, std::vector<Object*>{active});
}
