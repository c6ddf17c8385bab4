// The records an update manager is made with and the solver settings its worker takes.
#pragma once
#include <cstdint>
#include "Platform/GIKit/ThreadGroup.h"

namespace Enlighten
{
struct UpdateManagerProperties
{
    int32_t m_IrradianceOutputFormat = 5;  // 5 RGB9e5, 6 RGBM in 8-bit RGBA texels
    int32_t m_CubemapOutputFormat = 0;
    int32_t m_OutputFormatByteOrder = 1;
    int32_t m_SolveType = 0;  // 1 adds the directionality output
    int32_t m_Reserved = 4;
    int32_t m_InputLightingPrecisionHint = 0;
    bool m_UseEntireProbeSetSolver = false;
    bool m_UseProbeSetLod = false;
    void* m_StatsProfile = nullptr;
    void* m_ThreadCreationCommand = nullptr;
    ITaskLimiter* m_Limiter = nullptr;
    void* m_GpuTextureAllocator = nullptr;
    IThreadGroup* m_ThreadGroup = nullptr;  // owned by the manager from construction on
    int32_t m_WorkerThreadAffinity = -1;
    // This layer's own switch: no worker thread, every command runs at once on the caller (unit tests).
    bool m_RunCommandsInline = false;
};

struct UpdateManagerWorkerProperties
{
    int32_t m_State = 1;
    float m_IndirectOutputScale = 1.0f;
    float m_BounceScale = 0.9f;
    float m_TemporalCoherenceThreshold = 1.0f;
    float m_Fifth = 0.0625f;
    float m_Sixth = 1.0f;  // a record whose value here is not above 0 is ignored
    int32_t m_Zero = 0;
    uint8_t m_Flags = 0x3c;
};
} // namespace Enlighten
