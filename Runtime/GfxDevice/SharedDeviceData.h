// Reference-counted data the device releases for its producers: a mesh's shared CPU-side data
// (MeshData/SharedMeshData.h), a texture's pixel data and the arguments of asynchronous commands. The thread that drops the last
// reference frees the object.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"

class GfxBuffer;
class GfxDevice;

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
