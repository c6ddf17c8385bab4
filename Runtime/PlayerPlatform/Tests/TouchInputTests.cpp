// The touch table: slots kept from a touch's first event to the frame after it ends, the per-frame
// snapshot, and the measuring of touches in view points as screen pixels.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostView.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/Tests/InputFrameDriver.h"
#include "Runtime/PlayerPlatform/TouchInput.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
// A main view of 375 x 667 points on a screen of 750 x 1334 pixels.
class TouchInputTest : public ::testing::Test
{
protected:
    // The screen is twice the view in each direction, so one point is two pixels in the expected
    // values below.
    void SetUp() override
    {
        ResetScreenManager();
        SetScreenSizeAndOrientation(750, 1334, 1);
        ResetTouchState();
        SetTouchMainView(&main);
    }
    void TearDown() override
    {
        // Mode 2 takes the overlay off both view lists. The touch table keeps plain pointers to
        // views and ResetTouchState leaves them in place, so the fixture's views must be
        // unregistered before they are destroyed.
        RegisterTouchView(&overlay, 2);
        SetTouchMainView(nullptr);
        ResetTouchState();
        ResetScreenManager();
    }
    // Builds a touch that has not moved: the previous location equals the location, so it adds
    // nothing to deltaPosition. Tests of movement set previousLocation themselves.
    HostTouch Touch(uint64_t identity, int phase, double x, double y, double time, HostView* view = nullptr)
    {
        HostTouch t = {};
        t.identity = identity;
        t.view = view != nullptr ? view : &main;
        t.phase = phase;
        t.location = HostPoint{x, y};
        t.previousLocation = HostPoint{x, y};
        t.timestamp = time;
        t.tapCount = 1;
        return t;
    }
    // Delivers touches as one event that holds only them.
    static void Send(std::vector<HostTouch> touches)
    {
        // The event lists exactly the touches sent, so a live touch left out of a call is taken as
        // gone and cancelled. Tests with several fingers must send the resting ones too.
        const HostTouchSet event = {touches.data(), static_cast<int>(touches.size())};
        ProcessTouches(touches.data(), static_cast<int>(touches.size()), event);
    }
    // An index out of range fails the test but does not stop it; the caller then gets a zeroed
    // record.
    static TouchRecord At(int32_t index)
    {
        TouchRecord r = {};
        EXPECT_TRUE(GetTouch(index, r)) << index;
        return r;
    }
    HostView main{375, 667};
    HostView overlay{100, 100};
};

TEST_F(TouchInputTest, BeganAndEndedInOneFrameShowBeganThenEndedThenTheSlotIsFree)
{
    Send({Touch(11, kTouchBegan, 150, 0, 1.0)});
    // The slot still shows Began from the same frame, so the end is held back as pending. The
    // first update publishes Began, the second turns the pending end into Ended and frees the
    // slot, and the third finds nothing.
    Send({Touch(11, kTouchEnded, 150, 0, 1.01)});
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 1);
    EXPECT_EQ(At(0).phase, kTouchBegan);
    EXPECT_EQ(At(0).fingerId, 0);
    EXPECT_FLOAT_EQ(At(0).position[0], 300.0f) << "150 of 375 points on 750 pixels";
    EXPECT_FLOAT_EQ(At(0).position[1], 1334.0f) << "the top edge is the screen's height";
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 1);
    EXPECT_EQ(At(0).phase, kTouchEnded);
    UpdateTouchesForFrame();
    EXPECT_EQ(GetTouchCount(), 0);
    // A failed GetTouch must leave the caller's record as it was, which the 77 shows.
    TouchRecord untouched = {};
    untouched.fingerId = 77;
    EXPECT_FALSE(GetTouch(0, untouched));
    EXPECT_EQ(untouched.fingerId, 77);
    EXPECT_FALSE(IsMousePresent());
}

TEST_F(TouchInputTest, TwoMovesInOneFrameSumDeltaPositionAndDeltaTime)
{
    Send({Touch(5, kTouchBegan, 100, 100, 2.0)});
    UpdateTouchesForFrame();
    // The first move covers 10 points to the right in 0.25 s, the second 20 points to the right
    // and 10 up in another 0.25 s. Together that is 30 points or 60 pixels across, 10 points or 20
    // pixels up, and 0.5 s.
    HostTouch move = Touch(5, kTouchMoved, 110, 100, 2.25);
    move.previousLocation = HostPoint{100, 100};
    Send({move});
    move.previousLocation = move.location;
    move.location = HostPoint{130, 90};
    move.timestamp = 2.5;
    Send({move});
    UpdateTouchesForFrame();
    const TouchRecord r = At(0);
    EXPECT_EQ(r.phase, kTouchMoved);
    EXPECT_FLOAT_EQ(r.deltaPosition[0], 60.0f) << "30 points at 2 pixels a point";
    EXPECT_FLOAT_EQ(r.deltaPosition[1], 20.0f) << "up the view is up the screen";
    EXPECT_FLOAT_EQ(r.deltaTime, 0.5f);
    EXPECT_FLOAT_EQ(r.rawPosition[0], 130.0f);

    // The update itself turns a touch without events into Stationary and clears its deltaPosition,
    // but does not touch deltaTime.
    UpdateTouchesForFrame();
    EXPECT_EQ(At(0).phase, kTouchStationary) << "no event this frame";
    EXPECT_EQ(At(0).deltaPosition[0], 0.0f);
    EXPECT_FLOAT_EQ(At(0).deltaTime, 0.5f) << "deltaTime keeps its value";
}

TEST_F(TouchInputTest, TheHundredTwentyNinthTouchIsReportedAndDropped)
{
    LogCapture log;
    std::vector<HostTouch> touches;
    // Identities start at 1 because 0 marks a free slot and such a touch would be skipped.
    for (uint64_t id = 1; id <= 129; ++id)
        touches.push_back(Touch(id, kTouchBegan, 1, 1, 1.0));
    Send(touches);
    EXPECT_EQ(log.Count("Out of free touches!"), 1u);
    UpdateTouchesForFrame();
    EXPECT_EQ(GetTouchCount(), 128);
    EXPECT_EQ(GetActiveTouchCount(), 128);
    // Finger ids are slot indexes, so the 128 accepted touches use 0 to 127.
    EXPECT_EQ(At(127).fingerId, 127);
}

TEST_F(TouchInputTest, RegisteredViewsAreIgnoredOrMeasuredInTheMainView)
{
    main.AddSubview(&overlay);
    // A point in the overlay lies 100 to the right of and 200 below the same point in the main
    // view.
    overlay.origin = HostPoint{100, 200};
    RegisterTouchView(&overlay, 0);
    Send({Touch(1, kTouchBegan, 10, 10, 1.0, &overlay)});
    UpdateTouchesForFrame();
    EXPECT_EQ(GetTouchCount(), 0) << "mode 0 drops the view's touches";

    // Registering again replaces the earlier mode; if the view stayed on the ignored list, its
    // touches would still be dropped.
    RegisterTouchView(&overlay, 1);
    Send({Touch(2, kTouchBegan, 50, 50, 1.0, &overlay)});
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 1);
    EXPECT_FLOAT_EQ(At(0).rawPosition[0], 150.0f) << "in the main view's points";
    EXPECT_FLOAT_EQ(At(0).position[0], 300.0f);
    // The touch at 50 in the overlay is at 250 of 667 points in the main view. That is 500 pixels
    // from the top, and screen positions count from the bottom.
    EXPECT_FLOAT_EQ(At(0).position[1], 1334.0f - 500.0f);

    RegisterTouchView(&overlay, 2);
    // Touch 2 is still down, so the event has to carry it along with the new touch; otherwise it
    // would be cancelled.
    HostTouch resting = Touch(2, kTouchStationary, 50, 50, 1.0, &overlay);
    Send({resting, Touch(3, kTouchBegan, 50, 50, 1.0, &overlay)});
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 2);
    EXPECT_FLOAT_EQ(At(1).position[0], 375.0f) << "any other mode: in the touch's own view (50 of 100 points)";
    overlay.RemoveFromSuperview();
}

TEST_F(TouchInputTest, ATouchMissingFromTheEventIsCancelled)
{
    HostTouch a = Touch(1, kTouchBegan, 10, 10, 1.0), b = Touch(2, kTouchBegan, 20, 20, 1.0);
    Send({a, b});
    UpdateTouchesForFrame();
    EXPECT_EQ(GetActiveTouchCount(), 2);
    a.phase = kTouchMoved;
    // Finger b gets no event of its own. Its absence alone ends it, and the next snapshot still
    // lists it once as Cancelled before its slot is freed.
    Send({a});  // the event no longer holds b
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 2);
    EXPECT_EQ(At(0).phase, kTouchMoved);
    EXPECT_EQ(At(1).phase, kTouchCancelled);
    // A cancelled touch is in the snapshot but does not count as active.
    EXPECT_EQ(GetActiveTouchCount(), 1);
    UpdateTouchesForFrame();
    EXPECT_EQ(GetTouchCount(), 1);
}

// Pressure is the touch's force only where the device measures it (a stylus, a force-touch screen);
// systems before 9.0 report no kind of touch and before 8.0 no radius.
TEST_F(TouchInputTest, PressureKindAndRadiusFollowWhatTheDeviceReports)
{
    struct Case
    {
        const char* systemVersion;
        int forceTouchCapability;
        int32_t type;
        // Tells the two outcomes apart: 1.0 means the record keeps its default pressure and
        // maximum of 1, while 0.25, which is 1.5 of 6.0, means the touch's own force and maximum
        // are expected.
        float pressure;
        // Before 9.0 the kind is not recorded, so a stylus reads as a direct touch and its force
        // is not used either.
        int32_t typeSeen;
        float radius;
    };
    const Case cases[] = {
        {"10.0", 1, kTouchDirect, 1.0f, kTouchDirect, 20.0f},
        {"10.0", 1, kTouchStylus, 0.25f, kTouchStylus, 20.0f},
        {"10.0", 2, kTouchDirect, 0.25f, kTouchDirect, 20.0f},
        {"8.4", 2, kTouchStylus, 1.0f, kTouchDirect, 20.0f},
        {"7.1", 1, kTouchStylus, 1.0f, kTouchDirect, 0.0f},
    };
    HostScreen& screen = *HostScreen::Main();
    const std::string version = HostDevice().systemVersion;
    for (const Case& c : cases)
    {
        HostDevice().systemVersion = c.systemVersion;
        screen.forceTouchCapability = c.forceTouchCapability;
        // Makes the next call ask for the capabilities again, since they are cached, and clears
        // the slot, whose type and radius would otherwise carry over from the previous case.
        ResetTouchState();
        // The leading '1' picks out the 10.0 cases; force touch needs both capability 2 and a
        // system from 9.0 on.
        EXPECT_EQ(IsTouchPressureSupported(), c.forceTouchCapability == 2 && c.systemVersion[0] == '1') << c.systemVersion;
        HostTouch t = Touch(1, kTouchBegan, 10, 10, 1.0);
        t.type = c.type;
        t.force = 1.5;
        t.maximumPossibleForce = 6.0;
        t.majorRadius = 20;
        Send({t});
        UpdateTouchesForFrame();
        const TouchRecord r = At(0);
        EXPECT_FLOAT_EQ(r.pressure, c.pressure == 1.0f ? 1.0f : 1.5f) << c.systemVersion << " type " << c.type;
        EXPECT_FLOAT_EQ(r.maximumPossiblePressure, c.pressure == 1.0f ? 1.0f : 6.0f) << c.systemVersion;
        EXPECT_EQ(r.type, c.typeSeen) << c.systemVersion;
        EXPECT_FLOAT_EQ(r.radius, c.radius) << c.systemVersion;
    }
    // A stylus device (the shell's answer) measures pressure from 9.1 on.
    ShellFunctions shell = {};
    shell.DeviceSupportsStylus = [] { return true; };
    InstallShellFunctions(&shell);
    // With force touch ruled out, the answer depends on the stylus alone.
    screen.forceTouchCapability = 1;
    for (const char* v : {"9.0", "9.1"})
    {
        HostDevice().systemVersion = v;
        ResetTouchState();
        EXPECT_EQ(IsTouchPressureSupported(), v[2] == '1') << v;
    }
    InstallShellFunctions(nullptr);
    // The host device is shared by the whole process, so the real version string is put back for
    // later tests.
    HostDevice().systemVersion = version;
    ResetTouchState();
}

TEST_F(TouchInputTest, TrackerGivesEachContactAnIdentityPreviousLocationAndTapCount)
{
    // Sends all four callbacks to Keep, so the index in seen is the order of delivery whatever the
    // phase.
    struct Recorder : HostView
    {
        Recorder() : HostView(375, 667) {}
        void TouchesBegan(const HostTouch* t, int n, const HostTouchSet& e) override { Keep(t, n, e); }
        void TouchesMoved(const HostTouch* t, int n, const HostTouchSet& e) override { Keep(t, n, e); }
        void TouchesEnded(const HostTouch* t, int n, const HostTouchSet& e) override { Keep(t, n, e); }
        void TouchesCancelled(const HostTouch* t, int n, const HostTouchSet& e) override { Keep(t, n, e); }
        void Keep(const HostTouch* t, int n, const HostTouchSet& e)
        {
            ASSERT_EQ(n, 1);
            seen.push_back(*t);
            eventSizes.push_back(e.count);
        }
        std::vector<HostTouch> seen;
        std::vector<int> eventSizes;
    } view;
    // The seven deliveries are: 0 and 1, both fingers begin; 2, finger 0 moves; 3, it ends; 4, it
    // begins again; 5 and 6, CancelAll ends the two fingers still down. The move of finger 5
    // delivers nothing.
    HostTouchTracker tracker;
    tracker.Report(&view, 0, kTouchBegan, 10, 10, 1.0);
    tracker.Report(&view, 1, kTouchBegan, 50, 50, 1.0);
    tracker.Report(&view, 0, kTouchMoved, 12, 14, 1.1);
    tracker.Report(&view, 0, kTouchEnded, 12, 14, 1.2);
    tracker.Report(&view, 0, kTouchBegan, 13, 15, 1.3);
    tracker.Report(&view, 5, kTouchMoved, 1, 1, 1.3);  // never began: ignored
    tracker.CancelAll(1.4);
    ASSERT_EQ(view.seen.size(), 7u);
    EXPECT_NE(view.seen[0].identity, view.seen[1].identity);
    EXPECT_EQ(view.seen[2].identity, view.seen[0].identity);
    // The previous location is where the same contact was last reported, here its start at 10.
    EXPECT_EQ(view.seen[2].previousLocation.x, 10.0);
    EXPECT_EQ(view.eventSizes[2], 2) << "the event holds every finger in contact";
    EXPECT_NE(view.seen[4].identity, view.seen[0].identity) << "a new contact, a new identity";
    // The new contact comes 0.1 s after the last one ended and one point away on each axis.
    EXPECT_EQ(view.seen[4].tapCount, 2) << "soon after and near the last tap";
    EXPECT_EQ(view.seen[5].phase, kTouchCancelled);
    EXPECT_EQ(view.seen[6].phase, kTouchCancelled);
    EXPECT_EQ(tracker.ContactCount(), 0);
}
}


// Touch processing, the pointer made from the touches and the axes over the default table run every
// frame: once the GUI queue has grown to a frame's events, a frame allocates nothing.
TEST(InputFrame, AFrameOfTouchesPointerAndAxesAllocatesNothing)
{
    EnsureNativeClassesRegistered();
    if (!IsObjectModelInitialized())
        InitializeObjectModel();  // an engine shutdown earlier in the run cleaned it up
    InputFrameDriver driver;
    driver.Start();
    // The first four frames are a warm-up in which buffers may still grow; counting starts after
    // them.
    for (int frame = 0; frame < 4; ++frame)
        driver.Frame(frame);
    const uint64_t before = EngineAllocationCount();
    for (int frame = 4; frame < 200; ++frame)
        driver.Frame(frame);
    // The remaining 196 frames must leave the counter unchanged, so even a single allocation in
    // one of them fails the test.
    EXPECT_EQ(EngineAllocationCount() - before, 0u);
    driver.Stop();
}
