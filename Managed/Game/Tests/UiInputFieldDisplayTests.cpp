// How the input field shows its text, over fields made by the default control factory: the visible range of a field
// narrower than its text, the caret object beside the label with the caret's or the selection's quads, the caret's
// blink in unscaled time, presses and drags mapped to characters with the timed scrolling of a drag held outside, the
// line moves over the laid-out lines, and the sizes it reports to layouts. The label's font is a static one whose
// characters all advance 10 units, lines 12 apart; the factory's label is its field less 20 units wide and 13 high.
// The platform code is a desktop player's (key events, no on-screen keyboard), where the field draws its own caret.
#include "Managed/Game/Tests/UiKeyEvents.h"
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Platform/Host/HostKeyboard.h"
#include "Runtime/Bindings/Tests/HostKeyboardShell.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"

#include <string>
#include <vector>

namespace game_scene_tests
{
namespace
{
using Field = VelmoEngine_UI_InputField;
constexpr int kKeyEventPlatform = 2;
constexpr int32_t kLeft = 276, kRight = 275, kHome = 278, kEnd = 279, kUp = 273, kShift = 1;

class UiInputFieldDisplayTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(InstallTextBindings());
        ASSERT_TRUE(InstallMeshBindings());  // the caret's mesh
        ASSERT_TRUE(StartUiTestRuntime());
        RegisterInputFieldCalls();
        RegisterResourcesInternalCalls();  // the factory's texts ask for the built-in font
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        UnscaledClockSource() = nullptr;
        ResetHostKeyboard();
        host_keyboard_shell::InstallHostKeyboardAsShellKeyboard();
        GetGUIEventManager().Clear();
        SetRuntimePlatformForTesting(kKeyEventPlatform);
    }
    void TearDown() override
    {
        for (VelmoEngine_GameObject* root : roots)
            if (auto* go = static_cast<GameObject*>(PPtrBase::Resolve(VelmoEngine_Object_GetInstanceID(reinterpret_cast<VelmoEngine_Object*>(root), nullptr))))
                DestroyGameObjectHierarchy(*go);
        roots.clear();
        GameSceneTest::TearDown();
        VelmoEngine_EventSystems_EventSystem_set_activeSystem(nullptr, nullptr);
        SetRuntimePlatformForTesting(-1);
        host_keyboard_shell::RemoveShellKeyboard();
        ResetHostKeyboard();
        GetGUIEventManager().Clear();
    }

    // A player's frame: the behaviours' passes, then the canvases' will-render pass of the rebuild registry, which
    // draws the caret.
    void Frame(double step)
    {
        GameSceneTest::Frame(step);
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    }

    VelmoEngine_Font* StaticFont()
    {
        Font* font = Make<Font>();
        MakeStaticTestFont(*font);
        return reinterpret_cast<VelmoEngine_Font*>(ScriptingWrapperForObject(font));
    }

    // A factory field of the width (its label 20 less), with the static font, no colour fades and an event system.
    Field* Build(float width, VelmoEngine_UI_InputFieldLineType lineType = VelmoEngine_UI_InputFieldLineType_SingleLine, const char* text = "")
    {
        if (events == nullptr)
        {
            GameObject* go = Node("Events");
            ZiviDozavadod* system = Attach(*go, "EventSystem", "VelmoEngine.EventSystems");
            go->Activate();
            events = Managed<VelmoEngine_EventSystems_EventSystem>(system);
        }
        VelmoEngine_GameObject* root = VelmoEngine_UI_DefaultControlFactory_CreateInputField(VelmoEngine_UI_DefaultControlFactoryResources{}, nullptr);
        roots.push_back(root);
        auto* rect = reinterpret_cast<VelmoEngine_RectTransform*>(VelmoEngine_GameObject_get_transform(root, nullptr));
        VelmoEngine_RectTransform_set_sizeDelta(rect, VelmoEngine_Vector2{width, 30.0f}, nullptr);
        auto* field = reinterpret_cast<Field*>(VelmoEngine_GameObject_GetComponent(root, reinterpret_cast<System_Type*>(TypeOf("VelmoEngine.UI", "InputField")), nullptr));
        VelmoEngine_UI_Selectable_set_transition(reinterpret_cast<VelmoEngine_UI_Selectable*>(field), VelmoEngine_UI_TransitionKind_None, nullptr);
        VelmoEngine_UI_Text_set_font(field->m_TextComponent, StaticFont(), nullptr);
        VelmoEngine_UI_InputField_set_lineType(field, lineType, nullptr);
        VelmoEngine_UI_InputField_set_text(field, corvan::vm::NewStringFromUtf8(text), nullptr);
        return field;
    }
    // Asked for, then begun by the next frame's late update (which selects all on this platform).
    void Begin(Field* field)
    {
        VelmoEngine_UI_InputField_BeginEdit(field, nullptr);
        Frame(0.0);
        ASSERT_TRUE(field->m_IsEditing);
    }
    static VelmoEngine_Event* Key(int32_t keyCode, char16_t character = 0, int32_t modifiers = 0)
    {
        return KeyEvent(ClassIn("VelmoEngine", "VelmoEngine", "Event"), keyCode, character, modifiers);
    }
    // A key as the field's event loop takes it: handled, then the label refreshed.
    static void Press(Field* field, int32_t keyCode, char16_t character = 0, int32_t modifiers = 0)
    {
        VelmoEngine_UI_InputField_HandleKey(field, Key(keyCode, character, modifiers), nullptr);
        VelmoEngine_UI_InputField_ForceLabelUpdate(field, nullptr);
    }
    static std::string LabelOf(Field* field) { return corvan::vm::StringToUtf8(VelmoEngine_UI_Text_get_text_Virtual(field->m_TextComponent)); }
    static VelmoEngine_Transform* LabelTransform(Field* field) { return reinterpret_cast<VelmoEngine_Transform*>(LabelRect(field)); }
    static VelmoEngine_RectTransform* LabelRect(Field* field) { return VelmoEngine_UI_Graphic_get_rectTransform(reinterpret_cast<VelmoEngine_UI_Graphic*>(field->m_TextComponent), nullptr); }
    static VelmoEngine_Rect LabelRectangle(Field* field) { return VelmoEngine_RectTransform_get_rect(LabelRect(field), nullptr); }
    // A pointer record with the left button at the screen point over the label's local point (no camera: the point
    // casts straight along z).
    static VelmoEngine_EventSystems_PointerEventData* Pointer(Field* field, float x, float y)
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        record->pointerButton = VelmoEngine_EventSystems_PointerButton_Left;
        const VelmoEngine_Vector3 world = VelmoEngine_Transform_TransformPoint(LabelTransform(field), VelmoEngine_Vector3{x, y, 0.0f}, nullptr);
        record->pointerPosition = VelmoEngine_Vector2{world.x, world.y};
        return record;
    }
    static ::Mesh* NativeMesh(VelmoEngine_Mesh* mesh)
    {
        return static_cast<::Mesh*>(reinterpret_cast<Object*>(corvan::vm::AsBase<VelmoEngine_Object>(mesh)->cachedPtr));
    }
    static bool Contains(System_Collections_Generic_List_1_Object* list, CorvanObject* item)
    {
        for (int32_t i = 0; i < list->_size; ++i)
            if (System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr) == item)
                return true;
        return false;
    }
    static std::vector<Vector3f> CaretPositions(Field* field)
    {
        ::Mesh* mesh = NativeMesh(VelmoEngine_UI_InputField_get_caretMesh(field, nullptr));
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        if (!positions.empty())
            mesh->GetPositions(positions.data());
        return positions;
    }

    std::vector<VelmoEngine_GameObject*> roots;
    VelmoEngine_EventSystems_EventSystem* events = nullptr;
};

TEST_F(UiInputFieldDisplayTest, ASingleLineFieldNarrowerThanItsTextShowsTheCharactersAroundTheCaret)
{
    Field* field = Build(70.0f);  // five characters fit the label's 50 units
    Begin(field);
    for (const char* c = "abcdefg"; *c != 0; ++c)
        Press(field, 0, static_cast<char16_t>(*c));
    EXPECT_EQ(LabelOf(field), "cdefg") << "typing at the end shows the characters that end at the caret";
    EXPECT_EQ(field->m_VisibleStart, 2);

    struct Step
    {
        int32_t key;
        int32_t modifiers;
        int32_t caret;
        const char* label;
    };
    const Step steps[] = {
        {kHome, 0, 0, "abcde"},  // the caret before the range pulls the range's start to it
        {kRight, 0, 1, "abcde"}, {kRight, 0, 2, "abcde"}, {kRight, 0, 3, "abcde"}, {kRight, 0, 4, "abcde"},
        {kRight, 0, 5, "abcde"},  // at the range's end with the range at the start: nothing scrolls
        {kRight, 0, 6, "bcdef"},  // past it: one character
        {kLeft, 0, 5, "bcdef"},   // back inside: the range stays
        {kEnd, 0, 7, "cdefg"},
        {kLeft, kShift, 6, "cdefg"},  // a selection grown inside the range keeps it
    };
    for (const Step& step : steps)
    {
        Press(field, step.key, 0, step.modifiers);
        EXPECT_EQ(VelmoEngine_UI_InputField_get_caretIndex(field, nullptr), step.caret) << "key " << step.key;
        EXPECT_EQ(LabelOf(field), step.label) << "caret " << step.caret;
    }
}

TEST_F(UiInputFieldDisplayTest, AMultiLineFieldShowsTheLinesTheCaretIsOnAndAnEmptyTextShowsThePlaceholder)
{
    Field* field = Build(70.0f, VelmoEngine_UI_InputFieldLineType_MultiLineNewline, "one\ntwo\nsix");  // one 12-unit line fits 17
    Begin(field);
    EXPECT_EQ(LabelOf(field), "one") << "the caret at 0 after selecting all";
    Press(field, kEnd);
    EXPECT_EQ(LabelOf(field), "six");
    Press(field, kUp);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_caretIndex(field, nullptr), 7) << "the caret's column on the line above";
    EXPECT_EQ(LabelOf(field), "two");

    auto* placeholder = reinterpret_cast<VelmoEngine_Behaviour*>(field->m_Placeholder);
    EXPECT_FALSE(VelmoEngine_Behaviour_get_enabled(placeholder, nullptr));
    VelmoEngine_UI_InputField_set_text(field, corvan::vm::NewStringFromUtf8(""), nullptr);
    EXPECT_TRUE(VelmoEngine_Behaviour_get_enabled(placeholder, nullptr)) << "an empty text shows the placeholder";
    EXPECT_EQ(LabelOf(field), "");
}

TEST_F(UiInputFieldDisplayTest, UpAndDownMoveOverTheLaidOutLinesOfAWrappedText)
{
    Field* field = Build(70.0f, VelmoEngine_UI_InputFieldLineType_MultiLineNewline, "abcde fghij");  // wrapped after the space
    VelmoEngine_RectTransform_set_sizeDelta(reinterpret_cast<VelmoEngine_RectTransform*>(VelmoEngine_Component_get_transform(
                                                reinterpret_cast<VelmoEngine_Component*>(field), nullptr)),
                                            VelmoEngine_Vector2{90.0f, 60.0f}, nullptr);  // label 70 x 47: both lines
    Begin(field);
    Press(field, kEnd);
    Press(field, kLeft);
    Press(field, kLeft);  // caret 9, between 'h' and 'i' on the second line
    Press(field, kUp);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_caretIndex(field, nullptr), 3) << "the same column on the line above: no line feed in the text";
    Press(field, 274);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_caretIndex(field, nullptr), 9);
}

TEST_F(UiInputFieldDisplayTest, TheCaretObjectSitsBesideTheLabelAndDrawsTheCaretOrTheSelection)
{
    Field* field = Build(70.0f, VelmoEngine_UI_InputFieldLineType_SingleLine, "abc");
    VelmoEngine_UI_InputField_set_caretWidth(field, 2, nullptr);
    Begin(field);
    Press(field, kHome);
    Press(field, kRight);  // caret 1, no selection
    VelmoEngine_UI_InputField_set_caretBlinkRate(field, 0.0f, nullptr);
    Frame(0.0);

    ASSERT_TRUE(field->m_CaretRect != nullptr);
    auto* caret = reinterpret_cast<VelmoEngine_Transform*>(field->m_CaretRect);
    VelmoEngine_Transform* parent = VelmoEngine_Transform_get_parent(LabelTransform(field), nullptr);
    EXPECT_TRUE(VelmoEngine_Transform_get_parent(caret, nullptr) == parent);
    EXPECT_EQ(VelmoEngine_Transform_GetSiblingIndex(caret, nullptr), 0) << "the first sibling, drawn under the label";
    auto* caretObject = VelmoEngine_Component_get_gameObject(reinterpret_cast<VelmoEngine_Component*>(caret), nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(reinterpret_cast<VelmoEngine_Object*>(caretObject), nullptr)), "InputField Input Caret");
    EXPECT_EQ(static_cast<int>(VelmoEngine_Object_get_hideFlags(reinterpret_cast<VelmoEngine_Object*>(caretObject), nullptr)), 52);
    auto* element = reinterpret_cast<VelmoEngine_UI_LayoutElement*>(
        VelmoEngine_GameObject_GetComponent(caretObject, reinterpret_cast<System_Type*>(TypeOf("VelmoEngine.UI", "LayoutElement")), nullptr));
    ASSERT_TRUE(element != nullptr);
    EXPECT_TRUE(VelmoEngine_UI_LayoutElement_get_ignoredByLayout(element, nullptr));

    // One quad at the second character's left edge, 2 wide, over the line's height.
    const VelmoEngine_Rect label = LabelRectangle(field);
    std::vector<Vector3f> quad = CaretPositions(field);
    ASSERT_EQ(quad.size(), 4u);
    EXPECT_FLOAT_EQ(quad[0].x, label.m_XMin + 10.0f);
    EXPECT_FLOAT_EQ(quad[1].x - quad[0].x, 2.0f);
    EXPECT_FLOAT_EQ(quad[2].y - quad[1].y, 12.0f) << "the line's height";

    // A selection of two characters: one quad from the first's left to the second's right edge.
    Press(field, kRight, 0, kShift);
    Press(field, kRight, 0, kShift);
    Frame(0.0);
    quad = CaretPositions(field);
    ASSERT_EQ(quad.size(), 4u);
    EXPECT_FLOAT_EQ(quad[0].x, label.m_XMin + 10.0f);
    EXPECT_FLOAT_EQ(quad[1].x, label.m_XMin + 30.0f);

    // The end of the edit empties the mesh; disabling the field drops it, the caret object stays.
    VelmoEngine_UI_InputField_EndEdit(field, nullptr);
    Frame(0.0);
    EXPECT_TRUE(CaretPositions(field).empty());
    VelmoEngine_Mesh* mesh = field->m_CaretMesh;
    VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(field), false, nullptr);
    EXPECT_TRUE(field->m_CaretMesh == nullptr);
    EXPECT_FALSE(VelmoEngine_Object_op_Implicit(reinterpret_cast<VelmoEngine_Object*>(mesh), nullptr));
    EXPECT_TRUE(VelmoEngine_Object_op_Implicit(reinterpret_cast<VelmoEngine_Object*>(caretObject), nullptr));
}

// The caret's mesh is made by the rebuild registry's graphic pass, not by the field's own frame step: a moved caret
// waits in the graphic queue through the behaviours' passes and is drawn by the pass.
TEST_F(UiInputFieldDisplayTest, TheCaretMeshIsMadeInTheGraphicPass)
{
    Field* field = Build(70.0f, VelmoEngine_UI_InputFieldLineType_SingleLine, "abc");
    VelmoEngine_UI_InputField_set_caretBlinkRate(field, 0.0f, nullptr);
    Begin(field);
    Press(field, kHome);
    Frame(0.0);
    const VelmoEngine_Rect label = LabelRectangle(field);
    ASSERT_EQ(CaretPositions(field).size(), 4u);
    EXPECT_FLOAT_EQ(CaretPositions(field)[0].x, label.m_XMin);

    Press(field, kRight);
    GameSceneTest::Frame(0.0);
    System_Collections_Generic_List_1_Object* queue = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr)->m_GraphicQueue;
    EXPECT_TRUE(Contains(queue, corvan::vm::AsObject(field))) << "queued for the graphic pass";
    EXPECT_FLOAT_EQ(CaretPositions(field)[0].x, label.m_XMin) << "not drawn by the behaviours' passes";
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    EXPECT_FLOAT_EQ(CaretPositions(field)[0].x, label.m_XMin + 10.0f);
    EXPECT_EQ(queue->_size, 0);
}

// A field destroyed while it waits in the graphic queue leaves it at the next pass without a rebuild, an error or a
// raise, and the pass still draws what else waits.
TEST_F(UiInputFieldDisplayTest, ADestroyedFieldLeavesTheGraphicQueueSafely)
{
    Field* field = Build(70.0f, VelmoEngine_UI_InputFieldLineType_SingleLine, "abc");
    Field* other = Build(70.0f, VelmoEngine_UI_InputFieldLineType_SingleLine, "xyz");
    Begin(other);
    Frame(0.0);
    // Disabling takes the field out of the queue; queued again behind its back, it is still there when destroyed.
    VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(field), false, nullptr);
    System_Collections_Generic_List_1_Object* queue = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr)->m_GraphicQueue;
    EXPECT_FALSE(Contains(queue, corvan::vm::AsObject(field)));
    EXPECT_TRUE(VelmoEngine_UI_CanvasRebuildRegistry_TryQueueGraphicRebuild(corvan::vm::AsObject(field), nullptr));
    Press(other, kEnd);
    VelmoEngine_Object_DestroyImmediate(reinterpret_cast<VelmoEngine_Object*>(field), false, nullptr);

    CapturedLog log;
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    EXPECT_EQ(queue->_size, 0);
    for (const CapturedLog::Entry& entry : log.entries)
        ADD_FAILURE() << "logged: " << entry.message;
    ASSERT_EQ(CaretPositions(other).size(), 4u) << "the other field's caret is drawn";
    EXPECT_FLOAT_EQ(CaretPositions(other)[0].x, LabelRectangle(other).m_XMin + 30.0f);
}

TEST_F(UiInputFieldDisplayTest, TheCaretBlinksInUnscaledTimeAndARateOfZeroHoldsItSteady)
{
    Field* field = Build(70.0f, VelmoEngine_UI_InputFieldLineType_SingleLine, "abc");
    VelmoEngine_UI_InputField_set_caretBlinkRate(field, 2.0f, nullptr);  // a period of 0.5 s, shown for its first half
    Begin(field);
    Press(field, kEnd);
    ASSERT_TRUE(field->m_BlinkRoutine != nullptr);
    std::vector<bool> shown;
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.15);
        shown.push_back(field->m_CaretShown);
    }
    // The frames read the clock at 0, 0.15, 0.3, 0.45 and 0.6 s after the blink's start.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, true}));

    VelmoEngine_UI_InputField_set_caretBlinkRate(field, 0.0f, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        Frame(0.125);
        EXPECT_TRUE(field->m_CaretShown) << "a steady caret";
    }
    EXPECT_TRUE(field->m_BlinkRoutine == nullptr) << "the routine ended with the rate";
    VelmoEngine_UI_InputField_set_caretBlinkRate(field, 4.0f, nullptr);
    EXPECT_TRUE(field->m_BlinkRoutine != nullptr) << "a new rate while editing blinks at once";
}

TEST_F(UiInputFieldDisplayTest, APressWhileEditingPutsTheCaretAtTheNearerEdgeOfTheCharacterUnderIt)
{
    Field* field = Build(70.0f, VelmoEngine_UI_InputFieldLineType_SingleLine, "abcdefgh");
    Begin(field);
    Press(field, kEnd);  // characters 3..7 shown from the label's left edge
    const float left = LabelRectangle(field).m_XMin;
    struct Case
    {
        float x;
        int32_t caret;
    };
    const Case cases[] = {{left + 1.0f, 3}, {left + 6.0f, 4}, {left + 14.0f, 4}, {left + 49.0f, 8}, {left - 30.0f, 3}};
    for (const Case& c : cases)
    {
        VelmoEngine_UI_InputField_OnPointerDown(field, Pointer(field, c.x, 0.0f), nullptr);
        EXPECT_EQ(VelmoEngine_UI_InputField_get_caretIndex(field, nullptr), c.caret) << "at " << c.x - left;
        EXPECT_EQ(VelmoEngine_UI_InputField_get_anchorIndex(field, nullptr), c.caret);
    }
}

// A drag held outside the label scrolls one step at a time: a character every 0.05 s in a single-line field, a line
// every 0.1 s in a multi-line one, until the drag ends.
TEST_F(UiInputFieldDisplayTest, ADragHeldOutsideTheLabelScrollsAStepAtTheLineTypesPace)
{
    struct Case
    {
        const char* what;
        VelmoEngine_UI_InputFieldLineType lineType;
        const char* text;
        int32_t key;       // where the caret starts
        float x, y;        // the pointer, in the label's space
        float step;
    };
    const Case cases[] = {
        {"single line, left", VelmoEngine_UI_InputFieldLineType_SingleLine, "abcdefghijkl", kEnd, -200.0f, 0.0f, 0.05f},
        {"multi-line, below", VelmoEngine_UI_InputFieldLineType_MultiLineNewline, "1\n2\n3\n4\n5\n6\n7", kHome, 0.0f, -200.0f, 0.1f},
    };
    for (const Case& c : cases)
    {
        Field* field = Build(70.0f, c.lineType, c.text);
        Begin(field);
        Press(field, c.key);
        VelmoEngine_EventSystems_PointerEventData* pointer = Pointer(field, c.x, c.y);
        VelmoEngine_UI_InputField_OnDragBegin(field, pointer, nullptr);
        VelmoEngine_UI_InputField_OnDrag(field, pointer, nullptr);
        ASSERT_TRUE(field->m_DragRoutine != nullptr) << c.what;
        std::vector<double> moves;
        int32_t focus = VelmoEngine_UI_InputField_get_focusIndex(field, nullptr);
        const double start = ClockTime();
        for (int i = 0; i < 45; ++i)
        {
            Frame(0.01);
            const int32_t now = VelmoEngine_UI_InputField_get_focusIndex(field, nullptr);
            if (now != focus)
                moves.push_back(ClockTime() - 0.01 - start);  // the frame ran at the clock before its step
            focus = now;
        }
        ASSERT_GE(moves.size(), 2u) << c.what;
        for (size_t i = 1; i < moves.size(); ++i)
        {
            EXPECT_GE(moves[i] - moves[i - 1], c.step - 1e-4) << c.what;
            EXPECT_LE(moves[i] - moves[i - 1], c.step + 0.0101) << c.what;
        }
        EXPECT_NE(field->m_VisibleStart, c.lineType == VelmoEngine_UI_InputFieldLineType_SingleLine ? 7 : 0) << c.what << ": the range followed";
        VelmoEngine_UI_InputField_OnDragEnd(field, pointer, nullptr);
        Frame(0.01);
        EXPECT_TRUE(field->m_DragRoutine == nullptr) << c.what << ": the routine ends with the drag";
        const int32_t held = VelmoEngine_UI_InputField_get_focusIndex(field, nullptr);
        Frame(0.2);
        EXPECT_EQ(VelmoEngine_UI_InputField_get_focusIndex(field, nullptr), held) << c.what;
    }
}

TEST_F(UiInputFieldDisplayTest, TheFieldReportsItsTextsOneLineWidthAndWrappedHeightToLayouts)
{
    Field* field = Build(70.0f, VelmoEngine_UI_InputFieldLineType_SingleLine, "abcdefgh");
    EXPECT_FLOAT_EQ(VelmoEngine_UI_InputField_get_preferredWidth(field, nullptr), 80.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_UI_InputField_get_minWidth(field, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_UI_InputField_get_flexibleWidth(field, nullptr), -1.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_UI_InputField_get_flexibleHeight(field, nullptr), -1.0f);
    EXPECT_EQ(VelmoEngine_UI_InputField_get_sizePriority(field, nullptr), 1);
    VelmoEngine_UI_InputField_set_lineType(field, VelmoEngine_UI_InputFieldLineType_MultiLineNewline, nullptr);
    VelmoEngine_UI_InputField_set_text(field, corvan::vm::NewStringFromUtf8("abcd efgh"), nullptr);
    EXPECT_GT(VelmoEngine_UI_InputField_get_preferredHeight(field, nullptr), 12.0f) << "two lines at the label's width";
}
} // namespace
} // namespace game_scene_tests
