// Compute on the OpenGL ES device: the program record and the memory-barrier kinds.
#pragma once
#include <cstdint>

struct GpuComputeProgram
{
    uint32_t program;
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
