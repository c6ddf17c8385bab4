// The iCloud manager over real game objects: made under the shared "Plugin Managers" object the first time its
// events are touched, the plug-in's three messages raised as its static events (nothing decoded while nobody
// listens, the documents read from their records, a payload of the wrong shape ending the handler), and the
// account event's guarded raise skipping a handler whose engine object was destroyed.
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Shell/ShellSupport.h"

#include <cstring>

namespace game_tests
{
namespace
{
ManagedStringHeader* Text(const char* text) { return corvan::vm::NewStringFromUtf8(text); }

// What the test's handlers heard, as texts.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void HeardKeys(CorvanObject*, System_Collections_Generic_List_1_Object* keys, const VmMethodRecord*)
{
    Heard().push_back(keys == nullptr ? "null" : corvan::vm::StringToUtf8(Game_CloudJson_Encode(&keys->object, nullptr)));
}

void HeardDocuments(CorvanObject*, System_Collections_Generic_List_1_Game_iCloudDocument* documents, const VmMethodRecord*)
{
    auto* shared = reinterpret_cast<System_Collections_Generic_List_1_Object*>(documents);
    std::string line = std::to_string(shared->_size) + " documents";
    for (int32_t i = 0; i < shared->_size; ++i)
    {
        auto* document = reinterpret_cast<Game_iCloudDocument*>(corvan::vm::LoadArrayElement<CorvanObject*>(shared->_items, i));
        line += "; " + corvan::vm::StringToUtf8(Game_iCloudDocument_ToString(document, nullptr)) + " ticks " +
                std::to_string(document->contentChangedDate.ticks) + " " + game::shell::Utf8(document->downloadStatus) + " " +
                game::shell::Utf8(document->path);
    }
    Heard().push_back(line);
}

void HeardIdentity(CorvanObject* target, const VmMethodRecord*) { Heard().push_back(std::string("identity ") + target->klass->name); }

// A handler of the delegate class whose code is one of the functions above, bound to `target` through an instance
// method record of the right parameter count (its code is not used).
template <typename Delegate, typename Function>
Delegate* Handler(VmClassRecord* delegateClass, CorvanObject* target, const VmMethodRecord* shape, Function function)
{
    auto* made = corvan::vm::AllocateManagedObject(delegateClass);
    corvan::vm::InitializeDelegate(made, target, reinterpret_cast<CorvanMethodPointer>(function), shape);
    return reinterpret_cast<Delegate*>(made);
}

Game_iCloudManager* Manager(VmClassRecord* managerClass)
{
    return reinterpret_cast<Game_iCloudManager*>(
        VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOfClass(managerClass), nullptr));
}

// On the scene fixture of this executable (GameSceneTestSupport.h), whose log capture is the engine's: the other
// scene fixture's start installs a managed log call of its own for the whole process, which the cases after it would
// then miss.
class CloudManagerTest : public game_scene_tests::GameSceneTest
{
protected:
    void TearDown() override
    {
        // The manager's objects are made by its class, not by the case: they go with it.
        if (GameObject* holder = FindPluginManagers())
            DestroyGameObjectHierarchy(*holder);
        game_scene_tests::GameSceneTest::TearDown();
    }
    static GameObject* FindPluginManagers()
    {
        VelmoEngine_GameObject* found = VelmoEngine_GameObject_Find(Text("Plugin Managers"), nullptr);
        if (!game::framework::IsAlive(found))
            return nullptr;
        return static_cast<GameObject*>(reinterpret_cast<Object*>(corvan::vm::AsBase<VelmoEngine_Object>(found)->cachedPtr));
    }
    static size_t Logged(const ::CapturedLog& log, const std::string& text)
    {
        size_t count = 0;
        for (const ::CapturedLog::Entry& entry : log.entries)
            count += entry.message.find(text) != std::string::npos;
        return count;
    }
    void Body();
};

TEST_F(CloudManagerTest, TheManagersMessagesBecomeItsEvents)
{
    const auto raised = RaisedBy([this] { Body(); });
    EXPECT_TRUE(raised.first.empty()) << raised.first << ": " << raised.second;
}

void CloudManagerTest::Body()
{
    VmClassRecord* objectList = ClassOf("mscorlib", "System.Collections.Generic", "List`1");
    ASSERT_NE(objectList, nullptr);
    CorvanObject* target = corvan::vm::AllocateManagedObject(ClassOf("mscorlib", "System", "Object"));
    // Records of instance methods with code, of one and of no parameter: only their shape is used.
    const VmMethodRecord* oneArgument = MethodNamed(ClassOf("mscorlib", "System", "String"), "Equals");
    const VmMethodRecord* noArgument = MethodNamed(ClassOf("mscorlib", "System", "Object"), "GetHashCode");
    ASSERT_TRUE(oneArgument != nullptr && noArgument != nullptr);
    VmClassRecord* managerClass = ClassOf("Game", "Game", "iCloudManager");
    VmClassRecord* keysClass = NestedClassOf(managerClass, "KeyValueStoreChangedHandler");
    VmClassRecord* documentsClass = NestedClassOf(managerClass, "DocumentStoreUpdatedHandler");
    ASSERT_TRUE(keysClass != nullptr && documentsClass != nullptr);
    static bool s_ClassStarted = false;
    const bool classStartedBefore = s_ClassStarted;
    s_ClassStarted = true;
    Heard().clear();

    auto* onKeys = Handler<Game_iCloudManager_KeyValueStoreChangedHandler>(keysClass, target, oneArgument, &HeardKeys);
    const auto raised = RaisedBy([&] { Game_iCloudManager_add_KeyValueStoreChanged(onKeys, nullptr); });
    ASSERT_TRUE(raised.first.empty()) << raised.first << ": " << raised.second;
    // The class starts once per runtime, and the runtime once per process: when an earlier run of this case started
    // it (and its tear-down took the manager's object away), the case makes the object as the class start does.
    if (classStartedBefore)
        Game_iCloudManager_cctor(nullptr);
    VelmoEngine_GameObject* holder = VelmoEngine_GameObject_Find(Text("iCloudManager"), nullptr);
    ASSERT_TRUE(game::framework::IsAlive(holder)) << "touching the class made the manager's object";
    VelmoEngine_Transform* parent = VelmoEngine_Transform_get_parent(VelmoEngine_GameObject_get_transform(holder, nullptr), nullptr);
    ASSERT_TRUE(game::framework::IsAlive(parent));
    EXPECT_EQ(game::shell::Utf8(VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(parent), nullptr)), "Plugin Managers");
    Game_iCloudManager* manager = Manager(managerClass);
    ASSERT_TRUE(game::framework::IsAlive(manager));

    Game_iCloudManager_keyValueStoreDidChange(manager, Text(R"(["a","b"])"), nullptr);
    Game_iCloudManager_keyValueStoreDidChange(manager, Text(R"({"not": "an array"})"), nullptr);
    Game_iCloudManager_remove_KeyValueStoreChanged(onKeys, nullptr);
    Game_iCloudManager_keyValueStoreDidChange(manager, Text(R"(["c"])"), nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{R"(["a","b"])", "null"})) << "nobody listening: nothing raised";

    Heard().clear();
    auto* onDocuments = Handler<Game_iCloudManager_DocumentStoreUpdatedHandler>(documentsClass, target, oneArgument, &HeardDocuments);
    Game_iCloudManager_add_DocumentStoreUpdated(onDocuments, nullptr);
    Game_iCloudManager_documentStoreUpdated(manager, Text("[]"), nullptr);
    Game_iCloudManager_documentStoreUpdated(
        manager, Text(R"([{"filename":"a.txt","path":"/c/a.txt","downloadStatus":"current","isDownloaded":true,"contentChangedDate":1.5},)"
                      R"({"filename":"b.txt","isDownloaded":" false "}])"),
        nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"0 documents",
                                                 "2 documents; iCloudDocument a.txt, downloaded True, changed 1970-01-01 00:00:01 ticks 621355968015000000 current /c/a.txt"
                                                 "; iCloudDocument b.txt, downloaded False, changed 0001-01-01 00:00:00 ticks 0 null null"}));
    Heard().clear();
    for (const char* wrong : {R"({"filename":"a"})", R"([5])", R"([{"isDownloaded":"maybe"}])", R"([{"filename":null}])"})
        EXPECT_FALSE(RaisedBy([&] { Game_iCloudManager_documentStoreUpdated(manager, Text(wrong), nullptr); }).first.empty()) << wrong;
    EXPECT_TRUE(Heard().empty()) << "a payload of the wrong shape raises nothing";
    Game_iCloudManager_remove_DocumentStoreUpdated(onDocuments, nullptr);

    // The account event: a handler on a destroyed engine object is skipped, logged, and the others run.
    GameObject* gone = Node("gone");
    auto* goneTarget = reinterpret_cast<VelmoEngine_Transform*>(ScriptingWrapperForObject(gone->GetTransformComponent()));
    VmClassRecord* action = ClassOf("mscorlib", "System", "Action");
    auto* first = Handler<System_Action>(action, target, noArgument, &HeardIdentity);
    auto* orphan = Handler<System_Action>(action, &goneTarget->object, noArgument, &HeardIdentity);
    auto* last = Handler<System_Action>(action, target, noArgument, &HeardIdentity);
    Game_iCloudManager_add_IdentityChanged(first, nullptr);
    Game_iCloudManager_add_IdentityChanged(orphan, nullptr);
    Game_iCloudManager_add_IdentityChanged(last, nullptr);
    DestroyGameObjectHierarchy(*gone);
    {
        ::CapturedLog log;
        Game_iCloudManager_ubiquityIdentityDidChange(manager, Text("ubiquity identity changed"), nullptr);
        EXPECT_EQ(Heard(), (std::vector<std::string>{"identity Object", "identity Object"}));
        EXPECT_EQ(Logged(log, "Event handler skipped, its target is gone: Object.GetHashCode"), 1u);
        EXPECT_EQ(Logged(log, "Event handler skipped"), 1u);
    }
    Game_iCloudManager_remove_IdentityChanged(first, nullptr);
    Game_iCloudManager_remove_IdentityChanged(orphan, nullptr);
    Game_iCloudManager_remove_IdentityChanged(last, nullptr);
}
} // namespace
} // namespace game_tests
