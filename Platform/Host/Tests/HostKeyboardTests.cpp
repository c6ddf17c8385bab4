// The host's on-screen keyboard: what the user's side may do while it is shown, and the selection kept inside the
// text whichever side changes it.
#include "Platform/Host/HostKeyboard.h"

#include <gtest/gtest.h>

namespace
{
class HostKeyboardTest : public ::testing::Test
{
protected:
    // The keyboard is one state shared by the whole process, so it is reset on both sides of a
    // test; the open count checked further down relies on starting from zero.
    void SetUp() override { ResetHostKeyboard(); }
    void TearDown() override { ResetHostKeyboard(); }
    static void Open(const std::u16string& text)
    {
        HostKeyboardRequest request;
        request.text = text;
        HostKeyboardOpen(request);
    }
    static std::pair<int32_t, int32_t> Selection()
    {
        // -1 is no valid answer, so a call that left its outputs unwritten could not pass for the
        // selection (0, 0).
        int32_t start = -1;
        int32_t length = -1;
        HostKeyboardSelection(start, length);
        return {start, length};
    }
};

TEST_F(HostKeyboardTest, ANeverOpenedKeyboardTakesNoUserInputAndHasNoSelection)
{
    HostKeyboardUserSetText(u"typed");
    HostKeyboardUserDone();
    EXPECT_EQ(HostKeyboardText(), u"");
    EXPECT_FALSE(HostKeyboardIsDone());
    EXPECT_FALSE(HostKeyboardCanGetSelection());
    EXPECT_EQ(Selection(), std::make_pair(0, 0));
    HostKeyboardSetActive(true);
    EXPECT_FALSE(HostKeyboardIsActive()) << "nothing to show";
}

TEST_F(HostKeyboardTest, OpeningShowsTheTextWithTheCaretAtItsEndAndTheUserEditsItUntilDone)
{
    Open(u"abc");
    EXPECT_TRUE(HostKeyboardIsActive());
    EXPECT_EQ(Selection(), std::make_pair(3, 0));
    HostKeyboardUserSetText(u"abcdef");
    EXPECT_EQ(Selection(), std::make_pair(6, 0));
    HostKeyboardUserDone();
    EXPECT_TRUE(HostKeyboardIsDone());
    EXPECT_FALSE(HostKeyboardWasCanceled());
    EXPECT_FALSE(HostKeyboardIsActive());
    HostKeyboardUserSetText(u"late");
    EXPECT_EQ(HostKeyboardText(), u"abcdef") << "a hidden keyboard takes no typing";
    // Showing the keyboard again clears the done state but keeps the text, and the cancel that
    // follows sets done and canceled together.
    HostKeyboardSetActive(true);
    EXPECT_FALSE(HostKeyboardIsDone()) << "shown again, it is editing again";
    HostKeyboardUserCancel();
    EXPECT_TRUE(HostKeyboardIsDone());
    EXPECT_TRUE(HostKeyboardWasCanceled());
    Open(u"");
    EXPECT_FALSE(HostKeyboardWasCanceled()) << "a new keyboard starts afresh";
    // Only the two Open calls count; showing the keyboard again with HostKeyboardSetActive does
    // not.
    EXPECT_EQ(HostKeyboardOpenCount(), 2);
}

TEST_F(HostKeyboardTest, TheSelectionStaysInsideTheText)
{
    Open(u"hello");
    struct Case
    {
        int32_t start, length, expectedStart, expectedLength;
    };
    // The start is brought into 0 to 5 first, then the length is cut to what is left behind it:
    // (4, 9) becomes (4, 1) and (9, 1) becomes (5, 0). A negative start does not shorten the
    // length, so (-4, 2) becomes (0, 2). In the pair of two INT32_MAX, start + length does not fit
    // 32 bits, so the limit cannot be tested by a plain 32-bit sum.
    const Case cases[] = {{1, 2, 1, 2}, {-4, 2, 0, 2}, {4, 9, 4, 1}, {9, 1, 5, 0}, {2, -3, 2, 0}, {INT32_MAX, INT32_MAX, 5, 0}, {INT32_MIN, INT32_MAX, 0, 5}};
    for (const Case& c : cases)
    {
        HostKeyboardUserSelect(c.start, c.length);
        EXPECT_EQ(Selection(), std::make_pair(c.expectedStart, c.expectedLength)) << c.start << ", " << c.length;
    }
    // The last two of five characters are selected; with two characters left, the start moves from
    // 3 to 2 and no length remains.
    HostKeyboardUserSelect(3, 2);
    HostKeyboardSetText(u"hi");
    EXPECT_EQ(Selection(), std::make_pair(2, 0)) << "a shorter text from the program keeps the selection inside it";
}
} // namespace
