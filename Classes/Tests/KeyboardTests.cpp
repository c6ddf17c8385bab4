// The shell's on-screen keyboard over the host's text inputs: the request tables and traits, input hiding, the area
// the keyboard covers and the input above it, the selection, cancel, the system's hides (ignored while turning), the
// one instance, and the plain functions before the instance exists.
#include "Classes/UI/Keyboard.h"

#include "Classes/Velmo/DeviceInfo.h"
#include "Classes/Velmo/ObjCRuntime.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostSystemKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Kept outside the fixture because the handler is a plain function and has no test object to write
// to. SetUp empties it.
std::vector<std::string> s_Assertions;
// Joins a report into "method file:line description", the form OneInstanceOnlyAndTheFirstStays
// compares with.
void RecordAssertion(const char* method, const char* file, int line, const char* description)
{
    s_Assertions.push_back(std::string(method) + " " + file + ":" + std::to_string(line) + " " + description);
}

// The members follow the order of ShellKeyboardArea's arguments.
struct Area
{
    float x, y, width, height;
};

// The instance, the host keyboard, the assertion handler and the device's facts are shared by the
// whole process. Each test starts from a destroyed instance and a reset keyboard, and leaves the
// same behind.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyboardDelegate::Destroy();
        HostSystemKeyboard::Reset();
        s_Assertions.clear();
        SetShellAssertionHandler(&RecordAssertion);
        screen = HostScreen::Main()->bounds;
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        HostSystemKeyboard::Reset();
        SetShellAssertionHandler(nullptr);
        // A test may have changed the model. The facts go back before the caches are dropped, so
        // the next question about the device is answered from the default facts.
        HostDevice() = HostDeviceFacts();
        ResetDeviceInfoCaches();
    }
    // Autocorrection is on, and secure entry and alert are off. Lengths are passed in UTF-16
    // units, which is why the four letters of the hint come with a 4.
    static void Open(int kind, bool multiline, const std::u16string& text = u"")
    {
        ShellKeyboardSetParams(kind, 1, multiline, false, 0, text.data(), static_cast<int>(text.size()), u"hint", 4);
        ShellKeyboardShow();
    }
    // Starts from -1, a value no real area has, so a call that leaves its outputs untouched shows
    // up.
    static Area QueryArea()
    {
        Area area{-1, -1, -1, -1};
        ShellKeyboardArea(&area.x, &area.y, &area.width, &area.height);
        return area;
    }
    static std::u16string Text()
    {
        std::u16string text;
        ShellKeyboardGetText(text);
        return text;
    }
    // The keyboard stands on the screen's bottom edge, so its top is the screen's height less its
    // own.
    double KeyboardTop() const { return screen.height - HostSystemKeyboard::kHeight; }
    HostSize screen{};
};

TEST_F(KeyboardTest, RequestsGoThroughTheTablesIntoTheInputsTraits)
{
    struct Case
    {
        int kind;
        int64_t type;
        int64_t capitalization;
    };
    // Kinds 3, 7 and 10 get capitalization 0, the others 2. Kind 8 has type 0 in place of its own
    // number, and 11 and -3 are answered like kind 0.
    const Case cases[] = {{0, 0, 2},  {1, 1, 2}, {2, 2, 2}, {3, 3, 0}, {4, 4, 2}, {5, 5, 2},  {6, 6, 2},
                          {7, 7, 0},  {8, 0, 2}, {9, 9, 2}, {10, 10, 0}, {11, 0, 2}, {-3, 0, 2}};
    for (bool multiline : {false, true})
        for (const Case& c : cases)
        {
            // The same instance serves every round; each request has to replace the traits left by
            // the kind before it.
            Open(c.kind, multiline, u"abc");
            KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
            HostTextInput& input = multiline ? keyboard.TextView() : keyboard.TextField();
            EXPECT_EQ(keyboard.InputView(), &input);
            EXPECT_EQ(input.traits.keyboardType, c.type) << "kind " << c.kind;
            EXPECT_EQ(input.traits.autocapitalizationType, c.capitalization) << "kind " << c.kind;
            EXPECT_EQ(input.Text(), u"abc");
            // The text has three units, so a caret behind the last one is at 3.
            EXPECT_EQ(input.SelectionStart(), 3) << "the caret at the end";
            EXPECT_TRUE(input.IsFirstResponder());
        }
    struct Flags
    {
        int autocorrection, alert;
        bool secure;
        int64_t autocorrectionType, appearance;
    };
    // Autocorrection arrives turned round, 0 as type 1 and 1 as type 0, while alert is passed on
    // as the appearance unchanged.
    for (const Flags& f : {Flags{0, 0, false, 1, 0}, Flags{1, 1, true, 0, 1}})
    {
        // The field still holds "abc" from the loop above, so a null text has to clear it. There
        // is no show here: the parameters alone set the traits.
        ShellKeyboardSetParams(0, f.autocorrection, false, f.secure, f.alert, nullptr, 0, u"type here", 9);
        const HostTextInput& field = KeyboardDelegate::Instance().TextField();
        EXPECT_EQ(field.traits.autocorrectionType, f.autocorrectionType);
        EXPECT_EQ(field.traits.keyboardAppearance, f.appearance);
        EXPECT_EQ(field.traits.secureTextEntry, f.secure);
        EXPECT_EQ(field.placeholder, u"type here");
        EXPECT_EQ(field.Text(), u"") << "no text: the empty text";
    }
}

TEST_F(KeyboardTest, HiddenInputHidesTheFieldOnlyForTextKeyboards)
{
    struct Case
    {
        int kind;
        bool hidden;
    };
    // Kinds 4, 5 and 6 keep their field visible even when hiding was asked for.
    for (const Case& c : {Case{7, true}, Case{0, true}, Case{10, true}, Case{4, false}, Case{5, false}, Case{6, false}, Case{8, true}})
    {
        // Asked for before the request, and in the first round before there is an instance. The
        // wish is kept and applied when the keyboard opens.
        ShellKeyboardSetInputHidden(true);
        Open(c.kind, false);
        KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
        EXPECT_EQ(keyboard.TextField().hidden, c.hidden) << "kind " << c.kind;
        EXPECT_EQ(keyboard.FieldToolbar().hidden, c.hidden) << "kind " << c.kind;
        // The return key follows the field's real state, not the wish: kind 4 keeps 0 although
        // hiding is on.
        EXPECT_EQ(keyboard.TextField().traits.returnKeyType, c.hidden ? 9 : 0) << "kind " << c.kind;
        ShellKeyboardSetInputHidden(false);
        EXPECT_FALSE(keyboard.TextField().hidden) << "shown again at once while active";
        EXPECT_EQ(keyboard.TextField().traits.returnKeyType, 0);
    }
}

TEST_F(KeyboardTest, TheAreaHoldsTheKeyboardAndTheInputAboveIt)
{
    Open(0, false, u"abc");
    KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    const double top = KeyboardTop();
    // The bar is 40 high and ends where the keyboard begins.
    EXPECT_EQ(keyboard.FieldToolbar().Frame(), (HostRect{0, top - 40, screen.width, 40}));
    EXPECT_EQ(keyboard.TextField().Frame().width, screen.width - 154);
    // The area starts 40 above the keyboard and is 40 higher than it, so its lower edge is still
    // the screen's bottom.
    EXPECT_EQ(keyboard.queryArea(), (HostRect{0, top - 40, screen.width, HostSystemKeyboard::kHeight + 40}));
    ShellKeyboardSetInputHidden(true);
    EXPECT_EQ(keyboard.queryArea(), (HostRect{0, top, screen.width, HostSystemKeyboard::kHeight})) << "a hidden bar takes no room";
    ShellKeyboardSetInputHidden(false);

    struct Case
    {
        const char* model;
        double height;
    };
    // Only the model changes between rounds, so the text view's height, 75 or 100, has to come
    // from the device's facts.
    for (const Case& c : {Case{"iPhone9,1", 75}, Case{"iPad2,4", 100}, Case{"iPad4,7", 75}, Case{"iPad5,4", 100}})
    {
        HostDevice().model = c.model;
        // Without this the answers worked out for the model before would stay in use.
        ResetDeviceInfoCaches();
        // A new request lays the input out again for the new device; the instance, and so the
        // reference to it, stays the same.
        Open(0, true);
        EXPECT_EQ(keyboard.TextView().Frame(), (HostRect{0, top - c.height, screen.width, c.height})) << c.model << " at " << DeviceDPI();
        EXPECT_EQ(keyboard.queryArea(), (HostRect{0, top - c.height, screen.width, HostSystemKeyboard::kHeight + c.height})) << c.model;
    }
}

TEST_F(KeyboardTest, AFrameAtOrBelowTheBottomHidesTheKeyboardAndTheEditStays)
{
    struct Case
    {
        double top;
        bool hides;
    };
    // The limit is the screen's height itself: a top exactly there hides, and one point higher
    // still counts as shown.
    for (bool multiline : {false, true})
        for (const Case& c : {Case{screen.height, true}, Case{screen.height + 10, true}, Case{screen.height - 1, false}, Case{100, false}})
        {
            // Opened again in each round, because the round before may have left the input hidden.
            Open(0, multiline);
            HostSystemKeyboard::SystemMove(HostRect{0, c.top, screen.width, 216});
            const Area area = QueryArea();
            if (c.hides)
            {
                EXPECT_EQ(area.width * area.height, 0.0f) << c.top;
                EXPECT_TRUE(KeyboardDelegate::Instance().EditView()->hidden);
            }
            else
            {
                // The area reaches down to the frame's own end and is not cut at the screen: a top
                // one point above the bottom ends 215 points below it.
                EXPECT_EQ(area.y + area.height, static_cast<float>(c.top + 216)) << c.top;
                EXPECT_LT(area.y, static_cast<float>(c.top)) << "the input above it";
            }
            EXPECT_TRUE(ShellKeyboardIsActive()) << "the input still edits; multiline " << multiline;
            EXPECT_FALSE(ShellKeyboardIsDone());
        }
}

TEST_F(KeyboardTest, CancelAnswersTheOpeningTextAndDoneTheTyped)
{
    Open(0, false, u"start");
    HostSystemKeyboard::Type(u" more");
    EXPECT_EQ(Text(), u"start more");
    // Button 1 of the bar is the cancel. The typed " more" is given up and the text read
    // afterwards is the opening one.
    KeyboardDelegate::Instance().FieldToolbar().Press(1);
    EXPECT_EQ(Text(), u"start");
    EXPECT_TRUE(ShellKeyboardIsDone());
    EXPECT_TRUE(ShellKeyboardWasCanceled());
    EXPECT_FALSE(ShellKeyboardIsActive());
    EXPECT_EQ(HostTextInput::FirstResponder(), nullptr);

    Open(0, false, u"start");
    EXPECT_FALSE(ShellKeyboardWasCanceled()) << "a new request starts afresh";
    HostSystemKeyboard::Type(u"!");
    // On the single-line field the return key ends the edit as done, and the typed text is kept.
    HostSystemKeyboard::PressReturn();
    EXPECT_EQ(Text(), u"start!");
    EXPECT_TRUE(ShellKeyboardIsDone());
    EXPECT_FALSE(ShellKeyboardWasCanceled());

    // A show alone, without new parameters, is enough to take back the done state.
    ShellKeyboardShow();
    EXPECT_FALSE(ShellKeyboardIsDone()) << "shown again, it edits again";
    EXPECT_TRUE(ShellKeyboardIsActive());
}

TEST_F(KeyboardTest, TheSelectionIsReadOnTheActiveInputAndStaysInsideTheText)
{
    Open(0, false, u"abcde");
    KeyboardDelegate::Instance().TextField().SetSelectedRange(2, 0);
    // Both start at -1, so the expected 0 for the length must have been written by the call.
    int location = -1;
    int length = -1;
    ShellKeyboardSelection(&location, &length);
    EXPECT_EQ(location, 2);
    EXPECT_EQ(length, 0);
    KeyboardDelegate::Instance().TextField().SetSelectedRange(1, 3);
    const char16_t units[] = {u'x', u'y'};
    // The selection covered units 1 to 3. The new text has two units, so the start stays at 1 and
    // only 2 - 1 = 1 unit is left to select.
    ShellKeyboardSetText(units, 2);
    ShellKeyboardSelection(&location, &length);
    EXPECT_EQ(location, 1);
    EXPECT_EQ(length, 1) << "clamped to the shorter text";
    // The field keeps a selection of its own; a 4 can only come from the text view, whose text has
    // four units.
    Open(0, true, u"line");
    ShellKeyboardSelection(&location, &length);
    EXPECT_EQ(location, 4) << "the text view's caret";
}

TEST_F(KeyboardTest, TheSystemsHidesAreIgnoredWhileTheViewTurns)
{
    KeyboardDelegate::StartReorientation();
    EXPECT_FALSE(KeyboardDelegate::Existing()) << "nothing made by a turn";
    Open(0, false);
    KeyboardDelegate::StartReorientation();
    // The same frame hides the keyboard when no turn is under way; between start and finish it
    // must change nothing.
    HostSystemKeyboard::SystemMove(HostRect{0, screen.height, screen.width, 216});
    EXPECT_GT(QueryArea().height, 0.0f) << "kept through the turn";
    KeyboardDelegate::FinishReorientation();
    // Sent once more after the turn, the move does hide the keyboard, so it was the turn that held
    // it back.
    HostSystemKeyboard::SystemMove(HostRect{0, screen.height, screen.width, 216});
    EXPECT_EQ(QueryArea().height, 0.0f);

    // The instance is still there after the hide, so it is its being inactive that keeps the turn
    // from starting.
    ShellKeyboardHide();
    KeyboardDelegate::StartReorientation();
    EXPECT_FALSE(KeyboardDelegate::Instance().rotating()) << "an inactive keyboard does not turn";
}

TEST_F(KeyboardTest, OneInstanceOnlyAndTheFirstStays)
{
    KeyboardDelegate::Initialize();
    KeyboardDelegate* first = KeyboardDelegate::Existing();
    ASSERT_NE(first, nullptr);
    // The second call reports an assertion and leaves the first instance in place.
    KeyboardDelegate::Initialize();
    {
        // Made directly, past Initialize. Its constructor reports too, and its end at the closing
        // brace must not clear the pointer to the first one.
        KeyboardDelegate second;
        EXPECT_EQ(KeyboardDelegate::Existing(), first);
    }
    // Whole strings are compared, so the method, file, line number and wording of each report
    // count, and their order as well.
    EXPECT_EQ(s_Assertions, (std::vector<std::string>{
                                "+[KeyboardDelegate Initialize] Classes/UI/Keyboard:128 [KeyboardDelegate Initialize] called after creating keyboard",
                                "-[KeyboardDelegate init] Classes/UI/Keyboard:172 You can have only one instance of KeyboardDelegate"}));
    Open(0, false, u"ok");
    EXPECT_EQ(Text(), u"ok") << "the first answers, after the second went";
    EXPECT_EQ(&KeyboardDelegate::Instance(), first);
}

// The order matters: all calls up to the reading of the text run without an instance, and reading
// the text then makes one.
TEST_F(KeyboardTest, BeforeTheInstanceCallsAnswerNothing)
{
    ShellKeyboardShow();
    ShellKeyboardHide();
    // The wish is stored although there is no keyboard to apply it to; the last check of this test
    // finds it on the instance.
    ShellKeyboardSetInputHidden(true);
    EXPECT_FALSE(ShellKeyboardExists());
    EXPECT_FALSE(ShellKeyboardIsActive());
    EXPECT_FALSE(ShellKeyboardIsDone());
    EXPECT_FALSE(ShellKeyboardWasCanceled());
    int location = -1;
    int length = -1;
    // With no instance the outputs are still written: both go from -1 to 0.
    ShellKeyboardSelection(&location, &length);
    EXPECT_EQ(location, 0);
    EXPECT_EQ(length, 0);
    const Area area = QueryArea();
    EXPECT_EQ(area.width, 0.0f);
    EXPECT_FALSE(HostSystemKeyboard::IsShown());
    EXPECT_EQ(Text(), u"") << "reading the text makes the instance";
    EXPECT_TRUE(ShellKeyboardExists());
    EXPECT_FALSE(ShellKeyboardIsActive());
    ShellKeyboardSetParams(7, 0, false, false, 0, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(KeyboardDelegate::Instance().inputHidden()) << "the request made before the instance counts";
}
} // namespace
