// GL buffer objects and their process-wide pool. A buffer the GPU may still read is never orphaned:
// it goes back to the pool, which hands it out again once the GPU has finished the frames that used
// it (known from fences where the context has them, else from a fixed lag of four frames), and
// deletes buffers that stay idle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/GfxDevice/OpenGLES/GLIncludes.h"

class GLInterfaceGLES;
class DataBufferPoolGLES;

enum { kDataBufferUsageCount = 11, kMinDataBufferSize = 64 };
// The usage of buffers that hold uniform blocks (constant buffers, skinning bones).
enum { kDataBufferUsageUniform = 8 };

// The buffer target kind a usage binds to for its own operations; 0xDEADDEAD for a usage above 10.
uint32_t DataBufferTargetKind(int32_t usage);

class DataBufferGLES
{
public:
    DataBufferGLES(DataBufferPoolGLES& pool, uint64_t size, int32_t usage, bool clear);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void Release();
    void AllocateStorage(uint64_t size, const void* data);
    void EnsureSize(uint64_t size);
    void Upload(uint64_t offset, uint64_t size, const void* data);
    void MarkWritten();
    void* Map(uint64_t offset, uint64_t length, GLbitfield access);
    void Unmap();
    void FlushMapped(uint64_t offset, uint64_t length);
    // Copies size bytes of source's storage on the GPU; a range outside either buffer, or a source
    // without storage, is refused with an error and copies nothing.
    void CopyFrom(const DataBufferGLES& source, uint64_t sourceOffset, uint64_t destinationOffset, uint64_t size);
    void Clear(uint64_t size);
    void MarkUsedByGPU();
    bool IsInFlight() const;

    uint32_t GetBuffer() const { return m_Buffer; }
    uint64_t GetSize() const { return m_Size; }
    int32_t GetUsage() const { return m_Usage; }
    bool HasStorage() const { return m_Allocated; }
    uint32_t LastWriteFrame() const { return m_LastWriteFrame; }
    uint32_t LastUseFrame() const { return m_LastUseFrame; }
    // Context loss: the GL name is gone with the context; destruction then makes no GL call.
    void ForgetName() { m_Buffer = 0; }

private:
    int TargetKind() const;

    DataBufferPoolGLES& m_Pool;
    uint32_t m_Buffer = 0;
    uint64_t m_Size;
    int32_t m_Usage;
    GLenum m_Hint;
    bool m_Allocated = false;
    bool m_ReadOnlyMapping = false;
    uint32_t m_AllocationFrame = 0;
    uint32_t m_LastWriteFrame = 0;
    uint32_t m_LastUseFrame = 0;
};

class DataBufferPoolGLES
{
public:
    // The pool, created on first use over the current GL interface.
    static DataBufferPoolGLES& Instance();
    // Destroys every pending and pooled buffer (deleting their GL buffers) and the pool.
    static void Destroy();

    explicit DataBufferPoolGLES(GLInterfaceGLES& gl);
    ~DataBufferPoolGLES();

    DataBufferGLES* Acquire(uint64_t size, int32_t usage, bool clear);
    void Release(DataBufferGLES* buffer);
    void AdvanceFrame();
    // The GL context and its objects are lost: every held buffer is destroyed without a GL call.
    void ForgetAll();

    GLInterfaceGLES& GL() { return m_GL; }
    uint32_t CurrentFrame() const { return m_CurrentFrame; }
    uint32_t CompletedFrame() const { return m_CompletedFrame; }
    size_t FreeCount(int32_t usage) const;
    size_t PendingCount() const { return m_Pending.size(); }

private:
    void AddFree(DataBufferGLES* buffer);
    void Prune();

    GLInterfaceGLES& m_GL;
    uint32_t m_CurrentFrame = 4;
    uint32_t m_CompletedFrame = 0;
    // Per usage, ordered by size; a sorted array keeps Acquire and Release free of allocations.
    std::vector<DataBufferGLES*> m_Free[kDataBufferUsageCount];
    std::vector<DataBufferGLES*> m_Pending;
    struct Fence
    {
        GLsync sync;
        uint32_t frame;
    };
    std::vector<Fence> m_Fences;
};
