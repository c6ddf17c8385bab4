/*
 * Samples a clip's curves into a flat float array and turns those floats into transforms and human
 * poses. ClipConstantIsSound checks the offsets and counts that the sampling relies on, so it
 * belongs before the rest. SampleClipCurves then fills a ClipOutput in a fixed order of streamed,
 * dense and constant curves, and the read functions find their values there through the clip's
 * humanIndices. ClipMemory carries the stream position and the last key per streamed curve from
 * one sample to the next, so each playing instance needs its own. SampleHumanPose comes last,
 * because it takes both the sampled output and an evaluated motion.
 */
#include "Runtime/Animation/Records/ClipCurveSampling.h"

#include "Runtime/Animation/Records/RecordMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace movrel
{
using namespace math;

namespace
{
// A stream frame: time, key count, keys. Reads are bounded by the stream; a frame that does not fit ends it.
struct FrameHeader
{
    float time;
    int32_t keyCount;
};
constexpr size_t kFrameHeaderBytes = 8;
// A curve number and four coefficients of 4 bytes each, which equals sizeof(StreamedKey); KeyAt
// copies that many bytes.
constexpr size_t kKeyBytes = 20;

// `position` is a byte offset, while the stream is stored in 4-byte words. The test for `position
// > bytes` comes first so that the unsigned subtraction after it cannot wrap.
bool ReadFrame(const ClipCurveData& curves, size_t position, FrameHeader& frame)
{
    const size_t bytes = curves.stream.size() * 4;
    if (position > bytes || bytes - position < kFrameHeaderBytes)
        return false;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(curves.stream.begin()) + position;
    std::memcpy(&frame.time, at, 4);
    std::memcpy(&frame.keyCount, at + 4, 4);
    // The sign is tested before the cast, since a negative count would turn into a huge one. A
    // count of 3 needs 60 bytes after the header.
    return frame.keyCount >= 0 && static_cast<uint64_t>(frame.keyCount) * kKeyBytes <= bytes - position - kFrameHeaderBytes;
}

// Does no bounds check: the key must lie in a frame that ReadFrame has accepted. The bytes are
// copied out rather than read through a cast pointer.
StreamedKey KeyAt(const ClipCurveData& curves, size_t position)
{
    StreamedKey key;
    std::memcpy(&key, reinterpret_cast<const uint8_t*>(curves.stream.begin()) + position, sizeof(key));
    return key;
}

// A value read through an attribute index, `missing` when it has no curve.
float Attribute(const ClipConstant& clip, const float* values, size_t stride, int attribute, float missing)
{
    const int32_t index = clip.humanIndices[attribute];
    return index < 0 ? missing : values[static_cast<size_t>(index) * stride];
}

// Reads seven attributes in a row from `k`: three for translation, four for rotation. Only the
// quaternion's w defaults to 1, so a transform without curves comes out as the identity. `stride`
// is the distance in floats between the values of neighbouring curves.
xform TransformFrom(const ClipConstant& clip, const float* values, size_t stride, int k)
{
    xform x;
    x.t = F4(Attribute(clip, values, stride, k, 0), Attribute(clip, values, stride, k + 1, 0),
             Attribute(clip, values, stride, k + 2, 0), 0);
    x.q = QuatNormalize(F4(Attribute(clip, values, stride, k + 3, 0), Attribute(clip, values, stride, k + 4, 0),
                           Attribute(clip, values, stride, k + 5, 0), Attribute(clip, values, stride, k + 6, 1)));
    x.s = F4(1, 1, 1, 1);
    return x;
}

// Fixes the attribute layout: root at 7, goal g at 14 + 7g (goal 2 at 28), muscles from 42, left
// hand from 97, right hand from 117, translations in threes from 137. The goals' scale is not
// written here and keeps what the caller's pose held.
void HumanPoseFrom(const ClipConstant& clip, const float* values, size_t stride, HumanPose& pose)
{
    pose.root = TransformFrom(clip, values, stride, 7);
    for (int g = 0; g < kGoalCount; ++g)
    {
        const xform goal = TransformFrom(clip, values, stride, 14 + 7 * g);
        pose.goals[g].x.t = goal.t;
        pose.goals[g].x.q = goal.q;
    }
    for (int i = 0; i < kMuscleCount; ++i)
        pose.muscles[i] = Attribute(clip, values, stride, 42 + i, 0);
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        pose.leftHand.values[i] = Attribute(clip, values, stride, 97 + i, 0);
        pose.rightHand.values[i] = Attribute(clip, values, stride, 117 + i, 0);
    }
    for (int i = 0; i < kTranslationValueCount; ++i)
        pose.translations[i] = F4(Attribute(clip, values, stride, 137 + 3 * i, 0),
                                  Attribute(clip, values, stride, 138 + 3 * i, 0),
                                  Attribute(clip, values, stride, 139 + 3 * i, 0), 0);
}

// `last` is inclusive.
bool AnyAttribute(const ClipConstant& clip, int first, int last)
{
    for (int k = first; k <= last; ++k)
        if (clip.humanIndices[k] != -1)
            return true;
    return false;
}
} // namespace

bool ClipConstantIsSound(const ClipConstant& clip)
{
    const ClipCurveData* curves = clip.curves.Get();
    if (curves == nullptr)
        return false;
    if (curves->CurveCount() > 0x3FFFFFFFu)
        return false;
    // Multiplied in 64 bits, as the product of two 32-bit counts could wrap and pass the test.
    if (uint64_t(curves->denseFrameCount) * curves->denseCurveCount > curves->denseSamples.size())
        return false;
    if (curves->denseCurveCount != 0 && (curves->denseFrameCount == 0 || !std::isfinite(curves->denseSampleRate)))
        return false;
    if (curves->constantCurveCount != 0 && curves->constantValues.IsNull())
        return false;
    if (curves->CurveCount() != 0 && clip.startStopValues.IsNull())
        return false;
    // -1 marks an attribute without a curve; other values must index the sampled output.
    for (int32_t index : clip.humanIndices)
        if (index < -1 || (index >= 0 && static_cast<uint64_t>(index) >= curves->CurveCount()))
            return false;
    size_t position = 0;
    FrameHeader frame;
    const size_t bytes = curves->stream.size() * 4;
    // An accepted frame moves the position by at least its 8-byte header, so the walk ends even
    // with empty frames. Leftover bytes too short for a frame make the clip unsound.
    while (position < bytes)
    {
        if (!ReadFrame(*curves, position, frame))
            return false;
        for (int32_t k = 0; k < frame.keyCount; ++k)
            if (KeyAt(*curves, position + kFrameHeaderBytes + k * kKeyBytes).curve >= curves->streamedCurveCount)
                return false;
        position += kFrameHeaderBytes + static_cast<size_t>(frame.keyCount) * kKeyBytes;
    }
    return true;
}

uint32_t GetClipCurveCount(const ClipConstant& clip)
{
    return clip.curves.IsNull() ? 0 : static_cast<uint32_t>(clip.curves->CurveCount());
}

// Returns null when an allocation fails, after giving back what was already allocated.
ClipMemory* CreateClipMemory(const ClipCurveData& curves, uint32_t totalCurveCount, memory::Allocator& allocator)
{
    auto* memory = static_cast<ClipMemory*>(allocator.Allocate(sizeof(ClipMemory), 8));
    if (memory == nullptr)
        return nullptr;
    new (memory) ClipMemory();
    memory->streamedCurveCount = curves.streamedCurveCount;
    // Earlier than any finite time, so the first sample reads the stream from its start.
    memory->cachedTime = -std::numeric_limits<float>::infinity();
    // Whatever the total leaves after streamed and dense curves is constant: 10 in total with 4
    // streamed and 3 dense gives 3. The min keeps a total smaller than that sum at 0 instead of
    // wrapping.
    const uint64_t rest = uint64_t(totalCurveCount) - std::min<uint64_t>(totalCurveCount,
                                                                          uint64_t(curves.streamedCurveCount) +
                                                                              curves.denseCurveCount);
    memory->constantCurveCount = static_cast<uint32_t>(rest);
    if (curves.streamedCurveCount != 0)
    {
        const size_t bytes = sizeof(StreamedCacheEntry) * curves.streamedCurveCount;
        memory->cache = static_cast<StreamedCacheEntry*>(allocator.Allocate(bytes, 4));
        if (memory->cache == nullptr)
        {
            allocator.Deallocate(memory);
            return nullptr;
        }
        // A zeroed entry evaluates to 0, the value of a curve until its first key is read.
        std::memset(memory->cache, 0, bytes);
    }
    return memory;
}

// Copies the counts only; cached keys and read position start afresh, and the next sample rebuilds
// them from the stream. The dense count stays 0 here, so streamed plus constant is the total that
// yields the same constant count again.
ClipMemory* CloneClipMemory(const ClipMemory& source, memory::Allocator& allocator)
{
    ClipCurveData counts;
    counts.streamedCurveCount = source.streamedCurveCount;
    return CreateClipMemory(counts, source.streamedCurveCount + source.constantCurveCount, allocator);
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->cache);
    allocator.Deallocate(memory);
}

// A clip without curves gets an output whose `values` is null.
ClipOutput* CreateClipOutput(const ClipCurveData& curves, memory::Allocator& allocator)
{
    auto* output = static_cast<ClipOutput*>(allocator.Allocate(sizeof(ClipOutput), 8));
    if (output == nullptr)
        return nullptr;
    new (output) ClipOutput();
    const size_t count = static_cast<size_t>(curves.CurveCount());
    if (count != 0)
    {
        output->values = static_cast<float*>(allocator.Allocate(sizeof(float) * count, 4));
        if (output->values == nullptr)
        {
            allocator.Deallocate(output);
            return nullptr;
        }
        std::memset(output->values, 0, sizeof(float) * count);
    }
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->values);
    allocator.Deallocate(output);
}

// `output` must have room for the clip's CurveCount() floats.
void SampleClipCurves(const ClipCurveData& curves, ClipMemory& memory, ClipOutput& output, float time)
{
    float* out = output.values;
    const uint32_t streamed = std::min(curves.streamedCurveCount, memory.streamedCurveCount);
    if (streamed != 0)
    {
        // Keys can only be applied forwards, so going back in time means reading again from the
        // first frame.
        if (memory.cachedTime > time)
        {
            memory.readPosition = 0;
            memory.cachedTime = -std::numeric_limits<float>::infinity();
        }
        if (memory.cachedTime != time)
        {
            size_t position = static_cast<size_t>(std::max(memory.readPosition, 0));
            FrameHeader frame;
            // Relies on frames being in ascending time. With frames at 0, 0.5 and 1, a sample at
            // 0.7 applies the first two and leaves the position at the third, where a later sample
            // resumes.
            while (ReadFrame(curves, position, frame) && frame.time <= time)
            {
                for (int32_t k = 0; k < frame.keyCount; ++k)
                {
                    const StreamedKey key = KeyAt(curves, position + kFrameHeaderBytes + k * kKeyBytes);
                    if (key.curve < streamed)
                        memory.cache[key.curve] = StreamedCacheEntry{frame.time, key.a, key.b, key.c, key.d};
                }
                position += kFrameHeaderBytes + static_cast<size_t>(frame.keyCount) * kKeyBytes;
            }
            memory.cachedTime = time;
            memory.readPosition = static_cast<int32_t>(position);
        }
        for (uint32_t i = 0; i < streamed; ++i)
        {
            const StreamedCacheEntry& e = memory.cache[i];
            // The cubic runs on time since the key. A key at 0.5 with a = b = 0, c = 2, d = 1
            // gives 1.4 at time 0.7.
            const float n = time - e.time;
            out[i] = ((e.a * n + e.b) * n + e.c) * n + e.d;
        }
    }
    // Advances by the clip's own count, not the smaller `streamed`, so dense curves keep their
    // place in the output.
    out += curves.streamedCurveCount;
    if (curves.denseCurveCount != 0 && curves.denseFrameCount != 0)
    {
        // Position in frames: with begin time 0 and rate 30, time 0.05 gives 1.5, halfway between
        // frames 1 and 2. Past the end both indices become the last frame, which holds its value.
        const float x = (time - curves.denseBeginTime) * curves.denseSampleRate;
        const float whole = std::trunc(x);
        const float f = x - whole;
        const int64_t last = int64_t(curves.denseFrameCount) - 1;
        // Clamped before the cast, because converting an out-of-range float to an integer is
        // undefined.
        const int64_t i = std::isfinite(whole) ? static_cast<int64_t>(std::clamp(whole, -1e9f, 1e9f)) : 0;
        const int64_t a = std::clamp<int64_t>(i, 0, last);
        const int64_t b = i < 0 ? 0 : std::clamp<int64_t>(i + 1, 0, last);
        const float* frameA = curves.denseSamples.begin() + a * curves.denseCurveCount;
        const float* frameB = curves.denseSamples.begin() + b * curves.denseCurveCount;
        for (uint32_t c = 0; c < curves.denseCurveCount; ++c)
            out[c] = frameA[c] + f * (frameB[c] - frameA[c]);
    }
    out += curves.denseCurveCount;
    const uint32_t constants = std::min(memory.constantCurveCount, curves.constantCurveCount);
    if (constants != 0)
        std::memcpy(out, curves.constantValues.Get(), sizeof(float) * constants);
}

bool HasMotionCurves(const ClipConstant& clip) { return AnyAttribute(clip, 0, 6); }
bool HasRootCurves(const ClipConstant& clip) { return AnyAttribute(clip, 7, 13); }
bool HasHumanCurves(const ClipConstant& clip) { return AnyAttribute(clip, 14, kHumanAttributeCount - 1); }

// `time` counts in clip lengths, not seconds. Looping, time 2.25 with offset 0.5 gives 2 cycles
// and normalized 0.75; with start 1 and stop 3 that is clip time 2.5. Without looping the offset
// is ignored and time is clamped to 0..1.
ClipTime ComputeClipTime(bool loop, float time, float start, float stop, float cycleOffset, float speed,
                         bool negativeTime)
{
    ClipTime result;
    const float sum = time + cycleOffset;
    const float whole = std::trunc(sum);
    const float fraction = sum - whole;
    if (loop)
    {
        result.cycles = std::isfinite(whole) ? static_cast<int32_t>(std::clamp(whole, -2e9f, 2e9f)) : 0;
        // Truncation leaves a negative fraction for negative sums; adding 1 brings -0.25 to 0.75.
        // The caller decides this through `negativeTime`.
        result.normalizedTime = fraction + (negativeTime ? 1.0f : 0.0f);
    }
    else
    {
        result.cycles = 0;
        result.normalizedTime = std::clamp(time, 0.0f, 1.0f);
    }
    // Backward play mirrors the position, 0.75 becoming 0.25. signbit also counts -0.0 as
    // backward.
    if (std::signbit(speed))
        result.normalizedTime = 1.0f - result.normalizedTime;
    result.duration = stop - start;
    result.time = start + result.duration * result.normalizedTime;
    return result;
}

// Start and stop values are interleaved per curve, hence the stride of 2: curve 3 has its start at
// 6 and its stop at 7.
xform ReadStartTransform(const ClipConstant& clip, int attribute)
{
    return TransformFrom(clip, clip.startStopValues.Get(), 2, attribute);
}
xform ReadStopTransform(const ClipConstant& clip, int attribute)
{
    return TransformFrom(clip, clip.startStopValues.Get() + 1, 2, attribute);
}
xform ReadTransform(const ClipConstant& clip, const float* values, int attribute)
{
    return TransformFrom(clip, values, 1, attribute);
}
void ReadHumanPose(const ClipConstant& clip, const float* values, HumanPose& pose)
{
    HumanPoseFrom(clip, values, 1, pose);
}
void ReadHumanPoseFromPairs(const ClipConstant& clip, const float* column, HumanPose& pose)
{
    HumanPoseFrom(clip, column, 2, pose);
}

// `output` must already be sampled; the time computed here serves only to scale the loop
// correction.
void SampleHumanPose(const ClipConstant& clip, const ClipSampleInput& input, const ClipOutput& output,
                     const MotionOutput& motion, HumanPose& pose)
{
    const ClipTime time = ComputeClipTime(clip.loopTime != 0, input.time, clip.startTime, clip.stopTime,
                                          clip.cycleOffset + input.cycleOffset, input.speed, input.time < 0.0f);
    // Mirroring in both the clip and the input cancels out.
    const bool mirror = (clip.mirror != 0) != input.mirror;
    ReadHumanPose(clip, output.values, pose);
    // The correction grows with normalized time and is added before mirroring, so it applies to
    // the pose as the clip stores it.
    if (clip.loopTime && clip.loopPoseCorrection)
    {
        HumanPose correction;
        InitHumanPose(correction);
        ScaleHumanPose(correction, clip.loopCorrection, time.normalizedTime);
        HumanPose corrected = pose;
        AddHumanPose(corrected, pose, correction);
        pose = corrected;
    }
    if (mirror)
        MirrorHumanPose(pose);
    // Replaces the root read from the curves, and has to precede the loop, which uses it to carry
    // the goals out of root space. An unrotated, unscaled root at (1, 0, 0) moves a goal at (0, 1,
    // 0) to (1, 1, 0).
    pose.root = motion.motion[0];
    for (HumanGoal& goal : pose.goals)
    {
        goal.x.t = pose.root.t + QuatRotate(pose.root.q, pose.root.s * goal.x.t);
        goal.x.q = QuatMul(pose.root.q, goal.x.q);
        goal.x.s = pose.root.s * goal.x.s;
    }
}
} // namespace movrel
