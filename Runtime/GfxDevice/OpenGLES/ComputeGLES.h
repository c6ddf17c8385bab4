// Compute on the OpenGL ES device: the program record and the descriptor SetComputeUniform reads.
#pragma once
#include <cstdint>

struct GpuComputeProgram
{
    uint32_t program;
};

// Type 0 float, 1 int, other unsigned int.
struct ComputeUniformDescGLES
{
    int32_t location;
    int32_t type;
    int32_t arraySize;
    int32_t columns;
    int32_t rows;
};

// Memory barrier kinds and their GL bits.
enum
{
    kBarrierTextureFetch = 3,
    kBarrierShaderImage = 4,
    kBarrierCommand = 5,
    kBarrierTextureUpdate = 7,
    kBarrierBufferUpdate = 8,
    kBarrierFramebuffer = 9,
    kBarrierAtomicCounter = 11,
    kBarrierShaderStorage = 12,
    kBarrierKindCount = 13,
    kBarrierFilterDefault = 0x3C2F,
    kBarrierFilterIndirect = 0x3C6F,
    kBarrierFilterDispatch = 0x382C,
};
uint32_t BarrierBitGLES(int kind);
