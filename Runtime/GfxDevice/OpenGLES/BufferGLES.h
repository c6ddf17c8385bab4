// The OpenGL ES form of the engine's graphics buffer: its storage is a pooled GL buffer, exchanged for
// another whenever a write would wait for the GPU. Compute buffers register a record under their
// compute id so that shaders find them.
#pragma once
#include <cstdint>
#include <map>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class DataBufferGLES;
class DataBufferPoolGLES;
class BufferGLES;

enum
{
    kGfxBufferComputeKinds = 0x7C,
    kGfxBufferCounterKinds = 0x30,
};

struct ComputeBufferRecordGLES
{
    BufferGLES* buffer;
    uint32_t texture;          // engine texture id of the buffer's texture-buffer view, 0 until needed
    int32_t randomWriteSlot;   // -1 when not bound
    uint64_t lastShaderWrite = 0;   // barrier serial of the last shader write
    // Its append/consume counter while bound: the binding, the place in the device's shared counter
    // buffer (slot -1: the counter lives in the buffer's own storage) and when it was last bound.
    int32_t counterBinding = -1;
    int32_t counterSlot = -1;
    uint64_t counterSerial = 0;
    uint32_t textureStorage = 0;   // the GL buffer the texture-buffer view reads (the storage may be replaced)
};

// The compute buffers by id (the device's map; the first registration of an id stays).
typedef std::map<uint32_t, ComputeBufferRecordGLES*> ComputeBufferMapGLES;

// The storage usage a buffer description asks for.
int32_t BufferStorageUsageGLES(const GfxBufferDesc& desc);

class BufferGLES : public GfxBuffer
{
public:
    BufferGLES(DataBufferPoolGLES& pool, ComputeBufferMapGLES& computeBuffers, const GfxBufferDesc& desc, const void* initialData);
    ~BufferGLES() override;

    // Gives slot a buffer of at least size, replacing one that is too small or still in flight
    // (zero-filled for compute kinds).
    void EnsureDataBuffer(DataBufferGLES*& slot, uint64_t size, int32_t usage);

    // The buffer's own storage, replaced when too small or still in flight.
    void EnsureStorage(uint64_t size) { EnsureDataBuffer(m_Storage, size, m_Usage); }
    DataBufferGLES* Storage() const { return m_Storage; }
    DataBufferGLES* CounterStorage() const { return m_CounterStorage; }
    int32_t StorageUsage() const { return m_Usage; }
    ComputeBufferRecordGLES* ComputeRecord() const { return m_ComputeRecord; }

private:
    DataBufferPoolGLES& m_Pool;
    ComputeBufferMapGLES& m_ComputeBuffers;
    DataBufferGLES* m_Storage = nullptr;
    DataBufferGLES* m_CounterStorage = nullptr;
    int32_t m_Usage;
    ComputeBufferRecordGLES* m_ComputeRecord = nullptr;
};
