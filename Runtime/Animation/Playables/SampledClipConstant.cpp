/*
 * Wraps plain sample frames in a clip record made of locals and pointers, then clones that record
 * into one block from the caller's allocator. Only the clone is returned, so the samples and the
 * temporary arrays are needed just for the length of the call.
 */
#include "Runtime/Animation/Playables/SampledClipConstant.h"

#include "Runtime/Animation/RecordMemory/RecordClone.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <algorithm>
#include <cmath>

movrel::ClipConstant* BuildSampledClipConstant(const float* samples, uint32_t sampleCount, uint32_t curveCount,
                                               float sampleRate, bool loop, movrel::memory::Allocator& allocator)
{
    // Written as a negated comparison so that a NaN rate fails too.
    if (samples == nullptr || curveCount == 0 || sampleCount == 0 || sampleCount % curveCount != 0 ||
        !(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        return nullptr;
    const uint32_t frames = sampleCount / curveCount;
    movrel::ClipCurveData curves;
    curves.denseCurveCount = curveCount;
    curves.denseFrameCount = frames;
    curves.denseSampleRate = sampleRate;
    curves.denseBeginTime = 0.0f;
    curves.denseSamples.count = sampleCount;
    curves.denseSamples.data = const_cast<float*>(samples);
    // Per curve its value at the start and at the stop: the first and the last frame.
    dynamic_array<float> startStop(kMemTempAlloc);
    for (uint32_t c = 0; c < curveCount; ++c)
    {
        startStop.push_back(samples[c]);
        // With 3 curves and 5 frames, curve 1 starts at samples[1] and stops at samples[13].
        startStop.push_back(samples[size_t(frames - 1) * curveCount + c]);
    }
    movrel::ClipConstant clip;
    movrel::InitHumanPose(clip.loopCorrection);
    clip.curves = &curves;
    clip.startTime = 0.0f;
    // Frames are counted at both ends: 31 frames at 30 per second last 1 second, and a single
    // frame lasts 0.
    clip.stopTime = float(frames - 1) / sampleRate;
    clip.loopTime = loop ? 1 : 0;
    // -1 marks a human attribute as having no curve; the caller fills in those it drives.
    std::fill(std::begin(clip.humanIndices), std::end(clip.humanIndices), -1);
    clip.startStopValues = startStop.begin();
    size_t length = 0;
    return movrel::CloneRecord(clip, allocator, length);
}
