// Streamed textures: a texture whose texels lie in a resource file files an upload request when it is
// read; the process-wide upload state hands out the request records, queues the submitted ones for the
// processing step that reads and uploads them, and tells a texture when its request has finished (the
// request's version moved on).
#pragma once
#include <cstdint>
#include <mutex>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Texture;

// An image as the processing step converts it: where it goes, bytes from one image to the next, its
// size, format and levels.
struct UploadImageDescriptor
{
    uint8_t* data = nullptr;
    int64_t imageStride = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    int32_t format = 0;
    int32_t mipCount = 0;
};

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
    core::string path;
    core::string name;
    Texture* texture = nullptr;
};

class TextureUploadState
{
public:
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
    // The processing step's side: takes the oldest queued request (null when none) and, when it is
    // done with it (uploaded or failed), moves its version on and returns the record to the pool.
    AsyncUploadRequest* TakeQueuedRequest();
    void FinishRequest(AsyncUploadRequest* request);
    uint32_t QueuedCount() const;

private:
    mutable std::mutex m_Mutex;
    dynamic_array<AsyncUploadRequest*> m_Pool;
    dynamic_array<AsyncUploadRequest*> m_Queue;
    dynamic_array<AsyncUploadRequest*> m_All;
    size_t m_QueueHead = 0;
    uint32_t m_Queued = 0;
    uint32_t m_Finished = 0;
};
