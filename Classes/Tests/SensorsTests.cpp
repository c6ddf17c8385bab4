// The shell's sensors and controllers as the player's input sees them: vectors and headings in the content
// orientation, the motion values of a frame, the controllers' buttons, axes and names, and the controllers file.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "Classes/LocationServiceDelegate.h"
#include "Classes/SensorOrientation.h"
#include "Classes/SensorScriptLines.h"
#include "Classes/iPhone_Sensors.h"
#include "Platform/GameController/ControllersFile.h"
#include "Platform/GameController/GameController.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostMotionManager.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include "Runtime/PlayerPlatform/TouchInput.h"

namespace
{
// The sensors ask for the content orientation through a plain function pointer, which carries no
// state of its own, so the tests steer Orientation() through this variable. SetUp puts it back to
// 1, the orientation that turns nothing.
int s_Orientation = 1;
int Orientation()
{
    return s_Orientation;
}

// Sensors, controllers, host readings and script lines live outside the InputManager, in state
// shared by the whole process. That is why both SetUp and TearDown reset them: a controller left
// attached would shift the joystick numbers of the next test, because these follow the order of
// attaching.
class SensorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes are registered first because the manager is produced from its type record.
        // UpdateJoysticks takes no manager as an argument, so this one has to be in its slot for
        // the poll's keys and axes to arrive where the tests read them.
        EnsureNativeClassesRegistered();
        input = static_cast<InputManager*>(Object::Produce(InputManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        SetGameManagerInSlot(kInputManagerSlot, input);
        s_Orientation = 1;
        SetSensorContentOrientationSource(&Orientation);
        // HostDevice() hands out the shared facts by reference and the tests write straight into
        // them; this copy is what TearDown puts back.
        savedFacts = HostDevice();
        ResetSensorsForTests();
        ResetHostMotionReadings();
        DetachAllGameControllers();
        SetGameControllerFrameworkPresent(true);
    }
    void TearDown() override
    {
        ResetSensorsForTests();
        DetachAllGameControllers();
        SetGameControllerFrameworkPresent(true);
        ClearSensorScriptLines();
        SetSensorContentOrientationSource(nullptr);
        HostDevice() = savedFacts;
        ResetHostMotionReadings();
        ClearAccelerationEvents();
        // The slot is emptied before the object is deleted, so that it does not hold a pointer to
        // a deleted manager.
        SetGameManagerInSlot(kInputManagerSlot, nullptr);
        DeleteObjectNow(input);
    }
    // One frame of controller input as the player runs it: the poll, then the frame's end.
    void Frame()
    {
        // A key-down edge belongs to a single frame, so the watched names are collected between
        // the poll and EndFrame. seenDown keeps the order of watched and holds only the latest
        // call's keys. A test that wants to look at held keys or act before the frame ends calls
        // UpdateJoysticks and EndFrame itself.
        UpdateJoysticks();
        seenDown.clear();
        for (const char* name : watched)
            if (input->GetKeyDown(KeyCodeFromName(name)))
                seenDown.push_back(name);
        input->EndFrame();
    }
    bool Held(const char* name) const { return input->GetKey(KeyCodeFromName(name)); }
    GCController& Attach(const char* vendor, bool extended = true, bool motion = false, bool attached = true)
    {
        // A new controller goes to the end of the list, so it is found at count - 1 and its
        // joystick number is the count: the first one attached is joystick 1. What a test writes
        // through the returned reference is what the next poll reads.
        AttachDescribedController(ControllerDescription{attached, extended, motion, vendor});
        return *AttachedGameController(AttachedGameControllerCount() - 1);
    }

    InputManager* input = nullptr;
    HostDeviceFacts savedFacts;
    std::vector<const char*> watched;
    std::vector<std::string> seenDown;
};

TEST(SensorOrientation, VectorsAndHeadingsTurnIntoTheContentOrientation)
{
    struct Case
    {
        int orientation;
        SensorVector want;
    };
    // Orientation 2 negates x, 3 moves it to y and 4 moves it to y negated. Values outside 1 to 4,
    // here 0 and 7, behave like 1. The input's y is 0, so these rows pin down only where x goes.
    for (const Case& c : {Case{1, {1, 0, 0}}, Case{2, {-1, 0, 0}}, Case{3, {0, 1, 0}}, Case{4, {0, -1, 0}}, Case{0, {1, 0, 0}}, Case{7, {1, 0, 0}}})
    {
        const SensorVector v = TurnToContentOrientation(SensorVector{1, 0, 5}, c.orientation);
        EXPECT_EQ(v.x, c.want.x) << c.orientation;
        EXPECT_EQ(v.y, c.want.y) << c.orientation;
        EXPECT_EQ(v.z, 5.0f) << "z is never turned";
    }
    struct Heading
    {
        float heading;
        int orientation;
        float want;
    };
    // The heading gains 0, 180, 90 or 270 degrees for orientations 1 to 4 and is brought back into
    // one turn at either end: 350 in orientation 4 is 350 + 270 = 620, less 360 gives 260, and -1
    // in orientation 1 becomes 359.
    for (const Heading& h : {Heading{10, 3, 100}, Heading{10, 1, 10}, Heading{-1, 1, 359}, Heading{10, 2, 190}, Heading{10, 4, 280}, Heading{350, 4, 260}})
        EXPECT_FLOAT_EQ(HeadingInContentOrientation(h.heading, h.orientation), h.want) << h.heading << " in " << h.orientation;
}

TEST(SensorOrientation, TheAttitudeIsCorrectedOnTheRightByTheHamiltonProduct)
{
    // The identity times the correction is the correction; portrait has none.
    const float s = 0.70710677f;
    const SensorQuaternion identity;
    // The default quaternion is the identity, so the result shows the correction itself: (0, 0,
    // -s, -s) for orientation 4.
    const SensorQuaternion landscapeLeft = CorrectAttitude(identity, 4);
    EXPECT_FLOAT_EQ(landscapeLeft.z, -s);
    EXPECT_FLOAT_EQ(landscapeLeft.w, -s);
    const SensorQuaternion portrait = CorrectAttitude(SensorQuaternion{0.1f, 0.2f, 0.3f, 0.9f}, 1);
    EXPECT_FLOAT_EQ(portrait.x, 0.1f);
    EXPECT_FLOAT_EQ(portrait.w, 0.9f);
    // i × j = k, j × i = −k: the order of the product is the right one.
    const SensorQuaternion i{1, 0, 0, 0}, j{0, 1, 0, 0};
    EXPECT_FLOAT_EQ(MultiplyQuaternions(i, j).z, 1.0f);
    EXPECT_FLOAT_EQ(MultiplyQuaternions(j, i).z, -1.0f);
    // A quarter turn about x, corrected for landscape right: q × (0, 0, s, −s).
    const SensorQuaternion q{s, 0, 0, s};
    // With q = (s, 0, 0, s) on the left, x is s × -s = -0.5, y is -(s × s) = -0.5, z is s × s =
    // 0.5 and w is s × -s = -0.5. With the factors swapped y would be +0.5 and the rest the same,
    // so y is the component that guards the order.
    const SensorQuaternion r = CorrectAttitude(q, 3);
    EXPECT_NEAR(r.x, -0.5f, 1e-6);
    EXPECT_NEAR(r.y, -0.5f, 1e-6);
    EXPECT_NEAR(r.z, 0.5f, 1e-6);
    EXPECT_NEAR(r.w, -0.5f, 1e-6);
}

TEST_F(SensorsTest, WithoutAMotionManagerEveryValueIsZeroAndTheAttitudeTheIdentity)
{
    // Values other than zero and the identity are stored first, so the zeros and the 1 read below
    // must come from the update and cannot be left from the reset.
    SetGyroRotationRate(1, 2, 3);
    SetAttitude(0.5f, 0.5f, 0.5f, 0.5f);
    UpdateGyroAndMotion();
    float rate[3], attitude[4];
    GetGyroRotationRateUnbiased(rate);
    GetAttitude(attitude);
    EXPECT_EQ(rate[0], 0.0f);
    EXPECT_EQ(attitude[0], 0.0f);
    EXPECT_EQ(attitude[3], 1.0f);
    EXPECT_FALSE(ShellIsGyroAvailable()) << "no manager, no gyroscope";
}

TEST_F(SensorsTest, DeviceMotionIsTurnedIntoTheContentOrientationWhenTheGyroscopeIsEnabled)
{
    HostDevice().gyroAvailable = true;
    HostDevice().deviceMotionAvailable = true;
    HostDeviceMotion motion;
    motion.rotationRate = HostVector3{1, 0, 0};
    motion.gravity = HostVector3{0, 1, 0};
    // The two readings differ on purpose. Device motion turns about x and the plain gyroscope
    // about z, and turning to the content orientation leaves z alone, so a rate of -1 on y can
    // only have come from device motion.
    SetHostDeviceMotionReading(motion);
    SetHostGyroReading(HostVector3{0, 0, 2});

    // Off, as the shell leaves it: the manager exists, but no gyroscope data come.
    StartMotionSensors();
    s_Orientation = 4;
    UpdateGyroAndMotion();
    float rate[3];
    GetGyroRotationRateUnbiased(rate);
    EXPECT_EQ(rate[0], 0.0f);
    EXPECT_TRUE(ShellIsGyroAvailable());
    StopMotionSensors();

    // The gyroscope is switched on while the sensors are stopped, and the start that follows takes
    // it up. The host readings are the ones set above; only this switch makes them arrive.
    SetSensorGyroEnabled(true, 0.0f);
    StartMotionSensors();
    UpdateGyroAndMotion();
    GetGyroRotationRateUnbiased(rate);
    EXPECT_EQ(rate[0], 0.0f);
    EXPECT_EQ(rate[1], -1.0f) << "(1, 0, 0) in landscape left is (0, -1, 0)";
    float attitude[4];
    GetAttitude(attitude);
    EXPECT_FLOAT_EQ(attitude[2], -0.70710677f) << "the identity times the landscape-left correction";
}

TEST_F(SensorsTest, AccelerometerSamplesArriveFromTheirThreadTurnedAndStopWithTheSensors)
{
    s_Orientation = 3;
    SetHostAccelerometerReading(HostVector3{1, 0, 0});
    ClearAccelerationEvents();
    StartMotionSensors();
    float last[3] = {0, 0, 0};
    // Samples come from another thread at a time the test cannot know, so it polls for up to 400 ×
    // 5 ms, about two seconds, and leaves as soon as the turned sample is there. The exact
    // comparison works because 1 is only moved to another axis, not computed with.
    for (int i = 0; i < 400 && last[1] != 1.0f; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        GetLastAcceleration(last);
    }
    EXPECT_EQ(last[0], 0.0f);
    EXPECT_EQ(last[1], 1.0f) << "(1, 0, 0) in landscape right is (0, 1, 0)";
    StopMotionSensors();
    // Clearing after the stop and then waiting gives a thread that was still running the time to
    // write another sample, which would show up as 1 again.
    ClearAccelerationEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    GetLastAcceleration(last);
    EXPECT_EQ(last[1], 0.0f) << "no sample after the sensors stopped";
}

TEST_F(SensorsTest, NoAccelerometerOnTheDeviceMeansNoSamples)
{
    HostDevice().accelerometerAvailable = false;
    ClearAccelerationEvents();
    StartMotionSensors();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // Starting from 1 shows that the getter itself writes the zero.
    float last[3] = {1, 1, 1};
    GetLastAcceleration(last);
    EXPECT_EQ(last[2], 0.0f);
}

TEST_F(SensorsTest, ThePauseButtonReadsPressedForExactlyOneFrame)
{
    watched = {"joystick 1 button 0", "joystick button 0"};
    GCController& pad = Attach("Velmo Pad");
    Frame();  // the first poll installs the pause handler
    pad.PressPause();
    // The poll and the end of the frame are called separately here because the button has to be
    // looked at between them. The next Frame() polls again without a new press, and that poll lets
    // the button go.
    UpdateJoysticks();
    EXPECT_TRUE(Held("joystick 1 button 0"));
    EXPECT_TRUE(Held("joystick button 0"));
    input->EndFrame();
    Frame();
    EXPECT_FALSE(Held("joystick 1 button 0"));
    EXPECT_FALSE(Held("joystick button 0"));
}

TEST_F(SensorsTest, ButtonsAreReportedPerJoystickAndAggregated)
{
    watched = {"joystick 1 button 14", "joystick 2 button 14", "joystick button 14"};
    Attach("One").gamepad.buttonA = GCButtonInput{1, true};
    Attach("Two").gamepad.buttonA = GCButtonInput{1, true};
    Frame();
    // Both pads press the same button in one poll: each gets its own numbered key, and the key
    // without a number goes down as well. The list has the order of watched, not the order of
    // pressing.
    EXPECT_EQ(seenDown, (std::vector<std::string>{"joystick 1 button 14", "joystick 2 button 14", "joystick button 14"}));
    // One of the two lets go: the aggregated button stays held by the other.
    AttachedGameController(0)->gamepad.buttonA = GCButtonInput{};
    UpdateJoysticks();
    EXPECT_FALSE(Held("joystick 1 button 14"));
    EXPECT_TRUE(Held("joystick button 14"));
    input->EndFrame();
}

TEST_F(SensorsTest, AFifthControllerReportsEverythingButItsPauseButton)
{
    for (int i = 0; i < 5; ++i)
        Attach("Pad");
    GCController& fifth = *AttachedGameController(4);
    fifth.gamepad.buttonB = GCButtonInput{0.75f, true};
    fifth.gamepad.leftThumbstick = GCThumbstick{0.5f, 0.25f};
    // This first poll is where a pause handler would be installed, so the press after it would be
    // seen if the fifth pad had one. Neither its own button 0 nor the shared one reacts, while
    // button 13 and the axes are reported as for other pads.
    Frame();
    fifth.PressPause();
    UpdateJoysticks();
    EXPECT_TRUE(Held("joystick 5 button 13"));
    EXPECT_FALSE(Held("joystick 5 button 0"));
    EXPECT_FALSE(Held("joystick button 0"));
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(5, 13), 0.75f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(5, 0), 0.5f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(5, 1), -0.25f) << "the stick's y is negated";
    input->EndFrame();
}

TEST_F(SensorsTest, MotionAxesFollowTheButtonsSoGravityEndsOnAxisFifteen)
{
    GCController& pad = Attach("Motion Pad", true, true);
    // X is pressed with 0.5 so that the -0.25 read from axis 15 is known to be gravity's value and
    // not the button's. The motion values reach up to axis 27, the fourth component of the
    // attitude.
    pad.gamepad.buttonX = GCButtonInput{0.5f, true};
    pad.motion.gravity[0] = -0.25f;
    pad.motion.attitude[3] = 0.5f;
    Frame();
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 15), -0.25f) << "gravity x comes after X's analog value";
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 27), 0.5f);
    // The basic profile: the d-pad drives axes 0 and 1, and no trigger is read.
    GCController& basic = Attach("Basic", false);
    basic.gamepad.dpad.right = GCButtonInput{1, true};
    basic.gamepad.dpad.up = GCButtonInput{1, true};
    basic.gamepad.leftTrigger = GCButtonInput{1, true};
    Frame();
    // The d-pad stands in for the stick and follows its sign rule: right is +1 on axis 0, up is -1
    // on axis 1. The trigger is set as pressed only to show that button 10 ignores it, while the
    // d-pad still counts as a button too.
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(2, 0), 1.0f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(2, 1), -1.0f);
    EXPECT_FALSE(Held("joystick 2 button 10"));
    EXPECT_TRUE(Held("joystick 2 button 5"));
}

TEST_F(SensorsTest, JoysticksPastTheKeyTableNeverPressAKey)
{
    // Joystick numbers above 11 have no key names; their buttons must not press key 0 or any other.
    for (int i = 0; i < 12; ++i)
        Attach("Pad");
    AttachedGameController(11)->gamepad.buttonA = GCButtonInput{1, true};
    Frame();
    // Key 0 is checked apart from the loop, which starts at 1 and leaves out just the shared
    // button 14. Together they cover the whole key table, so a press of the twelfth pad that lands
    // on another pad's key fails here.
    EXPECT_FALSE(input->GetKey(0));
    EXPECT_TRUE(Held("joystick button 14")) << "the aggregated button still sees it";
    for (int key = 1; key < kKeyCodeCount; ++key)
    {
        if (key != KeyCodeFromName("joystick button 14"))
        {
            EXPECT_FALSE(input->GetKey(key)) << KeyNameFromCode(key);
        }
    }
}

TEST_F(SensorsTest, NamesCountsAndAbsentFramework)
{
    Attach("Forwarded Remote", true, false, true);
    Attach("Cabled", false, false, true);
    Attach("Radio", true, false, false);
    struct Case
    {
        int index;
        int size;
        const char* want;
    };
    // The first word is the profile and the second the connection: attached reads wired, otherwise
    // wireless, but the first pad reads unknown although it is attached. Joystick numbers are the
    // index plus 1. Indices outside the list give "unknown", and the text is cut to size - 1
    // characters: size 8 leaves the seven of "[basic,".
    for (const Case& c : {Case{0, 128, "[extended,unknown] joystick 1 by Forwarded Remote"}, Case{1, 128, "[basic,wired] joystick 2 by Cabled"},
                          Case{2, 128, "[extended,wireless] joystick 3 by Radio"}, Case{3, 128, "unknown"}, Case{-1, 128, "unknown"},
                          Case{1, 8, "[basic,"}, Case{3, 4, "unk"}})
    {
        char buffer[128];
        // Filling the buffer with x makes a missing end of string visible, above all in the two
        // cut cases.
        memset(buffer, 'x', sizeof(buffer));
        JoystickName(c.index, buffer, c.size);
        EXPECT_STREQ(buffer, c.want) << c.index << " in " << c.size;
    }
    EXPECT_EQ(JoystickCount(), 3);
    // This test has not detached its three pads, so the count of 0 below comes from the absent
    // framework and not from an empty list.
    ResetSensorsForTests();
    SetGameControllerFrameworkPresent(false);
    EXPECT_EQ(JoystickCount(), 0);
    char buffer[16];
    JoystickName(0, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "unknown");
}

TEST_F(SensorsTest, TheLocationDelegateTurnsHeadingsAndFailsBothStatuses)
{
    s_Orientation = 3;
    LocationServiceDelegate delegate(&Orientation);
    HostLocationManager manager;
    EXPECT_EQ(manager.desiredAccuracy, kHostLocationAccuracyKilometer);
    EXPECT_EQ(manager.distanceFilter, 500.0);
    EXPECT_EQ(LocationServiceStatus(), 0);
    // In orientation 3 both headings gain 90 degrees, 10 to 100 and 20 to 110, and the raw vector
    // (1, 0, 3) becomes (0, 1, 3).
    delegate.didUpdateHeading(&manager, HostHeading{10, 20, 1, 0, 3, 1000.5});
    const CompassSample compass = GetCompassSample();
    EXPECT_FLOAT_EQ(compass.magneticHeading, 100);
    EXPECT_FLOAT_EQ(compass.trueHeading, 110);
    EXPECT_FLOAT_EQ(compass.rawVector[1], 1);
    EXPECT_FLOAT_EQ(compass.rawVector[2], 3);
    EXPECT_EQ(HeadingServiceStatus(), 2);
    // An empty list has to be accepted; the call after it delivers two locations at once.
    delegate.didUpdateLocations(&manager, {});
    delegate.didUpdateLocations(&manager, {HostLocation{1, 2, 3, 4, 5, 6}, HostLocation{7, 48.5, 11.25, 500, 10, 20}});
    const LocationSample location = GetLocationSample();
    EXPECT_FLOAT_EQ(location.latitude, 48.5f) << "the last location of the list";
    EXPECT_EQ(LocationServiceStatus(), 2);
    EXPECT_FALSE(delegate.shouldDisplayHeadingCalibration(&manager));
    // One failure takes both services from 2 to 3, whichever of them it concerned.
    delegate.didFailWithError(&manager, 1);
    EXPECT_EQ(LocationServiceStatus(), 3);
    EXPECT_EQ(HeadingServiceStatus(), 3);
}

// The shell starts the service: both statuses initializing, then running with the host's first location and
// heading, failed with its failure; stopped, nothing the host delivers arrives. A device without a compass runs
// locations only.
TEST_F(SensorsTest, TheLocationServiceStartsRunsFailsAndStops)
{
    s_Orientation = 1;
    HostDevice().headingAvailable = true;
    StartLocationService(10.0, 5.0);
    EXPECT_EQ(LocationServiceStatus(), 1);
    EXPECT_EQ(HeadingServiceStatus(), 1);
    // Each service leaves 1 only with its own first sample, so the location moves its status to 2
    // while the heading still waits at 1.
    DeliverHostLocation(HostLocation{7, 48.5, 11.25, 500, 10, 20});
    EXPECT_EQ(LocationServiceStatus(), 2);
    EXPECT_EQ(HeadingServiceStatus(), 1);
    EXPECT_FLOAT_EQ(GetLocationSample().latitude, 48.5f);
    DeliverHostHeading(HostHeading{10, 20, 1, 0, 3, 1000.5});
    EXPECT_EQ(HeadingServiceStatus(), 2);
    EXPECT_FLOAT_EQ(GetCompassSample().magneticHeading, 10);
    FailHostLocation(1);
    EXPECT_EQ(LocationServiceStatus(), 3);
    EXPECT_EQ(HeadingServiceStatus(), 3);
    StopLocationService();
    EXPECT_EQ(LocationServiceStatus(), 0);
    EXPECT_EQ(HeadingServiceStatus(), 0);
    DeliverHostLocation(HostLocation{8, 10, 20, 0, 1, 1});
    EXPECT_FLOAT_EQ(GetLocationSample().latitude, 48.5f) << "a stopped service hears nothing";
    EXPECT_EQ(LocationServiceStatus(), 0);

    // Without a compass the heading service is not started at all and stays at 0. The heading
    // delivered next is dropped, so the sample still holds the 10 of the first run: samples
    // outlive a stop, statuses do not.
    HostDevice().headingAvailable = false;
    StartLocationService();
    EXPECT_EQ(LocationServiceStatus(), 1);
    EXPECT_EQ(HeadingServiceStatus(), 0);
    DeliverHostHeading(HostHeading{30, 40, 0, 0, 0, 2000});
    EXPECT_EQ(HeadingServiceStatus(), 0);
    EXPECT_FLOAT_EQ(GetCompassSample().magneticHeading, 10);
    StopLocationService();
}

TEST(ControllersFile, GoodFilesAttachAndBadLinesNameFileAndLine)
{
    std::vector<ControllerDescription> out;
    std::string error;
    // Comment lines and blank lines are skipped, a carriage return before the line end is dropped,
    // and the vendor name is the rest of the line without the spaces around it, so it may contain
    // spaces itself.
    ASSERT_TRUE(ParseControllersText("# pads\n\nwired extended motion Velmo Test Pad\r\nwireless basic still  Forwarded Remote  \n", "pads.txt", out, error))
        << error;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].vendorName, "Velmo Test Pad");
    EXPECT_TRUE(out[0].attached && out[0].extended && out[0].motion);
    EXPECT_EQ(out[1].vendorName, "Forwarded Remote");
    EXPECT_FALSE(out[1].attached || out[1].extended || out[1].motion);
    struct Case
    {
        const char* text;
        const char* problem;
    };
    std::string seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += "wired extended still Pad\n";
    // The length of 23 is counted by hand: 22 characters up to the P and the control character
    // after it.
    const std::string cut = std::string("wired extended still P\x01", 23);
    for (const Case& c : {Case{"cabled extended still Pad\n", "pads.txt:1: the attachment"}, Case{"wired\n", "pads.txt:1: the profile"},
                          Case{"\nwired fancy still Pad\n", "pads.txt:2: the profile"}, Case{"wired basic shaking Pad\n", "neither motion nor still"},
                          Case{"wired basic still\n", "no vendor name"}, Case{"wired basic still   \n", "no vendor name"},
                          Case{cut.c_str(), "control character"}, Case{seventeen.c_str(), "pads.txt:17: more than 16 controllers"}})
    {
        std::vector<ControllerDescription> kept(1);
        std::string problem;
        EXPECT_FALSE(ParseControllersText(c.text, "pads.txt", kept, problem)) << c.text;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(kept.size(), 1u) << "a bad file adds nothing";
    }
    EXPECT_FALSE(LoadControllersFile("/nonexistent/pads.txt", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(ControllersFile, CutAndFlippedTextsNeverCrashAndKeepTheLimit)
{
    const std::string good = "wired extended motion Velmo Test Pad\nwireless basic still Other\n";
    // A cut may still leave a good file, such as the first line alone, so success and failure are
    // both accepted; what must hold is that no more entries come out than went in.
    for (size_t n = 0; n <= good.size(); ++n)
    {
        std::vector<ControllerDescription> out;
        std::string error;
        if (ParseControllersText(good.substr(0, n), "cut", out, error))
        {
            EXPECT_LE(out.size(), 2u);
        }
    }
    for (size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
        {
            std::string flipped = good;
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
            std::vector<ControllerDescription> out;
            std::string error;
            // Many flips only change a letter of a vendor name and still parse. When one is
            // refused, the message must begin with the file's name.
            if (!ParseControllersText(flipped, "flip", out, error))
            {
                EXPECT_EQ(error.rfind("flip:", 0), 0u) << error;
            }
        }
}

TEST_F(SensorsTest, ScriptLinesChangeTheControllersAndTheAccelerometerAtTheirTick)
{
    struct Case
    {
        const char* line;
        const char* problem;  // null: good
    };
    for (const Case& c : {Case{"frame 2 pad 1 button a down", nullptr}, Case{"frame 3 pad 1 stick left 0.5 -1", nullptr},
                          Case{"frame 3 pad 1 trigger right 0.25", nullptr}, Case{"frame 4 pad 1 pause", nullptr},
                          Case{"frame 4 pad 1 motion gravity 0 -1 0", nullptr}, Case{"frame 5 accel 0 1 0", nullptr},
                          Case{"frame 5 pad 17 pause", "not a whole number from 1 to 16"}, Case{"frame 5 pad 0 pause", "from 1 to 16"},
                          Case{"frame 5 pad 1 button z down", "the button \"z\""}, Case{"frame 5 pad 1 button a pressed", "down or up"},
                          Case{"frame 5 pad 1 stick left 2 0", "not a finite number"}, Case{"frame 5 pad 1 stick left nan 0", "not a finite number"},
                          Case{"frame 5 pad 1 trigger left inf", "not a finite number"}, Case{"frame 5 pad 1 stick middle 0 0", "neither left nor right"},
                          Case{"frame 5 pad 1 wiggle", "none of button"}, Case{"frame 5 accel 1 2", "not a finite number"},
                          Case{"frame 5 accel 1 2 3 4", "nothing may follow"}, Case{"frame x accel 1 2 3", "whole number of at least 1"},
                          Case{"frame 5 pad 1 pause now", "nothing may follow"}})
    {
        std::string problem;
        // The lines are added before a controller is attached, so a pad number is checked for its
        // range here and looked up only when its tick is delivered. A stick value of 2 is refused
        // with the same text as nan, being outside the range.
        EXPECT_EQ(AddSensorScriptLine(c.line, problem), c.problem == nullptr) << c.line << ": " << problem;
        if (c.problem != nullptr)
        {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.line << ": " << problem;
        }
    }
    GCController& pad = Attach("Scripted");
    // This poll installs the pause handler, which must be there before tick 4 delivers the pause.
    Frame();
    DeliverSensorLinesForTick(2);
    EXPECT_TRUE(pad.gamepad.buttonA.pressed);
    DeliverSensorLinesForTick(3);
    // The script writes the pad's raw value, so y is -1 here; the sign changes only when a poll
    // turns it into a joystick axis.
    EXPECT_FLOAT_EQ(pad.gamepad.leftThumbstick.y, -1.0f);
    EXPECT_FLOAT_EQ(pad.gamepad.rightTrigger.value, 0.25f);
    DeliverSensorLinesForTick(4);
    EXPECT_FLOAT_EQ(pad.motion.gravity[1], -1.0f);
    UpdateJoysticks();
    EXPECT_TRUE(Held("joystick 1 button 0")) << "the scripted pause went through the handler";
    input->EndFrame();
    DeliverSensorLinesForTick(5);
    // The refused "frame 5 accel 1 2 3 4" left nothing behind: had it been kept, it would have
    // followed the good line of the same tick and y would be 2.
    EXPECT_EQ(HostAccelerometerReading().y, 1.0);
}
} // namespace
