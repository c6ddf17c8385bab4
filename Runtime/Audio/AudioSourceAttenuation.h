// The per-frame numbers of an AudioSource, as plain functions of its settings and its place: the distance
// attenuation by rolloff mode, the values of its four distance curves, the doppler pitch and the reverb room level.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/AnimationCurve.h"

struct AudioRolloffSettings
{
    int32_t mode = 0;  // 0 logarithmic, 1 linear, 2 custom (the curve)
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float rolloffScale = 1.0f;  // the audio settings' scale of the logarithmic rolloff
    const AnimationCurve* curve = nullptr;
};

// The attenuation at distance d, 0..1; an unknown mode gives 1.
float CalculateRolloff(const AudioRolloffSettings& settings, float distance);

// A distance curve's value: evaluated at distance / max distance when the max distance is above 0 and the curve has
// other than one key; otherwise its first key's value (0 without keys).
float ReadDistanceCurve(const AnimationCurve& curve, float distance, float maxDistance);

// Millibels for the channel's reverb from the reverb zone mix value v: v <= 0 keeps the previous level, above 1.1
// gives 1000, above 1 gives (v - 1) x 10000, else log10(v) x 2000, each truncated toward zero.
int32_t ReverbRoomLevel(float mix, int32_t previous);

// The pitch factor of the doppler effect for a source at direction (from the listener) moving at the relative
// velocity, blended by the spatial blend; 1 when the level or the blend is 0 or below.
struct AudioDopplerInput
{
    float dopplerFactor = 1.0f;  // the audio settings'
    float dopplerLevel = 1.0f;   // the source's
    float spatialBlend = 1.0f;
    float direction[3] = {0.0f, 0.0f, 1.0f};
    float relativeVelocity[3] = {0.0f, 0.0f, 0.0f};
};
float DopplerPitch(const AudioDopplerInput& input);

// Key times of a curve divided by the max distance, slopes multiplied by it (older sources stored distances).
void NormalizeCurveTimes(AnimationCurve& curve, float maxDistance);

// The first stored form's rolloff as a curve over distances: volume x 1 / ((d - 1) x factor + 1), kept within the
// volume limits, keyed at 0, at 0.1, 0.2, 0.4 ... below the max distance, and at the max distance.
void BuildLegacyRolloffCurve(AnimationCurve& curve, float volume, float minVolume, float maxVolume, float rolloffFactor, float maxDistance);
