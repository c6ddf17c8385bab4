// The trails' ribbons of one camera pass, built on the job workers through the device's geometry-job
// service: one temporary-job block holds a job entry and an input per trail, every trail's vertices go
// back to back into one dynamic vertex buffer chunk (each start rounded up to its stride, in the order
// the trails were added), and each job holds its own references on the points and parameters it reads,
// so the main thread may record and change the trail while the jobs run.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobTypes.h"
#include "Runtime/Lines/LineParameters.h"
#include "Runtime/Lines/SharedTrailPoints.h"

class GfxDevice;

// What one trail's job reads; the references are dropped by the job.
struct alignas(16) TrailGeometryInput
{
    LineParameters* parameters;
    Matrix4x4f worldToAlignment;
    Matrix4x4f alignmentToWorld;
    int32_t positionCount;   // the recorded points and the head
    int32_t oldestSlot;
    SharedTrailPoints* points;
    Vector3f head;
};

// The vertices of an open ribbon through positionCount positions: 2n + 2c(n - 2) + (4k + 8 with caps).
uint32_t TrailVertexCount(const LineParameters& parameters, int32_t positionCount);

// Builds one entry's ribbon: the head, then the points newest to oldest; a null write pointer writes
// nothing. Drops the entry's references either way.
void TrailGeometryJob(GeometryJobData* entry);

class TrailGeometryPass
{
public:
    // One block for at most capacity trails.
    explicit TrailGeometryPass(int capacity);
    // Frees the block unless the device took it; drops the references of trails never handed over.
    ~TrailGeometryPass();
    TrailGeometryPass(const TrailGeometryPass&) = delete;
    TrailGeometryPass& operator=(const TrailGeometryPass&) = delete;

    // Takes a reference on the points and on the parameters and answers the byte offset of the trail's
    // vertices in the pass's chunk. positionCount - 1 must not exceed the ring's size.
    uint32_t Add(LineParameters& parameters, SharedTrailPoints& points, int32_t positionCount, int32_t oldestSlot, const Vector3f& head,
                 const Matrix4x4f& worldToAlignment, const Matrix4x4f& alignmentToWorld);
    int GetCount() const { return m_Count; }

    // Hands the block to the device's geometry jobs as triangle-strip geometry and waits until they
    // are done and the chunk is released: the dynamic vertex buffer lends one chunk at a time, and
    // whoever asks for the next must find this one's bytes counted. False when the device had no room
    // (nothing was written; the references are dropped all the same).
    bool Run(GfxDevice& device, DynamicVBOChunkHandle& chunk);

private:
    void* m_Block = nullptr;
    GeometryJobData* m_Entries = nullptr;
    TrailGeometryInput* m_Inputs = nullptr;
    int m_Capacity = 0;
    int m_Count = 0;
    uint32_t m_Bytes = 0;
};
