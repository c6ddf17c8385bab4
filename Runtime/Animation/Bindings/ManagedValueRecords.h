// The managed vector and quaternion as internal calls take them by reference (the managed layouts).
#pragma once

struct Vector3Value
{
    float x, y, z;
};
struct QuaternionValue
{
    float x, y, z, w;
};
