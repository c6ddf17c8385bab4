// Attributes applied in the declarations, read back: reflection returns them with their constructor arguments, the
// engine's attribute helper answers from them, and adding a script component and ordering behaviours follow them.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/Foundation/Utilities/EngineVersion.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <algorithm>

extern "C" ScriptingObjectPtr GameObject_AddComponent(ScriptingObjectPtr self, ScriptingObjectPtr componentType);

namespace
{
ScriptingClassPtr AttributeTestClass(const char* name)
{
    return FindClassInAssembly("ScriptingTests", "ScriptingTests", name);
}

ScriptingObjectPtr TypeOf(ScriptingClassPtr klass)
{
    return ScriptingClassToReflectionType(klass);
}

template <typename T>
T FieldOf(ScriptingObjectPtr object, const char* name)
{
    VmFieldRecord* field = EmbedApiClassGetFieldFromName(ScriptingObjectGetClass(object), name);
    EXPECT_NE(field, nullptr) << name;
    return field != nullptr ? *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) + EmbedApiFieldGetOffset(field)) : T{};
}

std::string TextField(ScriptingObjectPtr object, const char* name)
{
    ScriptingStringPtr text = FieldOf<ScriptingStringPtr>(object, name);
    return text != nullptr ? std::string(ManagedStringRefToUtf8(text).c_str()) : std::string("(null)");
}

// A managed method of the core library, on `receiver` (null for a static one).
ScriptingObjectPtr CallLibrary(const char* namespaze, const char* klass, const char* method, ScriptingObjectPtr receiver,
                               std::initializer_list<ScriptingObjectPtr> objects, const bool* flag = nullptr,
                               ScriptingObjectPtr* exception = nullptr)
{
    ScriptingClassPtr owner = FindClassInAssembly("mscorlib", namespaze, klass);
    const int32_t count = static_cast<int32_t>(objects.size()) + (flag != nullptr ? 1 : 0);
    ScriptingMethodPtr found = FindManagedMethodByArgCount(owner, method, count);
    EXPECT_NE(found, nullptr) << klass << "::" << method;
    ScriptingMethodCall call = receiver != nullptr ? ScriptingMethodCall::OnObject(receiver, found) : ScriptingMethodCall(found);
    for (ScriptingObjectPtr object : objects)
        call.AddObject(object);
    if (flag != nullptr)
        call.AddBool(*flag);
    return call.Invoke(exception);
}

std::vector<ScriptingObjectPtr> Elements(ScriptingObjectPtr array)
{
    std::vector<ScriptingObjectPtr> result;
    auto* elements = reinterpret_cast<ScriptingArrayPtr>(array);
    for (int32_t i = 0; i < ScriptingArrayLength(elements); ++i)
        result.push_back(*ScriptingArrayObjectAddress(elements, static_cast<size_t>(i)));
    return result;
}

// The attributes of a reflection object of the filter's class, through MemberInfo.GetCustomAttributes(Type, bool).
std::vector<ScriptingObjectPtr> AttributesOf(ScriptingObjectPtr member, ScriptingClassPtr filter, bool inherit)
{
    return Elements(CallLibrary("System.Reflection", "MemberInfo", "GetCustomAttributes", member, {TypeOf(filter)}, &inherit));
}

std::string NameOf(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingClassName(klass) : "null";
}

std::vector<std::string> ClassNames(ScriptingArrayPtr types)
{
    std::vector<std::string> names;
    for (ScriptingObjectPtr type : Elements(reinterpret_cast<ScriptingObjectPtr>(types)))
        names.push_back(NameOf(type != nullptr ? ScriptingClassFromReflectionType(type) : nullptr));
    return names;
}

class ScriptAttributeTest : public ScriptBehaviourTest
{
protected:
    // The player makes the attribute manager at start-up; the engine asks it when adding and ordering scripts.
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        CreateManagedAttributeManager();
    }
    void TearDown() override
    {
        ScriptBehaviourTest::TearDown();
        DestroyManagedAttributeManager();
    }
    ZiviDozavadod* AddByClass(GameObject& go, const char* name)
    {
        ScriptingObjectPtr wrapper = GameObject_AddComponent(ScriptingWrapperForObject(&go), TypeOf(AttributeTestClass(name)));
        return wrapper != nullptr ? static_cast<ZiviDozavadod*>(ScriptingObjectToNative(wrapper)) : nullptr;
    }
    std::vector<std::string> ScriptClassesOn(const GameObject& go) const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < go.GetComponentCount(); ++i)
            if (Velmo::Component* component = go.GetComponentAtIndex(i); component != nullptr && component->Is<ZiviDozavadod>())
                names.push_back(NameOf(static_cast<ZiviDozavadod*>(component)->ScriptClass()));
        return names;
    }
};
} // namespace

// Reflection -------------------------------------------------------------------------------------------------------------

TEST_F(ScriptAttributeTest, ReflectionReturnsAppliedAttributesWithTheirArguments)
{
    ScriptingClassPtr note = AttributeTestClass("NoteAttribute");
    ScriptingClassPtr noted = AttributeTestClass("NotedScript");
    ASSERT_NE(note, nullptr);
    ASSERT_NE(noted, nullptr);

    const std::vector<ScriptingObjectPtr> onClass = AttributesOf(TypeOf(noted), note, false);
    ASSERT_EQ(onClass.size(), 2u);
    EXPECT_EQ(TextField(onClass[0], "m_Text"), "class");
    EXPECT_EQ(FieldOf<int32_t>(onClass[0], "m_Level"), 1);
    EXPECT_EQ(FieldOf<double>(onClass[1], "m_Scale"), 2.5);
    EXPECT_EQ(FieldOf<ScriptingObjectPtr>(onClass[1], "m_Kind"), TypeOf(AttributeTestClass("LifeScript")));
    // One object per applied attribute for the process.
    EXPECT_EQ(AttributesOf(TypeOf(noted), note, false), onClass);

    VmFieldRecord* field = EmbedApiClassGetFieldFromName(noted, "m_Noted");
    const std::vector<ScriptingObjectPtr> onField = AttributesOf(corvan::vm::GetFieldObject(noted, field), note, false);
    ASSERT_EQ(onField.size(), 1u);
    EXPECT_EQ(TextField(onField[0], "m_Text"), "field \"quoted\" \\ \xc3\xa9");
    EXPECT_EQ(FieldOf<int32_t>(onField[0], "m_Level"), -7);

    const std::vector<ScriptingObjectPtr> onMethod =
        AttributesOf(corvan::vm::GetMethodObject(FindManagedMethodByArgCount(noted, "Noted", 0), nullptr), note, false);
    ASSERT_EQ(onMethod.size(), 1u);
    EXPECT_EQ(TextField(onMethod[0], "m_Text"), "(null)");
    EXPECT_EQ(FieldOf<int32_t>(onMethod[0], "m_Level"), 3);

    // The engine's serialization attributes, as the field serializer tests them.
    VmFieldRecord* kept = EmbedApiClassGetFieldFromName(noted, "m_Kept");
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    EXPECT_TRUE(ScriptingFieldHasAttribute(noted, kept, core.serializeField));
    EXPECT_FALSE(ScriptingFieldHasAttribute(noted, field, core.serializeField));
    const std::vector<ScriptingObjectPtr> former =
        AttributesOf(corvan::vm::GetFieldObject(noted, kept), core.formerlySerializedAsAttribute, false);
    ASSERT_EQ(former.size(), 1u);
    EXPECT_EQ(TextField(former[0], "previousName"), "m_Old");

    // The array has the filter's class; a filter no attribute matches gives an empty one.
    const bool inherit = false;
    ScriptingObjectPtr array =
        CallLibrary("System.Reflection", "MemberInfo", "GetCustomAttributes", TypeOf(noted), {TypeOf(note)}, &inherit);
    EXPECT_EQ(ScriptingObjectGetClass(array), EmbedApiArrayClassOf(note, 1));
    EXPECT_TRUE(AttributesOf(TypeOf(AttributeTestClass("LifeScript")), note, true).empty());
}

TEST_F(ScriptAttributeTest, InheritedAttributesComeOnlyWhenAskedFor)
{
    ScriptingClassPtr note = AttributeTestClass("NoteAttribute");
    ScriptingObjectPtr child = TypeOf(AttributeTestClass("NotedChild"));
    EXPECT_TRUE(AttributesOf(child, note, false).empty());
    EXPECT_EQ(AttributesOf(child, note, true), AttributesOf(TypeOf(AttributeTestClass("NotedScript")), note, false));

    const bool no = false;
    const bool yes = true;
    ScriptingObjectPtr defined = CallLibrary("System", "Attribute", "IsDefined", nullptr, {child, TypeOf(note)}, &no);
    EXPECT_FALSE(*static_cast<bool*>(ScriptingUnbox(defined)));
    defined = CallLibrary("System", "Attribute", "IsDefined", nullptr, {child, TypeOf(note)}, &yes);
    EXPECT_TRUE(*static_cast<bool*>(ScriptingUnbox(defined)));

    // Two notes where one is asked for: the lookup raises.
    NonFatalExceptions nonFatal;
    ScriptingObjectPtr exception = nullptr;
    CallLibrary("System", "Attribute", "GetCustomAttribute", nullptr, {child, TypeOf(note)}, &yes, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(exception)), "AmbiguousMatchException");
}

TEST_F(ScriptAttributeTest, TheEngineAssemblyCarriesTheEngineVersion)
{
    ScriptingClassPtr version = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "EngineApiVersionAttribute");
    ASSERT_NE(version, nullptr);
    ScriptingObjectPtr assembly =
        CallLibrary("System", "Type", "get_Assembly", TypeOf(GetCoreScriptingClasses().ziviDozavadod), {});
    ASSERT_NE(assembly, nullptr);
    const bool inherit = false;
    const std::vector<ScriptingObjectPtr> attributes =
        Elements(CallLibrary("System.Reflection", "Assembly", "GetCustomAttributes", assembly, {TypeOf(version)}, &inherit));
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(TextField(attributes[0], "versionText"), VELMO_ENGINE_VERSION);
    // The game's test assembly carries none.
    ScriptingObjectPtr tests = CallLibrary("System", "Type", "get_Assembly", TypeOf(AttributeTestClass("LifeScript")), {});
    EXPECT_TRUE(Elements(CallLibrary("System.Reflection", "Assembly", "GetCustomAttributes", tests, {TypeOf(version)}, &inherit)).empty());
}

// The engine's attribute helper -------------------------------------------------------------------------------------------

TEST_F(ScriptAttributeTest, TheHelperAnswersFromTheScriptClassesAttributes)
{
    const ManagedAttributeManager* attributes = ManagedAttributeManagerInstance();
    ASSERT_NE(attributes, nullptr);
    struct Case
    {
        const char* script;
        int32_t order;
        const char* single;
        std::vector<std::string> required;
        bool requiredNull;
        bool editor;
    };
    const std::vector<Case> cases = {
        {"LifeScript", 0, "null", {}, true, false},
        {"EarlyScript", -40, "null", {}, true, false},
        {"EarlyChild", -40, "null", {}, true, false},
        {"NotedChild", 7, "null", {}, true, false},
        {"SingleBase", 0, "SingleBase", {}, true, false},
        {"SingleChild", 0, "SingleBase", {}, true, false},
        // One attribute right below the script class: its three slots as they are.
        {"NeedsLife", 0, "null", {"LifeScript", "null", "null"}, false, false},
        {"NeedsTwo", 0, "null", {"LifeScript", "StartOnlyScript", "null"}, false, false},
        // Over a base class: every non-null type, the class's own first.
        {"NeedsMore", 0, "null", {"Receiver", "LifeScript"}, false, false},
        {"EditModeBase", 0, "null", {}, true, true},
        {"EditModeChild", 0, "null", {}, true, true},
    };
    const CoreScriptingMethod& editorCheck = GetCoreScriptingClasses().attributeHelperEngine_CheckIsEditorScript;
    ASSERT_TRUE(editorCheck.IsCallable());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        ScriptingClassPtr klass = AttributeTestClass(c.script);
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(attributes->DefaultExecutionOrder(klass), c.order);
        EXPECT_EQ(NameOf(attributes->ParentTypeDisallowingMultipleInclusion(klass)), c.single);
        ScriptingArrayPtr required = attributes->RequiredComponents(klass);
        EXPECT_EQ(required == nullptr, c.requiredNull);
        EXPECT_EQ(ClassNames(required), c.required);
        ScriptingMethodCall call(editorCheck.method);
        call.AddObject(TypeOf(klass));
        EXPECT_EQ(call.InvokeReturningBool(nullptr), c.editor);
    }
}

// What the engine does with the answers ---------------------------------------------------------------------------------

TEST_F(ScriptAttributeTest, AddingAScriptAddsTheComponentsItRequiresFirst)
{
    for (const char* name : {"LifeScript", "StartOnlyScript", "Receiver", "NeedsTwo", "NeedsLife", "NeedsMore"})
        Script(name);
    GameObject* go = Node("needs");
    go->Activate();
    ZiviDozavadod* needsTwo = AddByClass(*go, "NeedsTwo");
    ASSERT_NE(needsTwo, nullptr);
    EXPECT_EQ(ScriptClassesOn(*go), (std::vector<std::string>{"LifeScript", "StartOnlyScript", "NeedsTwo"}));
    // Present requirements are not added again; a base class's requirements count.
    ASSERT_NE(AddByClass(*go, "NeedsMore"), nullptr);
    EXPECT_EQ(ScriptClassesOn(*go),
              (std::vector<std::string>{"LifeScript", "StartOnlyScript", "NeedsTwo", "Receiver", "NeedsMore"}));
    // Each woke as it was added: the required ones first.
    std::vector<std::string> awakened;
    for (const std::string& entry : ScriptTrace())
        for (size_t i = 0; i < go->GetComponentCount(); ++i)
            if (Velmo::Component* component = go->GetComponentAtIndex(i);
                component != nullptr && entry == std::to_string(component->GetInstanceID()) + ":Awake")
                awakened.push_back(NameOf(static_cast<ZiviDozavadod*>(component)->ScriptClass()));
    EXPECT_EQ(awakened, (std::vector<std::string>{"LifeScript", "StartOnlyScript"}));
}

TEST_F(ScriptAttributeTest, ASingleComponentClassStandsOnlyOncePerGameObject)
{
    for (const char* name : {"SingleBase", "SingleChild"})
        Script(name);
    struct Case
    {
        const char* present;
        const char* added;
        const char* text;
    };
    // The found behaviour's own class is the attribute's class: one line; a class derived from it: two.
    const Case cases[] = {
        {"SingleBase", "SingleBase", "Can't add 'SingleBase' to single because a 'SingleBase' is already added to the game object!"},
        {"SingleBase", "SingleChild", "Can't add 'SingleChild' to single because a 'SingleBase' is already added to the game object!"},
        {"SingleChild", "SingleBase", "Can't add 'SingleBase' to single because a 'SingleChild' is already added to the game object!\n"
                                      "A GameObject can only contain one 'SingleBase' component."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        GameObject* go = Node("single");
        go->Activate();
        ASSERT_NE(AddByClass(*go, c.present), nullptr);
        CapturedLog log;
        EXPECT_EQ(AddByClass(*go, c.added), nullptr);
        EXPECT_EQ(ScriptClassesOn(*go), std::vector<std::string>{c.present});
        EXPECT_TRUE(std::any_of(log.entries.begin(), log.entries.end(),
                                [&](const CapturedLog::Entry& entry) { return entry.message == c.text; }));
    }
}

TEST_F(ScriptAttributeTest, TheAttributesOrderRunsBehavioursWhoseScriptGivesNone)
{
    MonoScript* life = Script("LifeScript");
    MonoScript* early = Script("EarlyScript");
    GameObject* go = Node("ordered");
    ZiviDozavadod* first = Attach(*go, life);
    ZiviDozavadod* second = Attach(*go, early);
    go->Activate();
    EXPECT_EQ(second->ExecutionOrder(), -40);
    ScriptTrace().clear();
    Frame();
    const std::vector<std::string>& trace = ScriptTrace();
    const auto updateOf = [&](const ZiviDozavadod* behaviour) {
        return std::find(trace.begin(), trace.end(), std::to_string(behaviour->GetInstanceID()) + ":Update");
    };
    ASSERT_NE(updateOf(first), trace.end());
    ASSERT_NE(updateOf(second), trace.end());
    EXPECT_LT(updateOf(second), updateOf(first));
}
