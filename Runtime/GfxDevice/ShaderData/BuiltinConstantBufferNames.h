// The property ids of the constant-buffer names the GPU-program code recognises. They are requested
// while the program's static data is set up, so they are known before any shader loads and do not
// depend on the order shaders load in.
#pragma once
#include <cstdint>

struct BuiltinConstantBufferIds
{
    int32_t stereoGlobals;
    int32_t stereoGlobalsLeftRight;
    int32_t stereoEyeIndex;
    int32_t eyeIndexLeft;
    int32_t eyeIndexRight;
    int32_t stereoEyeIndices;
    int32_t stereoEyeIndicesLeftRight;
    int32_t drawCallInfo;
};

// The ids under the registry's current numbering.
BuiltinConstantBufferIds GetBuiltinConstantBufferIds();
