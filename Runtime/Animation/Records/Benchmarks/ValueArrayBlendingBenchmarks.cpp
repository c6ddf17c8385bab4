// Blending four value arrays of 200 transforms and 50 floats, completed with defaults, per frame of one animated
// object: the record operations against a plain loop doing the same sums (sign-aligned rotations) and a std::sqrt
// normalisation over the same contiguous data. Neither allocates inside the timed loop.
#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace movrel;
using namespace movrel::math;

constexpr uint32_t kTransforms = 200;
constexpr uint32_t kFloats = 50;
constexpr int kInputs = 4;

// Owns the inputs and scratch records for the record-based benchmark, so that all allocation
// happens before the timed loop begins.
struct BlendData
{
    BlendData()
    {
        // Creates 650 entries of unset type, which the loops below overwrite: three for each of
        // 200 transforms, then 50 floats.
        constant = CreateValueArrayConstantOfType(kUnsetType, kTransforms * 3 + kFloats, allocator);
        for (uint32_t i = 0; i < kTransforms; ++i)
        {
            // The last field is the slot within the arrays of that entry's own type, so a
            // transform's position, rotation and scale all use slot i while their places in the
            // constant differ.
            constant->values[i * 3] = ValueConstant{i * 3, kPositionType, i};
            constant->values[i * 3 + 1] = ValueConstant{i * 3 + 1, kQuaternionType, i};
            constant->values[i * 3 + 2] = ValueConstant{i * 3 + 2, kScaleType, i};
        }
        for (uint32_t i = 0; i < kFloats; ++i)
            constant->values[kTransforms * 3 + i] = ValueConstant{9000 + i, kFloatType, i};
        for (int k = 0; k < kInputs; ++k)
        {
            inputs[k] = CreateValueArray(*constant, allocator);
            for (uint32_t i = 0; i < kTransforms; ++i)
            {
                inputs[k]->positions[i] = F4(float(i), float(k), 1, 0);
                // Rotations depend on both k and i, so the four inputs really differ and each
                // blended rotation has to be normalised again.
                inputs[k]->quaternions[i] = QuatNormalize(F4(0.1f * k, 0.01f * i, -0.2f, 1));
                inputs[k]->scales[i] = F4(1, 1 + 0.1f * k, 1, 0);
            }
            for (uint32_t i = 0; i < kFloats; ++i)
                inputs[k]->floats[i] = float(i * k);
        }
        mask = CreateValueArrayMask(*constant, allocator);
        // Switches every value on, so the benchmark measures a full blend with nothing masked out.
        SetMask(*mask, 1);
        written = CreateValueArrayMask(*constant, allocator);
        weights = CreateValueArrayWeights(*constant, allocator);
        destination = CreateValueArray(*constant, allocator);
        defaults = CreateValueArray(*constant, allocator);
    }
    ~BlendData()
    {
        // The value arrays, masks and weights were created from the constant, so it is destroyed
        // after them.
        for (ValueArray* v : inputs)
            DestroyValueArray(v, allocator);
        DestroyValueArray(destination, allocator);
        DestroyValueArray(defaults, allocator);
        DestroyValueArrayMask(mask, allocator);
        DestroyValueArrayMask(written, allocator);
        DestroyValueArrayWeights(weights, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
    memory::MovrelAllocator allocator{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueArray* inputs[kInputs] = {};
    ValueArray* destination = nullptr;
    ValueArray* defaults = nullptr;
    ValueArrayMask* mask = nullptr;
    ValueArrayMask* written = nullptr;
    ValueArrayWeights* weights = nullptr;
};

// The sum is 0.95, which leaves 0.05 for the defaults and makes the completion step do real work.
const float kWeights[kInputs] = {0.4f, 0.3f, 0.2f, 0.05f};

void BM_BlendValueArraysWithDefaults(benchmark::State& state)
{
    BlendData data;
    for (auto _ : state)
    {
        // The written mask carries state through the accumulate calls into the completion, so it
        // has to be cleared before every frame's first input.
        ClearMask(*data.written);
        for (int k = 0; k < kInputs; ++k)
            AccumulateWeighted(*data.inputs[k], *data.mask, *data.destination, *data.written, *data.weights,
                               kWeights[k]);
        CompleteWithDefaults(data.defaults, *data.written, *data.weights, *data.destination);
        benchmark::DoNotOptimize(data.destination->quaternions[7]);
    }
    // Counts 650 values per iteration, as the plain loop does, so the two item rates can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * (kTransforms * 3 + kFloats));
}
BENCHMARK(BM_BlendValueArraysWithDefaults);

// The same arithmetic written directly over plain arrays: weighted sums, sign-aligned rotation sums, completion
// with the defaults and a std::sqrt normalisation.
void BM_PlainLoopBlend(benchmark::State& state)
{
    std::vector<float4> positions[kInputs], rotations[kInputs], scales[kInputs];
    std::vector<float> floats[kInputs];
    for (int k = 0; k < kInputs; ++k)
    {
        for (uint32_t i = 0; i < kTransforms; ++i)
        {
            // Uses the same formulas as BlendData, so both benchmarks blend equal inputs.
            positions[k].push_back(F4(float(i), float(k), 1, 0));
            rotations[k].push_back(QuatNormalize(F4(0.1f * k, 0.01f * i, -0.2f, 1)));
            scales[k].push_back(F4(1, 1 + 0.1f * k, 1, 0));
        }
        for (uint32_t i = 0; i < kFloats; ++i)
            floats[k].push_back(float(i * k));
    }
    std::vector<float4> outP(kTransforms), outQ(kTransforms), outS(kTransforms);
    std::vector<float> outF(kFloats);
    // The defaults are a zero position, the identity rotation and unit scale.
    const float4 defaultP = F4(0, 0, 0, 0), defaultQ = QuatIdentity(), defaultS = F4(1, 1, 1, 0);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int k = 0; k < kInputs; ++k)
            sum += kWeights[k];
        // The share no input claimed, 1 - 0.95 = 0.05, is the same for every value and is worked
        // out once per frame.
        const float rest = 1.0f - sum;
        for (uint32_t i = 0; i < kTransforms; ++i)
        {
            float4 p = F4(0, 0, 0, 0), q = F4(0, 0, 0, 0), s = F4(0, 0, 0, 0);
            for (int k = 0; k < kInputs; ++k)
            {
                const float w = kWeights[k];
                p = p + positions[k][i] * w;
                s = s + scales[k][i] * w;
                const float4 r = rotations[k][i] * w;
                // q and -q are the same rotation, so a term pointing away from the running sum is
                // subtracted instead of letting the two cancel. For the first input the sum is
                // zero, the dot product is 0 and the term is added as it stands.
                q = Dot4(q, r) < 0.0f ? q - r : q + r;
            }
            p = p + defaultP * rest;
            s = s + defaultS * rest;
            // The default rotation is aligned in the same way before it fills the remaining share.
            q = Dot4(q, defaultQ) < 0.0f ? q - defaultQ * rest : q + defaultQ * rest;
            outP[i] = p;
            outS[i] = s;
            // Aligned additions never shorten the sum, so its length cannot be 0 here.
            outQ[i] = q * (1.0f / std::sqrt(Dot4(q, q)));
        }
        for (uint32_t i = 0; i < kFloats; ++i)
        {
            float f = 0.0f;
            for (int k = 0; k < kInputs; ++k)
                f += kWeights[k] * floats[k][i];
            // The float default is 0, so this term leaves the value unchanged and merely stands
            // for the completion step.
            outF[i] = f + rest * 0.0f;
        }
        // Keeps the compiler from dropping the loop as having no visible effect.
        benchmark::DoNotOptimize(outQ[7]);
        benchmark::DoNotOptimize(outF[3]);
    }
    state.SetItemsProcessed(state.iterations() * (kTransforms * 3 + kFloats));
}
BENCHMARK(BM_PlainLoopBlend);
} // namespace
