// Clips authored as evenly sampled frames of Transform curves (each named by its path hash below the Animator and
// its attribute: 1 position, 3 scale, 4 Euler angles in degrees, 5 the root's position as root motion), compiled into
// a clip constant with its curve bindings. The clip components and the clip asset store their curves in this form.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Playables/AnimationSetBindings.h"
#include "Runtime/Animation/Records/ClipCurveSampling.h"
#include "Runtime/Animation/RecordMemory/RecordAllocator.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/TransferField.h"

// The stored attribute of a curve that moves the Animator's root as root motion (its position; the path is not read),
// and of one that drives three consecutive human attributes (AnimationNameTables.h order) of a human avatar: its path
// slot holds the first attribute's index.
enum : uint32_t { kSampledRootPosition = 5, kSampledHumanValues = 6 };

struct SampledCurves
{
    dynamic_array<uint32_t> pathHashes{kMemAnimation};
    dynamic_array<uint32_t> attributes{kMemAnimation};
    // Frame-major: three samples per curve per frame.
    dynamic_array<float> samples{kMemAnimation};
    float sampleRate = 30.0f;
    uint8_t loop = 1;

    bool IsEmpty() const { return pathHashes.empty() && attributes.empty() && samples.empty(); }

    // The stored fields, as the clip component and the clip asset both store them (the caller aligns after).
    template<class TransferFunction>
    void TransferFields(TransferFunction& transfer)
    {
        TransferField(transfer, "m_PathHashes", pathHashes);
        TransferField(transfer, "m_Attributes", attributes);
        TransferField(transfer, "m_Samples", samples);
        TransferField(transfer, "m_SampleRate", sampleRate);
        TransferField(transfer, "m_Loop", loop, 0x800000);
    }
};

// Every curve has an attribute the player knows, at most one root curve, human curves that name attributes of the
// table and share none with each other or the root's, the samples make whole frames, and the rate is a positive
// finite number.
bool SampledCurvesFit(const SampledCurves& curves);

// A clip's compiled form of its curves: the constant in a block of its own and the Transform curves' bindings, what
// an AnimationClipObject answers.
class CompiledSampledClip
{
public:
    CompiledSampledClip() = default;
    CompiledSampledClip(const CompiledSampledClip&) = delete;
    CompiledSampledClip& operator=(const CompiledSampledClip&) = delete;
    ~CompiledSampledClip() { Release(); }

    // False (nothing compiled) for curves that do not fit together; empty curves compile to nothing without fault.
    bool Compile(const SampledCurves& curves);
    void Release();
    const movrel::ClipConstant* GetConstant() const { return m_Constant; }
    double GetLength() const;
    const ClipCurveBinding* GetCurveBindings(int32_t& count) const;

private:
    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    movrel::ClipConstant* m_Constant = nullptr;
    dynamic_array<ClipCurveBinding> m_Bindings{kMemAnimation};
};

// The compiled constant (from `allocator`) and the bindings of the curves that name Transforms, in curve order; null,
// with no bindings, when the curves do not fit or the block cannot be had.
movrel::ClipConstant* CompileSampledCurves(const SampledCurves& curves, movrel::memory::Allocator& allocator,
                                           dynamic_array<ClipCurveBinding>& bindings);
