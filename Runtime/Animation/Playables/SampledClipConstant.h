// A clip constant of evenly sampled curves (frame-major samples, the first frame at time 0), written into one block
// as a stored constant would be: the compiled form of a clip authored as sampled frames.
#pragma once
#include "Runtime/Animation/Records/ClipCurveSampling.h"
#include "Runtime/Animation/RecordMemory/RecordAllocator.h"

// Null when the samples do not make whole frames, the rate is not a positive finite number or the block cannot be
// had. The clip runs from 0 to (frames - 1) / rate seconds.
movrel::ClipConstant* BuildSampledClipConstant(const float* samples, uint32_t sampleCount, uint32_t curveCount,
                                               float sampleRate, bool loop, movrel::memory::Allocator& allocator);
