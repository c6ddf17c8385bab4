// The shell's motion sensors, game controllers and location: the accelerometer's samples from a thread of the
// motion manager, the gyroscope, device motion and every controller polled once a frame, all handed to the
// player's input state in the content orientation.
#pragma once

#include <cstdint>

// Motion (the shell's functions the player calls).
void StartMotionSensors();
void StopMotionSensors();
void UpdateGyroAndMotion();
bool ShellIsGyroAvailable();

// Game controllers.
void UpdateJoysticks();
int JoystickCount();
void JoystickName(int index, char* buffer, int size);
void ReportAggregatedJoystickButton(int joystick, int button, bool pressed);

// Location.
bool IsHeadingAvailable();
// Starts the location service: the location manager with the desired accuracy and distance filter (in metres; the
// defaults are a kilometre and 500), the shell's delegate, location updates and, where the device has a compass,
// heading updates. Both statuses are initializing (1) until the first update or failure; a heading the device lacks
// stays stopped. Starting a running service sets its accuracy and filter again.
void StartLocationService(double desiredAccuracy = 1000.0, double distanceFilter = 500.0);
// Stops the updates and drops the manager; both statuses are stopped.
void StopLocationService();
// The location and heading statuses: 0 stopped, 1 initializing, 2 running, 3 failed.
int32_t LocationServiceStatus();
int32_t HeadingServiceStatus();

// Puts the shell's functions above into the player's table of shell functions (after the shell's own table).
void InstallSensorShellFunctions();

// Where the sensors read the content orientation (the shell's view by default; tests set their own, null resets).
void SetSensorContentOrientationSource(int (*orientation)());
// Gyroscope and device-motion updates start only when enabled; the shell leaves it off (tests turn it on).
void SetSensorGyroEnabled(bool enabled, float updateInterval);
// Back to the state at launch: no motion manager, controllers looked up again at the next poll, statuses stopped.
void ResetSensorsForTests();
