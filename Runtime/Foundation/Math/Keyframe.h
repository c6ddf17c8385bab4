// One key of an AnimationCurve. A slope of +infinity makes the segment that uses it a step.
#pragma once

struct Keyframe
{
    float time;
    float value;
    float inSlope;
    float outSlope;

    Keyframe() : time(0.0f), value(0.0f), inSlope(0.0f), outSlope(0.0f) {}
    Keyframe(float t, float v) : time(t), value(v), inSlope(0.0f), outSlope(0.0f) {}
    Keyframe(float t, float v, float in, float out) : time(t), value(v), inSlope(in), outSlope(out) {}
};

static_assert(sizeof(Keyframe) == 16, "Keyframe is four floats");
