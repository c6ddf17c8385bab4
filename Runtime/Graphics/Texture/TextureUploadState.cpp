#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
TextureUploadState* s_State = nullptr;
std::mutex s_StateMutex;
constexpr int kInitialRequests = 32;
}  // namespace

uint32_t AsyncUploadPackedWord::Pack(int32_t mipCount, int32_t aniso, int32_t dimension, int32_t usageMode, int32_t filter, int32_t wrapU,
                                     int32_t wrapV, int32_t wrapW)
{
    return (uint32_t(mipCount) & 0xFFu) | (uint32_t(aniso) & 0x3Fu) << 8 | (uint32_t(dimension) & 0xFu) << 14 | (uint32_t(usageMode) & 0xFu) << 18 |
           (uint32_t(filter) & 0x7u) << 22 | (uint32_t(wrapU) & 0x3u) << 25 | (uint32_t(wrapV) & 0x3u) << 27 | (uint32_t(wrapW) & 0x3u) << 29;
}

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
    ++m_Queued;
    return request->version;
}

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

void TextureUploadState::FinishRequest(AsyncUploadRequest* request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Finished;
    // Never 0: a fresh record's version is 1.
    if (++request->version == 0)
        request->version = 1;
    m_Pool.push_back(request);
}

uint32_t TextureUploadState::QueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Queued;
}
