// The managed text editor over a fixed-advance text layout (10 pixels a unit, one line): word selection with
// apostrophes, word deletion over spaces, pasting into single-line fields, focus, key bindings, indices held to the
// text and surrogate pairs kept whole.
#include "Runtime/Bindings/Tests/ManagedGuiTesting.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cmath>
#include <string>

namespace
{
// Stands in for real text layout with plain arithmetic: index i sits at padded.x + 10 * i, and
// CursorIndex turns a point back into an index. It holds no state and its draw calls do nothing.
// All indices share the same y, so results that depend on line breaks, such as the home and end
// rows below, have to come from the newline characters in the text.
class FixedAdvance final : public GuiStyleRenderer
{
public:
    Texture* ResolveTexture(int32_t) override { return nullptr; }
    Vector2f ImageSize(int32_t) override { return Vector2f(); }
    Vector2f TextSize(const GUIStyle&, const GuiContent& content, float) override { return Vector2f(10.0f * float(content.text.size()), 10.0f); }
    float LineHeight(const GUIStyle&) override { return 10.0f; }
    void DrawTexture(const GuiRect&, Texture*, const ColorRGBAf&, const GUITextureBorders&) override {}
    void DrawText(const GuiRect&, const GUIStyle&, const GuiContent&, const ColorRGBAf&) override {}
    void SetClipRect(const GuiRect&) override {}
    // The index is taken as given, with no check against the length of the text.
    Vector2f CursorPosition(const GUIStyle&, const GuiContent&, const GuiRect& padded, int32_t index) override
    {
        return Vector2f(padded.x + 10.0f * float(index), padded.y);
    }
    // Rounds to the nearest boundary between units, halves away from zero: an offset of 125 gives
    // 12.5 and so index 13. Nothing is held to the text here. A point left of the field gives a
    // negative index, so the editor has to bound the result itself.
    int32_t CursorIndex(const GUIStyle&, const GuiContent&, const GuiRect& padded, const Vector2f& point) override
    {
        return int32_t(std::lround((point.x - padded.x) / 10.0f));
    }
};

class GUITextEditingTest : public ManagedGuiTest
{
protected:
    void SetUp() override
    {
        ManagedGuiTest::SetUp();
        // The renderer is registered by address and is a member of the fixture, so it has to be
        // withdrawn in TearDown before the fixture goes away.
        SetGuiStyleRenderer(&renderer);
        // The object is allocated here and its constructor is run as a separate call; the setters
        // rely on both having happened.
        editor = reinterpret_cast<VelmoEngine_TextEditState*>(ScriptingObjectNew(FindEngineClassByName("TextEditState")));
        VelmoEngine_TextEditState_ctor(editor, nullptr);
        // With the field at the origin, a point's x divided by 10 is directly a text index in the
        // mouse tests.
        VelmoEngine_TextEditState_set_FieldRect(editor, VelmoEngine_Rect{0, 0, 400, 20}, nullptr);
    }
    void TearDown() override
    {
        SetGuiStyleRenderer(nullptr);
        ManagedGuiTest::TearDown();
    }
    // The text has to be set first, because the indices are held to the text in place at the time.
    // Setting caret 11 while the editor still held "hi" would leave it at 2.
    void Edit(const char16_t* text, int32_t caret, int32_t anchor)
    {
        VelmoEngine_TextEditState_set_EditText(editor, corvan::vm::NewStringFromUtf16(text, int64_t(std::u16string(text).size())), nullptr);
        VelmoEngine_TextEditState_set_CaretIndex(editor, caret, nullptr);
        VelmoEngine_TextEditState_set_AnchorIndex(editor, anchor, nullptr);
    }
    bool Run(VelmoEngine_EditCommand command) { return VelmoEngine_TextEditState_RunCommand(editor, command, nullptr); }
    // Copies the units out of the managed string, so a comparison works on native memory.
    std::u16string Text()
    {
        ManagedStringHeader* text = VelmoEngine_TextEditState_get_EditText(editor, nullptr);
        return std::u16string(corvan::vm::StringChars(text), size_t(corvan::vm::StringLength(text)));
    }
    int32_t Caret() { return VelmoEngine_TextEditState_get_CaretIndex(editor, nullptr); }
    int32_t Anchor() { return VelmoEngine_TextEditState_get_AnchorIndex(editor, nullptr); }
    // Builds an event from a shorthand such as "^left" or "#left" and sends it through the
    // editor's key map. The extra modifiers are ORed in for bits that the tests do not spell in
    // the description, such as caps lock.
    bool Key(const char* description, int32_t extraModifiers = 0)
    {
        VelmoEngine_Event* key = VelmoEngine_Event_KeyboardEvent(corvan::vm::NewStringFromUtf8(description), nullptr);
        const int32_t modifiers = int32_t(VelmoEngine_Event_get_modifiers(key, nullptr)) | extraModifiers;
        VelmoEngine_Event_set_modifiers(key, static_cast<VelmoEngine_EventModifiers>(modifiers), nullptr);
        const bool handled = VelmoEngine_TextEditState_HandleKey(editor, key, nullptr);
        // Read back after the call, so a test can tell whether the editor restored the modifiers
        // it masked for its lookup.
        lastModifiers = int32_t(VelmoEngine_Event_get_modifiers(key, nullptr));
        return handled;
    }
    int32_t lastModifiers = 0;

    FixedAdvance renderer;
    VelmoEngine_TextEditState* editor = nullptr;
};

TEST_F(GUITextEditingTest, ADoubleClickOnAnApostropheSelectsTheWholeWord)
{
    // Index 3 is the apostrophe itself. The word covers units 0 to 4, which puts the anchor at 0
    // and the caret at 5, before the space.
    Edit(u"can't stop", 3, 3);
    VelmoEngine_TextEditState_SelectWordAtCaret(editor, nullptr);
    EXPECT_EQ(Anchor(), 0);
    EXPECT_EQ(Caret(), 5) << "the caret ends after \"can't\"";
    Edit(u"", 0, 0);
    VelmoEngine_TextEditState_SelectWordAtCaret(editor, nullptr);
    EXPECT_EQ(Caret(), 0) << "an empty text selects nothing";
}

// Each row: text, caret, command, the text and caret after it, and whether the command reports a change.
TEST_F(GUITextEditingTest, CommandsEditAndMoveWithinTheText)
{
    struct Case
    {
        const char16_t* text;
        int32_t caret;
        VelmoEngine_EditCommand command;
        const char16_t* after;
        int32_t caretAfter;
        bool changed;
    };
    // Movement rows report false even when the caret moves; only a changed text reports true.
    // Deleting a word backward takes the spaces behind it as well: "x foo   " from 8 drops to "x "
    // at 2. In "one\ntwo" the second line starts at 4, so deleting from 6 to the line start
    // removes "tw". The emoji is two units, so one backspace at 3 leaves "a" with the caret at 1.
    const Case cases[] = {
        {u"foo   ", 6, VelmoEngine_EditCommand_DeleteWordBackward, u"", 0, true},
        {u"x foo   ", 8, VelmoEngine_EditCommand_DeleteWordBackward, u"x ", 2, true},
        {u"hello world", 11, VelmoEngine_EditCommand_CaretWordLeft, u"hello world", 6, false},
        {u"hello world", 6, VelmoEngine_EditCommand_CaretWordLeft, u"hello world", 0, false},
        {u"ab", 0, VelmoEngine_EditCommand_CaretLeft, u"ab", 0, false},
        {u"ab", 0, VelmoEngine_EditCommand_DeleteBackward, u"ab", 0, false},
        {u"ab", 2, VelmoEngine_EditCommand_DeleteForward, u"ab", 2, false},
        {u"a\tb", 1, VelmoEngine_EditCommand_CaretNextWordStart, u"a\tb", 2, false},
        {u"a\tb", 1, VelmoEngine_EditCommand_ExtendNextWordStart, u"a\tb", 2, false},
        {u"ab   cd", 2, VelmoEngine_EditCommand_CaretNextWordStart, u"ab   cd", 5, false},
        {u"one\ntwo", 6, VelmoEngine_EditCommand_DeleteToLineStart, u"one\no", 4, true},
        {u"one\ntwo", 6, VelmoEngine_EditCommand_CaretLineHome, u"one\ntwo", 4, false},
        {u"one\ntwo", 1, VelmoEngine_EditCommand_CaretLineEnd, u"one\ntwo", 3, false},
        {u"a\U0001F600", 3, VelmoEngine_EditCommand_DeleteBackward, u"a", 1, true},
        {u"\U0001F600b", 0, VelmoEngine_EditCommand_CaretRight, u"\U0001F600b", 2, false},
    };
    for (const Case& c : cases)
    {
        // Caret and anchor are equal, so each command starts without a selection and the deletions
        // use their own range.
        Edit(c.text, c.caret, c.caret);
        EXPECT_EQ(Run(c.command), c.changed) << int(c.command);
        EXPECT_TRUE(Text() == c.after) << int(c.command);
        EXPECT_EQ(Caret(), c.caretAfter) << int(c.command);
    }
}

TEST_F(GUITextEditingTest, ExtendingKeepsTheAnchorAndIndicesStayWithinTheText)
{
    Edit(u"hello world", 6, 6);
    // One unit takes the caret from 6 to 7, then the word step takes it to the end at 11, while
    // the anchor stays at 6.
    Run(VelmoEngine_EditCommand_ExtendRight);
    Run(VelmoEngine_EditCommand_ExtendWordRight);
    EXPECT_EQ(Anchor(), 6);
    EXPECT_EQ(Caret(), 11);
    // The caret may cross the anchor. The selection then runs from 0 to 6 with the caret at its
    // front.
    Run(VelmoEngine_EditCommand_ExtendTextHome);
    EXPECT_EQ(Anchor(), 6);
    EXPECT_EQ(Caret(), 0);
    Edit(u"hello world", 11, 11);
    // Only the text is replaced here, so the setter itself has to bring both indices down from 11
    // to 2.
    VelmoEngine_TextEditState_set_EditText(editor, corvan::vm::NewStringFromUtf8("hi"), nullptr);
    EXPECT_EQ(Caret(), 2) << "held to a shorter text";
    EXPECT_EQ(Anchor(), 2);
    // A null string counts as an empty text and takes the caret to 0.
    VelmoEngine_TextEditState_set_EditText(editor, nullptr, nullptr);
    EXPECT_TRUE(Text().empty());
    EXPECT_EQ(Caret(), 0);
    // The pair occupies units 1 and 2, so index 2 falls between its halves and is moved back to 1.
    Edit(u"x\U0001F600", 2, 2);
    EXPECT_EQ(Caret(), 1) << "an index inside a surrogate pair moves to its start";
}

TEST_F(GUITextEditingTest, PastingIntoASingleLineFieldJoinsTheLinesWithSpaces)
{
    // The brackets show that the paste lands at the caret and keeps what follows it. A "\r\n" pair
    // becomes one space, not two.
    const struct
    {
        const char* pasted;
        bool multiline;
        const char16_t* after;
    } cases[] = {{"a\nb", false, u"[a b]"}, {"a\r\nb", false, u"[a b]"}, {"a\nb", true, u"[a\nb]"}};
    for (const auto& c : cases)
    {
        editor->isMultiline = c.multiline;
        Edit(u"[]", 1, 1);
        VelmoEngine_GUIUtility_set_systemCopyBuffer(corvan::vm::NewStringFromUtf8(c.pasted), nullptr);
        EXPECT_TRUE(Run(VelmoEngine_EditCommand_PasteText));
        EXPECT_TRUE(Text() == c.after) << c.pasted;
    }
    VelmoEngine_GUIUtility_set_systemCopyBuffer(corvan::vm::NewStringFromUtf8(""), nullptr);
    EXPECT_FALSE(Run(VelmoEngine_EditCommand_PasteText)) << "an empty buffer pastes nothing";
    // The caret stands before the anchor here. The cut takes units 0 to 3 regardless of which end
    // the caret is on.
    Edit(u"copy me", 0, 4);
    EXPECT_TRUE(Run(VelmoEngine_EditCommand_CutSelection));
    EXPECT_TRUE(Text() == u" me");
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_GUIUtility_get_systemCopyBuffer(nullptr)), "copy");
}

TEST_F(GUITextEditingTest, GainingFocusSelectsASingleLineFieldButPutsAMultiLineCaretAtTheStart)
{
    for (const bool multiline : {false, true})
    {
        editor->isMultiline = multiline;
        // Cleared so that each round is a fresh gain of focus; the caret at 4 makes sure that the
        // 0 expected later is set by GainFocus.
        editor->ownsFocus = false;
        Edit(u"some text", 4, 4);
        VelmoEngine_TextEditState_GainFocus(editor, nullptr);
        EXPECT_TRUE(editor->ownsFocus);
        EXPECT_EQ(Caret(), 0) << multiline;
        // "some text" is 9 units long. The single-line selection runs from anchor 9 back to caret
        // 0, while the multi-line field has no selection.
        EXPECT_EQ(Anchor(), multiline ? 0 : 9) << multiline;
        VelmoEngine_TextEditState_LoseFocus(editor, nullptr);
        EXPECT_FALSE(editor->ownsFocus);
    }
}

TEST_F(GUITextEditingTest, TheKeyMapBindsThisPlatformsShortcutsAndIgnoresCapsLock)
{
    // The steps below share one editor, and each starts from the text and caret the one before
    // left behind, so their order matters.
    Edit(u"abc def", 7, 7);
    EXPECT_TRUE(Key("^a"));
    EXPECT_EQ(Caret(), 0);
    EXPECT_EQ(Anchor(), 7);
    EXPECT_TRUE(Key("right"));
    EXPECT_EQ(Caret(), 7) << "a selection collapses to its end";
    EXPECT_TRUE(Key("#left"));
    EXPECT_EQ(Anchor(), 7);
    EXPECT_EQ(Caret(), 6);
    // This drops the selection as well as moving to the start of "def". Had the anchor stayed at
    // 7, the delete below would take the whole word and not just the "d".
    EXPECT_TRUE(Key("^left"));
    EXPECT_EQ(Caret(), 4);
    EXPECT_FALSE(Key("^q")) << "unbound";
    EXPECT_TRUE(Key("delete"));
    EXPECT_TRUE(Text() == u"abc ef");
    EXPECT_TRUE(Key("backspace"));
    EXPECT_TRUE(Text() == u"abcef");
    // The caret is at 3 after the earlier backspace, so this one removes the "c".
    EXPECT_TRUE(Key("backspace", 32)) << "caps lock is left out of the lookup";
    EXPECT_TRUE(Text() == u"abef");
    EXPECT_EQ(lastModifiers, 64 | 32) << "the modifiers are put back (backspace is a function key, 64)";
    EXPECT_FALSE(Run(static_cast<VelmoEngine_EditCommand>(8))) << "a value without an operation";
}

TEST_F(GUITextEditingTest, MouseSelectionFollowsTheLayoutAndDragsByWholeWords)
{
    Edit(u"alpha beta gamma", 0, 0);
    // x 80 is index 8, inside "beta", which covers 6 to 10. A plain click moves caret and anchor
    // together.
    VelmoEngine_TextEditState_MoveCaretToPoint(editor, VelmoEngine_Vector2{80, 5}, nullptr);
    EXPECT_EQ(Caret(), 8);
    EXPECT_EQ(Anchor(), 8);
    VelmoEngine_TextEditState_SelectWordAtCaret(editor, nullptr);
    EXPECT_EQ(Anchor(), 6);
    EXPECT_EQ(Caret(), 10);
    VelmoEngine_TextEditState_SetWholeUnitDrag(editor, true, nullptr);
    // x 125 rounds to index 13, inside "gamma" (11 to 16). Dragging by words pushes the caret on
    // to 16 and keeps the anchor at the start of "beta".
    VelmoEngine_TextEditState_SelectToPoint(editor, VelmoEngine_Vector2{125, 5}, nullptr);
    EXPECT_EQ(Anchor(), 6);
    EXPECT_EQ(Caret(), 16) << "the drag extends to the end of \"gamma\"";
    // Rounding a NaN gives no specified integer, so only the range is checked: whatever index the
    // layout returns must end up within the text.
    VelmoEngine_TextEditState_SelectToPoint(editor, VelmoEngine_Vector2{std::nanf(""), 5}, nullptr);
    EXPECT_GE(Caret(), 0);
    EXPECT_LE(Caret(), 16);
}
} // namespace
