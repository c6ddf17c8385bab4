// The input field over real game objects: its settings and presets, the text setter's cleaning, validation and
// limit, the built-in character rules, key editing through GUI events (on a platform code without an on-screen
// keyboard, where key events are the field's input), and the touch path through the host's on-screen keyboard, typed,
// finished and cancelled as a user would. The label is a text with a static font whose characters 32..126 exist.
#include "Managed/Game/Tests/UiKeyEvents.h"
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Platform/Host/HostKeyboard.h"
#include "Runtime/Bindings/Tests/HostKeyboardShell.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <cstring>
#include <random>

namespace game_scene_tests
{
namespace
{
// Drives the input field by calling its managed methods directly, on game objects the fixture
// builds by hand, and checks the text, the two selection indices, the events raised and the state
// of the host's keyboard. A listener on the field writes its events as strings into the scene
// trace, which a test takes and empties between steps. Input arrives by one of three routes: a key
// handed straight to the field, records pushed on the GUI queue, or a simulated user at the host
// keyboard whose changes the field picks up on the next frame. Platform, operating system family,
// keyboard, queue and trace belong to the process, so set-up and tear-down both put them back. The
// last two tests feed random text and keys and check only the invariants.
const bool kTextBindingsInstalled = InstallTextBindings();

using Trace = std::vector<std::string>;
using Field = VelmoEngine_UI_InputField;
using Validation = VelmoEngine_UI_InputFieldValidation;

// Platform codes: 8 is the device's own (an on-screen keyboard), 2 a desktop player taking key events.
constexpr int kUiInputFieldKeyEventPlatform = 2;

// Fixture for all the tests below. Its helpers wrap the managed calls so that a test reads as a
// series of user actions; gtest makes a new instance for each test, while the runtime is started
// once for the suite.
class UiInputFieldTest : public GameSceneTest
{
protected:
    // The scene tests' runtime has none of the player's calls: the field's own are registered here, the platform
    // answers through the player's stand-in values.
    static void SetUpTestSuite()
    {
        // The bindings are installed while the program's globals are initialised, before a test
        // can run, and the outcome is only checked here. If it is false the runtime is not
        // started, and the failed assertion returns before the field's calls are registered.
        ASSERT_TRUE(kTextBindingsInstalled && StartUiTestRuntime());
        RegisterInputFieldCalls();
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // From here to the end, process-wide state is reset after the base set-up and before a
        // test builds anything. A leftover trace entry or queued key from an earlier test would
        // otherwise be counted as this one's.
        UnscaledClockSource() = nullptr;
        SceneTrace().clear();
        ResetHostKeyboard();
        host_keyboard_shell::InstallHostKeyboardAsShellKeyboard();
        GetGUIEventManager().Clear();
        // Tests that choose no platform rely on this reset: they run where the on-screen keyboard
        // is the input, and the key tests must ask for the other platform themselves.
        SetRuntimePlatformForTesting(-1);
        SetOperatingSystemFamilyForTesting(-1);
    }
    void TearDown() override
    {
        GameSceneTest::TearDown();
        // The active event system is static state that outlives the test, and it may be the one
        // this test made, so it is cleared for the next one.
        VelmoEngine_EventSystems_EventSystem_set_activeSystem(nullptr, nullptr);
        SetRuntimePlatformForTesting(-1);
        SetOperatingSystemFamilyForTesting(-1);
        // The reverse of the set-up's order: the shell keyboard is taken away first, then the host
        // keyboard behind it is reset.
        host_keyboard_shell::RemoveShellKeyboard();
        ResetHostKeyboard();
        GetGUIEventManager().Clear();
    }

    // Each call makes a new font object, fills it with the test glyphs and returns its managed
    // wrapper, so a label and a placeholder do not share one. A label needs a font for an edit to
    // begin, as WithoutALabelFontNoEditBegins relies on.
    VelmoEngine_Font* StaticFont()
    {
        Font* font = Make<Font>();
        MakeStaticTestFont(*font);
        font->SetObjectName("Boxes");
        return reinterpret_cast<VelmoEngine_Font*>(ScriptingWrapperForObject(font));
    }
    // Builds the object by hand rather than through Node, because the text needs a rect transform
    // of a known size, 200 by 30. The transform is attached before the script, the object is
    // activated once both are there, and the font is set last.
    VelmoEngine_UI_Text* NewText(const char* name)
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        UI::RectTransform* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        rect->SetSizeDelta(Vector2f(200, 30));
        // This object is not made by Node, so its id is entered in the inherited list here.
        nodes.push_back(go->GetInstanceID());
        ZiviDozavadod* behaviour = Attach(*go, "Text", "VelmoEngine.UI");
        go->Activate();
        auto* text = Managed<VelmoEngine_UI_Text>(behaviour);
        VelmoEngine_UI_Text_set_font(text, StaticFont(), nullptr);
        return text;
    }

    // What Build hands back. The label and the placeholder stay null after Build(false), so
    // LabelOf is only for parts built with a label.
    struct Parts
    {
        GameObject* go = nullptr;
        Field* field = nullptr;
        VelmoEngine_UI_Text* label = nullptr;
        VelmoEngine_UI_Text* placeholder = nullptr;
    };
    // A field over a plain target graphic with a label and a placeholder, listened to as "f".
    Parts Build(bool withLabel = true)
    {
        // The order matters below: renderer, graphic and field are all on the object before it is
        // activated, so the field wakes with its neighbours in place, and the properties are set
        // on a field that is already awake.
        Parts parts;
        parts.go = Node("Field");
        UI::CanvasRenderer* renderer = Make<UI::CanvasRenderer>();
        parts.go->AddComponentInternal(renderer);
        Attach(*parts.go, "UiTestGraphic");
        parts.field = Managed<Field>(Attach(*parts.go, "InputField", "VelmoEngine.UI"));
        parts.go->Activate();
        // No tint: the tests' frames step no unscaled time for fades.
        VelmoEngine_UI_Selectable_set_transition(reinterpret_cast<VelmoEngine_UI_Selectable*>(parts.field), VelmoEngine_UI_TransitionKind_None, nullptr);
        if (withLabel)
        {
            parts.label = NewText("Label");
            parts.placeholder = NewText("Placeholder");
            // Assigning the label also applies the line type to it: the wrapping test finds
            // Overflow right after Build without having set a line type.
            VelmoEngine_UI_InputField_set_textComponent(parts.field, parts.label, nullptr);
            VelmoEngine_UI_InputField_set_placeholder(parts.field, reinterpret_cast<VelmoEngine_UI_Graphic*>(parts.placeholder), nullptr);
        }
        // Listening starts last, so an event raised by the wiring above would not reach the trace.
        GameTests_Scenes_UiControlListener_ListenToInputField(parts.field, corvan::vm::NewStringFromUtf8("f"), nullptr);
        return parts;
    }
    // Made on first use and kept in the events member, so repeated calls within a test give the
    // same system. Several callers ignore the result and only need an event system to exist before
    // the field is tapped or selected.
    VelmoEngine_EventSystems_EventSystem* EventSystem()
    {
        if (events == nullptr)
        {
            GameObject* go = Node("Events");
            ZiviDozavadod* system = Attach(*go, "EventSystem", "VelmoEngine.EventSystems");
            go->Activate();
            events = Managed<VelmoEngine_EventSystems_EventSystem>(system);
        }
        return events;
    }

    static std::string Utf8(ManagedStringHeader* text) { return corvan::vm::StringToUtf8(text); }
    static ManagedStringHeader* String(const char* text) { return corvan::vm::NewStringFromUtf8(text); }
    static std::string TextOf(Field* field) { return Utf8(VelmoEngine_UI_InputField_get_text(field, nullptr)); }
    static std::string LabelOf(const Parts& parts) { return Utf8(VelmoEngine_UI_Text_get_text(parts.label, nullptr)); }
    static void SetText(Field* field, const char* text) { VelmoEngine_UI_InputField_set_text(field, String(text), nullptr); }
    static int32_t Anchor(Field* field) { return VelmoEngine_UI_InputField_get_anchorIndex(field, nullptr); }
    static int32_t Focus(Field* field) { return VelmoEngine_UI_InputField_get_focusIndex(field, nullptr); }
    // Goes through the properties, anchor first, then focus. The focus may lie before the anchor,
    // and the selection is then a backward one. The rules test writes the two fields directly
    // instead.
    static void Select(Field* field, int32_t anchor, int32_t focus)
    {
        VelmoEngine_UI_InputField_set_anchorIndex(field, anchor, nullptr);
        VelmoEngine_UI_InputField_set_focusIndex(field, focus, nullptr);
    }
    // Returns the events since the last call and empties the trace, so each expectation covers
    // only the steps in between. Calling it without using the result discards the events of a
    // test's preparation.
    static Trace Take()
    {
        Trace trace = SceneTrace();
        SceneTrace().clear();
        return trace;
    }

    // The modifiers are a bit set. The tests here use 1 for Shift, 2 for Control and 8 for
    // Command.
    static VelmoEngine_Event* Key(int32_t keyCode, char16_t character = 0, int32_t modifiers = 0)
    {
        return KeyEvent(ClassIn("VelmoEngine", "VelmoEngine", "Event"), keyCode, character, modifiers);
    }
    // Hands the key straight to the field, past the GUI queue and without an edit having begun. A
    // Finish result is only reported: nothing here ends the edit, so a test can go on pressing
    // keys after Return or Escape.
    static VelmoEngine_UI_InputFieldEditResult Press(Field* field, int32_t keyCode, char16_t character = 0, int32_t modifiers = 0)
    {
        return VelmoEngine_UI_InputField_HandleKey(field, Key(keyCode, character, modifiers), nullptr);
    }
    // Sends one event per byte with key code 0, so only the character counts. Text outside ASCII
    // would be split into its UTF-8 bytes; use it for plain ASCII only.
    static void Type(Field* field, const char* text)
    {
        for (const char* c = text; *c != 0; ++c)
            Press(field, 0, static_cast<char16_t>(*c));
    }
    // The record names the left button and is constructed with no event system.
    static VelmoEngine_EventSystems_PointerEventData* Tap()
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        record->pointerButton = VelmoEngine_EventSystems_PointerButton_Left;
        return record;
    }
    // A tap on the field and the frame after it, which begins the edit.
    void TapAndBegin(Field* field)
    {
        // The event system has to be there before the pointer goes down. The press alone does not
        // start the edit; the frame that follows does.
        EventSystem();
        VelmoEngine_UI_InputField_OnPointerDown(field, Tap(), nullptr);
        Frame();
    }
    // Widens byte by byte, so it suits ASCII only, like Type.
    static std::u16string Units(const char* text) { return std::u16string(text, text + std::strlen(text)); }
    // Converts through a managed string, so keyboard text and field text reach an expectation by
    // the same conversion.
    static std::string Utf8(const std::u16string& units) { return corvan::vm::StringToUtf8(corvan::vm::NewStringFromUtf16(units.data(), int64_t(units.size()))); }

    VelmoEngine_EventSystems_EventSystem* events = nullptr;
};

// A preset writes several settings at once. Changing one of them afterwards turns the content type
// into Custom and leaves the others as the preset set them.
TEST_F(UiInputFieldTest, ContentTypesSetTheirPresetsAndAChangedSettingMakesTheFieldCustom)
{
    Field* field = Build().field;
    EXPECT_EQ(VelmoEngine_UI_InputField_get_asteriskChar(field, nullptr), u'*');
    EXPECT_FLOAT_EQ(VelmoEngine_UI_InputField_get_caretBlinkRate(field, nullptr), 0.85f);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_caretWidth(field, nullptr), 1);

    VelmoEngine_UI_InputField_set_contentType(field, VelmoEngine_UI_InputFieldContentType_Pin, nullptr);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_inputType(field, nullptr), VelmoEngine_UI_InputFieldInputType_Password);
    EXPECT_EQ(static_cast<int>(VelmoEngine_UI_InputField_get_keyboardType(field, nullptr)), 4);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_lineType(field, nullptr), VelmoEngine_UI_InputFieldLineType_SingleLine);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_characterValidation(field, nullptr), VelmoEngine_UI_InputFieldValidation_Integer);
    // Only the input type changes here. The keyboard type 4 and the integer rule that came with
    // Pin must survive the move to Custom.
    VelmoEngine_UI_InputField_set_inputType(field, VelmoEngine_UI_InputFieldInputType_Standard, nullptr);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_contentType(field, nullptr), VelmoEngine_UI_InputFieldContentType_Custom);
    EXPECT_EQ(static_cast<int>(VelmoEngine_UI_InputField_get_keyboardType(field, nullptr)), 4) << "the other settings stay";
    EXPECT_EQ(VelmoEngine_UI_InputField_get_characterValidation(field, nullptr), VelmoEngine_UI_InputFieldValidation_Integer);

    // A content type and what it should read as once the line type has become multi-line. Standard
    // and Autocorrected allow either line type and keep their name; an e-mail address is tied to a
    // single line and becomes Custom.
    struct Case
    {
        VelmoEngine_UI_InputFieldContentType type;
        VelmoEngine_UI_InputFieldContentType afterMultiLine;
    };
    const Case cases[] = {
        {VelmoEngine_UI_InputFieldContentType_EmailAddress, VelmoEngine_UI_InputFieldContentType_Custom},
        {VelmoEngine_UI_InputFieldContentType_Standard, VelmoEngine_UI_InputFieldContentType_Standard},
        {VelmoEngine_UI_InputFieldContentType_Autocorrected, VelmoEngine_UI_InputFieldContentType_Autocorrected},
    };
    for (const Case& c : cases)
    {
        // Each round ends in a multi-line mode, so the field goes back to a single line first.
        // Otherwise the line type set at the end of the next round could be the one the field
        // already has, and the case would show nothing.
        VelmoEngine_UI_InputField_set_lineType(field, VelmoEngine_UI_InputFieldLineType_SingleLine, nullptr);
        VelmoEngine_UI_InputField_set_contentType(field, c.type, nullptr);
        VelmoEngine_UI_InputField_set_lineType(field, VelmoEngine_UI_InputFieldLineType_MultiLineNewline, nullptr);
        EXPECT_EQ(VelmoEngine_UI_InputField_get_contentType(field, nullptr), c.afterMultiLine) << "content type " << c.type;
    }

    VelmoEngine_UI_InputField_set_characterLimit(field, -5, nullptr);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_characterLimit(field, nullptr), 0) << "a negative limit is no limit";
}

// Wrapping belongs to the label but is set by the field from its line type. The caret colour
// getter chooses between two stored colours.
TEST_F(UiInputFieldTest, TheLabelWrapsOnlyInMultiLineFieldsAndTheCaretTakesTheLabelsColourUnlessItsOwnIsAsked)
{
    Parts parts = Build();
    EXPECT_EQ(VelmoEngine_UI_Text_get_horizontalWrap(parts.label, nullptr), VelmoEngine_UI_HorizontalTextWrap_Overflow);
    VelmoEngine_UI_InputField_set_lineType(parts.field, VelmoEngine_UI_InputFieldLineType_MultiLineSubmit, nullptr);
    EXPECT_EQ(VelmoEngine_UI_Text_get_horizontalWrap(parts.label, nullptr), VelmoEngine_UI_HorizontalTextWrap_Wrap);

    VelmoEngine_UI_Graphic_set_color_Virtual(parts.label, VelmoEngine_Color{0.25f, 0.5f, 0.75f, 1.0f});
    // The red is stored although it is not used yet: the getter still answers the label's blue of
    // 0.75. Switching the custom colour on below brings out the stored red of 1.0 without setting
    // it again.
    VelmoEngine_UI_InputField_set_caretColor(parts.field, VelmoEngine_Color{1, 0, 0, 1}, nullptr);
    EXPECT_FLOAT_EQ(VelmoEngine_UI_InputField_get_caretColor(parts.field, nullptr).b, 0.75f) << "the label's colour while no own colour is asked";
    VelmoEngine_UI_InputField_set_customCaretColor(parts.field, true, nullptr);
    EXPECT_FLOAT_EQ(VelmoEngine_UI_InputField_get_caretColor(parts.field, nullptr).r, 1.0f);
}

// The steps build on each other: each one starts with the text, indices and settings the one
// before left behind.
TEST_F(UiInputFieldTest, TheTextSetterCleansValidatesAndLimitsWhatItIsGiven)
{
    Parts parts = Build();
    Field* field = parts.field;
    VelmoEngine_UI_InputField_set_characterValidation(field, VelmoEngine_UI_InputFieldValidation_Integer, nullptr);
    VelmoEngine_UI_InputField_set_characterLimit(field, 4, nullptr);
    // The ten digits all pass the integer rule, and the limit stops the text after four. With
    // validation on, the indices move to the end of what was given and are then pulled back to the
    // new length, from 10 to 4.
    SetText(field, "1234567890");
    EXPECT_EQ(TextOf(field), "1234");
    EXPECT_EQ(Anchor(field), 4) << "clamped from the ten characters given";
    EXPECT_EQ(Focus(field), 4);
    // One event with the final text, not one for each character accepted.
    EXPECT_EQ(Take(), (Trace{"f changed 1234"}));
    SetText(field, "1234");
    EXPECT_TRUE(Take().empty()) << "the same text raises nothing";

    // Without validation: NULs go, line breaks too in a single line, and the indices stay unless past the end.
    VelmoEngine_UI_InputField_set_characterValidation(field, VelmoEngine_UI_InputFieldValidation_None, nullptr);
    VelmoEngine_UI_InputField_set_characterLimit(field, 0, nullptr);
    // The text is still \"1234\", so 1 and 3 are inside it, and the next setter call can show that
    // it leaves them alone.
    Select(field, 1, 3);
    // The length is passed because the literal has a NUL inside. Of the seven units the line feed,
    // the NUL and the carriage return go, which leaves four.
    VelmoEngine_UI_InputField_set_text(field, corvan::vm::NewStringFromUtf16(u"a\nb\0c\rd", 7), nullptr);
    EXPECT_EQ(TextOf(field), "abcd");
    EXPECT_EQ(Anchor(field), 1);
    EXPECT_EQ(Focus(field), 3);
    SetText(field, "ab");
    EXPECT_EQ(Anchor(field), 1);
    EXPECT_EQ(Focus(field), 2) << "only the focus was past the end";
    VelmoEngine_UI_InputField_set_lineType(field, VelmoEngine_UI_InputFieldLineType_MultiLineNewline, nullptr);
    SetText(field, "a\nb");
    EXPECT_EQ(TextOf(field), "a\nb") << "a multi-line field keeps its line feeds";

    // A validator of the field's own replaces the built-in rules.
    VelmoEngine_UI_InputField_set_onValidateInput(field, GameTests_Scenes_UiControlListener_ShoutingValidator(nullptr), nullptr);
    // The built-in validation is still None here, yet every character goes through the validator:
    // this one drops the x and raises the rest to upper case, so five characters become four.
    SetText(field, "axbyc");
    EXPECT_EQ(TextOf(field), "ABYC");
    EXPECT_EQ(LabelOf(parts), "ABYC");
}

TEST_F(UiInputFieldTest, TheBuiltInCharacterRules)
{
    Field* field = Build().field;
    // One call of ValidateChar: the rule, the text, the insertion index, the selection around it
    // and the typed character. An expected 0 means the character is refused; otherwise it is the
    // character to insert, which may differ in case from the typed one.
    struct Case
    {
        Validation validation;
        const char* text;
        int32_t index, anchor, focus;
        char16_t typed, expected;
    };
    using V = Validation;
    const V integer = VelmoEngine_UI_InputFieldValidation_Integer, decimal = VelmoEngine_UI_InputFieldValidation_Decimal,
            alnum = VelmoEngine_UI_InputFieldValidation_Alphanumeric, name = VelmoEngine_UI_InputFieldValidation_PersonName,
            email = VelmoEngine_UI_InputFieldValidation_EmailAddress;
    // The selection matters for the minus rows. With \"-12\" and index 0 a 5 would land before the
    // minus and is refused; with 0 to 1 selected the minus is about to be replaced, so the 5 is
    // allowed, whichever end the anchor is on.
    const Case cases[] = {
        {integer, "12", 0, 0, 0, u'-', u'-'},    // a minus at the start
        {integer, "12", 2, 2, 2, u'-', 0},       // not after digits
        {integer, "-12", 0, 0, 0, u'5', 0},      // the caret before the minus
        {integer, "-12", 0, 0, 1, u'5', u'5'},   // the minus selected
        {integer, "-12", 0, 1, 0, u'5', u'5'},   // selected from the other end
        {integer, "12", 1, 1, 1, u'a', 0},
        {integer, "12", 1, 1, 1, u'.', 0},       // no point in an integer
        {decimal, "1", 1, 1, 1, u'.', u'.'},
        {decimal, "1.5", 3, 3, 3, u'.', 0},      // a second point
        {alnum, "", 0, 0, 0, u'Z', u'Z'},
        {alnum, "", 0, 0, 0, u'_', 0},
        {alnum, "", 0, 0, 0, u'\u00e9', 0},
        {name, "", 0, 0, 0, u'j', u'J'},         // a first letter in upper case
        {name, "Jo", 2, 2, 2, u'N', u'n'},       // upper after lower comes down
        {name, "O'", 2, 2, 2, u'N', u'N'},       // after an apostrophe it stays
        {name, "Jo ", 3, 3, 3, u'a', u'A'},      // a new word
        {name, "Jo ", 3, 3, 3, u' ', 0},         // a space after a space
        {name, "O'N", 3, 3, 3, u'\'', 0},        // a second apostrophe
        {name, "Jo", 2, 2, 2, u'1', 0},
        {email, "a", 1, 1, 1, u'@', u'@'},
        {email, "a@b", 3, 3, 3, u'@', 0},        // a second at sign
        {email, "a.", 2, 2, 2, u'.', 0},         // a point after a point
        {email, "a", 1, 1, 1, u'.', u'.'},
        {email, "", 0, 0, 0, u'.', u'.'},
        {email, "a", 1, 1, 1, u'+', u'+'},
        {email, "a", 1, 1, 1, u' ', 0},
    };
    for (const Case& c : cases)
    {
        VelmoEngine_UI_InputField_set_characterValidation(field, c.validation, nullptr);
        // Text and indices are written into the fields directly. The setter would run the text
        // through the rule under test and could move the indices, and the row would no longer be
        // the state it describes.
        field->m_Text = String(c.text);
        field->m_AnchorIndex = c.anchor;
        field->m_FocusIndex = c.focus;
        EXPECT_EQ(VelmoEngine_UI_InputField_ValidateChar(field, String(c.text), c.index, c.typed, nullptr), c.expected)
            << "validation " << c.validation << " text '" << c.text << "' index " << c.index << " typed " << int(c.typed);
    }
    // Under the integer rule an 'a' is refused, as a row above shows, so its passing below can
    // only come from the field being disabled.
    VelmoEngine_UI_InputField_set_characterValidation(field, VelmoEngine_UI_InputFieldValidation_Integer, nullptr);
    VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(field), false, nullptr);
    EXPECT_EQ(VelmoEngine_UI_InputField_ValidateChar(field, String(""), 0, u'a', nullptr), u'a') << "a disabled field validates nothing";
}

// One long session on one field: every step starts from the text and caret the step before left,
// so a step put in the middle changes the numbers after it.
TEST_F(UiInputFieldTest, KeysEditTheTextWhereThePlatformSendsKeyEvents)
{
    SetRuntimePlatformForTesting(kUiInputFieldKeyEventPlatform);
    Parts parts = Build();
    Field* field = parts.field;
    Type(field, "hello");
    EXPECT_EQ(TextOf(field), "hello");
    EXPECT_EQ(Take().size(), 5u) << "a change event per character";
    VelmoEngine_UI_InputField_MoveToStart(field, false, nullptr);
    Press(field, 8);
    EXPECT_TRUE(Take().empty()) << "Backspace at the start raises nothing";
    EXPECT_EQ(TextOf(field), "hello");

    // Shift+End selects to the end; Home without Shift collapses to the start; Shift+Home from the end selects all.
    Press(field, 279, 0, 1);
    EXPECT_EQ(Anchor(field), 0);
    EXPECT_EQ(Focus(field), 5);
    Press(field, 278);
    EXPECT_EQ(Anchor(field), 0);
    EXPECT_EQ(Focus(field), 0);
    // End collapses the selection to 5, then Shift+Home moves only the focus. The result is a
    // backward selection, anchor 5 and focus 0, and the typing below must replace it just like a
    // forward one.
    Press(field, 279);
    Press(field, 278, 0, 1);
    EXPECT_EQ(Anchor(field), 5);
    EXPECT_EQ(Focus(field), 0);

    // Typing over a selection replaces it; Delete and Backspace take one character each.
    Type(field, "ab");
    EXPECT_EQ(TextOf(field), "ab");
    // The caret goes from 2 back to 1, so Delete takes the b after it; Backspace then takes the a
    // before it.
    Press(field, 276);
    Press(field, 127);
    EXPECT_EQ(TextOf(field), "a");
    Press(field, 8);
    EXPECT_EQ(TextOf(field), "");

    // Copy, cut and paste through the process's copy buffer.
    Type(field, "one two");
    Press(field, 97, u'a', 2);
    Press(field, 99, u'c', 2);
    EXPECT_EQ(Utf8(VelmoEngine_GUIUtility_get_systemCopyBuffer(nullptr)), "one two");
    // Everything is still selected from the select-all above, as copying does not change the
    // selection, so the cut empties the field and leaves \"one two\" in the buffer.
    Press(field, 120, u'x', 2);
    EXPECT_EQ(TextOf(field), "");
    // The first paste leaves the caret behind the inserted text, so the second one follows it: 7
    // and 7 make 14 characters.
    Press(field, 118, u'v', 2);
    Press(field, 118, u'v', 2);
    EXPECT_EQ(TextOf(field), "one twoone two");

    // Return and Escape finish a single-line edit; Escape marks it cancelled.
    EXPECT_EQ(Press(field, 13), VelmoEngine_UI_InputFieldEditResult_Finish);
    EXPECT_FALSE(VelmoEngine_UI_InputField_get_wasCanceled(field, nullptr));
    EXPECT_EQ(Press(field, 27), VelmoEngine_UI_InputFieldEditResult_Finish);
    EXPECT_TRUE(VelmoEngine_UI_InputField_get_wasCanceled(field, nullptr));

    // A password copies nothing.
    VelmoEngine_UI_InputField_set_contentType(field, VelmoEngine_UI_InputFieldContentType_Password, nullptr);
    Press(field, 97, u'a', 2);
    Press(field, 99, u'c', 2);
    EXPECT_EQ(Utf8(VelmoEngine_GUIUtility_get_systemCopyBuffer(nullptr)), "");
    // The label is refreshed by request before it is read. The field still holds the 14 characters
    // pasted above, which gives 14 asterisks.
    VelmoEngine_UI_InputField_ForceLabelUpdate(field, nullptr);
    EXPECT_EQ(LabelOf(parts), "**************") << "one asterisk a character";
}

// The family is set again for each case after the field was built, so the field has to ask for it
// when the key arrives rather than once at the start.
TEST_F(UiInputFieldTest, TheWordModifierIsCommandOnFamilyOneAndControlElsewhere)
{
    SetRuntimePlatformForTesting(kUiInputFieldKeyEventPlatform);
    Field* field = Build().field;
    // The focus tells the two moves apart. In \"one two three\" the last space is at 7, so a word
    // move from 13 stops at 8, while a move by one character stops at 12.
    struct Case
    {
        int family;
        int32_t modifiers;
        int32_t focusAfter;
    };
    // From the end of "one two three" (13): a word move lands after the last separator, a character move one back.
    const Case cases[] = {{1, 8, 8}, {1, 2, 12}, {0, 2, 8}, {0, 8, 12}, {2, 2, 8}};
    for (const Case& c : cases)
    {
        SetOperatingSystemFamilyForTesting(c.family);
        SetText(field, "one two three");
        // From the second round on the text is the same as before, so the caret has to be sent
        // back to 13 explicitly; otherwise it would start where the last move left it.
        VelmoEngine_UI_InputField_MoveToEnd(field, false, nullptr);
        Press(field, 276, 0, c.modifiers);
        EXPECT_EQ(Focus(field), c.focusAfter) << "family " << c.family << " modifiers " << c.modifiers;
    }
}

TEST_F(UiInputFieldTest, ASingleLineFieldIgnoresLineBreaksAndTabsButTakesCodeThreeAsALineFeed)
{
    SetRuntimePlatformForTesting(kUiInputFieldKeyEventPlatform);
    Field* field = Build().field;
    // These are refused without ending the edit: the result is Continue and the text stays as it
    // was.
    for (char16_t c : {u'\t', u'\n', u'\r'})
        EXPECT_EQ(Press(field, 0, c), VelmoEngine_UI_InputFieldEditResult_Continue);
    EXPECT_EQ(TextOf(field), "");
    Press(field, 0, 3);
    EXPECT_EQ(TextOf(field), "\n");
    // A multi-line field takes a carriage return as a line feed, and Return inserts one only in the newline mode.
    VelmoEngine_UI_InputField_set_lineType(field, VelmoEngine_UI_InputFieldLineType_MultiLineNewline, nullptr);
    // Clears the line feed the single-line field took, so the count below starts from nothing: the
    // carriage return gives the first line feed and Return the second.
    SetText(field, "");
    Press(field, 0, u'\r');
    EXPECT_EQ(Press(field, 13, u'\n'), VelmoEngine_UI_InputFieldEditResult_Continue) << "Return inserts a line feed";
    EXPECT_EQ(TextOf(field), "\n\n");
    VelmoEngine_UI_InputField_set_lineType(field, VelmoEngine_UI_InputFieldLineType_MultiLineSubmit, nullptr);
    EXPECT_EQ(Press(field, 13, u'\n'), VelmoEngine_UI_InputFieldEditResult_Finish);
    EXPECT_EQ(TextOf(field), "\n\n") << "a submitting field ends instead";
}

// Covers the limit reached by typing, then the limit lowered below a text that is already there,
// then a read-only field.
TEST_F(UiInputFieldTest, AtTheLimitATypedCharacterIsDroppedSilently)
{
    SetRuntimePlatformForTesting(kUiInputFieldKeyEventPlatform);
    Field* field = Build().field;
    VelmoEngine_UI_InputField_set_characterLimit(field, 3, nullptr);
    Type(field, "abcd");
    EXPECT_EQ(TextOf(field), "abc");
    EXPECT_EQ(Take().size(), 3u) << "the dropped character raised nothing";
    // A limit lowered below the text: typing over a one-character selection deletes it and inserts nothing.
    VelmoEngine_UI_InputField_set_characterLimit(field, 2, nullptr);
    // The text \"abc\" is longer than the new limit of 2, so lowering the limit did not cut it.
    // Typing z first deletes the selected c; the remaining two characters already fill the limit,
    // so z is not inserted. No change event is raised, although the text is now \"ab\".
    Select(field, 2, 3);
    Type(field, "z");
    EXPECT_EQ(TextOf(field), "ab");
    EXPECT_TRUE(Take().empty());
    // Read-only ignores typing, deleting and pasting; moves still work.
    VelmoEngine_UI_InputField_set_readOnly(field, true, nullptr);
    // With the limit lifted, only the read-only setting can be what keeps the q out.
    VelmoEngine_UI_InputField_set_characterLimit(field, 0, nullptr);
    Type(field, "q");
    Press(field, 8);
    // Moves the caret from 2 to 1, which shows that the key was handled and that Backspace before
    // it left the text alone.
    Press(field, 276);
    EXPECT_EQ(TextOf(field), "ab");
    EXPECT_EQ(Focus(field), 1);
}

// No platform is chosen, so the reset of the set-up applies. Insertion by typing or pasting
// depends on the platform, while deletion does not.
TEST_F(UiInputFieldTest, WhereAnOnScreenKeyboardExistsKeyCharactersAndPasteInsertNothing)
{
    Field* field = Build().field;
    SetText(field, "ab");
    VelmoEngine_UI_InputField_MoveToEnd(field, false, nullptr);
    Type(field, "cd");
    VelmoEngine_GUIUtility_set_systemCopyBuffer(String("pasted"), nullptr);
    Press(field, 118, u'v', 2);
    EXPECT_EQ(TextOf(field), "ab");
    Press(field, 8);
    EXPECT_EQ(TextOf(field), "a") << "deletion still works";
}

// Uses the real key path: records wait in the GUI queue, and the selected tick takes them out and
// handles them in order until one finishes the edit.
TEST_F(UiInputFieldTest, TheSelectedTickDrainsTheGuiQueueAndReturnEndsTheEdit)
{
    SetRuntimePlatformForTesting(kUiInputFieldKeyEventPlatform);
    Parts parts = Build();
    Field* field = parts.field;
    EventSystem();
    VelmoEngine_UI_InputField_OnSelect(field, nullptr, nullptr);
    // The edit has to be running before the keys are queued; the tick below is called directly,
    // with no frame in between.
    Frame();
    ASSERT_TRUE(VelmoEngine_UI_InputField_get_isEditing(field, nullptr)) << "an edit begins the frame after the selection";
    for (char16_t c : {u'h', u'i'})
    {
        GuiEventData record;
        record.type = kGuiKeyDown;
        record.character = c;
        GetGUIEventManager().Push(record);
    }
    // Four records are queued in all: h, i, Return and an exclamation mark. The tick takes three,
    // because Return ends the edit, and the fourth stays for whoever reads the queue next.
    GuiEventData enter;
    enter.type = kGuiKeyDown;
    enter.keyCode = 13;
    GetGUIEventManager().Push(enter);
    GuiEventData after;
    after.type = kGuiKeyDown;
    after.character = u'!';
    GetGUIEventManager().Push(after);
    // Drops anything raised while the edit was starting, so that the trace below holds just what
    // the tick caused.
    Take();
    VelmoEngine_UI_InputField_OnSelectedTick(field, nullptr, nullptr);
    EXPECT_EQ(TextOf(field), "hi");
    EXPECT_FALSE(VelmoEngine_UI_InputField_get_isEditing(field, nullptr));
    EXPECT_EQ(Take(), (Trace{"f changed h", "f changed hi", "f ended hi"}));
    EXPECT_EQ(GetGUIEventManager().Count(), 1u) << "the key after Return stays queued";
}

// Does the steps of TapAndBegin one by one, because the state between the press and the frame is
// checked too: not yet editing, and no keyboard exists.
TEST_F(UiInputFieldTest, ATapOpensTheKeyboardNextFrameAndTheFieldMirrorsWhatIsTyped)
{
    Parts parts = Build();
    Field* field = parts.field;
    SetText(field, "hey");
    Take();
    EventSystem();
    VelmoEngine_UI_InputField_OnPointerDown(field, Tap(), nullptr);
    EXPECT_FALSE(VelmoEngine_UI_InputField_get_isEditing(field, nullptr));
    EXPECT_FALSE(HostKeyboardExists());
    Frame();
    ASSERT_TRUE(VelmoEngine_UI_InputField_get_isEditing(field, nullptr));
    ASSERT_TRUE(HostKeyboardIsActive());
    EXPECT_EQ(Utf8(HostKeyboardText()), "hey");
    EXPECT_EQ(VelmoEngine_UI_InputField_get_caretIndex(field, nullptr), 3) << "the caret at the end";
    EXPECT_FALSE(HostKeyboardLastRequest().secure);

    // The host's text changes at once, but the field sees it only when the next frame compares the
    // two. This is why a Frame follows every simulated user action.
    HostKeyboardUserSetText(Units("hey you"));
    Frame();
    EXPECT_EQ(TextOf(field), "hey you");
    EXPECT_EQ(LabelOf(parts), "hey you");
    EXPECT_EQ(Take(), (Trace{"f changed hey you"}));
    // The host gives a selection as start and length, the field as two indices: start 1 with
    // length 2 becomes anchor 1 and focus 3.
    HostKeyboardUserSelect(1, 2);
    Frame();
    EXPECT_EQ(Anchor(field), 1);
    EXPECT_EQ(Focus(field), 3);

    // The text was already mirrored, so finishing raises the end event alone, without another
    // change event.
    HostKeyboardUserDone();
    Frame();
    EXPECT_FALSE(VelmoEngine_UI_InputField_get_isEditing(field, nullptr));
    EXPECT_EQ(Take(), (Trace{"f ended hey you"}));
    EXPECT_FALSE(HostKeyboardIsActive());
}

// The field keeps the text it had when the edit began and goes back to it on cancel. That is a
// change of its own, so listeners get a change event with the old text before the end event.
TEST_F(UiInputFieldTest, CancellingTheKeyboardRestoresTheTextBeforeTheEdit)
{
    Field* field = Build().field;
    SetText(field, "kept");
    TapAndBegin(field);
    HostKeyboardUserSetText(Units("changed"));
    Frame();
    // Discards the change event for the typed text; what remains to be checked comes from the
    // cancel.
    Take();
    HostKeyboardUserCancel();
    Frame();
    EXPECT_EQ(TextOf(field), "kept");
    EXPECT_TRUE(VelmoEngine_UI_InputField_get_wasCanceled(field, nullptr));
    EXPECT_EQ(Take(), (Trace{"f changed kept", "f ended kept"})) << "the restored value first, then the end";
}

// The keyboard delivers both lines in one go. The mirror takes characters up to the line feed,
// drops the rest and ends the edit within the same frame.
TEST_F(UiInputFieldTest, ALineFeedEndsASubmittingMultiLineEditWithTheTextBeforeIt)
{
    Field* field = Build().field;
    VelmoEngine_UI_InputField_set_lineType(field, VelmoEngine_UI_InputFieldLineType_MultiLineSubmit, nullptr);
    TapAndBegin(field);
    EXPECT_TRUE(HostKeyboardLastRequest().multiline);
    HostKeyboardUserSetText(Units("line\nmore"));
    Frame();
    EXPECT_EQ(TextOf(field), "line");
    EXPECT_FALSE(VelmoEngine_UI_InputField_get_isEditing(field, nullptr));
    // The end event is the whole trace: no change event comes before it, so a listener learns of
    // \"line\" from the end event.
    EXPECT_EQ(Take(), (Trace{"f ended line"}));
}

TEST_F(UiInputFieldTest, TheKeyboardMirrorValidatesLimitsAndAReadOnlyFieldPushesItsTextBack)
{
    Field* field = Build().field;
    VelmoEngine_UI_InputField_set_contentType(field, VelmoEngine_UI_InputFieldContentType_Pin, nullptr);
    VelmoEngine_UI_InputField_set_characterLimit(field, 4, nullptr);
    TapAndBegin(field);
    EXPECT_TRUE(HostKeyboardLastRequest().secure);
    EXPECT_EQ(HostKeyboardLastRequest().type, 4);
    // Under the integer rule the a is dropped, 1, 2, 3 and 4 fill the limit and the 5 finds no
    // room. The field then writes its own text back, so field and keyboard agree after the frame.
    HostKeyboardUserSetText(Units("12a345"));
    Frame();
    EXPECT_EQ(TextOf(field), "1234");
    EXPECT_EQ(Utf8(HostKeyboardText()), "1234") << "the keyboard shows what the field kept";

    // The first edit is ended before the field becomes read-only, so the second tap starts a new
    // one. The keyboard still opens for a read-only field, but what is typed there is replaced by
    // the field's text on the next frame.
    VelmoEngine_UI_InputField_EndEdit(field, nullptr);
    VelmoEngine_UI_InputField_set_readOnly(field, true, nullptr);
    TapAndBegin(field);
    HostKeyboardUserSetText(Units("9999"));
    Frame();
    EXPECT_EQ(TextOf(field), "1234");
    EXPECT_EQ(Utf8(HostKeyboardText()), "1234");
}

// Selection and click are separate ways into an edit. Only the one through selection depends on
// the platform, so the same field that ignored OnSelect begins after OnClick.
TEST_F(UiInputFieldTest, PlatformThirtyOneDoesNotBeginOnSelectButAClickDoes)
{
    SetRuntimePlatformForTesting(31);
    Field* field = Build().field;
    EventSystem();
    VelmoEngine_UI_InputField_OnSelect(field, nullptr, nullptr);
    Frame();
    EXPECT_FALSE(VelmoEngine_UI_InputField_get_isEditing(field, nullptr));
    VelmoEngine_UI_InputField_OnClick(field, Tap(), nullptr);
    Frame();
    EXPECT_TRUE(VelmoEngine_UI_InputField_get_isEditing(field, nullptr));
}

// Ending an edit must clean up even if the field was made non-interactable in the middle of it:
// the editing flag, the keyboard and the field's reference to it all go, and only the end event is
// held back.
TEST_F(UiInputFieldTest, EndingAnEditClosesTheKeyboardAlsoWhenTheFieldCanNoLongerInteract)
{
    Field* field = Build().field;
    TapAndBegin(field);
    ASSERT_TRUE(HostKeyboardIsActive());
    Take();
    VelmoEngine_UI_Selectable_set_interactable(reinterpret_cast<VelmoEngine_UI_Selectable*>(field), false, nullptr);
    VelmoEngine_UI_InputField_EndEdit(field, nullptr);
    EXPECT_FALSE(VelmoEngine_UI_InputField_get_isEditing(field, nullptr));
    EXPECT_FALSE(HostKeyboardIsActive()) << "no keyboard is left editing a field that stopped listening";
    EXPECT_EQ(field->m_Keyboard, nullptr);
    EXPECT_TRUE(Take().empty()) << "no end event from a field that cannot interact";
}

// Without a label there is no font to draw with, so the click is ignored on the next frame and no
// keyboard is created.
TEST_F(UiInputFieldTest, WithoutALabelFontNoEditBegins)
{
    Field* field = Build(false).field;
    EventSystem();
    VelmoEngine_UI_InputField_OnClick(field, Tap(), nullptr);
    Frame();
    EXPECT_FALSE(VelmoEngine_UI_InputField_get_isEditing(field, nullptr));
    EXPECT_FALSE(HostKeyboardExists());
}

TEST_F(UiInputFieldTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    Parts parts = Build();
    // Reads the enabled state of the placeholder's component, which is what the field switches;
    // the game object itself is not looked at.
    auto enabled = [&] { return VelmoEngine_Behaviour_get_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(parts.placeholder), nullptr); };
    EXPECT_TRUE(enabled());
    SetText(parts.field, "x");
    EXPECT_FALSE(enabled());
    SetText(parts.field, "");
    EXPECT_TRUE(enabled());
}

// Outside text: random UTF-16 (unpaired surrogates, control codes, long runs) through the setter and the keyboard
// mirror under every validation and limit, and random keys; the indices stay inside the text and the limit holds.
std::u16string RandomUnits(std::mt19937& random, size_t maximum)
{
    // Both ends are included, so an empty string can come out, and a maximum of 1 gives either
    // nothing or a single unit.
    std::uniform_int_distribution<size_t> lengths(0, maximum);
    std::uniform_int_distribution<int> kind(0, 5);
    std::u16string units(lengths(random), u' ');
    for (char16_t& unit : units)
    {
        // Of six equally likely kinds, three give printable ASCII and one each gives a control
        // code, a surrogate of either half and an arbitrary unit. The bad input is thus mixed with
        // characters that the rules accept.
        switch (kind(random))
        {
        case 0: unit = static_cast<char16_t>(random() % 32); break;
        case 1: unit = static_cast<char16_t>(0xD800 + random() % 0x800); break;
        case 2: unit = static_cast<char16_t>(random() % 0x10000); break;
        default: unit = static_cast<char16_t>(32 + random() % 95); break;
        }
    }
    return units;
}

::testing::AssertionResult Sound(Field* field, int32_t limit)
{
    // The length comes from the property, but the indices are read from the stored fields, so
    // nothing a getter might do to them can hide a bad value. An index equal to the length is
    // valid: it is the caret after the last character.
    const int32_t length = VelmoEngine_UI_InputField_get_text(field, nullptr)->length;
    const int32_t anchor = field->m_AnchorIndex;
    const int32_t focus = field->m_FocusIndex;
    if (anchor < 0 || anchor > length || focus < 0 || focus > length)
        return ::testing::AssertionFailure() << "indices " << anchor << ", " << focus << " outside 0.." << length;
    // A limit of 0 means no limit, so the length is not checked then.
    if (limit > 0 && length > limit)
        return ::testing::AssertionFailure() << "length " << length << " over the limit " << limit;
    return ::testing::AssertionSuccess();
}

TEST_F(UiInputFieldTest, RandomOutsideTextKeepsTheIndicesAndTheLimit)
{
    Field* field = Build().field;
    // The seed is fixed, so a failure can be repeated with the same standard library. The
    // generator's numbers are fixed by the language standard; what the distributions make of them
    // may differ between libraries.
    std::mt19937 random(61);
    const int32_t limits[] = {0, 1, 7};
    for (int validation = 0; validation <= 5; ++validation)
        for (int32_t limit : limits)
        {
            VelmoEngine_UI_InputField_set_characterValidation(field, static_cast<Validation>(validation), nullptr);
            VelmoEngine_UI_InputField_set_characterLimit(field, limit, nullptr);
            for (int round = 0; round < 6; ++round)
            {
                // The first round may draw up to 10000 units to reach the long case, the others up
                // to 40, where the indices often fall near the end of the text.
                const std::u16string units = RandomUnits(random, round == 0 ? 10000 : 40);
                // Values up to 49 may lie well past the current text, so the field has to bring
                // them into range itself.
                Select(field, static_cast<int32_t>(random() % 50), static_cast<int32_t>(random() % 50));
                VelmoEngine_UI_InputField_set_text(field, corvan::vm::NewStringFromUtf16(units.data(), int64_t(units.size())), nullptr);
                ASSERT_TRUE(Sound(field, limit)) << "setter, validation " << validation << " limit " << limit;
            }
            TapAndBegin(field);
            for (int round = 0; round < 6; ++round)
            {
                HostKeyboardUserSetText(RandomUnits(random, round == 0 ? 10000 : 40));
                // The casts give any 32-bit value, negative ones and ones near the maximum
                // included, so start plus length may not fit in 32 bits. The indices still have to
                // end up inside the text.
                HostKeyboardUserSelect(static_cast<int32_t>(random()), static_cast<int32_t>(random()));
                Frame();
                ASSERT_TRUE(Sound(field, limit)) << "keyboard, validation " << validation << " limit " << limit;
                // A round may have ended the edit. Without a new one the following rounds would no
                // longer test the mirror.
                if (!VelmoEngine_UI_InputField_get_isEditing(field, nullptr))
                    TapAndBegin(field);
            }
            VelmoEngine_UI_InputField_EndEdit(field, nullptr);
        }
    Take();
}

TEST_F(UiInputFieldTest, RandomKeySequencesKeepTheIndicesAndTheLimit)
{
    SetRuntimePlatformForTesting(kUiInputFieldKeyEventPlatform);
    Field* field = Build().field;
    std::mt19937 random(1661);
    // Code 0 stands four times among twenty, so about one press in five has only a character to
    // offer; the rest mix editing, movement, clipboard and finishing keys.
    const int32_t keys[] = {0, 0, 0, 0, 8, 127, 278, 279, 97, 99, 118, 120, 276, 275, 273, 274, 13, 271, 27, 65};
    const int32_t limits[] = {0, 5};
    for (int line = 0; line <= 2; ++line)
        for (int validation = 0; validation <= 5; ++validation)
            for (int32_t limit : limits)
            {
                VelmoEngine_UI_InputField_set_lineType(field, static_cast<VelmoEngine_UI_InputFieldLineType>(line), nullptr);
                VelmoEngine_UI_InputField_set_characterValidation(field, static_cast<Validation>(validation), nullptr);
                VelmoEngine_UI_InputField_set_characterLimit(field, limit, nullptr);
                // Lowering the limit does not shorten an existing text. The rounds with limit 0
                // can leave a long one, which would break the check for limit 5 at once, so every
                // combination starts empty.
                SetText(field, "");
                const char16_t pasted[] = {u'a', 0xD800, u'b', u'\n', u'9', u'-', u'.', u'@', u'\''};
                // Filled again for each combination, because the copy and cut keys among the
                // random ones overwrite it. The array has no terminator, so its nine units are
                // counted out; they include half a surrogate pair and a line feed.
                VelmoEngine_GUIUtility_set_systemCopyBuffer(corvan::vm::NewStringFromUtf16(pasted, 9), nullptr);
                for (int press = 0; press < 300; ++press)
                {
                    const int32_t key = keys[random() % (sizeof keys / sizeof keys[0])];
                    const std::u16string character = RandomUnits(random, 1);
                    // An empty draw becomes character 0, a key without text. The modifiers run
                    // through all sixteen values of the four low bits, and the result is ignored,
                    // so keys keep coming after one that finished the edit.
                    Press(field, key, character.empty() ? char16_t(0) : character[0], static_cast<int32_t>(random() % 16));
                    ASSERT_TRUE(Sound(field, limit)) << "line " << line << " validation " << validation << " key " << key;
                }
            }
    Take();
}
} // namespace
} // namespace game_scene_tests
