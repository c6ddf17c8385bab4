// What producers hand to the device's geometry-job services: instructions for jobs that write into
// mapped device buffers, and entries of a job group that shares one dynamic vertex buffer chunk.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Threads/JobTypes.h"

class GfxBuffer;
struct JobGroup;

typedef uint32_t GeometryJobHandle;

// Filled by the device before the job runs.
struct GeometryJobOutput
{
    void* vertexData;
    void* indexData;
    int32_t vertexSize;
    int32_t indexSize;
};

struct GeometryJobInstruction
{
    GeometryJobHandle handle;
    GeometryJobOutput* output;
    GfxBuffer* vertexBuffer;
    int32_t vertexOffset;
    int32_t vertexSize;
    GfxBuffer* indexBuffer;
    int32_t indexOffset;
    int32_t indexSize;
};

typedef void (*GeometryJobFunction)(GeometryJobOutput* output);

// One entry of a dynamic-VBO job group; producers embed it at the start of their own records.
struct GeometryJobData
{
    void* vertexData;      // filled by the device (null when vertexCount is 0)
    uint16_t* indexData;   // filled by the device (null when indexCount is 0)
    int32_t vertexCount;
    int32_t indexCount;
    int32_t vertexStride;
    void* userData;
};

typedef void (*GeometryJobDataFunction)(GeometryJobData* entry);
typedef void (*GeometryJobGroupFunction)(const JobWaitHandle& group, void* userData);
