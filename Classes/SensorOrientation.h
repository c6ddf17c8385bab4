// Sensor values turned into the orientation the engine's content is drawn in, so that "up" on the screen stays
// "up" in the data. Orientations: 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape left.
#pragma once

struct SensorVector
{
    float x = 0, y = 0, z = 0;
};

struct SensorQuaternion
{
    float x = 0, y = 0, z = 0, w = 1;
};

// (x, y, z) turned: 2 gives (-x, -y), 3 (-y, x), 4 (y, -x); z and any other orientation unchanged.
SensorVector TurnToContentOrientation(const SensorVector& v, int orientation);
// The attitude correction of an orientation; false for one without a correction (portrait and unknown).
bool AttitudeCorrection(int orientation, SensorQuaternion& correction);
// The Hamilton product a × b.
SensorQuaternion MultiplyQuaternions(const SensorQuaternion& a, const SensorQuaternion& b);
// The attitude multiplied on the right by the orientation's correction, when it has one.
SensorQuaternion CorrectAttitude(const SensorQuaternion& attitude, int orientation);
// A compass heading (degrees) as seen in the content orientation, in [0, 360).
float HeadingInContentOrientation(float heading, int orientation);
