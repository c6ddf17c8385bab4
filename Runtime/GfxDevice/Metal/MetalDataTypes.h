// The data types of constant values in stored Metal programs: what the content tools write for each value of a
// program's block and what the Metal device converts the pass's floats to. Metal programs carry these numbers, not
// the shader system's ShaderParamType (which counts half 2 and bool 5 for the GLSL back end's reflection).
#pragma once

enum MetalDataType
{
    kMetalDataFloat = 0,  // 32-bit float, copied
    kMetalDataInt = 1,    // signed 32-bit integer, truncated toward zero (also any number not below)
    kMetalDataBool = 2,   // one byte, 1 when the value is not 0
    kMetalDataHalf = 3,   // 16-bit IEEE half float
    kMetalDataShort = 4,  // signed 16-bit integer, truncated toward zero
};
