// The window's events as touches and keys, from a scripted event source.
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/HostWindowInput.h"

namespace
{
// Both recorders write to this one log, so a test can check the order of touches against the
// termination. It outlives each test, which is why SetUp clears it.
std::vector<std::string> s_HostWindowInputCalls;

// Plays a script as a first-in, first-out queue. The helpers append events with the fields that do
// not apply set to zero, and Next hands them out one at a time until it answers false on an empty
// queue, leaving its argument untouched.
class ScriptedSource : public WindowEventSource
{
public:
    bool Next(WindowEvent& out) override
    {
        if (events.empty())
            return false;
        out = events.front();
        events.pop_front();
        return true;
    }
    void Pointer(WindowEvent::Kind kind, int button, double x, double y) { events.push_back(WindowEvent{kind, button, x, y, 0, false}); }
    void Key(WindowEvent::Kind kind, uint32_t keysym, bool repeat = false) { events.push_back(WindowEvent{kind, 0, 0, 0, keysym, repeat}); }
    void Window(WindowEvent::Kind kind) { events.push_back(WindowEvent{kind, 0, 0, 0, 0, false}); }
    std::deque<WindowEvent> events;
};

struct RecordingView : HostView
{
    // With a scale of 2 the view's coordinates are half the window's: a press at 100 200 is
    // expected at 50 100.
    RecordingView() : HostView(160, 240) { contentScaleFactor = 2; }
    void TouchesBegan(const HostTouch* t, int, const HostTouchSet&) override { Keep("began", *t); }
    void TouchesMoved(const HostTouch* t, int, const HostTouchSet&) override { Keep("moved", *t); }
    void TouchesEnded(const HostTouch* t, int, const HostTouchSet&) override { Keep("ended", *t); }
    void TouchesCancelled(const HostTouch* t, int, const HostTouchSet&) override { Keep("cancelled", *t); }
    // Writes a phase and a position as one line, such as "began 50 100". The casts drop fractions,
    // and callers pass only the first touch, so a count above one would not show.
    void Keep(const char* phase, const HostTouch& t)
    {
        s_HostWindowInputCalls.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(t.location.x)) + " " + std::to_string(static_cast<int>(t.location.y)));
    }
};

class TerminateRecorder : public HostApplicationDelegate
{
public:
    void WillTerminate() override { s_HostWindowInputCalls.push_back("terminate"); }
};

class HostWindowInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_HostWindowInputCalls.clear();
        HostApplication::Reset();
        HostApplication::SetDelegate(&app);
    }
    // Runs while app still exists: the fixture's members are destroyed only after TearDown.
    void TearDown() override { HostApplication::Reset(); }
    ScriptedSource source;
    // Must stay below source, because members are built in declaration order and this one is built
    // from source.
    HostWindowInput input{source};
    RecordingView view;
    TerminateRecorder app;
};

TEST_F(HostWindowInputTest, LeftPressDragAndReleaseAreOneTouchInViewPoints)
{
    source.Pointer(WindowEvent::kPointerMotion, 0, 10, 10);  // hovering: no touch
    source.Pointer(WindowEvent::kButtonPress, 1, 100, 200);
    source.Pointer(WindowEvent::kButtonPress, 3, 100, 200);  // other buttons and the wheel are ignored
    source.Pointer(WindowEvent::kButtonPress, 4, 100, 200);
    source.Pointer(WindowEvent::kPointerMotion, 0, 140, 260);
    // Releasing another button in mid-drag must leave the touch open; otherwise "ended" would come
    // at 70 130.
    source.Pointer(WindowEvent::kButtonRelease, 3, 140, 260);
    // The pointer has moved since the last motion event. The end carries the release's own
    // position, 160 300 halved to 80 150, with no extra "moved" line.
    source.Pointer(WindowEvent::kButtonRelease, 1, 160, 300);
    source.Window(WindowEvent::kMapped);
    input.Pump(&view, 1.0);
    const std::vector<std::string> expected = {"began 50 100", "moved 70 130", "ended 80 150"};
    EXPECT_EQ(s_HostWindowInputCalls, expected);
    EXPECT_TRUE(input.Mapped());
    EXPECT_FALSE(input.CloseRequested());
}

TEST_F(HostWindowInputTest, KeysWaitForTheFrameAndAutoRepeatGivesOneDown)
{
    source.Key(WindowEvent::kKeyPress, ' ');
    // Auto-repeat arrives as a release and a press, both flagged as repeats. Neither may count, or
    // a held key would seem to go up and down again.
    source.Key(WindowEvent::kKeyRelease, ' ', true);
    source.Key(WindowEvent::kKeyPress, ' ', true);
    source.Key(WindowEvent::kKeyPress, ' ');  // a second press without a release
    source.Key(WindowEvent::kKeyRelease, ' ');
    source.Key(WindowEvent::kKeyPress, 'Q');
    source.Key(WindowEvent::kKeyPress, 0xff1b);   // Escape
    source.Key(WindowEvent::kKeyPress, 0x1008ff11);  // a media key the game has no code for
    input.Pump(&view, 1.0);
    std::vector<HostKeyChange> keys;
    input.TakeKeyChanges(keys);
    // An assertion that stops the test, since the lines below index the vector. The four are space
    // down, space up, q down and 27 down; the repeats, the second press and the media key add
    // nothing.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].keyCode, 32);
    EXPECT_TRUE(keys[0].down);
    EXPECT_EQ(keys[1].keyCode, 32);
    EXPECT_FALSE(keys[1].down);
    EXPECT_EQ(keys[2].keyCode, 'q');
    EXPECT_EQ(keys[3].keyCode, 27);
    // The vector still holds four entries here, so an empty result shows both that changes are
    // handed out once and that old contents are replaced.
    input.TakeKeyChanges(keys);
    EXPECT_TRUE(keys.empty());
}

TEST_F(HostWindowInputTest, KeysymsMapToKeyCodes)
{
    struct Case
    {
        uint32_t keysym;
        int32_t code;
    };
    // Letters give their lower-case code, so 'Z' becomes 122, while '5' keeps its own value of 53.
    // A code of 0 means the keysym has no mapping, as for '%'.
    for (const Case& c : {Case{'a', 97}, Case{'Z', 122}, Case{'5', 53}, Case{'%', 0}, Case{0xff0d, 13}, Case{0xff51, 276}, Case{0xff52, 273},
                          Case{0xffbe, 282}, Case{0xffcc, 296}, Case{0xffe1, 304}, Case{0xffe3, 306}, Case{0xff8d, 271}, Case{0xffff, 127},
                          Case{0, 0}, Case{0xfe50, 0}})
        EXPECT_EQ(HostWindowInput::KeyCodeForKeysym(c.keysym), c.code) << std::hex << c.keysym;
}

TEST_F(HostWindowInputTest, ACloseMidDragCancelsTheTouchThenTerminates)
{
    ASSERT_TRUE(HostApplication::Launch());
    s_HostWindowInputCalls.clear();
    source.Pointer(WindowEvent::kButtonPress, 1, 20, 20);
    source.Pointer(WindowEvent::kPointerMotion, 0, 40, 40);
    source.Window(WindowEvent::kCloseRequest);
    // Comes after the close request and must leave no trace: there is no "moved 30 30", and the
    // cancel keeps the last position, 20 20.
    source.Pointer(WindowEvent::kPointerMotion, 0, 60, 60);
    input.Pump(&view, 1.0);
    const std::vector<std::string> expected = {"began 10 10", "moved 20 20", "cancelled 20 20", "terminate"};
    EXPECT_EQ(s_HostWindowInputCalls, expected);
    EXPECT_TRUE(input.CloseRequested());
    EXPECT_TRUE(HostApplication::IsTerminated());
}
}
