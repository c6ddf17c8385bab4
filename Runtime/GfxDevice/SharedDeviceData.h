// Reference-counted data the device releases for its producers: a mesh's shared CPU-side data, a
// texture's pixel data and the arguments of asynchronous commands. The thread that drops the last
// reference frees the object.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class GfxBuffer;
class GfxDevice;

struct SubMeshRecord
{
    int32_t firstIndex = 0;        // native index range
    int32_t indexCount = 0;
    int32_t topology = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t triangleFirstIndex = 0;  // the triangle-list form of quads and strips
    int32_t triangleIndexCount = 0;
    AABB bounds;
};

// The CPU-side data of a mesh that render nodes share.
struct SharedMeshData
{
    explicit SharedMeshData(MemoryLabel label = kMemVertexData)
        : memoryLabel(label), vertexData(label), indexData(label), triangleIndexData(label), subMeshes(label)
    {
    }

    MemoryLabel memoryLabel;
    std::atomic<int32_t> refCount{1};
    VertexChannelLayout channels;
    uint32_t vertexStride = 0;
    uint32_t vertexCount = 0;
    dynamic_array<uint8_t> vertexData;
    dynamic_array<uint16_t> indexData;
    dynamic_array<uint16_t> triangleIndexData;
    dynamic_array<SubMeshRecord> subMeshes;
    bool cpuReadable = true;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
};

struct SharedTextureData
{
    explicit SharedTextureData(MemoryLabel label = kMemTexture) : memoryLabel(label), pixels(label) {}
    MemoryLabel memoryLabel;
    std::atomic<int32_t> refCount{1};
    dynamic_array<uint8_t> pixels;
};

// The argument of an asynchronous command; freed through its virtual destructor.
struct GfxDeviceAsyncCommandArg
{
    explicit GfxDeviceAsyncCommandArg(MemoryLabel label = kMemGfxDevice) : memoryLabel(label) {}
    virtual ~GfxDeviceAsyncCommandArg() {}
    MemoryLabel memoryLabel;
    std::atomic<int32_t> refCount{1};
};

// One item of ExecuteAsync.
struct GfxAsyncCommandItem
{
    virtual ~GfxAsyncCommandItem() {}
    virtual void Cleanup() {}
    GfxDevice* device = nullptr;
};
