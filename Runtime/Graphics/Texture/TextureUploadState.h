// Streamed textures: a texture whose texels lie in a resource file files an upload request when it is
// read; the process-wide upload state hands out the request records, queues the submitted ones, and
// its processing step (on the thread that owns the device) reads their bytes through the asynchronous
// reader into a ring buffer, converts them on a job where the device cannot take them as they are, and
// uploads them in time slices. A texture sees its request finished when the request's version moved on.
#pragma once
#include <cstdint>
#include <mutex>
#include "Runtime/Foundation/Threads/JobTypes.h"
#include "Runtime/Foundation/Utilities/AsyncReadManager.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Texture/UploadImageDescriptor.h"

class GfxDevice;
class Texture;
class UploadRingBuffer;

enum AsyncUploadFlagBits : uint8_t
{
    kAsyncUploadColorSpaceMask = 3,
    kAsyncUploadNeedsConversion = 1 << 2,
    kAsyncUploadUnscaled = 1 << 3,
    kAsyncUploadHasMipMaps = 1 << 4,
};

// The packed sampler and shape word of a request.
struct AsyncUploadPackedWord
{
    static uint32_t Pack(int32_t mipCount, int32_t aniso, int32_t dimension, int32_t usageMode, int32_t filter, int32_t wrapU, int32_t wrapV,
                         int32_t wrapW);
    static int32_t MipCount(uint32_t word) { return int32_t(word & 0xFFu); }
    static int32_t Aniso(uint32_t word) { return int32_t((word >> 8) & 0x3Fu); }
    static int32_t Dimension(uint32_t word) { return int32_t((word >> 14) & 0xFu); }
    static int32_t UsageMode(uint32_t word) { return int32_t((word >> 18) & 0xFu); }
    static int32_t Filter(uint32_t word) { return int32_t((word >> 22) & 0x7u); }
    static int32_t WrapU(uint32_t word) { return int32_t((word >> 25) & 0x3u); }
    static int32_t WrapV(uint32_t word) { return int32_t((word >> 27) & 0x3u); }
    static int32_t WrapW(uint32_t word) { return int32_t((word >> 29) & 0x3u); }
    static uint32_t WithMipCount(uint32_t word, int32_t mipCount) { return (word & ~0xFFu) | (uint32_t(mipCount) & 0xFFu); }
};

struct AsyncUploadRequest
{
    uint32_t textureID = 0;
    uint32_t unscaledTextureID = 0;
    int64_t imageSize = 0;
    int64_t faceSize = 0;
    int64_t sliceSize = 0;
    int32_t imageCount = 1;
    int32_t cubemapCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;
    int32_t uploadFlags = 0;
    float mipBias = 0.0f;
    int32_t format = 0;
    uint32_t packedWord = 0;
    uint8_t flags = 0;
    // Top levels left out of the file read.
    int32_t skip = 0;
    uint8_t* data = nullptr;
    UploadImageDescriptor unscaledImage;
    UploadImageDescriptor mainImage;
    uint64_t fileOffset = 0;
    uint32_t version = 1;
    uint32_t reservedBytes = 0;
    JobWaitHandle job;
    bool jobScheduled = false;
    core::string path;
    core::string name;
    Texture* texture = nullptr;
};

class TextureUploadState
{
public:
    enum { kReadSlotCount = 32 };
    // No request may ask for more ring memory than this (a corrupt size would otherwise never fit).
    static constexpr int64_t kMaxRequestBytes = int64_t(1) << 30;

    static TextureUploadState& Instance();
    // Frees every record (runtime clean-up); the next Instance makes a new state.
    static void Destroy();

    TextureUploadState();
    ~TextureUploadState();
    TextureUploadState(const TextureUploadState&) = delete;
    TextureUploadState& operator=(const TextureUploadState&) = delete;

    // A free record (version at least 1) for the caller to fill.
    AsyncUploadRequest* AcquireRequest();
    // Queues the request; answers its current version, by which completion is seen.
    uint32_t SubmitRequest(AsyncUploadRequest* request);
    static bool IsRequestDone(const AsyncUploadRequest* request, uint32_t version) { return request->version != version; }

    // One processing step on the device's thread: polls the reads, uploads ready requests until the
    // time slice is spent (or the awaited texture id is uploaded; 0 awaits none), sizes the ring buffer
    // and issues the next reads.
    void ProcessUploads(GfxDevice& device, int timeSliceMs, int bufferSizeMB, uint32_t awaitedTextureID);
    // Blocks until the oldest issued read has left the reader (nothing when nothing is queued).
    void WaitForOldestRead();
    // Steps in 2 ms slices, blocking on the oldest read between them, until the request is done.
    void WaitForUpload(GfxDevice& device, uint32_t textureID, const AsyncUploadRequest* request, uint32_t version, int bufferSizeMB);

    uint32_t QueuedCount() const { return m_Queued.load(std::memory_order_relaxed); }
    uint32_t IssuedCount() const { return m_Issued; }
    uint32_t FinishedCount() const { return m_Finished; }
    // Ring-buffer capacity in bytes (0 without a buffer).
    uint32_t RingCapacity() const;

private:
    struct ReadSlot
    {
        AsyncReadRequest read;
        AsyncUploadRequest* request = nullptr;
        bool idle = true;
    };

    AsyncUploadRequest* TakeQueuedRequest();
    void Retire(AsyncUploadRequest* request);
    void PollReads();
    void IssueReads();
    bool IssueRead(AsyncUploadRequest* request, ReadSlot& slot);
    void UpdateRingBuffer(int bufferSizeMB);
    void Upload(GfxDevice& device, AsyncUploadRequest& request);
    void FailRequest(AsyncUploadRequest* request);
    static void ConvertRequestJob(void* request);

    mutable std::mutex m_Mutex;
    dynamic_array<AsyncUploadRequest*> m_Pool;
    dynamic_array<AsyncUploadRequest*> m_Queue;
    dynamic_array<AsyncUploadRequest*> m_All;
    size_t m_QueueHead = 0;
    std::atomic<uint32_t> m_Queued{0};

    // The processing thread's own state.
    uint32_t m_Issued = 0;
    uint32_t m_Finished = 0;
    int64_t m_RequestedCapacity = 0;
    int32_t m_ReadIndex = 0;
    int32_t m_WriteIndex = 0;
    AsyncUploadRequest* m_Pending = nullptr;
    dynamic_array<AsyncUploadRequest*> m_Ready;
    size_t m_ReadyHead = 0;
    UploadRingBuffer* m_Ring = nullptr;
    ReadSlot m_Slots[kReadSlotCount];
};
