/*
 * Turns a source's settings and its distance from the listener into attenuation, curve values,
 * reverb level and doppler pitch. These functions keep no state, so the caller supplies the
 * previous reverb level itself. The two curve builders at the end serve older data:
 * BuildLegacyRolloffCurve keys by distance, while the readers evaluate at distance over max
 * distance, which is the scale NormalizeCurveTimes produces.
 */
#include "Runtime/Audio/AudioSourceAttenuation.h"
#include <algorithm>
#include <cmath>

namespace
{
float Clamp01(float value)
{
    // The negated test also sends NaN to 0.
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}
}  // namespace

float ReadDistanceCurve(const AnimationCurve& curve, float distance, float maxDistance)
{
    if (maxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / maxDistance);
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

float CalculateRolloff(const AudioRolloffSettings& settings, float distance)
{
    const float minDistance = settings.minDistance;
    const float maxDistance = settings.maxDistance;
    float result = 1.0f;
    switch (settings.mode)
    {
        case 0:
        {
            float d = distance;
            // Only the stretch past the min distance is scaled: min 1, scale 2, distance 3 gives d
            // = 5 and a gain of 0.2.
            if (settings.rolloffScale != 1.0f && minDistance < d)
                d = minDistance + settings.rolloffScale * (d - minDistance);
            result = minDistance / std::max(d, 0.000001f);
            break;
        }
        case 1:
            // A max distance at or below the min would divide by zero or flip the slope, so it
            // attenuates nothing.
            result = maxDistance - minDistance > 0.0f ? (maxDistance - distance) / (maxDistance - minDistance) : 1.0f;
            break;
        case 2:
            // A curve without keys (the consistency check never leaves one) rolls nothing off.
            result = maxDistance > 0.0f && settings.curve != nullptr && settings.curve->GetKeyCount() > 0 ? settings.curve->Evaluate(distance / maxDistance) : 1.0f;
            break;
        default:
            break;
    }
    return Clamp01(result);
}

int32_t ReverbRoomLevel(float mix, int32_t previous)
{
    if (!(mix > 0.0f))
        return previous;
    if (mix > 1.1f)
        return 1000;
    if (mix > 1.0f)
        return static_cast<int32_t>((mix - 1.0f) * 10000.0f);
    // A mix of 0.5 gives -602.
    return static_cast<int32_t>(std::log10(mix) * 2000.0f);
}

float DopplerPitch(const AudioDopplerInput& input)
{
    if (input.dopplerLevel <= 0.0f || input.spatialBlend <= 0.0f)
        return 1.0f;
    const float k = input.dopplerFactor * input.dopplerLevel;
    const float* dir = input.direction;
    const float* vel = input.relativeVelocity;
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    const float v = length > 0.0f ? (dir[0] * vel[0] + dir[1] * vel[1] + dir[2] * vel[2]) / length : 0.0f;
    // Positive v means moving away and lowers the pitch: k = 1, v = 34 gives 0.9, or 0.95 at half
    // blend. The floor keeps the factor above zero at extreme speeds.
    const float f = std::max((340.0f - k * v) / 340.0f, 0.000001f);
    return (1.0f - input.spatialBlend) + input.spatialBlend * f;
}

void NormalizeCurveTimes(AnimationCurve& curve, float maxDistance)
{
    if (!(maxDistance > 0.0f) || !std::isfinite(maxDistance))
        return;
    for (Keyframe& key : curve.GetKeys())
    {
        key.time /= maxDistance;
        // Slopes are value per time, so shrinking the times must steepen them to keep the shape. A
        // second call would rescale again.
        key.inSlope *= maxDistance;
        key.outSlope *= maxDistance;
    }
    curve.ResetCaches();
}

void BuildLegacyRolloffCurve(AnimationCurve& curve, float volume, float minVolume, float maxVolume, float rolloffFactor, float maxDistance)
{
    auto gain = [&](float d) {
        const float g = (d - 1.0f) * rolloffFactor + 1.0f;
        // Close in, a factor above 1 can push g to zero or below; the plain volume then stands in.
        float value = volume * (g > 0.0f ? 1.0f / g : 1.0f);
        value = std::min(value, maxVolume);
        return std::max(value, minVolume);
    };
    AnimationCurve::KeyframeArray& keys = curve.GetKeys();
    keys.clear();
    keys.push_back(Keyframe(0.0f, gain(0.0f)));
    // Bounded: a max distance of 1e30 still gives about a hundred keys.
    for (float d = 0.1f; d < maxDistance && keys.size() < 160; d *= 2.0f)
    {
        const float step = d / 10.0f;
        // Each side's slope is a finite difference over a tenth of the distance.
        keys.push_back(Keyframe(d, gain(d), (gain(d) - gain(d - step)) / step, (gain(d + step) - gain(d)) / step));
    }
    keys.push_back(Keyframe(maxDistance, gain(maxDistance)));
    curve.ResetCaches();
}
