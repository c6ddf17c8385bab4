// The built-in compute kernels' texts, embedded at build time (Runtime/Shaders/BuiltinKernels): the GLSL ES text
// OpenGL ES compiles, and the Metal text with the SPIR-V the Metal layer runs it as.
#pragma once
#include <cstddef>
#include <cstdint>

struct BuiltinComputeKernelText
{
    const char* glsl;
    size_t glslLength;
    const char* metal;
    size_t metalLength;
    const uint32_t* spirv;
    size_t spirvWords;
};

extern const BuiltinComputeKernelText kBuiltinKernel_Gradient;
