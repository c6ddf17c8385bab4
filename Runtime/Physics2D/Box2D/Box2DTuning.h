// The solver values the 2D settings set. Debian's Box2D keeps them as compile-time constants, so
// they live here: the colliders read the polygon skin radius when they build shapes; the others
// take effect only for simulated bodies, which this engine does not have.
#pragma once

struct Box2DTuning
{
    float polygonRadius = 0.01f;
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 8.0f * 0.017453292f;
    float maxTranslation = 100.0f;
    float maxTranslationSquared = 100.0f * 100.0f;
    float maxRotation = 360.0f * 0.017453292f;
    float maxRotationSquared = (360.0f * 0.017453292f) * (360.0f * 0.017453292f);
    float baumgarte = 0.2f;
    float toiBaumgarte = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 2.0f * 0.017453292f;
};

// The process-wide values (main thread).
Box2DTuning& GetBox2DTuning();
