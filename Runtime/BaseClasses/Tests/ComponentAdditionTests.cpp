#include "Runtime/BaseClasses/ComponentAddition.h"
#include <map>
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/Tests/ScriptBehaviourTestSupport.h"

namespace
{
// Classes of later subsystems get a test factory for the duration of a test.
class BoundFactories
{
public:
    // Swaps the factory in the shared type records, so the change is visible to the whole process
    // until the destructor runs. Each name must be known to FindTypeByName, as the result is used
    // straight away, and be listed once: a repeat would save Produce as the old factory and leave
    // it in place.
    explicit BoundFactories(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            TypeRecord* record = const_cast<TypeRecord*>(FindTypeByName(name));
            m_Saved.push_back({record, record->factory});
            record->factory = &Produce;
        }
    }
    ~BoundFactories()
    {
        for (auto& saved : m_Saved)
            saved.first->factory = saved.second;
    }

private:
    static Object* Produce(MemoryLabel label, ObjectCreationMode mode)
    {
        // The record being produced is not passed to a factory: the test names it first.
        return VELMO_NEW(TestComponent, label)(label, mode, s_Producing);
    }
    std::vector<std::pair<TypeRecord*, TypeRecord::FactoryFunction>> m_Saved;

public:
    static inline const TypeRecord* s_Producing = nullptr;
};

class ComponentAdditionTest : public GameObjectFixture
{
protected:
    Velmo::Component* AddByName(GameObject* gameObject, const char* name, core::string* text)
    {
        // Cuts the 12 characters of "VelmoEngine." for the record lookup only:
        // "VelmoEngine.Camera" gives "Camera". AddComponentByName still gets the full name, so its
        // own handling of the prefix is tested. rfind with position 0 matches at the start and
        // nowhere else.
        const std::string bare = std::string(name).rfind("VelmoEngine.", 0) == 0 ? std::string(name).substr(12) : name;
        BoundFactories::s_Producing = FindTypeByName(bare.c_str());
        Velmo::Component* added = AddComponentByName(*gameObject, name, text);
        if (added != nullptr)
            Track(added);
        return added;
    }
    // Lists the class names in component order, so a test can check the order of adding as well as
    // the content.
    std::vector<std::string> ClassesOf(GameObject* gameObject)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            names.push_back(gameObject->GetComponentAtIndex(i)->GetTypeRecord()->className);
        return names;
    }
};
typedef std::vector<std::string> Names;
}

TEST_F(ComponentAdditionTest, RequiredComponentsComeFirstAndConflictsRefuseTheWholeRequest)
{
    BoundFactories factories({"MeshRenderer", "TextMesh", "SpriteRenderer"});
    core::string text;
    GameObject* plain = MakeNode("Plain");
    // The required MeshRenderer is made by the same test factory, so its record is named by the test.
    BoundFactories::s_Producing = FindTypeByName("MeshRenderer");
    ComponentAddList toAdd, pending;
    // Only asks and builds nothing: toAdd receives the whole request, with the required class
    // ahead of the one asked for.
    ASSERT_TRUE(CanAddComponent(*plain, FindTypeByName("TextMesh"), nullptr, toAdd, pending, &text));
    ASSERT_EQ(toAdd.size(), 2u);
    EXPECT_STREQ(toAdd[0].type->className, "MeshRenderer");
    EXPECT_STREQ(toAdd[1].type->className, "TextMesh");

    GameObject* sprite = MakeNode("Sprite");
    AddByName(sprite, "SpriteRenderer", &text);
    // The conflict lies with MeshRenderer, which TextMesh requires, so the text names MeshRenderer
    // although TextMesh was requested.
    EXPECT_EQ(AddByName(sprite, "TextMesh", &text), nullptr);
    EXPECT_STREQ(text.c_str(), "Can't add component 'MeshRenderer' to Sprite because it conflicts with the existing 'SpriteRenderer' derived component!");
    // Neither TextMesh nor its requirement was left behind by the refused request.
    EXPECT_EQ(ClassesOf(sprite), (Names{"Transform", "SpriteRenderer"}));
}

TEST_F(ComponentAdditionTest, OnlyClassesAllowingSeveralGetASecondComponent)
{
    BoundFactories factories({"BoxCollider", "Camera", "Rigidbody", "BoxCollider2D"});
    core::string text;
    GameObject* node = MakeNode("Node");
    EXPECT_NE(AddByName(node, "BoxCollider", &text), nullptr);
    EXPECT_NE(AddByName(node, "BoxCollider", &text), nullptr);
    // The qualified and the bare name lead to the same class, so the next request counts as a
    // second Camera and is refused.
    EXPECT_NE(AddByName(node, "VelmoEngine.Camera", &text), nullptr);
    EXPECT_EQ(AddByName(node, "Camera", &text), nullptr);
    EXPECT_STREQ(text.c_str(), "Can't add component 'Camera' to Node because such a component is already added to the game object!");

    // A fresh game object, so that the refusal below can come only from the Rigidbody and not from
    // the components added above.
    GameObject* physics = MakeNode("Physics");
    AddByName(physics, "Rigidbody", &text);
    EXPECT_EQ(AddByName(physics, "BoxCollider2D", &text), nullptr);
    EXPECT_STREQ(text.c_str(), "Can't add component 'BoxCollider2D' to Physics because it conflicts with the existing 'Rigidbody' derived component!");
}

TEST_F(ComponentAdditionTest, HiddenServiceObjectsGetTheirFlagsFirstAndActivateOnlyWhenAsked)
{
    BoundFactories factories({"BoxCollider"});
    for (const bool activate : {false, true})
    {
        BoundFactories::s_Producing = FindTypeByName("BoxCollider");
        GameObject* service = CreateGameObjectWithHideFlags("Service", activate, 61, "BoxCollider", static_cast<const char*>(nullptr));
        Track(service);
        // The game object was not made by the fixture's helpers, so it and its components are
        // handed to Track one by one.
        for (size_t i = 0; i < service->GetComponentCount(); ++i)
            Track(service->GetComponentAtIndex(i));
        EXPECT_STREQ(service->GetObjectName(), "Service");
        EXPECT_EQ(service->GetHideFlags(), 61u);
        EXPECT_EQ(service->IsSelfActive(), activate);
        EXPECT_EQ(ClassesOf(service), (Names{"Transform", "BoxCollider"})) << "the collider needs its Transform first";
    }
}

TEST_F(ComponentAdditionTest, BadNamesAndAbstractClassesAreRefused)
{
    core::string text;
    GameObject* node = MakeNode("Node");
    // Three different failures: a class that is abstract, a name with no class, and a class that
    // exists but is no component. The last text shows the name without its prefix.
    const std::pair<const char*, const char*> cases[] = {
        {"Renderer", "Cannot add component of type 'Renderer' because it is abstract. Add component of type that is derived from 'Renderer' instead."},
        {"NoSuchClass", "Can't add component because class 'NoSuchClass' doesn't exist!"},
        {"VelmoEngine.Material", "Can't add component because 'Material' is not derived from Component."},
    };
    for (const auto& [name, message] : cases)
    {
        EXPECT_EQ(AddByName(node, name, &text), nullptr) << name;
        EXPECT_STREQ(text.c_str(), message);
    }
    // The one component left is the node's Transform.
    EXPECT_EQ(node->GetComponentCount(), 1u);
}

namespace
{
// A managed class as the fake scripting bridge keeps it.
struct FakeScriptClass
{
    const char* name;
    const char* space;
    // Next class up the inheritance chain; null ends the walk in isClassOrSubclassOf.
    const FakeScriptClass* base;
    // 0 means usable. The negative values each lead to a refusal, listed with their texts in
    // TheScriptsStateDecidesInOrder.
    int32_t state;
    bool editor;
    // When false, scriptForClass returns null, as for an engine class or a class whose script is
    // missing.
    bool hasScript;
    // The class of which a game object may hold just one, or null for no limit. It can be a base
    // class: Walker and Runner both point to Controller and so exclude each other.
    const FakeScriptClass* single;
    // Handed out in this order; an entry may be null.
    std::vector<const FakeScriptClass*> required;
};
// Script object given out for a FakeScriptClass. It can be built without arguments because the
// map's operator[] creates it on first lookup.
struct FakeScript : Object
{
    FakeScript() : Object(kMemBaseObject, ObjectCreationMode::DeferRegistration) {}
    const FakeScriptClass* klass = nullptr;
};
// A map keeps its elements in place as it grows, so script pointers already given out stay valid
// when further classes are looked up.
std::map<const void*, FakeScript> s_Scripts;
// Which managed class a behaviour component stands for; filled by Hold and read by the
// scriptClassOf hook.
std::map<const Object*, const FakeScriptClass*> s_BehaviourClasses;

const FakeScriptClass& Class(const void* klass)
{
    return *static_cast<const FakeScriptClass*>(klass);
}

// Fills the bridge with lambdas that capture nothing and so work as plain function pointers; what
// they need to share sits in the two maps above. Class pointers cross the bridge as const void*,
// and Class() turns them back.
void InstallFakeBridge()
{
    ScriptingBridgeHooks bridge = {};
    bridge.scriptForClass = [](const void* klass) -> Object* {
        if (!Class(klass).hasScript)
            return nullptr;
        FakeScript& script = s_Scripts[klass];
        // Set on each lookup, not just on creation: the map outlives a test, and a later test's
        // local class may lie at the same address.
        script.klass = &Class(klass);
        return &script;
    };
    bridge.scriptState = [](const Object& script) { return static_cast<const FakeScript&>(script).klass->state; };
    bridge.isEditorScript = [](const Object& script) { return static_cast<const FakeScript&>(script).klass->editor; };
    bridge.scriptName = [](const Object& script) { return static_cast<const FakeScript&>(script).klass->name; };
    bridge.scriptClassOf = [](const Object& behaviour) -> const void* {
        auto found = s_BehaviourClasses.find(&behaviour);
        // Null for a component that Hold did not register, such as the Transform.
        return found != s_BehaviourClasses.end() ? found->second : nullptr;
    };
    bridge.scriptClassName = [](const void* klass) { return Class(klass).name; };
    bridge.parentTypeDisallowingMultipleInclusion = [](const void* klass) -> const void* { return Class(klass).single; };
    bridge.requiredComponents = [](const void* klass, dynamic_array<const void*>& out) {
        for (const FakeScriptClass* required : Class(klass).required)
            out.push_back(required);
    };
    bridge.isClassOrSubclassOf = [](const void* klass, const void* base) {
        // The walk starts at the class itself, so a class counts as its own subclass.
        for (const FakeScriptClass* c = &Class(klass); c != nullptr; c = c->base)
            if (c == base)
                return true;
        return false;
    };
    bridge.classNamespace = [](const void* klass) { return Class(klass).space; };
    SetScriptingBridgeHooks(&bridge);
}

// Gives each test the fake bridge and an empty "Player" node. Test bodies describe classes as
// locals, so no pointer to them may be used after the body ends.
class ScriptAdditionTest : public ComponentAdditionTest
{
protected:
    void SetUp() override
    {
        ComponentAdditionTest::SetUp();
        InstallFakeBridge();
        gameObject = MakeNode("Player");
    }
    void TearDown() override
    {
        SetScriptingBridgeHooks(nullptr);
        // The entries refer to the finished test's behaviours and local classes, so they must not
        // reach the next test.
        s_BehaviourClasses.clear();
        ComponentAdditionTest::TearDown();
    }
    // CanAddComponent for a script behaviour of the class; the classes it would add, in order.
    bool Check(const FakeScriptClass& klass, core::string& text, Names* added = nullptr)
    {
        // Both lists start empty on each call, so repeated checks within a test do not influence
        // one another.
        ComponentAddList toAdd;
        ComponentAddList pending;
        // The engine type is the same for every script; the class pointer tells scripts apart.
        // Nothing is added to the game object, whatever the answer.
        const bool accepted = CanAddComponent(*gameObject, FindTypeByName("ZiviDozavadod"), &klass, toAdd, pending, &text);
        if (added != nullptr)
            for (const ComponentToAdd& entry : toAdd)
                added->push_back(entry.scriptClass != nullptr ? Class(entry.scriptClass).name : entry.type->className);
        return accepted;
    }
    // Puts a behaviour of the class on the game object directly, without asking CanAddComponent,
    // so a test can set up the existing component that a later check runs into.
    void Hold(const FakeScriptClass& klass)
    {
        TestScriptBehaviour* behaviour = MakeComponent<TestScriptBehaviour>("Behaviour");
        gameObject->AddComponentInternal(behaviour);
        s_BehaviourClasses[behaviour] = &klass;
    }
    GameObject* gameObject = nullptr;
};
}  // namespace

TEST_F(ScriptAdditionTest, TheScriptsStateDecidesInOrder)
{
    // An empty message stands for acceptance. The pairs show the order of the checks: -3 with the
    // editor flag still gives the file-name text, while -2 gives the editor text with the flag and
    // the ZiviDozavadod text without it.
    struct Case
    {
        int32_t state;
        bool editor;
        const char* message;
    } cases[] = {
        {0, false, ""},
        {-3, true, "Can't add script behaviour Mover. The scripts file name does not match the name of the class defined in the script!"},
        // A usable class passes whatever its script's editor flag says; the flag names the refusal of one that is not.
        {0, true, ""},
        {-2, true, "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to be outside the 'Editor' folder."},
        {-5, false, "Can't add script behaviour Mover. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour Mover. The script class can't be abstract!"},
        {-1, false, "Script Mover has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {-6, false, "Can't add script behaviour Mover. Generic ZiviDozavadods are not supported!"},
        {-2, false, "Can't add script behaviour Mover. The script needs to derive from ZiviDozavadod!"},
    };
    for (const Case& c : cases)
    {
        const FakeScriptClass mover = {"Mover", "", nullptr, c.state, c.editor, true, nullptr, {}};
        core::string text;
        EXPECT_EQ(Check(mover, text), c.message[0] == '\0') << c.message;
        EXPECT_STREQ(text.c_str(), c.message);
    }
}

TEST_F(ScriptAdditionTest, AClassThatAllowsOnePerGameObjectRefusesASecond)
{
    // Walker and Runner derive from Controller and name it as their limit, so any one of the three
    // on the object blocks a Walker.
    const FakeScriptClass controller = {"Controller", "", nullptr, 0, false, true, nullptr, {}};
    const FakeScriptClass walker = {"Walker", "", &controller, 0, false, true, &controller, {}};
    const FakeScriptClass runner = {"Runner", "", &controller, 0, false, true, &controller, {}};
    core::string text;
    EXPECT_TRUE(Check(walker, text));
    Hold(controller);
    EXPECT_FALSE(Check(walker, text));
    // The held class is the limiting class itself, so one sentence is enough; with a Runner held,
    // the text below adds a second line naming Controller as the shared limit.
    EXPECT_STREQ(text.c_str(), "Can't add 'Walker' to Player because a 'Controller' is already added to the game object!");
    // The first behaviour stays on the game object, but without its entry scriptClassOf returns
    // null for it, so it no longer counts as a Controller.
    s_BehaviourClasses.clear();
    Hold(runner);
    EXPECT_FALSE(Check(walker, text));
    EXPECT_STREQ(text.c_str(), "Can't add 'Walker' to Player because a 'Runner' is already added to the game object!\nA GameObject can only contain one 'Controller' component.");
}

TEST_F(ScriptAdditionTest, RequiredEngineClassesAndScriptsComeFirstAndMissingScriptsAreSkipped)
{
    // This class and collider have no script and sit in the engine's namespace, so they are
    // resolved to engine types. ghost also lacks a script but is in "Game", and is passed over.
    const FakeScriptClass rigidbody = {"Rigidbody", "VelmoEngine", nullptr, 0, false, false, nullptr, {}};
    const FakeScriptClass collider = {"Collider", "VelmoEngine", nullptr, 0, false, false, nullptr, {}};
    const FakeScriptClass health = {"Health", "Game", nullptr, 0, false, true, nullptr, {}};
    const FakeScriptClass ghost = {"Ghost", "Game", nullptr, 0, false, false, nullptr, {}};
    // Four requirements yield two additions: ghost and the null entry are dropped without failing
    // the request, and Mover itself comes last.
    const FakeScriptClass mover = {"Mover", "", nullptr, 0, false, true, nullptr, {&rigidbody, &health, &ghost, nullptr}};
    core::string text;
    Names added;
    ASSERT_TRUE(Check(mover, text, &added));
    EXPECT_EQ(added, (Names{"Rigidbody", "Health", "Mover"}));

    const FakeScriptClass needsCollider = {"Bumper", "", nullptr, 0, false, true, nullptr, {&collider}};
    EXPECT_FALSE(Check(needsCollider, text));
    // Compares just the beginning of the text; rfind with position 0 returns 0 only for a match at
    // the start.
    EXPECT_EQ(std::string(text.c_str()).rfind("Adding component failed. Add required component of type 'BoxCollider'", 0), 0u) << text.c_str();
}

TEST_F(ScriptAdditionTest, EveryComponentAScriptRequiresIsAddedHoweverManyThereAre)
{
    // More requirements than any fixed buffer the check might use.
    const int kRequired = 40;
    // Filled completely before parts takes c_str() from it, since a growing vector moves its
    // strings and would leave those pointers dangling.
    std::vector<std::string> names;
    for (int i = 0; i < kRequired; ++i)
        names.push_back("Part" + std::to_string(i));
    std::vector<FakeScriptClass> parts;
    for (const std::string& name : names)
        parts.push_back({name.c_str(), "Game", nullptr, 0, false, true, nullptr, {}});
    FakeScriptClass assembly = {"Assembly", "", nullptr, 0, false, true, nullptr, {}};
    // Addresses are taken only once parts has reached its full size, for the same reason.
    for (const FakeScriptClass& part : parts)
        assembly.required.push_back(&part);
    core::string text;
    Names added;
    ASSERT_TRUE(Check(assembly, text, &added)) << text.c_str();
    // Part0 to Part39 in the order required, then Assembly: 41 names.
    Names expected(names.begin(), names.end());
    expected.push_back("Assembly");
    EXPECT_EQ(added, expected);
}
