// The managed GUISkin: its twenty named built-in styles, lookups ignoring case, custom styles shadowing built-in ones,
// the fallback style and the skin's messages, the active skin's font as the styles' default font, and GUI's current
// skin with the style-less controls that draw with it.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUISkinStyleNames.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"

#include <string>
#include <utility>

namespace
{
// Runs the managed GUISkin code against native GUI state that the fixture creates and destroys
// around each test. Skins come from the engine's own instance creation, so enabling one fills its
// built-in slots before a test looks at it; styles and arrays are built by hand and handed in
// through the customStyles setter, after which lookups by name see them. The tests share the
// GUISkin statics (active skin, fallback style) and the styles' default font, so teardown has to
// clear them. Controls and the current skin need an open pass, so those tests bracket their calls
// with BeginOnGUI and EndOnGUI.
const bool kGUISkinBindingsIMGUIBindingsInstalled = InstallIMGUIBindings();

using Skin = VelmoEngine_GUISkin;
using Style = VelmoEngine_GUIStyle;

// Keeps the per-test setup and the factories the tests share. Native-backed objects made here push
// their instance id onto the inherited `objects` list; plain styles, strings and arrays are
// managed only and are not listed.
class GUISkinBindingsTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        // The constant is set while the program's globals are initialised, before a test runs. A
        // fatal failure here keeps the test body from calling bindings that were never installed.
        ASSERT_TRUE(kGUISkinBindingsIMGUIBindingsInstalled);
        TrackedObjectsTest::SetUp();
        CreateGuiStates();
    }
    // Clears the shared state first, while the skins and fonts it refers to are still listed in
    // `objects`, then undoes SetUp in reverse order. Without the reset a skin activated by one
    // test would still be active in the next, and the check that `activeSkin` starts out null
    // would depend on test order.
    void TearDown() override
    {
        VelmoEngine_GUISkin_ResetStatics(nullptr);
        SetStyleDefaultFont(nullptr);
        DestroyGuiStates();
        TrackedObjectsTest::TearDown();
    }
    // Creates the skin through ScriptableObject's CreateInstance with the reflected type rather
    // than by bare allocation, because the tests rely on the enabled skin having its slots filled.
    // Returns null when creation fails, so callers assert on the result before they read a field.
    Skin* NewSkin(const char* name = "Tester")
    {
        ScriptingObjectPtr type = ScriptingClassToReflectionType(FindEngineClassByName("GUISkin"));
        auto* skin = reinterpret_cast<Skin*>(VelmoEngine_ScriptableObject_CreateInstance_Type(reinterpret_cast<System_Type*>(type), nullptr));
        if (skin != nullptr)
        {
            // The id is recorded before the name is set, so the skin is already listed by the time
            // more managed code runs on it.
            objects.push_back(ScriptingObjectInstanceID(reinterpret_cast<ScriptingObjectPtr>(skin)));
            VelmoEngine_Object_set_name(corvan::vm::AsBase<VelmoEngine_Object>(skin), Text(name), nullptr);
        }
        return skin;
    }
    // Allocation and construction are two steps here: ScriptingObjectNew gives the bare object and
    // the constructor has to run before the name can be set.
    static Style* NewStyle(const char* name)
    {
        auto* style = reinterpret_cast<Style*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        VelmoEngine_GUIStyle_set_name(style, Text(name), nullptr);
        return style;
    }
    // Produces a native Font, gives it the static test data and lists its id. The tests compare
    // the returned pointer itself with what GetStyleFont answers.
    Font* NewFont()
    {
        Font* font = static_cast<Font*>(Object::Produce(Font::GetTypeRecordStatic(), 0, kMemFont, ObjectCreationMode::Register));
        MakeStaticTestFont(*font);
        objects.push_back(font->GetInstanceID());
        return font;
    }
    static ManagedStringHeader* Text(const char* text) { return corvan::vm::NewStringFromUtf8(text); }
    // A null string becomes "(null)", so a missing name shows up as a failed comparison with
    // readable text instead of a null being converted.
    static std::string Utf8(ManagedStringHeader* text) { return text != nullptr ? corvan::vm::StringToUtf8(text) : "(null)"; }
    // The quiet way to ask for a style: a missing name gives null and no log entry, unlike
    // StyleByName, which gives the fallback and warns.
    static Style* Lookup(Skin* skin, const char* name) { return VelmoEngine_GUISkin_LookupStyle(skin, Text(name), nullptr); }
};

TEST_F(GUISkinBindingsTest, ANewSkinNamesItsTwentyStylesByTheTableAndLooksThemUpIgnoringCase)
{
    Skin* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_NE(VelmoEngine_GUISkin_get_settings(skin, nullptr), nullptr);
    ASSERT_NE(skin->m_CustomStyles, nullptr);
    EXPECT_EQ(corvan::vm::ArrayLength(skin->m_CustomStyles), 1u) << "one empty custom entry";
    // Index i here is paired with kGuiSkinStyleNames[i], so both lists must keep the same order
    // and the same length. This is not the order in which EnumerateStyles walks: here the two text
    // styles come before the window, there the window comes first.
    Style* slots[] = {skin->boxStyle, skin->buttonStyle, skin->toggleStyle, skin->labelStyle, skin->textFieldStyle,
                      skin->textAreaStyle, skin->windowStyle, skin->horizontalSliderStyle, skin->horizontalSliderThumbStyle,
                      skin->verticalSliderStyle, skin->verticalSliderThumbStyle, skin->horizontalScrollbarStyle,
                      skin->horizontalScrollbarThumbStyle, skin->horizontalScrollbarLeftButtonStyle,
                      skin->horizontalScrollbarRightButtonStyle, skin->verticalScrollbarStyle, skin->verticalScrollbarThumbStyle,
                      skin->verticalScrollbarUpButtonStyle, skin->verticalScrollbarDownButtonStyle, skin->scrollViewStyle};
    for (size_t i = 0; i < kGuiSkinStyleNames.size(); ++i)
    {
        const std::string name(kGuiSkinStyleNames[i]);
        ASSERT_NE(slots[i], nullptr) << name << ": enabling the skin filled every slot";
        EXPECT_EQ(Utf8(VelmoEngine_GUIStyle_get_name(slots[i], nullptr)), name) << "the managed literal is the table's";
        EXPECT_EQ(Lookup(skin, name.c_str()), slots[i]) << name;
        std::string upper = name;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF. "button" becomes "BUTTON" and must still find the same style object, not
        // just an equal one.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(Lookup(skin, upper.c_str()), slots[i]) << upper;
    }
    EXPECT_NE(skin->boxStyle, skin->buttonStyle) << "every slot its own style";
    EXPECT_EQ(VelmoEngine_GUISkin_get_button(skin, nullptr), skin->buttonStyle);
}

TEST_F(GUISkinBindingsTest, CustomStylesShadowBuiltInOnesAndAMissingNameGivesTheRedFallbackWithOneWarning)
{
    Skin* skin = NewSkin("Panel");
    ASSERT_NE(skin, nullptr);
    Style* builtIn = skin->buttonStyle;
    // Three entries cover three cases: "Button" at 0, a null at 1 that has to be skipped, and
    // "BUTTON" at 2. Both names match the built-in "button" when case is ignored, so the lookup
    // shows which of the three styles wins.
    ManagedArrayHeader* custom = corvan::vm::NewVectorOf(FindEngineClassByName("GUIStyle"), 3);
    corvan::vm::StoreArrayReference(custom, 0, &NewStyle("Button")->object);
    Style* later = NewStyle("BUTTON");
    corvan::vm::StoreArrayReference(custom, 2, &later->object);  // entry 1 stays null
    VelmoEngine_GUISkin_set_customStyles(skin, custom, nullptr);
    EXPECT_EQ(Lookup(skin, "button"), later) << "a later custom style replaces an earlier one and the built-in one";
    // The property reads the slot and not the name table, so shadowing changes lookups by name but
    // leaves `skin.button` alone.
    EXPECT_EQ(VelmoEngine_GUISkin_get_button(skin, nullptr), builtIn) << "the slot keeps its own style";

    // One capture at a time: the captures share one entry list.
    std::vector<CapturedLogEntry> entries;
    Style* fallback = nullptr;
    {
        // The inner block ends this capture before the next one begins; the entries are taken out
        // into `entries` first because they are checked after the capture is gone.
        LogCapture log;
        EXPECT_EQ(Lookup(skin, "missing"), nullptr);
        EXPECT_TRUE(log.Take().empty()) << "a plain lookup is silent";
        fallback = VelmoEngine_GUISkin_StyleByName(skin, Text("missing"), nullptr);
        EXPECT_EQ(VelmoEngine_GUISkin_StyleByName(skin, Text("other"), nullptr), fallback) << "one shared fallback";
        entries = log.Take();
    }
    ASSERT_NE(fallback, nullptr);
    ASSERT_EQ(entries.size(), 2u) << "one warning a call";
    const std::string expected = std::string(kGuiSkinMissingStyleText) + "missing" + std::string(kGuiSkinMissingStyleInSkinText) + "Panel" +
                                 std::string(kGuiSkinMissingStyleEventText);
    // rfind with position 0 can match only at the start, so this is a "starts with" test. The
    // message may go on after the expected part, which here is the fixed texts with "missing" and
    // "Panel" set between them.
    EXPECT_EQ(entries[0].message.rfind(expected, 0), 0u) << entries[0].message;
    EXPECT_TRUE(VelmoEngine_GUIStyle_get_stretchHeight(fallback, nullptr));
    const VelmoEngine_Color red = VelmoEngine_GUIStyleState_get_textColor(VelmoEngine_GUIStyle_get_normal(fallback, nullptr), nullptr);
    EXPECT_EQ((std::vector<float>{red.r, red.g, red.b, red.a}), (std::vector<float>{1, 0, 0, 1}));

    std::vector<CapturedLogEntry> refreshed;
    {
        LogCapture refresh;
        // A null array is accepted: the setter logs one message, and the table rebuilt without
        // custom styles answers "Button" with the built-in style again.
        VelmoEngine_GUISkin_set_customStyles(skin, nullptr, nullptr);
        refreshed = refresh.Take();
    }
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0].message, std::string(kGuiSkinNoCustomStylesText));
    EXPECT_EQ(Lookup(skin, "Button"), builtIn) << "the built-in styles still work";

    // Destroying ends the engine object, while the managed object behind `skin` can still be
    // called. Lookup then answers null and StyleByName the shared fallback, even for "button",
    // which existed a moment before.
    VelmoEngine_Object_DestroyImmediate(corvan::vm::AsBase<VelmoEngine_Object>(skin), false, nullptr);
    std::vector<CapturedLogEntry> gone;
    {
        LogCapture destroyed;
        EXPECT_EQ(Lookup(skin, "button"), nullptr);
        EXPECT_EQ(VelmoEngine_GUISkin_StyleByName(skin, Text("button"), nullptr), fallback) << "a destroyed skin still answers a style";
        gone = destroyed.Take();
    }
    // Two calls were made on the destroyed skin, and only the first entry's text is fixed here;
    // how many entries follow is left open.
    ASSERT_GE(gone.size(), 1u);
    EXPECT_EQ(gone[0].message, std::string(kGuiSkinDestroyedText));
}

// A style named by a string is the active skin's (ignoring case, the red fallback for a missing name); without an
// active skin it is the fallback with one error. The text form names the style.
TEST_F(GUISkinBindingsTest, AStyleNameConvertsThroughTheActiveSkinAndTheTextFormNamesTheStyle)
{
    Skin* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_GUISkin_StaticFields>(FindEngineClassByName("GUISkin"));
    // Holds only because teardown resets the statics, and because creating a skin does not
    // activate it.
    ASSERT_EQ(statics->activeSkin, nullptr);
    std::vector<CapturedLogEntry> noSkin;
    Style* converted = nullptr;
    {
        LogCapture log;
        // A skin with a "button" style exists at this point but is not active, so the conversion
        // must not find it: only `activeSkin` counts.
        converted = VelmoEngine_GUIStyle_op_Implicit(Text("button"), nullptr);
        noSkin = log.Take();
    }
    EXPECT_EQ(converted, VelmoEngine_GUISkin_get_fallbackStyle(nullptr));
    ASSERT_EQ(noSkin.size(), 1u);
    EXPECT_EQ(noSkin[0].message, std::string(kGuiStyleNoActiveSkinText));

    // Writes the static directly instead of calling Activate, so the conversion is tested on the
    // field alone, without the other effects of activation.
    statics->activeSkin = skin;
    EXPECT_EQ(VelmoEngine_GUIStyle_op_Implicit(Text("BUTTON"), nullptr), skin->buttonStyle);
    std::vector<CapturedLogEntry> missing;
    {
        LogCapture log;
        EXPECT_EQ(VelmoEngine_GUIStyle_op_Implicit(Text("nothing"), nullptr), VelmoEngine_GUISkin_get_fallbackStyle(nullptr));
        // A null name takes the same path as an unknown one: the fallback and one warning, no
        // exception. With "nothing" above it that makes the two entries counted below.
        EXPECT_EQ(VelmoEngine_GUIStyle_op_Implicit(nullptr, nullptr), VelmoEngine_GUISkin_get_fallbackStyle(nullptr)) << "a null name";
        missing = log.Take();
    }
    EXPECT_EQ(missing.size(), 2u) << "a warning for each missing name";

    EXPECT_EQ(Utf8(VelmoEngine_GUIStyle_ToString(skin->buttonStyle, nullptr)),
              std::string(kGuiStyleTextFormHead) + "button" + std::string(kGuiStyleTextFormTail));
}

TEST_F(GUISkinBindingsTest, TheActiveSkinsFontIsTheStylesDefaultFontAndAnotherSkinsIsNot)
{
    Skin* active = NewSkin("Active");
    Skin* other = NewSkin("Other");
    ASSERT_TRUE(active != nullptr && other != nullptr);
    Font* first = NewFont();
    Font* second = NewFont();
    VelmoEngine_GUISkin_set_font(active, Managed<VelmoEngine_Font>(first), nullptr);
    // GetStyleFont(0) answers the default font, which is what is watched throughout. Setting the
    // font of an inactive skin only stores it in that skin.
    EXPECT_NE(GetStyleFont(0), first) << "not active yet";
    VelmoEngine_GUISkin_Activate(active, nullptr);
    EXPECT_EQ(GetStyleFont(0), first) << "activation hands the font over";
    VelmoEngine_GUISkin_set_font(active, Managed<VelmoEngine_Font>(second), nullptr);
    EXPECT_EQ(GetStyleFont(0), second) << "the active skin's new font at once";
    // Reuses `first`, which was the default a moment ago, so a setter that forgot to compare the
    // skin with the active one would visibly switch the default back.
    VelmoEngine_GUISkin_set_font(other, Managed<VelmoEngine_Font>(first), nullptr);
    EXPECT_EQ(GetStyleFont(0), second) << "another skin's font changes nothing";
}

// In a pass, the current skin's button style draws the style-less button; without any skin (no bundle holds the game
// skin here) a style-less control raises instead of drawing, and the window's skin is current only inside it.
TEST_F(GUISkinBindingsTest, TheCurrentSkinServesTheStylelessControlsAndNullTakesTheDefault)
{
    Skin* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    // Raised gives the exception as text beginning with its type name, so matching at position 0
    // checks the type and leaves the message open.
    EXPECT_EQ(Raised([] { VelmoEngine_GUI_get_currentSkin(nullptr); }).rfind("ArgumentException", 0), 0u) << "outside a pass";

    GuiDisplayState* state = GetGuiDisplayState(0);
    // Lives outside the lambda so that the press and the release, which are separate passes, use
    // the same id list.
    GuiControlIdList ids;
    const VelmoEngine_Rect rect{10, 10, 100, 20};
    // Runs one whole pass for one event, with the pointer at (20, 15), inside the button's 10 ..
    // 110 by 10 .. 30. Raised catches what the skin setter or the button throws, so EndOnGUI is
    // still reached and the next pass starts properly; `clicked` then stays false.
    auto pass = [&](int64_t type, Skin* current) {
        SetTestEvent(*state, type, 20, 15);
        state->BeginOnGUI(ids);
        VelmoEngine_GUIUtility_BeginGUI(0, 0, 0, nullptr);
        bool clicked = false;
        std::string raised = Raised([&] {
            VelmoEngine_GUI_set_currentSkin(current, nullptr);
            clicked = VelmoEngine_GUI_Button_SkinStyle(rect, Text("Go"), nullptr);
        });
        state->EndOnGUI();
        return std::make_pair(clicked, raised);
    };
    // The press has to come first: a button reports its click on the release, and only if it took
    // the press before.
    EXPECT_EQ(pass(kGuiMouseDown, skin).second, "");
    const auto [clicked, raised] = pass(kGuiMouseUp, skin);
    EXPECT_EQ(raised, "");
    EXPECT_TRUE(clicked) << "the skin's button style took the press and the release";

    state->BeginOnGUI(ids);
    VelmoEngine_GUI_set_currentSkin(skin, nullptr);
    auto* activeStatics = corvan::vm::StaticFieldsOf<VelmoEngine_GUISkin_StaticFields>(FindEngineClassByName("GUISkin"));
    EXPECT_EQ(activeStatics->activeSkin, skin) << "becoming current activates the skin";
    VelmoEngine_GUI_set_currentSkin(nullptr, nullptr);
    EXPECT_EQ(VelmoEngine_GUI_get_currentSkin(nullptr), nullptr) << "null takes the default skin, which no bundle holds here";
    state->EndOnGUI();
    EXPECT_EQ(pass(kGuiRepaint, nullptr).second.rfind("NullReferenceException", 0), 0u) << "no skin: the style-less form raises";
}
// A laid-out toolbar is sized from its variants (the skin's styles named the style's name and "left", "mid",
// "right"): the widest button times the count plus the first variant's left margin, the larger of each two facing
// margins and the last one's right margin, the tallest button high; one button is measured in the style itself.
TEST_F(GUISkinBindingsTest, ALaidOutToolbarIsSizedFromItsVariantsWidestButtonAndFacingMargins)
{
    Skin* skin = NewSkin("Toolbars");
    ASSERT_NE(skin, nullptr);
    struct Variant
    {
        const char* name;
        float width, height;
        int32_t left, right;
    };
    // The numbers differ so that a wrong choice shows: the widest button and the tallest one are
    // different variants, and each pair of facing margins is unequal.
    const Variant variants[] = {{"tb", 30, 20, 1, 1}, {"tbleft", 40, 20, 3, 5}, {"tbmid", 30, 22, 2, 2}, {"tbright", 50, 18, 4, 6}};
    ManagedArrayHeader* custom = corvan::vm::NewVectorOf(FindEngineClassByName("GUIStyle"), 4);
    Style* toolbar = nullptr;
    for (int i = 0; i < 4; ++i)
    {
        Style* style = NewStyle(variants[i].name);
        // Fixed sizes make the result independent of the text "b" and of the font it would be
        // measured with.
        VelmoEngine_GUIStyle_set_fixedWidth(style, variants[i].width, nullptr);
        VelmoEngine_GUIStyle_set_fixedHeight(style, variants[i].height, nullptr);
        VelmoEngine_RectOffset* margin = VelmoEngine_GUIStyle_get_margin(style, nullptr);
        VelmoEngine_RectOffset_set_left(margin, variants[i].left, nullptr);
        VelmoEngine_RectOffset_set_right(margin, variants[i].right, nullptr);
        // The position in the array does not matter, since the variants are found by name; "tb" is
        // kept aside because it is the style passed to the toolbar.
        corvan::vm::StoreArrayReference(custom, i, &style->object);
        if (i == 0)
            toolbar = style;
    }
    VelmoEngine_GUISkin_set_customStyles(skin, custom, nullptr);

    GuiDisplayState* state = GetGuiDisplayState(0);
    GuiControlIdList ids;
    // The sizes one layout event records for a toolbar of `count` buttons.
    auto recorded = [&](int count) {
        SetTestEvent(*state, kGuiLayout, 0, 0);
        state->BeginOnGUI(ids);
        VelmoEngine_Event_Internal_MakeMasterEventCurrent(0, nullptr);
        VelmoEngine_Event_set_type(VelmoEngine_Event_get_current(nullptr), VelmoEngine_EventType_Layout, nullptr);
        VelmoEngine_GUIUtility_BeginGUI(0, 4300, 1, nullptr);
        VelmoEngine_GUI_set_currentSkin(skin, nullptr);
        ManagedArrayHeader* texts = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().string_class, count);
        for (int i = 0; i < count; ++i)
            corvan::vm::StoreArrayReference(texts, i, reinterpret_cast<CorvanObject*>(Text("b")));
        // The exception is caught here and checked after the call, so a throwing toolbar still
        // lets the pass be closed. The lambda returns a value, so it can use EXPECT but not
        // ASSERT, which needs a void function.
        const std::string raised = Raised([&] { VelmoEngine_GUIAutoLayout_LayoutToolbar_Texts(0, texts, toolbar, nullptr, nullptr); });
        auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_GUILayoutUtility_StaticFields>(FindEngineClassByName("GUILayoutUtility"));
        auto* items = reinterpret_cast<System_Collections_Generic_List_1_Object*>(statics->activeCache->topStack->items);
        EXPECT_EQ(raised, "");
        // Stays at (-1, -1) unless exactly one item was recorded, so a toolbar that laid out each
        // button separately, or items left over from the call before, would fail the size checks.
        std::pair<float, float> size{-1.0f, -1.0f};
        if (System_Collections_Generic_List_1_Object_get_Count(items, nullptr) == 1)
        {
            auto* item = reinterpret_cast<VelmoEngine_GUILayoutItem*>(System_Collections_Generic_List_1_Object_get_Item(items, 0, nullptr));
            size = {item->minWidth, item->minHeight};
        }
        state->EndOnGUI();
        return size;
    };
    // Widest is "tbright" with 50, so 150 for three. Margins add 3 (left of "tbleft"), max(5, 2) =
    // 5, max(2, 4) = 4 and 6 (right of "tbright"), 168 in all. The height is the 22 of "tbmid".
    EXPECT_EQ(recorded(3), std::make_pair(50.0f * 3 + 3 + 5 + 4 + 6, 22.0f));
    // With a single button the variants play no part: "tb" gives 30 + 1 + 1 = 32 wide and 20 high.
    EXPECT_EQ(recorded(1), std::make_pair(30.0f + 1 + 1, 20.0f)) << "one button: the style itself";
}
} // namespace

namespace
{
// The skin's styles through System.Collections.IEnumerator: the table's order (a custom style in the place of the
// built-in one it shadows, new names after the built-in ones), the table built first when there is none, Current
// only inside the walk, a changed table raising at the next step, and Reset walking again.
TEST_F(GUISkinBindingsTest, EnumerateStylesWalksTheTableThroughTheNonGenericEnumerator)
{
    Skin* skin = NewSkin("Walked");
    ASSERT_NE(skin, nullptr);
    Style* extra = NewStyle("Extra");
    Style* button = NewStyle("BUTTON");
    ManagedArrayHeader* custom = corvan::vm::NewVectorOf(FindEngineClassByName("GUIStyle"), 2);
    corvan::vm::StoreArrayReference(custom, 0, &extra->object);
    corvan::vm::StoreArrayReference(custom, 1, &button->object);
    VelmoEngine_GUISkin_set_customStyles(skin, custom, nullptr);
    // The setter above has just built the table; dropping it makes EnumerateStyles build its own,
    // custom styles included.
    skin->styleTable = nullptr;

    // box, button, toggle, label, window, text field, text area, then the rest in field order; then the new names.
    std::vector<Style*> expected = {skin->boxStyle, button, skin->toggleStyle, skin->labelStyle, skin->windowStyle, skin->textFieldStyle,
                                    skin->textAreaStyle, skin->horizontalSliderStyle, skin->horizontalSliderThumbStyle, skin->verticalSliderStyle,
                                    skin->verticalSliderThumbStyle, skin->horizontalScrollbarStyle, skin->horizontalScrollbarThumbStyle,
                                    skin->horizontalScrollbarLeftButtonStyle, skin->horizontalScrollbarRightButtonStyle, skin->verticalScrollbarStyle,
                                    skin->verticalScrollbarThumbStyle, skin->verticalScrollbarUpButtonStyle, skin->verticalScrollbarDownButtonStyle,
                                    skin->scrollViewStyle, extra};
    CorvanObject* walker = VelmoEngine_GUISkin_EnumerateStyles(skin, nullptr);
    ASSERT_NE(walker, nullptr);
    EXPECT_NE(skin->styleTable, nullptr) << "the table was built for the walk";
    // Goes from wherever the walker stands to the end, so it yields the full list only on a fresh
    // or reset walker.
    const auto walk = [walker] {
        std::vector<Style*> styles;
        while (System_Collections_IEnumerator_MoveNext_Interface(walker))
            styles.push_back(reinterpret_cast<Style*>(System_Collections_IEnumerator_get_Current_Interface(walker)));
        return styles;
    };
    EXPECT_EQ(Raised([walker] { System_Collections_IEnumerator_get_Current_Interface(walker); }),
              "InvalidOperationException: Enumeration has not started. Call MoveNext.");
    // "BUTTON" stands second, in the place of the built-in style it shadows, while "Extra" comes
    // last as entry 21 although it is first in the custom array.
    EXPECT_EQ(walk(), expected);
    EXPECT_FALSE(System_Collections_IEnumerator_MoveNext_Interface(walker)) << "the end stays the end";
    EXPECT_EQ(Raised([walker] { System_Collections_IEnumerator_get_Current_Interface(walker); }),
              "InvalidOperationException: Enumeration already finished.");
    System_Collections_IEnumerator_Reset_Interface(walker);
    EXPECT_EQ(walk(), expected) << "Reset walks again";

    // The table rebuilt by a setter during a walk: the walk keeps the table it started on; a change to that table
    // raises at the next step instead of walking stale entries.
    System_Collections_IEnumerator_Reset_Interface(walker);
    ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(walker));
    // No setter has run since the walk began, so this is the very table the walker is on. Adding
    // the new key "late" after one step changes it under the walker, and the next MoveNext must
    // raise.
    auto* table = reinterpret_cast<System_Collections_Generic_Dictionary_2_Object_Object*>(skin->styleTable);
    System_Collections_Generic_Dictionary_2_Object_Object_set_Item(table, &Text("late")->object, &NewStyle("late")->object, nullptr);
    EXPECT_EQ(Raised([walker] { System_Collections_IEnumerator_MoveNext_Interface(walker); }).rfind("InvalidOperationException", 0), 0u);
}
} // namespace
