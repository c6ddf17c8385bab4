// The managed text field: with the on-screen keyboard a touch opens it over the field's text, its text arrives on
// repaint and done sets `changed`; without it keys edit through the field's editor (a tab never typed, a newline only
// in a text area or with alt); the text handed back is held to the field's limit without splitting a character.
#include "Runtime/Bindings/Tests/ManagedGuiTesting.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Platform/Host/HostKeyboard.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Bindings/Tests/HostKeyboardShell.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Runs during static initialization, before the first test. SetUp asserts the result, so a failed
// installation stops each test before its body.
const bool kGUITextFieldBindingsPlayerBindingsInstalled = InstallPlayerBindings();

// Plays a text field one event at a time. Pass rewrites the results (`editor`, `changed`, `used`),
// while the focus, the editor's state and the host keyboard carry over from one pass to the next
// within a test.
class GUITextFieldTest : public ManagedGuiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kGUITextFieldBindingsPlayerBindingsInstalled);
        ManagedGuiTest::SetUp();
        // The host keyboard's state is global. It is reset here and again in TearDown, so an open
        // keyboard or typed text does not reach the next test.
        ResetHostKeyboard();
        host_keyboard_shell::InstallHostKeyboardAsShellKeyboard();
        state = GetGuiDisplayState(0);
        style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        // Static fields outlive a test, and the tests share one control id. Without this reset, a
        // field touched in an earlier test could still be taken for the one that owns the
        // keyboard.
        corvan::vm::StaticFieldsOf<VelmoEngine_GUI_StaticFields>(FindEngineClassByName("GUI"))->touchFieldId = -1;
    }
    void TearDown() override
    {
        host_keyboard_shell::RemoveShellKeyboard();
        ResetHostKeyboard();
        ManagedGuiTest::TearDown();
    }
    // One event of one pass through a field at (10, 10, 200, 20) with control id `id`; returns the field's text.
    std::u16string Pass(int64_t type, const std::u16string& text, bool touch, bool multiline = false, int32_t maxLength = -1, float x = 20, float y = 20,
                        uint16_t character = 0, uint16_t keyCode = 0, int32_t modifiers = 0)
    {
        // Event data is written before BeginOnGUI, so the pass starts with the complete event.
        GuiEventData& event = SetTestEvent(*state, type, x, y);
        event.character = character;
        event.keyCode = keyCode;
        event.modifiers = modifiers;
        state->BeginOnGUI(ids);
        // Cleared at the start so that the value read at the end belongs to this pass alone.
        VelmoEngine_GUI_set_changed(false, nullptr);
        // The text is supplied anew on each pass, as a caller of a text field would do. The result
        // comes back in m_Text of this same content object.
        VelmoEngine_GUIContent* content = VelmoEngine_GUIContent_TempFromText(corvan::vm::NewStringFromUtf16(text.data(), int64_t(text.size())), nullptr);
        const VelmoEngine_Rect rect{10, 10, 200, 20};
        VelmoEngine_GUI_RunTextField(rect, kId, content, multiline, maxLength, style, nullptr);
        // State is looked up by type and control id. The extra TextEditState is created only to
        // obtain its type. Since the id is constant, later passes get the same editor, and a caret
        // set between two passes is still there in the second.
        editor = reinterpret_cast<VelmoEngine_TextEditState*>(VelmoEngine_GUIControlStates_StateFor(
            reinterpret_cast<System_Type*>(System_Object_GetType(reinterpret_cast<System_Object*>(ScriptingObjectNew(FindEngineClassByName("TextEditState"))), nullptr)),
            kId, nullptr));
        if (touch)
            VelmoEngine_GUI_TouchTextFieldEvents(rect, kId, content, multiline, maxLength, style, editor, nullptr);
        else
            VelmoEngine_GUI_DesktopTextFieldEvents(rect, kId, content, multiline, maxLength, style, editor, nullptr);
        changed = state->changed != 0;
        // A handled event has its type turned into kGuiUsed, which is how the test sees that the
        // key was consumed.
        used = state->CurrentEvent().type == kGuiUsed;
        state->EndOnGUI();
        ManagedStringHeader* out = content->m_Text;
        return std::u16string(corvan::vm::StringChars(out), size_t(corvan::vm::StringLength(out)));
    }

    // Must differ from 0, which the tests use for no focused control.
    static constexpr int32_t kId = 4242;
    // Backspace, the arrows, home and end come with the function-key modifier.
    static constexpr int32_t kFunctionKey = 64;
    GuiDisplayState* state = nullptr;
    GuiControlIdList ids;
    VelmoEngine_GUIStyle* style = nullptr;
    // Null until the first Pass, so a test has to run a pass before it sets the caret.
    VelmoEngine_TextEditState* editor = nullptr;
    bool changed = false;
    bool used = false;
};

TEST_F(GUITextFieldTest, ATouchOpensTheKeyboardWhoseTextArrivesOnRepaintAndDoneSetsChanged)
{
    // The field spans 10 to 210 by 10 to 30, so (300, 300) misses it and the default point (20,
    // 20) hits it.
    Pass(kGuiMouseDown, u"old", true, false, -1, 300, 300);
    EXPECT_FALSE(HostKeyboardExists()) << "a touch outside the field opens nothing";
    Pass(kGuiMouseDown, u"old", true);
    ASSERT_TRUE(HostKeyboardExists());
    EXPECT_TRUE(HostKeyboardLastRequest().text == u"old");
    EXPECT_EQ(GetGuiSharedState()->hotControl, kId);
    EXPECT_EQ(state->keyboardControl, kId);
    HostKeyboardUserSetText(u"10.1.2.3:8080");
    // The caller still passes "old"; the text returned is the keyboard's.
    EXPECT_TRUE(Pass(kGuiRepaint, u"old", true) == u"10.1.2.3:8080");
    EXPECT_FALSE(changed) << "not before done";
    HostKeyboardUserDone();
    EXPECT_TRUE(Pass(kGuiRepaint, u"old", true) == u"10.1.2.3:8080");
    EXPECT_TRUE(changed);
    // The pass that reported done also let go of the keyboard, so this text is ignored and the
    // caller's own comes back.
    HostKeyboardUserSetText(u"later");
    EXPECT_TRUE(Pass(kGuiRepaint, u"kept", true) == u"kept") << "a done keyboard no longer feeds the field";
}

TEST_F(GUITextFieldTest, KeysEditTheFocusedFieldAndTabsAndSingleLineNewlinesAreNotTyped)
{
    state->keyboardControl = kId;
    // The layout pass gives the editor its focus, which selects all of "abc". The backspace
    // therefore empties the field and does not just remove the "c".
    Pass(kGuiLayout, u"abc", false);
    EXPECT_TRUE(Pass(kGuiKeyDown, u"abc", false, false, -1, 20, 20, 0, 8, kFunctionKey) == u"") << "focus selected all; backspace removes it";
    EXPECT_TRUE(changed);
    EXPECT_TRUE(used);
    // Tabs are refused both as a character and as key code 9, even in a text area. Modifier 4 is
    // alt, which lets a newline into a single-line field.
    const struct
    {
        uint16_t character;
        uint16_t keyCode;
        int32_t modifiers;
        bool multiline;
        const char16_t* after;
    } cases[] = {{u'\t', 0, 0, false, u"ab"}, {0, 9, 0, true, u"ab"}, {u'\n', 0, 0, false, u"ab"}, {u'\n', 0, 4, false, u"ab\n"},
                 {u'\n', 0, 0, true, u"ab\n"}};
    for (const auto& c : cases)
    {
        // One pass without focus makes the editor lose it, so each row begins with a fresh gain of
        // focus.
        state->keyboardControl = 0;
        Pass(kGuiLayout, u"ab", false, c.multiline);
        state->keyboardControl = kId;
        Pass(kGuiLayout, u"ab", false, c.multiline);
        // Gaining focus selects all of a single-line field and puts a multi-line caret at 0.
        // Without moving both indices to 2, a newline would replace "ab" or land in front of it.
        VelmoEngine_TextEditState_set_CaretIndex(editor, 2, nullptr);
        VelmoEngine_TextEditState_set_AnchorIndex(editor, 2, nullptr);
        const std::u16string after = Pass(kGuiKeyDown, u"ab", false, c.multiline, -1, 20, 20, c.character, c.keyCode, c.modifiers);
        EXPECT_TRUE(after == c.after) << int(c.character) << " " << c.modifiers << " " << c.multiline << ": " << after.size();
    }
    state->keyboardControl = 0;
    EXPECT_TRUE(Pass(kGuiKeyDown, u"ab", false, false, -1, 20, 20, 0, 8, kFunctionKey) == u"ab") << "keys reach only the focused field";
    EXPECT_FALSE(changed);
}

TEST_F(GUITextFieldTest, TheTextIsHeldToTheLimitWithoutSplittingACharacter)
{
    const std::u16string longText(100000, u'x');
    EXPECT_EQ(Pass(kGuiRepaint, longText, true, false, 10).size(), 10u);
    // The units are "a", the two halves of the pair, and "b". A cut at 2 would fall between the
    // halves, so the text ends at 1.
    EXPECT_TRUE(Pass(kGuiRepaint, u"a\U0001F600b", true, false, 2) == u"a") << "the pair is not cut in half";
    EXPECT_EQ(Pass(kGuiRepaint, longText, true).size(), 100000u) << "no limit";
}
// Marks drawn over a fixed-advance layout (10 pixels a unit, lines of 10): the fills of the white texture recorded.
class MarkRecorder final : public GuiStyleRenderer
{
public:
    Texture* ResolveTexture(int32_t) override { return nullptr; }
    Vector2f ImageSize(int32_t) override { return Vector2f(); }
    Vector2f TextSize(const GUIStyle&, const GuiContent& content, float) override { return Vector2f(10.0f * float(content.text.size()), 10.0f); }
    float LineHeight(const GUIStyle&) override { return 10.0f; }
    // Marks are told from other drawing by the address of the texture, so only rectangles filled
    // with the white one are kept.
    void DrawTexture(const GuiRect& rect, Texture* texture, const ColorRGBAf&, const GUITextureBorders&) override
    {
        if (texture == WhiteTexture())
            fills.push_back(rect);
    }
    void DrawText(const GuiRect&, const GUIStyle&, const GuiContent& content, const ColorRGBAf&) override
    {
        texts.emplace_back(content.text.begin(), content.text.end());
    }
    void SetClipRect(const GuiRect&) override {}
    Vector2f CursorPosition(const GUIStyle&, const GuiContent&, const GuiRect& padded, int32_t index) override
    {
        return Vector2f(padded.x + 10.0f * float(index), padded.y);
    }
    int32_t CursorIndex(const GUIStyle&, const GuiContent&, const GuiRect& padded, const Vector2f& point) override
    {
        return int32_t(std::lround((point.x - padded.x) / 10.0f));
    }
    // The value serves only as a recognisable address and is never dereferenced here. It has to be
    // non-null to differ from what ResolveTexture returns.
    Texture* WhiteTexture() override { return reinterpret_cast<Texture*>(uintptr_t(9)); }

    std::vector<GuiRect> fills;
    // Not cleared between passes, so only the last entry belongs to the latest drawing.
    std::vector<std::u16string> texts;
};

// Without the on-screen keyboard the focused field's repaint draws its selection and caret behind the text: focus
// selects all of a single-line field, a caret stands before its unit; an unfocused field draws no marks.
TEST_F(GUITextFieldTest, TheFocusedDesktopFieldDrawsItsSelectionAndCaret)
{
    MarkRecorder recorder;
    SetGuiStyleRenderer(&recorder);
    state->keyboardControl = kId;
    Pass(kGuiLayout, u"abc", false);
    Pass(kGuiRepaint, u"abc", false);
    ASSERT_EQ(recorder.fills.size(), 1u);
    EXPECT_EQ(recorder.fills[0].x, 10.0f);
    // Three units of 10 pixels plus the one pixel of the end position give 31.
    EXPECT_EQ(recorder.fills[0].width, 31.0f) << "the whole text selected, the pixel at its end covered";
    recorder.fills.clear();
    // With caret and anchor both at 1 there is no selection. The mark becomes a one-pixel caret at
    // 10 + 10 * 1 = 20, one line high.
    VelmoEngine_TextEditState_set_CaretIndex(editor, 1, nullptr);
    VelmoEngine_TextEditState_set_AnchorIndex(editor, 1, nullptr);
    Pass(kGuiRepaint, u"abc", false);
    ASSERT_EQ(recorder.fills.size(), 1u);
    EXPECT_EQ(recorder.fills[0].x, 20.0f);
    EXPECT_EQ(recorder.fills[0].width, 1.0f);
    EXPECT_EQ(recorder.fills[0].height, 10.0f);
    ASSERT_FALSE(recorder.texts.empty());
    EXPECT_TRUE(recorder.texts.back() == u"abc") << "the text drawn over the marks";

    recorder.fills.clear();
    state->keyboardControl = 0;
    Pass(kGuiRepaint, u"abc", false);
    EXPECT_TRUE(recorder.fills.empty());
    // The recorder is local to this test, so its address is withdrawn before it goes out of scope.
    SetGuiStyleRenderer(nullptr);
}
} // namespace
