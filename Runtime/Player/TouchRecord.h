// One touch as the frame reads it; the managed touch value has this layout.
#pragma once
#include <cstdint>

enum TouchPhase : int32_t { kTouchBegan = 0, kTouchMoved = 1, kTouchStationary = 2, kTouchEnded = 3, kTouchCancelled = 4 };
enum TouchType : int32_t { kTouchDirect = 0, kTouchIndirect = 1, kTouchStylus = 2 };

struct TouchRecord
{
    int32_t fingerId;
    float position[2];       // screen pixels, origin bottom-left
    float rawPosition[2];    // view points as reported, origin top-left
    float deltaPosition[2];  // screen pixels since the last frame
    float deltaTime;
    int32_t tapCount;
    int32_t phase;
    int32_t type;
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
