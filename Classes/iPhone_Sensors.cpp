/*
 * Brings motion, controller and location data from the host into the engine, mostly through
 * entries in the shell function table. Gyro, gravity and attitude are pushed on each
 * UpdateGyroAndMotion call, while accelerometer samples arrive on the motion manager's own thread
 * and use an atomic copy of the content orientation. Controllers are polled, reported one by one,
 * and then merged into buttons shared by all joysticks. The location service has its own manager
 * and delegate and can be started and stopped apart from the motion sensors.
 */
#include "Classes/iPhone_Sensors.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Classes/LocationServiceDelegate.h"
#include "Classes/SensorOrientation.h"
#include "Classes/VelmoAppController.h"
#include "Platform/GameController/EvdevGamepads.h"
#include "Platform/GameController/GameController.h"
#include "Platform/Host/HostLocationManager.h"
#include "Platform/Host/HostMotionManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"

namespace
{
// Sizes both the key code table and the pressed table, so valid button numbers are 0 to 16.
constexpr int kButtonCount = 17;
// Only the first four controllers in the list have a pause toggle.
constexpr int kPauseToggleCount = 4;
const char kControllerFramework[] = "/System/Library/Frameworks/GameController.framework";

struct MotionState
{
    std::unique_ptr<HostMotionManager> manager;
    // The queue the accelerometer's samples arrive on: the manager's sample thread stands for it.
    bool accelerometerQueue = false;
    bool gyroEnabled = false;
    float gyroUpdateInterval = 0;
    bool rotateSensorsToContent = true;
    // The content orientation as the main thread last read it; the sample thread reads this copy, never the view.
    std::atomic<int> orientation{1};
};
MotionState s_Motion;

// Controller state kept between updates. The pressed table is rebuilt in each update, the key
// codes are filled once, and a pause toggle holds a pause press until the next update reads it.
struct JoystickState
{
    bool lookedUp = false;
    const GCControllerClass* controllerClass = nullptr;
    int32_t keyCodes[kButtonCount] = {};
    bool pressed[kButtonCount] = {};
    uint8_t pauseToggles[kPauseToggleCount] = {};
};
JoystickState s_Joysticks;

// When set, replaces the shell's own content orientation for motion; null means
// ShellContentOrientation is asked.
int (*s_OrientationSource)() = nullptr;

int ContentOrientation()
{
    return s_OrientationSource != nullptr ? s_OrientationSource() : ShellContentOrientation();
}

// Runs on the main thread and on the sample thread, so the orientation is passed in and not looked
// up here.
SensorVector Turned(double x, double y, double z, int orientation)
{
    const SensorVector v{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    return s_Motion.rotateSensorsToContent ? TurnToContentOrientation(v, orientation) : v;
}

void LookUpControllers()
{
    if (s_Joysticks.lookedUp)
        return;
    // Set before the load, so a lookup that finds no controller class is not tried again on every
    // call.
    s_Joysticks.lookedUp = true;
    s_Joysticks.controllerClass = LoadGameControllerClass(kControllerFramework);
    for (int b = 0; b < kButtonCount; ++b)
    {
        char name[32];
        // These are the names without a joystick number, such as "joystick button 3", which stand
        // for that button on whichever pad.
        snprintf(name, sizeof(name), "joystick button %d", b);
        s_Joysticks.keyCodes[b] = JoystickKeyCodeByName(name);
        s_Joysticks.pressed[b] = false;
    }
}

// Returns the class's own list, not a copy, or null if there is no controller class. Callers that
// run handlers while walking it must copy it first.
const std::vector<GCController*>* Controllers()
{
    LookUpControllers();
    return s_Joysticks.controllerClass != nullptr ? &s_Joysticks.controllerClass->controllers() : nullptr;
}

void FlipPauseToggle(GCController* controller)
{
    const std::vector<GCController*>* list = Controllers();
    if (list == nullptr)
        return;
    // The toggle belongs to the controller's place in the list, which is looked up at the time of
    // the press. A controller in fifth place or later is ignored.
    for (size_t i = 0; i < list->size() && i < kPauseToggleCount; ++i)
        if ((*list)[i] == controller)
            s_Joysticks.pauseToggles[i] ^= 1;
}

// One number names both the button and an axis: button 10 goes down or up by its pressed flag, and
// axis 10 carries how far it is pushed.
void ReportButton(int joystick, int number, const GCButtonInput& button)
{
    ReportAggregatedJoystickButton(joystick, number, button.pressed);
    SetJoystickAxis(joystick, number, button.value);
}

void ReportController(GCController& c, int joystick)
{
    const GCGamepadState& g = c.gamepad;
    if (c.extendedGamepad)
    {
        SetJoystickAxis(joystick, 0, g.leftThumbstick.x);
        // The vertical axis changes sign on its way to the engine: a stick y of 0.5 is reported as
        // -0.5. The directional pad below follows the same rule.
        SetJoystickAxis(joystick, 1, -g.leftThumbstick.y);
        SetJoystickAxis(joystick, 2, g.rightThumbstick.x);
        SetJoystickAxis(joystick, 3, -g.rightThumbstick.y);
    }
    else
    {
        // A basic pad has no sticks, so its directional pad drives axes 0 and 1; axes 2 and 3 are
        // not written for it.
        SetJoystickAxis(joystick, 0, g.dpad.XAxis());
        SetJoystickAxis(joystick, 1, -g.dpad.YAxis());
    }
    ReportButton(joystick, 4, g.dpad.up);
    ReportButton(joystick, 5, g.dpad.right);
    ReportButton(joystick, 6, g.dpad.down);
    ReportButton(joystick, 7, g.dpad.left);
    ReportButton(joystick, 14, g.buttonA);
    ReportButton(joystick, 13, g.buttonB);
    ReportButton(joystick, 12, g.buttonY);
    ReportButton(joystick, 15, g.buttonX);
    ReportButton(joystick, 8, g.leftShoulder);
    ReportButton(joystick, 9, g.rightShoulder);
    if (c.extendedGamepad)
    {
        ReportButton(joystick, 10, g.leftTrigger);
        ReportButton(joystick, 11, g.rightTrigger);
    }
    if (c.hasMotion)
    {
        const GCMotion& m = c.motion;
        for (int k = 0; k < 3; ++k)
        {
            SetJoystickAxis(joystick, 15 + k, m.gravity[k]);
            SetJoystickAxis(joystick, 18 + k, m.userAcceleration[k]);
            SetJoystickAxis(joystick, 21 + k, m.rotationRate[k]);
        }
        for (int k = 0; k < 4; ++k)
            SetJoystickAxis(joystick, 24 + k, m.attitude[k]);
    }
}
}

// May be called again while the sensors run: the gyro and device motion are then started with the
// current interval, but the accelerometer is left as it is.
void StartMotionSensors()
{
    s_Motion.accelerometerQueue = true;
    // Stored before the accelerometer starts, so that its first sample is already turned by the
    // current orientation.
    s_Motion.orientation = ContentOrientation();
    const bool managerExisted = s_Motion.manager != nullptr;
    if (!managerExisted)
        s_Motion.manager = std::make_unique<HostMotionManager>();
    HostMotionManager& manager = *s_Motion.manager;
    if (s_Motion.gyroEnabled)
    {
        if (manager.gyroAvailable())
            manager.startGyroUpdates(s_Motion.gyroUpdateInterval);
        if (manager.deviceMotionAvailable())
            manager.startDeviceMotionUpdates(s_Motion.gyroUpdateInterval);
    }
    const int frequency = PlayerSettingAccelerometerFrequency();
    // A setting of 60 gives one sample every 1/60 second. A setting below 1 starts no
    // accelerometer, which also keeps the division away from zero.
    if (!managerExisted && manager.accelerometerAvailable() && frequency >= 1)
        manager.startAccelerometerUpdates(1.0f / static_cast<float>(frequency), [](const HostVector3& a, double timestamp) {
            const SensorVector v = Turned(a.x, a.y, a.z, s_Motion.orientation.load());
            AddAccelerationSample(v.x, v.y, v.z, timestamp);
        });
}

// Does nothing harmful when the sensors were not started. Dropping the manager makes the next
// start create a new one, and with it a new accelerometer run that picks up a changed frequency.
void StopMotionSensors()
{
    if (s_Motion.manager != nullptr)
    {
        s_Motion.manager->stopGyroUpdates();
        s_Motion.manager->stopDeviceMotionUpdates();
        // The sample thread ends here, before the manager it belongs to is dropped.
        s_Motion.manager->stopAccelerometerUpdates();
    }
    s_Motion.manager.reset();
    s_Motion.accelerometerQueue = false;
}

void UpdateGyroAndMotion()
{
    const int orientation = ContentOrientation();
    // Refreshed even when no manager exists; this is how the sample thread learns of a rotation
    // while it runs.
    s_Motion.orientation = orientation;
    if (s_Motion.manager == nullptr)
    {
        // With the sensors stopped the engine gets rest values, not the last ones measured. The
        // attitude is the identity quaternion, whose w is 1, since four zeros would be no rotation
        // at all.
        SetGyroRotationRate(0, 0, 0);
        SetGyroRotationRateUnbiased(0, 0, 0);
        SetUserAcceleration(0, 0, 0);
        SetGravity(0, 0, 0);
        SetAttitude(0, 0, 0, 1);
        return;
    }
    HostVector3 rate;
    // Each source falls back by itself: a missing gyro reading becomes zero while device motion
    // may still be valid, and the other way round.
    if (!s_Motion.manager->gyroData(rate))
        rate = HostVector3{};
    HostDeviceMotion motion;
    if (!s_Motion.manager->deviceMotion(motion))
        motion = HostDeviceMotion{HostQuaternion{0, 0, 0, 1}, HostVector3{}, HostVector3{}, HostVector3{}};
    const SensorVector gyro = Turned(rate.x, rate.y, rate.z, orientation);
    const SensorVector unbiased = Turned(motion.rotationRate.x, motion.rotationRate.y, motion.rotationRate.z, orientation);
    const SensorVector user = Turned(motion.userAcceleration.x, motion.userAcceleration.y, motion.userAcceleration.z, orientation);
    const SensorVector gravity = Turned(motion.gravity.x, motion.gravity.y, motion.gravity.z, orientation);
    SensorQuaternion attitude{static_cast<float>(motion.attitude.x), static_cast<float>(motion.attitude.y),
                              static_cast<float>(motion.attitude.z), static_cast<float>(motion.attitude.w)};
    // The attitude is a quaternion, so it needs its own correction and cannot go through Turned
    // like the vectors.
    if (s_Motion.rotateSensorsToContent)
        attitude = CorrectAttitude(attitude, orientation);
    SetGyroRotationRate(gyro.x, gyro.y, gyro.z);
    SetGyroRotationRateUnbiased(unbiased.x, unbiased.y, unbiased.z);
    SetUserAcceleration(user.x, user.y, user.z);
    SetGravity(gravity.x, gravity.y, gravity.z);
    SetAttitude(attitude.x, attitude.y, attitude.z, attitude.w);
}

bool ShellIsGyroAvailable()
{
    // Reads false until StartMotionSensors has created the manager, even on a host that has a
    // gyro.
    return s_Motion.manager != nullptr && s_Motion.manager->gyroAvailable();
}

void UpdateJoysticks()
{
    // The host's pads are read (and the ones unplugged dropped) once, before the list is walked.
    PollGameControllerHost();
    LookUpControllers();
    // Cleared once for all pads, before the first report. Reports only ever set entries, so a pad
    // with a button up cannot cancel the same button held on another pad.
    for (bool& pressed : s_Joysticks.pressed)
        pressed = false;
    if (const std::vector<GCController*>* list = Controllers())
    {
        // A copy: a pause handler or a report may not change the list under the loop.
        const std::vector<GCController*> controllers = *list;
        for (size_t i = 0; i < controllers.size(); ++i)
        {
            GCController& c = *controllers[i];
            // Joystick numbers start at 1: the first controller in the list is joystick 1.
            const int joystick = static_cast<int>(i) + 1;
            // A newly connected controller gets its pause handler at its first update; one that
            // already has a handler keeps it.
            if (!c.controllerPausedHandler)
                c.controllerPausedHandler = &FlipPauseToggle;
            ReportController(c, joystick);
            if (i < kPauseToggleCount)
            {
                // Pause is reported as button 0. The toggle is cleared right after it is read, so
                // one press shows as down for a single update and as up in the next.
                ReportAggregatedJoystickButton(joystick, 0, s_Joysticks.pauseToggles[i] != 0);
                s_Joysticks.pauseToggles[i] = 0;
            }
            else
                ReportAggregatedJoystickButton(joystick, 0, false);
        }
    }
    // Runs after the last pad: if only joystick 2 holds button 14, the shared "joystick button 14"
    // is down as well.
    for (int b = 0; b < kButtonCount; ++b)
        SetJoystickButton(s_Joysticks.keyCodes[b], s_Joysticks.pressed[b]);
}

int JoystickCount()
{
    // Asking for the count also does the one-time lookup, so it works before the first joystick
    // update.
    const std::vector<GCController*>* list = Controllers();
    return list != nullptr ? static_cast<int>(list->size()) : 0;
}

// The index starts at 0 while the text counts from 1: index 0 with an extended, attached pad whose
// vendor name is "Pad" gives "[extended,wired] joystick 1 by Pad". Text longer than the buffer is
// cut and still ends with a zero.
void JoystickName(int index, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const std::vector<GCController*>* list = Controllers();
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size())
    {
        snprintf(buffer, static_cast<size_t>(size), "%s", "unknown");
        return;
    }
    const GCController& c = *(*list)[static_cast<size_t>(index)];
    // A vendor name containing "Forwarded" wins over the attached flag, so such a pad is listed as
    // neither wired nor wireless.
    const char* attachment = c.vendorName.find("Forwarded") != std::string::npos ? "unknown" : c.attachedToDevice ? "wired" : "wireless";
    snprintf(buffer, static_cast<size_t>(size), "[%s,%s] joystick %d by %s", c.extendedGamepad ? "extended" : "basic", attachment, index + 1,
             c.vendorName.c_str());
}

// Sets the key of one joystick's button, such as "joystick 2 button 14", at once, and notes a
// press in the shared table, which UpdateJoysticks passes on at its end.
void ReportAggregatedJoystickButton(int joystick, int button, bool pressed)
{
    char name[48];
    snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    SetJoystickButton(JoystickKeyCodeByName(name), pressed);
    // A button past the table is a caller's fault: reported, and nothing is written outside the table.
    if (button < 0 || button >= kButtonCount)
    {
        VELMO_LOG_ERROR_FORMAT("Assertion failed on expression: 'buttonNum < BTN_COUNT' (ReportAggregatedJoystickButton, button %d)", button);
        return;
    }
    if (pressed)
        s_Joysticks.pressed[button] = true;
}

bool IsHeadingAvailable()
{
    return HostLocationManager::headingAvailable();
}

namespace
{
// The manager holds a plain pointer to the delegate, so the delegate must live at least as long as
// the manager does.
struct LocationService
{
    std::unique_ptr<HostLocationManager> manager;
    std::unique_ptr<LocationServiceDelegate> delegate;
};
LocationService s_Location;
}  // namespace

void StartLocationService(double desiredAccuracy, double distanceFilter)
{
    // While the service runs, another start changes only the accuracy and the distance filter; the
    // manager, the delegate and the statuses stay.
    if (s_Location.manager == nullptr)
    {
        s_Location.manager = std::make_unique<HostLocationManager>();
        s_Location.delegate = std::make_unique<LocationServiceDelegate>(s_OrientationSource);
        s_Location.manager->delegate = s_Location.delegate.get();
        const bool heading = HostLocationManager::headingAvailable();
        // Set before the updates start, so that this does not overwrite a status reported by them.
        // Without a heading sensor the heading status is stopped from the outset.
        LocationServiceDelegate::SetStatuses(LocationServiceDelegate::kInitializing,
                                             heading ? LocationServiceDelegate::kInitializing : LocationServiceDelegate::kStopped);
        s_Location.manager->startUpdatingLocation();
        if (heading)
            s_Location.manager->startUpdatingHeading();
    }
    s_Location.manager->desiredAccuracy = desiredAccuracy;
    s_Location.manager->distanceFilter = distanceFilter;
}

void StopLocationService()
{
    if (s_Location.manager != nullptr)
    {
        s_Location.manager->stopUpdatingLocation();
        s_Location.manager->stopUpdatingHeading();
    }
    // The manager goes first because it points to the delegate.
    s_Location.manager.reset();
    s_Location.delegate.reset();
    LocationServiceDelegate::ResetStatuses();
}

int32_t LocationServiceStatus()
{
    return LocationServiceDelegate::LocationStatus();
}

int32_t HeadingServiceStatus()
{
    return LocationServiceDelegate::HeadingStatus();
}

void InstallSensorShellFunctions()
{
    // Starts from the current table, so entries not named here keep their functions.
    ShellFunctions table = GetShellFunctions();
    table.StartMotionSensors = &StartMotionSensors;
    table.StopMotionSensors = &StopMotionSensors;
    table.UpdateGyroAndMotion = &UpdateGyroAndMotion;
    // Replaces whatever is in the slot. A function that wraps the joystick update must therefore
    // be installed after this one.
    table.UpdateJoysticks = &UpdateJoysticks;
    table.ShellJoystickCount = &JoystickCount;
    table.ShellJoystickName = &JoystickName;
    table.ShellIsGyroAvailable = &ShellIsGyroAvailable;
    InstallShellFunctions(&table);
}

void SetSensorContentOrientationSource(int (*orientation)())
{
    s_OrientationSource = orientation;
}

// Only stores the values; they take effect at the next StartMotionSensors call, and sensors
// already running are not touched.
void SetSensorGyroEnabled(bool enabled, float updateInterval)
{
    s_Motion.gyroEnabled = enabled;
    s_Motion.gyroUpdateInterval = updateInterval;
}

void ResetSensorsForTests()
{
    StopMotionSensors();
    s_Motion.gyroEnabled = false;
    s_Motion.gyroUpdateInterval = 0;
    // Also clears the lookup flag, so the next use loads the controller class and the key codes
    // again. The content orientation source is not reset.
    s_Joysticks = JoystickState{};
    StopLocationService();
}
