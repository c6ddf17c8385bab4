// The host's text inputs and system keyboard: the keyboard follows the first responder and says so in its
// notifications, typing asks the delegate, the system may hide or move the keyboard without taking the first
// responder, and selections stay inside the text whatever the numbers.
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostSystemKeyboard.h"
#include "Platform/Host/HostTextInput.h"
#include "Platform/Host/HostToolbar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// One notification as it arrived; the frame stays text as posted and is empty when the user info
// holds none.
struct Posted
{
    std::string name;
    std::string frame;
};

// Notes the range of every question about a change and refuses any replacement holding "!", so a
// test picks the answer through the text it types. mayBegin decides whether editing may start.
class HostTextInputRecordingDelegate : public HostTextInputDelegate
{
public:
    bool ShouldChangeText(HostTextInput&, int64_t location, int64_t length, const std::u16string& replacement) override
    {
        asked.push_back({location, length});
        return replacement.find(u'!') == std::u16string::npos;
    }
    bool ShouldReturn(HostTextInput&) override
    {
        ++returns;
        return true;
    }
    bool ShouldBeginEditing(HostTextInput&) override { return mayBegin; }
    std::vector<std::pair<int64_t, int64_t>> asked;
    int returns = 0;
    bool mayBegin = true;
};

class HostTextInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HostNotificationCenter::Reset();
        HostSystemKeyboard::Reset();
        // The observers capture this, so they must be gone before the fixture is; they are added
        // after the reset so that each test starts with just these four.
        for (const char* name : {HostSystemKeyboard::kDidShowNotification, HostSystemKeyboard::kWillHideNotification,
                                 HostSystemKeyboard::kDidChangeFrameNotification, HostSystemKeyboard::kTextFieldDidEndEditingNotification})
            HostNotificationCenter::AddObserver(this, name, [this](const HostNotification& n) {
                const auto frame = n.userInfo.find(HostSystemKeyboard::kFrameEndKey);
                posted.push_back({n.name, frame != n.userInfo.end() ? frame->second : std::string()});
            });
    }
    void TearDown() override
    {
        HostSystemKeyboard::Reset();
        HostNotificationCenter::Reset();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Posted& p : posted)
            names.push_back(p.name);
        return names;
    }
    std::vector<Posted> posted;
};

TEST_F(HostTextInputTest, TheKeyboardFollowsTheFirstResponderAndPostsItsEndFrames)
{
    HostTextInput field(HostTextInputKind::kField, HostRect{0, 0, 120, 30});
    ASSERT_TRUE(field.BecomeFirstResponder());
    EXPECT_TRUE(HostSystemKeyboard::IsShown());
    const HostSize screen = HostScreen::Main()->bounds;
    // The docked keyboard spans the screen's width and ends at its lower edge; y grows downwards,
    // so its top is the screen height less the keyboard's.
    const HostRect up{0, screen.height - HostSystemKeyboard::kHeight, screen.width, HostSystemKeyboard::kHeight};
    EXPECT_EQ(HostSystemKeyboard::Frame(), up);
    // The order is part of the check: first that the keyboard is shown, then its frame change.
    ASSERT_EQ(Names(), (std::vector<std::string>{"UIKeyboardDidShowNotification", "UIKeyboardDidChangeFrameNotification"}));
    HostRect posted0;
    ASSERT_TRUE(HostSystemKeyboard::ParseFrameText(posted[0].frame, posted0));
    EXPECT_EQ(posted0, up);

    // Emptied before each step, so that the names compared next come from that step alone.
    posted.clear();
    HostSystemKeyboard::SystemHide();
    EXPECT_FALSE(HostSystemKeyboard::IsShown());
    EXPECT_TRUE(field.IsFirstResponder()) << "the system's hide leaves the input editing";
    EXPECT_EQ(Names(), (std::vector<std::string>{"UIKeyboardWillHideNotification", "UIKeyboardDidChangeFrameNotification"}));

    posted.clear();
    ASSERT_TRUE(field.ResignFirstResponder());
    EXPECT_EQ(Names(), std::vector<std::string>{"UITextFieldTextDidEndEditingNotification"}) << "already down: no second hide";
    EXPECT_EQ(HostTextInput::FirstResponder(), nullptr);

    posted.clear();
    // Neither call may post without a first responder, not even a move to a frame that lies on the
    // screen.
    HostSystemKeyboard::SystemHide();
    HostSystemKeyboard::SystemMove(up);
    EXPECT_TRUE(Names().empty()) << "no first responder, no keyboard";
}

TEST_F(HostTextInputTest, ATextViewAsksBeforeEditingAndASecondInputTakesTheKeyboardOver)
{
    HostTextInputRecordingDelegate delegate;
    // The refusal must stop both halves: the view does not become first responder and the keyboard
    // stays down.
    delegate.mayBegin = false;
    HostTextInput view(HostTextInputKind::kView, HostRect{0, 480, 480, 30});
    view.delegate = &delegate;
    EXPECT_FALSE(view.BecomeFirstResponder());
    EXPECT_FALSE(HostSystemKeyboard::IsShown());
    delegate.mayBegin = true;
    ASSERT_TRUE(view.BecomeFirstResponder());

    HostTextInput field(HostTextInputKind::kField, HostRect{0, 0, 120, 30});
    HostToolbar bar(HostRect{0, 160, 320, 40});
    bar.SetItems({HostBarItem{&field, -1, {}}});
    // Somebody is editing at this point, but it is the view, which is no item of the bar.
    EXPECT_FALSE(HostViewHoldsFirstResponder(&bar));
    // The view is not asked to resign first: taking over ends its role and leaves the keyboard up.
    ASSERT_TRUE(field.BecomeFirstResponder());
    EXPECT_FALSE(view.IsFirstResponder());
    EXPECT_TRUE(HostViewHoldsFirstResponder(&bar)) << "the bar holds the field that edits";
    EXPECT_TRUE(HostSystemKeyboard::IsShown());
}

TEST_F(HostTextInputTest, TypingAsksTheDelegateAndARefusalLeavesTheText)
{
    HostTextInputRecordingDelegate delegate;
    HostTextInput field(HostTextInputKind::kField, HostRect{0, 0, 120, 30});
    field.delegate = &delegate;
    field.SetText(u"abcde");
    EXPECT_FALSE(HostSystemKeyboard::Type(u"x")) << "not editing";
    ASSERT_TRUE(field.BecomeFirstResponder());
    // Selects "bc" in "abcde". Typing "XY" replaces it, giving "aXYde", and the caret lands behind
    // the new text at 1 + 2 = 3.
    field.SetSelectedRange(1, 2);
    EXPECT_TRUE(HostSystemKeyboard::Type(u"XY"));
    EXPECT_EQ(field.Text(), u"aXYde");
    EXPECT_EQ(field.SelectionStart(), 3);
    EXPECT_EQ(field.SelectionLength(), 0);
    EXPECT_FALSE(HostSystemKeyboard::Type(u"no!"));
    EXPECT_EQ(field.Text(), u"aXYde");
    // Two questions only: the typing before the field was editing did not reach the delegate,
    // while the refused one did, with the caret at 3 as its range.
    EXPECT_EQ(delegate.asked, (std::vector<std::pair<int64_t, int64_t>>{{1, 2}, {3, 0}}));
    HostSystemKeyboard::PressReturn();
    EXPECT_EQ(delegate.returns, 1);

    HostTextInput view(HostTextInputKind::kView, HostRect{0, 480, 480, 30});
    view.delegate = &delegate;
    ASSERT_TRUE(view.BecomeFirstResponder());
    // The view shares the delegate with the field, so the unchanged count of one shows that a
    // view's return does not go through ShouldReturn.
    HostSystemKeyboard::PressReturn();
    EXPECT_EQ(view.Text(), u"\n") << "a text view's return is a line feed";
    EXPECT_EQ(delegate.returns, 1);
}

TEST_F(HostTextInputTest, SelectionsStayInsideTheTextWhateverTheNumbers)
{
    HostTextInput field(HostTextInputKind::kField, HostRect{0, 0, 120, 30});
    field.SetText(u"hello");
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case
    {
        int64_t start, length, wantStart, wantLength;
    };
    // The start is clamped to 0 to 5 and then the length to the rest. With two kMax values start +
    // length would overflow, which is undefined for signed numbers. 2^40 has 32 zero low bits, so
    // narrowed to 32 bits it would turn into 0 and select (0, 1) instead of (5, 0).
    for (const Case& c : {Case{2, 0, 2, 0}, Case{1, 3, 1, 3}, Case{4, 9, 4, 1}, Case{-3, 2, 0, 2}, Case{kMax, kMax, 5, 0}, Case{kMin, kMax, 0, 5},
                          Case{3, kMin, 3, 0}, Case{int64_t{1} << 40, 1, 5, 0}})
    {
        field.SetSelectedRange(c.start, c.length);
        EXPECT_EQ(field.SelectionStart(), c.wantStart) << c.start << " " << c.length;
        EXPECT_EQ(field.SelectionLength(), c.wantLength) << c.start << " " << c.length;
    }
    // With "hi" the start 3 moves to the new end at 2, and of the length nothing is left.
    field.SetSelectedRange(3, 2);
    field.SetText(u"hi");
    EXPECT_EQ(field.SelectionStart(), 2) << "a shorter text pulls the selection in";
    EXPECT_EQ(field.SelectionLength(), 0);
}

TEST_F(HostTextInputTest, MovingTheKeyboardOffTheScreenTakesItDown)
{
    HostTextInput field(HostTextInputKind::kField, HostRect{0, 0, 120, 30});
    ASSERT_TRUE(field.BecomeFirstResponder());
    const HostSize screen = HostScreen::Main()->bounds;
    // The top edge lies exactly on the screen's lower edge, so no row is visible; that already
    // counts as taken down.
    HostSystemKeyboard::SystemMove(HostRect{0, screen.height, screen.width, 216});
    EXPECT_FALSE(HostSystemKeyboard::IsShown());
    // Moved back in, the keyboard shows again even at another height, because the field stayed
    // first responder all along.
    HostSystemKeyboard::SystemMove(HostRect{0, screen.height - 100, screen.width, 100});
    EXPECT_TRUE(HostSystemKeyboard::IsShown());
    EXPECT_TRUE(field.IsFirstResponder());
}

TEST_F(HostTextInputTest, EndFrameTextsRoundTripAndBadOnesAreRefused)
{
    HostRect frame;
    // The half in x shows that fractions survive the way through text.
    ASSERT_TRUE(HostSystemKeyboard::ParseFrameText(HostSystemKeyboard::FrameText(HostRect{0.5, 451, 375, 216}), frame));
    EXPECT_EQ(frame, (HostRect{0.5, 451, 375, 216}));
    // Exactly four finite numbers make a frame. "nan" and "inf" need a refusal of their own, since
    // the standard number parsers accept them.
    for (const char* bad : {"", "1 2 3", "1 2 3 4 5", "1 2 x 4", "nan 2 3 4", "1 inf 3 4"})
        EXPECT_FALSE(HostSystemKeyboard::ParseFrameText(bad, frame)) << bad;
}
} // namespace
