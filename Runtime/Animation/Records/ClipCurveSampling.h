// A clip's compiled curves (a streamed block of cubic keys read forwards through a per-instance cache, a dense block
// of evenly sampled frames, a constant block), the clip constant with its timing and human attribute table, the
// sampling into one float per curve, the clip time rule, and the reads of transforms and human poses from curves.
#pragma once

#include "Runtime/Animation/Records/AnimationNameTables.h"
#include "Runtime/Animation/Records/MotionOutput.h"

#include <cstdint>
#include <initializer_list>

namespace movrel
{
struct ClipCurveData
{
    OffsetArray<uint32_t> stream;
    uint32_t streamedCurveCount = 0;
    uint32_t denseFrameCount = 0;
    uint32_t denseCurveCount = 0;
    float denseSampleRate = 0.0f;
    float denseBeginTime = 0.0f;
    OffsetArray<float> denseSamples;
    uint32_t constantCurveCount = 0;
    OffsetPtr<float> constantValues;

    uint64_t CurveCount() const { return uint64_t(streamedCurveCount) + denseCurveCount + constantCurveCount; }

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, stream, 4);
        transfer.TransferValue(streamedCurveCount);
        transfer.TransferValue(denseFrameCount);
        transfer.TransferValue(denseCurveCount);
        transfer.TransferValue(denseSampleRate);
        transfer.TransferValue(denseBeginTime);
        TransferCountedArray(transfer, denseSamples, 4);
        transfer.TransferValue(constantCurveCount);
        transfer.TransferArray(constantCurveCount, constantValues, 4);
    }
};

// One streamed key as it lies in the stream after its frame's time and key count.
struct StreamedKey
{
    uint32_t curve;
    float a, b, c, d;
};

struct ClipConstant
{
    HumanPose loopCorrection;
    OffsetPtr<ClipCurveData> curves;
    float startTime = 0.0f;
    float stopTime = 1.0f;
    float cycleOffset = 0.0f;
    int32_t humanIndices[kHumanAttributeCount];
    // Per curve its value at the start time, then at the stop time.
    OffsetPtr<float> startStopValues;
    // Per curve its value in the additive reference pose; may be null.
    OffsetPtr<float> referenceValues;
    uint8_t mirror = 0;
    uint8_t loopTime = 0;
    uint8_t loopPoseCorrection = 0;
    // Root-derived motion: a yaw offset in degrees and a height offset, the root motion locks, offsets relative to
    // the start, and the root kept no higher than the feet.
    float orientationOffset = 0.0f;
    float level = 0.0f;
    uint8_t lockRotation = 0;
    uint8_t lockHeight = 0;
    uint8_t lockHorizontal = 0;
    uint8_t keepStartOrientation = 0;
    uint8_t keepStartHeight = 0;
    uint8_t keepStartHorizontal = 0;
    uint8_t footHeightCorrection = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferStruct(loopCorrection);
        transfer.TransferOffsetPtr(curves);
        transfer.TransferValue(startTime);
        transfer.TransferValue(stopTime);
        transfer.TransferValue(cycleOffset);
        for (int32_t& index : humanIndices)
            transfer.TransferValue(index);
        // The per-curve arrays take their length from the curve data, read only once it has been found sound.
        const uint64_t curveCount = transfer.Ok() && !curves.IsNull() ? curves->CurveCount() : 0;
        const uint32_t counted = curveCount > 0x3FFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(curveCount);
        transfer.TransferArray(counted > 0x7FFFFFFFu ? counted : counted * 2, startStopValues, 4);
        transfer.TransferArray(referenceValues.IsNull() ? 0 : counted, referenceValues, 4); // optional
        transfer.TransferValue(mirror);
        transfer.TransferValue(loopTime);
        transfer.TransferValue(loopPoseCorrection);
        transfer.TransferValue(orientationOffset);
        transfer.TransferValue(level);
        for (uint8_t* flag : {&lockRotation, &lockHeight, &lockHorizontal, &keepStartOrientation, &keepStartHeight,
                              &keepStartHorizontal, &footHeightCorrection})
            transfer.TransferValue(*flag);
    }
};

// Whether the curve data can be sampled: the streamed frames and keys inside the stream and on their curves, the
// dense samples all there, every human attribute index -1 or a curve.
bool ClipConstantIsSound(const ClipConstant& clip);

struct StreamedCacheEntry
{
    float time;
    float a, b, c, d;
};
struct ClipMemory
{
    StreamedCacheEntry* cache = nullptr;
    uint32_t streamedCurveCount = 0;
    float cachedTime = 0.0f;
    int32_t readPosition = 0;
    uint32_t constantCurveCount = 0;
};
struct ClipOutput
{
    float* values = nullptr;
};

// Time, previous time, speed, mirror, cycle offset, then the two flags of the motion evaluation.
struct ClipSampleInput
{
    float time = 0.0f;
    float previousTime = 0.0f;
    float speed = 1.0f;
    bool mirror = false;
    float cycleOffset = 0.0f;
    // Add all whole cycles since time 0 to the current motion; write the motion transforms in the motion's frame.
    bool accumulateCycles = false;
    bool keepMotionFrame = false;
};

struct ClipTime
{
    float time = 0.0f;
    float duration = 0.0f;
    float normalizedTime = 0.0f;
    int32_t cycles = 0;
};

uint32_t GetClipCurveCount(const ClipConstant& clip);
ClipMemory* CreateClipMemory(const ClipCurveData& curves, uint32_t totalCurveCount, memory::Allocator& allocator);
ClipMemory* CloneClipMemory(const ClipMemory& memory, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(const ClipCurveData& curves, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);
void SampleClipCurves(const ClipCurveData& curves, ClipMemory& memory, ClipOutput& output, float time);

bool HasMotionCurves(const ClipConstant& clip);
bool HasRootCurves(const ClipConstant& clip);
bool HasHumanCurves(const ClipConstant& clip);
ClipTime ComputeClipTime(bool loop, float time, float start, float stop, float cycleOffset, float speed,
                         bool negativeTime);

xform ReadStartTransform(const ClipConstant& clip, int attribute);
xform ReadStopTransform(const ClipConstant& clip, int attribute);
xform ReadTransform(const ClipConstant& clip, const float* values, int attribute);
void ReadHumanPose(const ClipConstant& clip, const float* values, HumanPose& pose);
// `column` is the start or stop column of the pairs: values read with a stride of two floats.
void ReadHumanPoseFromPairs(const ClipConstant& clip, const float* column, HumanPose& pose);
void SampleHumanPose(const ClipConstant& clip, const ClipSampleInput& input, const ClipOutput& output,
                     const MotionOutput& motion, HumanPose& pose);
} // namespace movrel
