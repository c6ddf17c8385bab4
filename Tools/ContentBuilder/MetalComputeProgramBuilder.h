// The Metal form of a compute kernel written as GLSL ES compute text: glslang makes its SPIR-V and spirv-cross
// writes its Metal text with the entry "computeMain". The text declares its resources at the layer's bindings
// (buffer index i at binding i, texture index i at binding 32 + i, set 0), so the SPIR-V is the layer's as it is.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MetalComputeProgram
{
    std::string text;             // the Metal text, whose kernel is "computeMain"
    std::vector<uint32_t> spirv;  // what the layer runs for that text
    int32_t threadGroupSize[3] = {0, 0, 0};
};

// False with the reason in error (text glslang refuses, no fixed thread-group size, a tool that cannot run).
bool BuildMetalComputeProgram(const std::string& glslText, MetalComputeProgram& out, std::string& error);

// The device's compute blob: the Metal text, then the thread-group size as three little-endian int32.
std::vector<uint8_t> MetalComputeProgramBlob(const MetalComputeProgram& program);
