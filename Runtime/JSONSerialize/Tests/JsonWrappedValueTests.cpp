// GUI styles, rect offsets and gradients in script objects read from and written as JSON.
#include "Runtime/JSONSerialize/Tests/JsonTestSupport.h"

#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/JSONSerialize/JsonManagedValues.h"

namespace
{
// The GUI module's interface is only asked whether it is there: its presence lists the style among the entries.
int s_GuiModuleStandIn;

// The fixture builds the converter tables twice around each test: once with the GUI interface set
// and once after it is cleared. The tables are shared state, so a test that left them alone would
// pass its style entries on to the tests that follow.
class JsonWrappedValueTest : public JsonFieldTest
{
protected:
    // The interface has to be in place before CreateTables runs, because the tables decide about
    // the style while they are being built.
    void SetUp() override
    {
        JsonFieldTest::SetUp();
        // The pointer really leads to an int, so it may be compared with null, but nothing may
        // call through it.
        SetIMGUIInterface(reinterpret_cast<IIMGUI*>(&s_GuiModuleStandIn));
        CreateTables();
    }
    // Undoes SetUp in reverse: the interface goes first, so the rebuilt tables no longer see it,
    // and the base fixture is torn down last.
    void TearDown() override
    {
        SetIMGUIInterface(nullptr);
        CreateTables();
        JsonFieldTest::TearDown();
    }
    static void CreateTables()
    {
        CreateManagedFieldConverterTables();
        CreateManagedFieldConverterTable(kTransferKindJsonRead, JsonReadFieldOperations());
        CreateManagedFieldConverterTable(kTransferKindJsonWrite, JsonWriteFieldOperations());
    }
    static ScriptingObjectPtr NewWrapped(const char* className)
    {
        return ScriptingObjectNewLogged(FindEngineClassByName(className));
    }
    // Gives the native value behind a managed object. ASSERT macros cannot be used in a function
    // that returns a value, so a missing value is reported with EXPECT and the caller gets a
    // static scratch value instead of a null dereference. The scratch is shared by all calls for
    // the same V.
    template<class V>
    static V& Value(ScriptingObjectPtr object)
    {
        V* value = ManagedWrappedValue<V>(object);
        EXPECT_NE(value, nullptr);
        static V s_Scratch;
        return value != nullptr ? *value : s_Scratch;
    }
};
} // namespace

TEST_F(JsonWrappedValueTest, AStyleIsReadIntoItsObjectWhichIsToldSo)
{
    ScriptingObjectPtr holder = New("JsonStyled");
    ScriptingObjectPtr kept = NewWrapped("GUIStyle");
    ManagedField<ScriptingObjectPtr>(holder, "style") = kept;
    // The object itself serves as a marker here: any non-null reference would do, as the test only
    // looks at whether the read replaces it.
    ManagedField<ScriptingObjectPtr>(kept, "m_FontInternal") = kept;
    // The flags are deliberately given in odd forms: the string "TRUE" must arrive as 1, the
    // number 0 as 0, and the number 2 as 1.
    ASSERT_EQ(Read(holder, "{\"style\":{\"m_Name\":\"Title\",\"m_FontSize\":12,\"m_WordWrap\":\"TRUE\",\"m_RichText\":0,"
                           "\"m_StretchHeight\":2,\"m_Normal\":{\"m_Background\":{\"instanceID\":5},"
                           "\"m_TextColor\":{\"r\":1,\"g\":0.5,\"b\":0,\"a\":1}},\"m_Padding\":{\"m_Left\":3,\"m_Top\":-4},"
                           "\"m_Font\":{\"instanceID\":9},\"m_ContentOffset\":{\"x\":1.5,\"y\":2}}}"),
              "");
    // The read must fill the object already in the field, not put a new one there.
    ASSERT_EQ(ManagedField<ScriptingObjectPtr>(holder, "style"), kept);
    const GUIStyle& style = Value<GUIStyle>(kept);
    EXPECT_STREQ(style.name.c_str(), "Title");
    EXPECT_EQ(style.fontSize, 12);
    EXPECT_EQ(style.wordWrap, 1);
    EXPECT_EQ(style.richText, 0);
    EXPECT_EQ(style.stretchHeight, 1);
    // m_StretchWidth and the hover state are not in the text, so the checks on them show that
    // unnamed members keep their defaults.
    EXPECT_EQ(style.stretchWidth, 1);
    EXPECT_EQ(style.states[GUIStyle::kNormal].background, 5);
    EXPECT_EQ(style.states[GUIStyle::kNormal].textColor.g, 0.5f);
    EXPECT_EQ(style.states[GUIStyle::kHover].textColor.a, 1.0f);
    // RectOffset lists left, right, top, bottom, so m_Left 3 and m_Top -4 give 3, 0, -4, 0.
    EXPECT_EQ(style.padding, (RectOffset{3, 0, -4, 0}));
    EXPECT_EQ(style.font, 9);
    EXPECT_EQ(style.contentOffset[0], 1.5f);
    // Told it was read: it took its font again, and font 9 is no loaded font.
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(kept, "m_FontInternal"), nullptr);

    // An absent key leaves the style and tells it nothing; a null node gives a new default style.
    ManagedField<ScriptingObjectPtr>(kept, "m_FontInternal") = kept;
    ASSERT_EQ(Read(holder, "{\"offset\":{\"m_Left\":1}}"), "");
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(kept, "m_FontInternal"), kept);
    ScriptingObjectPtr other = New("JsonStyled");
    // Null is tried both as a field and as an array element; the element still counts, so the
    // array has length 2 and "b" sits at index 1.
    ASSERT_EQ(Read(other, "{\"style\":null,\"styles\":[null,{\"m_Name\":\"b\"}]}"), "");
    ASSERT_NE(ManagedField<ScriptingObjectPtr>(other, "style"), nullptr);
    EXPECT_EQ(Value<GUIStyle>(ManagedField<ScriptingObjectPtr>(other, "style")).richText, 1);
    ScriptingArrayPtr styles = ManagedArray(other, "styles");
    ASSERT_EQ(ScriptingArrayLength(styles), 2);
    EXPECT_STREQ(Value<GUIStyle>(*ScriptingArrayObjectAddress(styles, 1)).name.c_str(), "b");
    EXPECT_STREQ(Value<GUIStyle>(*ScriptingArrayObjectAddress(styles, 0)).name.c_str(), "");
}

TEST_F(JsonWrappedValueTest, AStyleIsWrittenWithBooleansAndInstanceIdsAndReadsBack)
{
    ScriptingObjectPtr holder = New("JsonStyled");
    // A null style is written as the default style and stays null.
    const std::string empty = Write(holder);
    EXPECT_NE(empty.find("\"style\":{\"m_Name\":\"\",\"m_Normal\":{\"m_Background\":{\"instanceID\":0},\"m_TextColor\":"
                         "{\"r\":0.0,\"g\":0.0,\"b\":0.0,\"a\":1.0}},"),
              std::string::npos)
        << empty;
    EXPECT_NE(empty.find("\"m_WordWrap\":false,\"m_RichText\":true,"), std::string::npos) << empty;
    EXPECT_NE(empty.find("\"m_StretchWidth\":true,\"m_StretchHeight\":false}"), std::string::npos) << empty;
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(holder, "style"), nullptr);

    ScriptingObjectPtr style = NewWrapped("GUIStyle");
    GUIStyle& value = Value<GUIStyle>(style);
    value.name = "Box";
    // The members set here differ from the defaults, so finding them in the text shows that they
    // came from this object.
    value.states[GUIStyle::kOnFocused].background = 33;
    value.font = 48;
    value.border = RectOffset{1, 2, 3, 4};
    value.wordWrap = 1;
    value.fixedHeight = 20.0f;
    ManagedField<ScriptingObjectPtr>(holder, "style") = style;
    const std::string text = Write(holder);
    EXPECT_NE(text.find("\"m_OnFocused\":{\"m_Background\":{\"instanceID\":33}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"m_Border\":{\"m_Left\":1,\"m_Right\":2,\"m_Top\":3,\"m_Bottom\":4}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"m_Font\":{\"instanceID\":48}"), std::string::npos) << text;

    ScriptingObjectPtr copy = New("JsonStyled");
    ASSERT_EQ(Read(copy, text), "");
    // Comparing the two texts covers every written member at once: a non-default value lost by the
    // read would be written back as its default and show up as a difference.
    EXPECT_EQ(Write(copy), text);
}

TEST_F(JsonWrappedValueTest, OffsetsAndGradientsReachTheirObjects)
{
    ScriptingObjectPtr holder = New("JsonStyled");
    // The test assigns neither an offset nor a gradient beforehand, so the read itself has to
    // leave usable objects in both fields.
    ASSERT_EQ(Read(holder, "{\"offset\":{\"m_Left\":3,\"m_Bottom\":-1},"
                           "\"gradient\":{\"serializedVersion\":\"1\",\"key0\":{\"r\":255,\"g\":0,\"b\":51,\"a\":255},"
                           "\"m_NumColorKeys\":0}}"),
              "");
    ScriptingObjectPtr offset = ManagedField<ScriptingObjectPtr>(holder, "offset");
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(Value<RectOffset>(offset), (RectOffset{3, 0, 0, -1})) << "the offset's own record";
    const Gradient& gradient = Value<Gradient>(ManagedField<ScriptingObjectPtr>(holder, "gradient"));
    // Version 1 keys are bytes; no colour keys become two.
    EXPECT_EQ(gradient.m_Keys[0].r, 1.0f);
    // The byte 51 becomes 51 / 255 = 0.2, which a float cannot hold exactly, hence the tolerant
    // comparison; 255 / 255 is exactly 1.
    EXPECT_FLOAT_EQ(gradient.m_Keys[0].b, 0.2f);
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    const std::string text = Write(holder);
    EXPECT_NE(text.find("\"offset\":{\"m_Left\":3,\"m_Right\":0,\"m_Top\":0,\"m_Bottom\":-1}"), std::string::npos) << text;
}
