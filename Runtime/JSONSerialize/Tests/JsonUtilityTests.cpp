// The managed JsonUtility through its generated wrappers: the internal calls found by name, their argument checks,
// the engine-type refusals and the module's messages raised as exceptions.
#include "Runtime/JSONSerialize/Tests/JsonTestSupport.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "ScriptingTests.gen.h"
#include "VelmoEngine.gen.h"

#include <functional>

namespace
{
// Native test code calls JsonUtility through its generated wrappers, using script objects that the
// fixture or the calls themselves make. The small helpers convert text, classes and objects to the
// wrappers' pointer types and back. The tests then read fields by name with ManagedField. The
// helpers catch nothing, so a call that is expected to throw is run inside Raised, whose text
// holds the exception's type and message.
ManagedStringHeader* Text(const char* utf8)
{
    return reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8(utf8));
}

System_Type* TypeOf(ScriptingClassPtr klass)
{
    return reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(klass));
}

// This takes the overload with the pretty flag for both layouts, so the overload without it has to
// be called directly to be covered.
std::string ToJson(ScriptingObjectPtr object, bool pretty)
{
    ManagedStringHeader* text = VelmoEngine_JsonUtility_ToJson_Pretty(reinterpret_cast<CorvanObject*>(object), pretty, nullptr);
    return ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(text)).c_str();
}

// A null class is handed on as a null type, without asking for its reflection object, so that the
// argument check behind the wrapper is what answers.
ScriptingObjectPtr FromJson(ManagedStringHeader* text, ScriptingClassPtr klass)
{
    return reinterpret_cast<ScriptingObjectPtr>(VelmoEngine_JsonUtility_FromJson(text, klass != nullptr ? TypeOf(klass) : nullptr, nullptr));
}
} // namespace

TEST_F(JsonFieldTest, ToJsonWritesScriptObjectsCompactOrPretty)
{
    ScriptingObjectPtr plain = New("JsonPlain");
    ManagedField<int32_t>(plain, "i") = 5;
    ManagedField<ScriptingStringPtr>(plain, "s") = ScriptingStringFromUtf8("a");
    EXPECT_EQ(ToJson(plain, false), "{\"i\":5,\"s\":\"a\"}");
    EXPECT_EQ(ToJson(plain, true), "{\n    \"i\": 5,\n    \"s\": \"a\"\n}");
    // The overload without the flag must print the compact form.
    EXPECT_EQ(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(
                  VelmoEngine_JsonUtility_ToJson(reinterpret_cast<CorvanObject*>(plain), nullptr))),
              "{\"i\":5,\"s\":\"a\"}");
    // A null object is no error: it gives empty text.
    EXPECT_EQ(ToJson(nullptr, false), "");
    // A script component writes only its script's fields; other engine objects are refused.
    ZiviDozavadod* script = Behaviour("JsonScript");
    ManagedField<int32_t>(script->Instance(), "hp") = 3;
    EXPECT_EQ(ToJson(script->Instance(), false), "{\"hp\":3}");
    GameObject* go = Node("engine");
    ScriptingObjectPtr transform = ScriptingWrapperForObject(go->GetComponentAtIndex(0));
    // A null wrapper would make ToJson return "" instead of raising, and the refusal below would
    // fail for the wrong reason.
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(Raised([&] { ToJson(transform, false); }), "ArgumentException: JsonUtility.ToJson does not support engine types.");
}

TEST_F(JsonFieldTest, FromJsonChecksItsArgumentsAndRaisesTheModulesMessages)
{
    ScriptingClassPtr plain = TestClass("JsonPlain");
    EXPECT_EQ(FromJson(nullptr, plain), nullptr);
    EXPECT_EQ(FromJson(Text(""), plain), nullptr);
    // The text is checked before the type: empty text gives null even when the type is null too.
    // Only with real text, as in the next call, does the null type raise.
    EXPECT_EQ(FromJson(Text(""), nullptr), nullptr);
    const std::string nullType = Raised([&] { FromJson(Text("{}"), nullptr); });
    // rfind from position 0 can match only at the start, so this tests the prefix. Beyond it only
    // the parameter's name is looked for, which leaves the rest of the wording free.
    EXPECT_EQ(nullType.rfind("ArgumentNullException", 0), 0u) << nullType;
    EXPECT_NE(nullType.find("type"), std::string::npos) << nullType;
    struct Case
    {
        const char* text;
        ScriptingClassPtr klass;
        const char* raised;
    };
    // The first three rows pair valid text with a class that may not be created, the last three a
    // good class with bad text. The message names the class without its namespace, as the row for
    // Base shows. JsonScript is refused here although ToJson writes such a script.
    const Case cases[] = {
        {"{}", TestClass("Base", "ScriptingTests.Json"), "ArgumentException: Cannot deserialize JSON to new instances of type 'Base.'"},
        {"{}", FindEngineClassByName("Transform"), "ArgumentException: Cannot deserialize JSON to new instances of type 'Transform.'"},
        {"{}", TestClass("JsonScript"), "ArgumentException: Cannot deserialize JSON to new instances of type 'JsonScript.'"},
        {"[1,2]", plain, "ArgumentException: JSON must represent an object type."},
        {"{", plain, "ArgumentException: JSON parse error: Missing a name for object member."},
        {"{\"i\":}", plain, "ArgumentException: JSON parse error: Invalid value."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A class that was not found would go on as a null type and raise the null argument
        // message instead of the expected one.
        ASSERT_NE(c.klass, nullptr);
        EXPECT_EQ(Raised([&] { FromJson(Text(c.text), c.klass); }), c.raised);
    }
}

TEST_F(JsonFieldTest, FromJsonMakesANewObjectFromItsConstructorAndTheText)
{
    // An empty object sets no field, so the 7 can only come from the constructor.
    ScriptingObjectPtr defaults = FromJson(Text("{}"), TestClass("JsonDefaults"));
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(ManagedField<int32_t>(defaults, "value"), 7);
    // The quoted "9" must be converted for the int field, and the text's value must win over the
    // constructor's 7.
    ScriptingObjectPtr read = FromJson(Text("{\"other\":2,\"value\":\"9\"}"), TestClass("JsonDefaults"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ManagedField<int32_t>(read, "value"), 9);
    EXPECT_EQ(ManagedField<int32_t>(read, "other"), 2);
    // The text ends at an embedded NUL, and the managed string is left as it was.
    const char16_t units[] = u"{\"i\":3}\0{\"i\":4}";
    // The explicit length keeps the NUL inside the string: 7 units, the NUL and 7 more make 15,
    // with the literal's own terminator taken off.
    ManagedStringHeader* text = corvan::vm::NewStringFromUtf16(units, sizeof(units) / sizeof(units[0]) - 1);
    ScriptingObjectPtr cut = FromJson(text, TestClass("JsonPlain"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(ManagedField<int32_t>(cut, "i"), 3);
    // All 15 characters are still there after the read, so the cut was not made in the managed
    // string itself.
    EXPECT_EQ(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(text)).size(), 15u);
}

// FromJsonOfType<T> reads T from its own instance's context: each instance makes its own class, and null or empty
// text gives null as the untyped form does.
TEST_F(JsonFieldTest, TheTypedReadMakesAnObjectOfItsOwnTypeArgument)
{
    const auto records = ScriptingTests_JsonTyped_Records_Uses();
    // Only the text is passed as an argument. The type to create comes from the method record, one
    // for each type argument.
    const auto typed = [](const VmMethodRecord* method, ManagedStringHeader* text) {
        return reinterpret_cast<ScriptingObjectPtr>(corvan::vm::CallStaticMethod<CorvanObject*>(method, text));
    };
    ScriptingObjectPtr defaults = typed(records.JsonUtility_FromJsonOfType_ScriptingTests_JsonDefaults, Text("{\"other\":2}"));
    ASSERT_NE(defaults, nullptr);
    // The class name is checked as well as the fields, since it shows directly which type argument
    // was used. The second record must give JsonPlain in the same way.
    EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(defaults)), "JsonDefaults");
    EXPECT_EQ(ManagedField<int32_t>(defaults, "value"), 7);
    EXPECT_EQ(ManagedField<int32_t>(defaults, "other"), 2);
    ScriptingObjectPtr plain = typed(records.JsonUtility_FromJsonOfType_ScriptingTests_JsonPlain, Text("{\"i\":5}"));
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(plain)), "JsonPlain");
    EXPECT_EQ(ManagedField<int32_t>(plain, "i"), 5);
    EXPECT_EQ(typed(records.JsonUtility_FromJsonOfType_ScriptingTests_JsonPlain, Text("")), nullptr);
    EXPECT_EQ(typed(records.JsonUtility_FromJsonOfType_ScriptingTests_JsonPlain, nullptr), nullptr);
}
