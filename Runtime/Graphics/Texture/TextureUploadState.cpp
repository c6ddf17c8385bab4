/*
 * Carries streamed textures from submission to the device. AcquireRequest and SubmitRequest
 * exchange records under m_Mutex; ProcessUploads does the rest on one thread: PollReads collects
 * finished reads and starts conversions, Upload fills the textures, UpdateRingBuffer sizes the
 * shared memory and IssueReads starts further reads. A request therefore takes more than one step
 * to get through. Its ring block belongs to it from IssueRead to Retire, which also moves the
 * record's version on, the sign that waiting callers look for.
 */
#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include <algorithm>
#include <chrono>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureFormatMapping.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Graphics/Texture/UploadRingBuffer.h"

namespace
{
TextureUploadState* s_State = nullptr;
// Guards the s_State pointer; the lists inside the state have m_Mutex.
std::mutex s_StateMutex;
constexpr int kInitialRequests = 32;
}  // namespace

// From the low end: 8 bits of mip count, 6 of anisotropy, 4 of dimension, 4 of usage mode, 3 of
// filter and 2 for each wrap; bit 31 stays clear. Mip count 9, anisotropy 1, dimension 2 and
// filter 1 with the rest 0 give 0x408109. The masks stop an oversized value from spilling into its
// neighbour, but cut it: anisotropy 64 would read back as 0. The accessors in the header must
// match this layout.
uint32_t AsyncUploadPackedWord::Pack(int32_t mipCount, int32_t aniso, int32_t dimension, int32_t usageMode, int32_t filter, int32_t wrapU,
                                     int32_t wrapV, int32_t wrapW)
{
    return (uint32_t(mipCount) & 0xFFu) | (uint32_t(aniso) & 0x3Fu) << 8 | (uint32_t(dimension) & 0xFu) << 14 | (uint32_t(usageMode) & 0xFu) << 18 |
           (uint32_t(filter) & 0x7u) << 22 | (uint32_t(wrapU) & 0x3u) << 25 | (uint32_t(wrapV) & 0x3u) << 27 | (uint32_t(wrapW) & 0x3u) << 29;
}

// Made on first use under the lock, so two threads cannot both create it. The reference dangles
// after Destroy and must be fetched again.
TextureUploadState& TextureUploadState::Instance()
{
    std::lock_guard<std::mutex> lock(s_StateMutex);
    if (s_State == nullptr)
        s_State = VELMO_NEW(TextureUploadState, kMemDefault)();
    return *s_State;
}

void TextureUploadState::Destroy()
{
    std::lock_guard<std::mutex> lock(s_StateMutex);
    if (s_State != nullptr)
        VELMO_DELETE(s_State, kMemDefault);
    s_State = nullptr;
}

// Each record goes into m_All, which owns it until the destructor, and into m_Pool, which lists
// the free ones.
TextureUploadState::TextureUploadState() : m_Pool(kMemGfxDevice), m_Queue(kMemGfxDevice), m_All(kMemGfxDevice)
{
    for (int i = 0; i < kInitialRequests; ++i)
    {
        AsyncUploadRequest* request = VELMO_NEW(AsyncUploadRequest, kMemGfxDevice)();
        m_All.push_back(request);
        m_Pool.push_back(request);
    }
}

TextureUploadState::~TextureUploadState()
{
    // Reads still with the reader write into the ring buffer and their slots: let them land first.
    if (AsyncReadManager* reader = GetAsyncReadManager())
        for (ReadSlot& slot : m_Slots)
            if (!slot.idle)
                reader->WaitForCompletion(&slot.read);
    // A conversion job uses both the ring block and the record, so it has to end before either is
    // deleted below.
    for (AsyncUploadRequest* request : m_All)
        if (!request->job.IsEmpty())
            WaitForJobCompletion(request->job);
    if (m_Ring != nullptr)
        VELMO_DELETE(m_Ring, kMemGfxDevice);
    for (AsyncUploadRequest* request : m_All)
        VELMO_DELETE(request, kMemGfxDevice);
}

AsyncUploadRequest* TextureUploadState::AcquireRequest()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    AsyncUploadRequest* request;
    if (!m_Pool.empty())
    {
        request = m_Pool.back();
        m_Pool.pop_back();
        // A pooled record starts over, but keeps its version counting: an old holder still sees it moved.
        const uint32_t version = request->version == 0 ? 1 : request->version;
        *request = AsyncUploadRequest();
        request->version = version;
    }
    else
    {
        request = VELMO_NEW(AsyncUploadRequest, kMemGfxDevice)();
        m_All.push_back(request);
    }
    return request;
}

uint32_t TextureUploadState::SubmitRequest(AsyncUploadRequest* request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queue.push_back(request);
    // Counts submissions since the last reset, not the queue's length: taking a request leaves it
    // unchanged. UpdateRingBuffer compares it with m_Issued to see whether anything still waits.
    m_Queued.fetch_add(1, std::memory_order_relaxed);
    return request->version;
}

// Takes in submission order by moving a head index instead of shifting the array. The array is
// emptied once the head reaches its end, so it keeps its taken entries until then.
AsyncUploadRequest* TextureUploadState::TakeQueuedRequest()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_QueueHead >= m_Queue.size())
        return nullptr;
    AsyncUploadRequest* request = m_Queue[m_QueueHead++];
    if (m_QueueHead == m_Queue.size())
    {
        m_Queue.clear();
        m_QueueHead = 0;
    }
    return request;
}

void TextureUploadState::Retire(AsyncUploadRequest* request)
{
    // A request that failed before it got ring memory has 0 reserved bytes and nothing to give
    // back.
    if (m_Ring != nullptr && request->reservedBytes != 0)
        m_Ring->Release(request->reservedBytes);
    request->reservedBytes = 0;
    request->data = nullptr;
    request->jobScheduled = false;
    ++m_Finished;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Never 0: a fresh record's version is 1.
    if (++request->version == 0)
        request->version = 1;
    m_Pool.push_back(request);
}

void TextureUploadState::FailRequest(AsyncUploadRequest* request)
{
    if (!request->job.IsEmpty())
        WaitForJobCompletion(request->job);
    // Logged before Retire: once the record is in the pool, another thread may acquire it and
    // overwrite the name and path.
    ConsolePrintf("async texture load: failed to load %s from %s\n", request->name.c_str(), request->path.c_str());
    Retire(request);
}

uint32_t TextureUploadState::RingCapacity() const
{
    return m_Ring != nullptr ? m_Ring->Capacity() : 0;
}

// The order matters: uploads give back ring memory, UpdateRingBuffer may then replace the ring,
// and IssueReads needs it in place. For a first request the opening step makes the ring and issues
// the read; a later step finds the bytes and uploads them.
void TextureUploadState::ProcessUploads(GfxDevice& device, int timeSliceMs, int bufferSizeMB, uint32_t awaitedTextureID)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    PollReads();
    const double slice = double(timeSliceMs) / 1000.0;
    // The time is checked between requests, so one large upload can overrun the slice, and a slice
    // of 0 uploads nothing. Polling counts against it too.
    while (std::chrono::duration<double>(Clock::now() - start).count() < slice && m_ReadyHead < m_Ready.size())
    {
        AsyncUploadRequest* request = m_Ready[m_ReadyHead++];
        if (m_ReadyHead == m_Ready.size())
        {
            m_Ready.clear();
            m_ReadyHead = 0;
        }
        if (!request->job.IsEmpty())
            WaitForJobCompletion(request->job);
        // A texture destroyed while its request waited has freed its id: nothing to create under it.
        if (request->texture != nullptr)
            Upload(device, *request);
        if (request->texture != nullptr && !request->name.empty())
            device.SetTextureName(int32_t(request->textureID), request->name.c_str());
        // Copied out first, because after Retire the record may already belong to another caller.
        const uint32_t id = request->textureID;
        Retire(request);
        if (awaitedTextureID != 0 && id == awaitedTextureID)
            break;
    }
    UpdateRingBuffer(bufferSizeMB);
    IssueReads();
}

// Rebuilds the sampler settings from the packed word and sends the bytes to the device by
// dimension. Converted requests upload from mainImage and unscaledImage, which point into the same
// ring block as r.data.
void TextureUploadState::Upload(GfxDevice& device, AsyncUploadRequest& r)
{
    const uint32_t word = r.packedWord;
    GLTextureSettings settings;
    settings.m_FilterMode = AsyncUploadPackedWord::Filter(word);
    settings.m_Aniso = AsyncUploadPackedWord::Aniso(word);
    settings.m_WrapU = AsyncUploadPackedWord::WrapU(word);
    settings.m_WrapV = AsyncUploadPackedWord::WrapV(word);
    settings.m_WrapW = AsyncUploadPackedWord::WrapW(word);
    settings.m_MipBias = r.mipBias;
    settings.InvalidateForTextureFormat(r.format);

    const int32_t color = r.flags & kAsyncUploadColorSpaceMask;
    const int32_t mipCount = AsyncUploadPackedWord::MipCount(word);
    const int32_t usage = AsyncUploadPackedWord::UsageMode(word);
    const int32_t dimension = AsyncUploadPackedWord::Dimension(word);
    const bool hasMips = (r.flags & kAsyncUploadHasMipMaps) != 0;
    const uint32_t gfxFormat = TextureFormatToGfxFormat(r.format, color);
    const GraphicsCaps& caps = GraphicsCapsInstance();
    auto applySettings = [&](uint32_t id, bool npot) {
        TextureSettings::ApplyToGfxDevice(device, settings, int32_t(id), dimension, hasMips, color, 2, npot);
    };
    auto upload2D = [&](uint32_t id, const uint8_t* data, uint64_t size, int32_t w, int32_t h, int32_t format, bool npot) {
        UploadImageToDevice(device, int32_t(id), data, size, w, h, format, mipCount, uint32_t(r.uploadFlags), color,
                            Texture::GetMasterTextureLimit());
        applySettings(id, npot);
    };
    auto uploadImage = [&](uint32_t id, const UploadImageDescriptor& image) {
        upload2D(id, image.data, uint64_t(image.imageStride), image.width, image.height, image.format, false);
    };
    GfxTextureUpload upload;
    upload.data = r.data;
    upload.dataSize = size_t(r.imageSize) * size_t(std::max(1, r.imageCount));
    upload.format = gfxFormat;
    upload.width = r.width;
    upload.height = r.height;
    upload.depth = std::max(1, r.depth);
    upload.mipCount = mipCount;
    upload.dimension = dimension;
    upload.flags = uint32_t(r.uploadFlags);
    switch (dimension)
    {
        case 2:
            device.DeleteTexture(int32_t(r.textureID));
            if ((r.flags & kAsyncUploadNeedsConversion) == 0)
            {
                // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300
                // & 299 is 296, so a 300 wide texture counts as non-power-of-two.
                const bool npot = (r.width & (r.width - 1)) != 0 || (r.height & (r.height - 1)) != 0;
                upload2D(r.textureID, r.data, uint64_t(r.imageSize), r.width, r.height, r.format, npot);
                if ((r.flags & kAsyncUploadUnscaled) != 0)
                {
                    device.DeleteTexture(int32_t(r.unscaledTextureID));
                    upload2D(r.unscaledTextureID, r.data, uint64_t(r.imageSize), r.width, r.height, r.format, npot);
                }
            }
            else if (usage == 6)
                uploadImage(r.textureID, r.unscaledImage);
            else
            {
                // ConvertRequestJob fills mainImage when the usage mode is not 6; for mode 6 the
                // branch above therefore takes unscaledImage for the main id.
                uploadImage(r.textureID, r.mainImage);
                if ((r.flags & kAsyncUploadUnscaled) != 0)
                {
                    device.DeleteTexture(int32_t(r.unscaledTextureID));
                    uploadImage(r.unscaledTextureID, r.unscaledImage);
                }
            }
            break;
        case 3:
        case 5:
            // Without device support nothing is uploaded, yet the caller still retires the
            // request, so a wait for it ends.
            if (dimension == 3 ? !caps.has3DTextures : !caps.has2DArrayAnd3DTextures)
                break;
            // 3D textures are given colour space 0, whatever the request's flags say.
            upload.format = TextureFormatToGfxFormat(r.format, dimension == 3 ? 0 : color);
            if (dimension == 3)
                device.UploadTexture3D(int32_t(r.textureID), upload);
            else
                device.UploadTexture2DArray(int32_t(r.textureID), upload);
            applySettings(r.textureID, false);
            break;
        case 4:
            device.DeleteTexture(int32_t(r.textureID));
            upload.depth = 6;
            device.UploadTextureCube(int32_t(r.textureID), upload);
            applySettings(r.textureID, false);
            break;
        case 6:
            // Devices without cube arrays get nothing, as at creation.
            if (!caps.hasCubeArrayTextures || r.cubemapCount < 1)
                break;
            upload.format = TextureFormatToGfxFormat(r.format, color);
            upload.depth = r.cubemapCount;
            device.UploadTextureCubeArray(int32_t(r.textureID), upload);
            applySettings(r.textureID, false);
            break;
        default:
            VELMO_LOG_ERROR("AsyncResourceUpload failed.");
            break;
    }
}

// Runs on a job thread and writes each level of each image into the request's ring block. Usage
// mode 6 has a single result, unscaledImage; other modes also get mainImage. PollReads holds the
// request back until the job is complete, so neither the record nor its block is retired
// meanwhile.
void TextureUploadState::ConvertRequestJob(void* data)
{
    AsyncUploadRequest& r = *static_cast<AsyncUploadRequest*>(data);
    UploadImageDescriptor source;
    source.data = r.data;
    source.imageStride = r.imageSize;
    source.width = r.width;
    source.height = r.height;
    source.imageCount = r.imageCount;
    source.format = r.format;
    source.mipCount = std::max(1, AsyncUploadPackedWord::MipCount(r.packedWord));
    const bool padded = AsyncUploadPackedWord::UsageMode(r.packedWord) == 6;
    for (int32_t i = 0; i < r.imageCount; ++i)
        for (int32_t k = 0; k < source.mipCount; ++k)
        {
            if (!padded)
                FillUploadLevel(source, r.mainImage, i, k, true);
            FillUploadLevel(source, r.unscaledImage, i, k, false);
        }
}

// Walks the slots from m_ReadIndex and stops at one still reading or converting, even if later
// reads have finished. Requests thus become ready in the order their reads were issued.
void TextureUploadState::PollReads()
{
    for (int n = 0; n < kReadSlotCount; ++n)
    {
        ReadSlot& slot = m_Slots[m_ReadIndex];
        if (slot.idle)
            return;
        const int32_t status = slot.read.GetStatus();
        if (status == kAsyncReadQueued)
            return;
        AsyncUploadRequest* request = slot.request;
        if (status == kAsyncReadDone)
        {
            if ((request->flags & kAsyncUploadNeedsConversion) != 0)
            {
                // The slot is visited again on later steps while the job runs; the flag keeps the
                // job from being submitted twice.
                if (!request->jobScheduled)
                {
                    request->jobScheduled = true;
                    SubmitJob(request->job, &ConvertRequestJob, request);
                }
                if (!IsJobComplete(request->job))
                    return;
            }
            m_Ready.push_back(request);
        }
        else
            FailRequest(request);
        // The slot can be reused before the upload: the pixels lie in the ring block, which the
        // request keeps until Retire.
        slot.idle = true;
        slot.request = nullptr;
        slot.read.path.clear();
        slot.read.buffer = nullptr;
        slot.read.size = 0;
        m_ReadIndex = (m_ReadIndex + 1) % kReadSlotCount;
    }
}

void TextureUploadState::IssueReads()
{
    // Requests submitted after UpdateRingBuffer dropped the ring stay queued; the next step makes
    // a new one for them.
    if (m_Ring == nullptr)
        return;
    AsyncUploadRequest* request = m_Pending != nullptr ? m_Pending : TakeQueuedRequest();
    m_Pending = nullptr;
    while (request != nullptr)
    {
        ReadSlot& slot = m_Slots[m_WriteIndex];
        if (!slot.idle || !IssueRead(request, slot))
        {
            // Already taken from the queue, so it is kept here and tried first on the next step,
            // ahead of later submissions.
            m_Pending = request;
            return;
        }
        m_WriteIndex = (m_WriteIndex + 1) % kReadSlotCount;
        request = TakeQueuedRequest();
    }
}

// Lays out one block: the raw file bytes, then for conversions the main and the unscaled images,
// each part followed by one pixel of padding (none for block formats). With 16384 bytes per part
// and 4-byte pixels, the main image starts at 16388, the unscaled one at 32776, and the total is
// 49164. False means no ring memory was available, and the request has to be offered again.
bool TextureUploadState::IssueRead(AsyncUploadRequest* request, ReadSlot& slot)
{
    auto pixelBytes = [](int32_t format) -> int64_t { return IsCompressedTextureFormat(format) ? 0 : GetBytesPerPixel(format); };
    const UploadImageDescriptor& main = request->mainImage;
    const UploadImageDescriptor& unscaled = request->unscaledImage;
    const int64_t raw = request->imageSize * std::max(1, request->imageCount);
    int64_t total = raw + pixelBytes(request->format);
    const bool convert = (request->flags & kAsyncUploadNeedsConversion) != 0;
    if (convert)
        total += main.imageStride * main.imageCount + pixelBytes(main.format) + unscaled.imageStride * unscaled.imageCount + pixelBytes(unscaled.format);
    // Rounds up to a multiple of 4, so 10 becomes 12.
    total = (total + 3) & ~int64_t(3);
    AsyncReadManager* reader = GetAsyncReadManager();
    if (reader == nullptr || raw <= 0 || total > kMaxRequestBytes)
    {
        // Nothing could ever read it: retire it now, so waiting for it ends. It counts as issued.
        if (reader != nullptr)
            VELMO_LOG_ERROR_FORMAT("Streamed texture '%s' asks for %lld bytes, which cannot be read", request->name.c_str(), (long long)total);
        ++m_Issued;
        FailRequest(request);
        return true;
    }
    // Remembers the size so that UpdateRingBuffer can make a larger ring. A 10 MB request against
    // a 4 MB ring stays pending until the issued requests have finished and the ring is replaced.
    if (total >= int64_t(m_Ring->Capacity()))
        m_RequestedCapacity = std::max(m_RequestedCapacity, total);
    uint8_t* block = m_Ring->Allocate(uint32_t(total));
    if (block == nullptr)
        return false;
    request->reservedBytes = uint32_t(total);
    request->data = block;
    if (convert)
    {
        request->mainImage.data = block + raw + pixelBytes(request->format);
        request->unscaledImage.data = request->mainImage.data + main.imageStride * main.imageCount + pixelBytes(main.format);
    }
    slot.idle = false;
    slot.request = request;
    slot.read.path = request->path;
    slot.read.offset = request->fileOffset;
    // The file supplies the raw bytes alone; padding and converted images are not part of the
    // read.
    slot.read.size = uint64_t(raw);
    slot.read.buffer = block;
    slot.read.skip = 0;
    reader->Request(&slot.read);
    ++m_Issued;
    return true;
}

void TextureUploadState::UpdateRingBuffer(int bufferSizeMB)
{
    // Unequal counts mean an issued request may still hold a ring block, so the ring must not be
    // deleted yet.
    if (m_Issued != m_Finished)
        return;
    uint32_t expected = m_Issued;
    // Equal counts mean all submitted requests have been issued and finished, so the ring can go.
    // The exchange compares and resets in one atomic step: a submission arriving in between makes
    // it fail instead of being wiped from the count.
    if (m_Queued.compare_exchange_strong(expected, 0, std::memory_order_relaxed))
    {
        if (m_Ring != nullptr)
            VELMO_DELETE(m_Ring, kMemGfxDevice);
        m_Ring = nullptr;
        m_RequestedCapacity = 0;
        m_Issued = m_Finished = 0;
        return;
    }
    // At least 1 MB: a quality level asking for none would leave waiting requests without memory forever.
    m_RequestedCapacity = std::max<int64_t>(m_RequestedCapacity, int64_t(std::max(1, bufferSizeMB)) * 1048576);
    // Grows only; a smaller bufferSizeMB takes effect after the ring has been dropped. The cap of
    // 1 << 30 also keeps the size within uint32_t.
    if (m_RequestedCapacity > int64_t(RingCapacity()))
    {
        if (m_Ring != nullptr)
            VELMO_DELETE(m_Ring, kMemGfxDevice);
        m_Ring = VELMO_NEW(UploadRingBuffer, kMemGfxDevice)(uint32_t(std::min<int64_t>(m_RequestedCapacity, kMaxRequestBytes)));
    }
}

void TextureUploadState::WaitForOldestRead()
{
    if (QueuedCount() == 0)
        return;
    ReadSlot& slot = m_Slots[m_ReadIndex];
    if (slot.idle)
        return;
    if (AsyncReadManager* reader = GetAsyncReadManager())
        reader->WaitForCompletion(&slot.read);
}

// Requests ahead of the awaited one are processed on the way. Blocking on the oldest read between
// steps avoids spinning while the file is read. The caller passes the version SubmitRequest
// returned; a failed request ends the wait too, since FailRequest also retires it.
void TextureUploadState::WaitForUpload(GfxDevice& device, uint32_t textureID, const AsyncUploadRequest* request, uint32_t version, int bufferSizeMB)
{
    while (!IsRequestDone(request, version))
    {
        ProcessUploads(device, 2, bufferSizeMB, textureID);
        WaitForOldestRead();
    }
}
