/*
 * Turns authored curves of three values per frame into a clip constant and the bindings that name
 * its curves. SampledCurvesFit vets the input, CompileSampledCurves reorders the samples into
 * bound, root and human curves and maps the latter two through the constant's human indices, and
 * CompiledSampledClip owns the result. The order of the samples, the index arithmetic and the
 * order of the bindings describe one layout, so they must change together.
 */
#include "Runtime/Animation/Playables/SampledClipCurves.h"

#include <cmath>
#include "Runtime/Animation/Playables/SampledClipConstant.h"

namespace
{
// Euler curves are read in the order the content builder writes rotations in (4, plus the binding's 10).
constexpr uint8_t kEulerCustomType = 14;
// The clip's root curves are the human attributes 7 to 9 (position) and 10 to 13 (rotation, held at the identity).
constexpr int kRootAttribute = 7;
constexpr uint32_t kRootCurveCount = 7;

// A human entry carries three values per frame like the other curves, and they drive three
// consecutive attributes.
constexpr uint32_t kHumanCurveValues = 3;

bool KnownAttribute(uint32_t attribute)
{
    return attribute == kCurvePosition || attribute == kCurveScale || attribute == kCurveEuler ||
           attribute == kSampledRootPosition || attribute == kSampledHumanValues;
}

// Each human attribute is driven by one curve at most: the root's takes 7 to 13.
bool HumanCurvesFit(const SampledCurves& curves, bool root)
{
    uint8_t taken[movrel::kHumanAttributeCount] = {};
    if (root)
        for (uint32_t k = 0; k < kRootCurveCount; ++k)
            taken[kRootAttribute + k] = 1;
    for (size_t i = 0; i < curves.attributes.size(); ++i)
    {
        if (curves.attributes[i] != kSampledHumanValues)
            continue;
        // For human values the path hash field holds the first attribute driven, not a hash.
        const uint32_t first = curves.pathHashes[i];
        // Compared by subtracting from the limit, because adding to a huge first value could wrap.
        // It keeps first + 2 inside the table.
        if (first > uint32_t(movrel::kHumanAttributeCount) - kHumanCurveValues)
            return false;
        for (uint32_t k = 0; k < kHumanCurveValues; ++k)
        {
            // Overlaps count, not just equal starts: with a root, a curve starting at 5 covers 5,
            // 6 and 7 and fails on 7.
            if (taken[first + k] != 0)
                return false;
            taken[first + k] = 1;
        }
    }
    return true;
}
}  // namespace

bool SampledCurvesFit(const SampledCurves& curves)
{
    if (curves.pathHashes.empty() || curves.pathHashes.size() != curves.attributes.size() ||
        !(curves.sampleRate > 0.0f) || !std::isfinite(curves.sampleRate))
        return false;
    // Counted while the attributes are checked, because the count also decides whether attributes
    // 7 to 13 are taken below.
    size_t roots = 0;
    for (uint32_t attribute : curves.attributes)
    {
        if (!KnownAttribute(attribute))
            return false;
        roots += attribute == kSampledRootPosition ? 1 : 0;
    }
    // One root: it has one place to be.
    if (roots > 1 || !HumanCurvesFit(curves, roots == 1))
        return false;
    const size_t perFrame = curves.pathHashes.size() * 3;
    // The samples must be whole frames: two curves take 6 floats a frame, so 12 fit and 13 do not.
    return !curves.samples.empty() && curves.samples.size() % perFrame == 0 && curves.samples.size() <= 0x7FFFFFFFu;
}

movrel::ClipConstant* CompileSampledCurves(const SampledCurves& curves, movrel::memory::Allocator& allocator,
                                           dynamic_array<ClipCurveBinding>& bindings)
{
    // Cleared before the check, so a failed compile leaves no bindings behind.
    bindings.clear_elements();
    if (!SampledCurvesFit(curves))
        return nullptr;
    // The bound curves first, in their order, then the root's: the curves a binding names precede those it does not.
    dynamic_array<uint32_t> bound(kMemTempAlloc);
    dynamic_array<uint32_t> human(kMemTempAlloc);
    int32_t root = -1;
    for (size_t i = 0; i < curves.attributes.size(); ++i)
        if (curves.attributes[i] == kSampledRootPosition)
            root = int32_t(i);
        else if (curves.attributes[i] == kSampledHumanValues)
            human.push_back(uint32_t(i));
        else
            bound.push_back(uint32_t(i));
    // Two bound curves, a root and one human entry give 6 + 7 + 3 = 16 curves: 0 to 5 bound, 6 to
    // 12 root, 13 to 15 human.
    const uint32_t boundCurves = uint32_t(bound.size()) * 3;
    const uint32_t rootCurves = root >= 0 ? kRootCurveCount : 0;
    const uint32_t curveCount = boundCurves + rootCurves + uint32_t(human.size()) * kHumanCurveValues;
    // This is the width of an input frame; curveCount is that of an output frame, which is wider
    // with a root because its 3 values become 7.
    const size_t perFrame = curves.pathHashes.size() * 3;
    const size_t frames = curves.samples.size() / perFrame;
    dynamic_array<float> samples(kMemTempAlloc);
    samples.reserve(frames * curveCount);
    for (size_t f = 0; f < frames; ++f)
    {
        const float* frame = curves.samples.begin() + f * perFrame;
        for (uint32_t i : bound)
            for (uint32_t k = 0; k < 3; ++k)
                samples.push_back(frame[i * 3 + k]);
        if (root >= 0)
        {
            for (int32_t k = 0; k < 3; ++k)
                samples.push_back(frame[root * 3 + k]);
            // The source has no root rotation, so each frame gets the identity quaternion, with w
            // last.
            for (float q : {0.0f, 0.0f, 0.0f, 1.0f})
                samples.push_back(q);
        }
        for (uint32_t i : human)
            for (uint32_t k = 0; k < kHumanCurveValues; ++k)
                samples.push_back(frame[i * 3 + k]);
    }
    movrel::ClipConstant* constant = BuildSampledClipConstant(samples.begin(), uint32_t(samples.size()), curveCount,
                                                              curves.sampleRate, curves.loop != 0, allocator);
    if (constant == nullptr)
        return nullptr;
    // Set on the finished clone, whose indices all start at -1. With 6 bound curves, attribute 7
    // reads curve 6 and attribute 13 reads curve 12.
    if (root >= 0)
        for (uint32_t k = 0; k < kRootCurveCount; ++k)
            constant->humanIndices[kRootAttribute + int(k)] = int32_t(boundCurves + k);
    for (size_t h = 0; h < human.size(); ++h)
        for (uint32_t k = 0; k < kHumanCurveValues; ++k)
            constant->humanIndices[curves.pathHashes[human[h]] + k] =
                int32_t(boundCurves + rootCurves + uint32_t(h) * kHumanCurveValues + k);
    // One binding stands for three curves, so binding b covers curves 3b to 3b + 2. Root and human
    // curves get none, as they are reached through the human indices.
    for (uint32_t i : bound)
    {
        ClipCurveBinding binding;
        binding.pathHash = curves.pathHashes[i];
        binding.attribute = curves.attributes[i];
        binding.customType = curves.attributes[i] == kCurveEuler ? kEulerCustomType : 0;
        bindings.push_back(binding);
    }
    return constant;
}

// True does not promise a constant: empty curves succeed and leave none, so the length is then 0.
// The old clip is released in either case, even if the new one fails.
bool CompiledSampledClip::Compile(const SampledCurves& curves)
{
    Release();
    if (curves.IsEmpty())
        return true;
    m_Constant = CompileSampledCurves(curves, m_Allocator, m_Bindings);
    return m_Constant != nullptr;
}

// Returns the block to the allocator that Compile took it from and drops the bindings with it,
// since they describe only that constant.
void CompiledSampledClip::Release()
{
    m_Allocator.Deallocate(m_Constant);
    m_Constant = nullptr;
    m_Bindings.clear_elements();
}

double CompiledSampledClip::GetLength() const
{
    return m_Constant != nullptr ? double(m_Constant->stopTime - m_Constant->startTime) : 0.0;
}

// Points into the clip's own array, so the result holds only until the next Compile or Release.
// Without bindings it is null with a count of 0.
const ClipCurveBinding* CompiledSampledClip::GetCurveBindings(int32_t& count) const
{
    count = int32_t(m_Bindings.size());
    return m_Bindings.empty() ? nullptr : m_Bindings.begin();
}
