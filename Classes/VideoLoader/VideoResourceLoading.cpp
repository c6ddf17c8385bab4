/*
 * Answers media requests by copying a clip's bytes from its provider into pool buffers, chunk by
 * chunk. Each buffer is handed over without a copy and goes back to the pool through the data
 * object's deallocator. The gate brackets such work: a caller that got true from Enter must call
 * Leave, or CloseAndWait never returns.
 */
#include "Classes/VideoLoader/VideoResourceLoading.h"
#include <algorithm>
#include <thread>
#include "Classes/VideoLoader/VideoDataProvider.h"
#include "Classes/VideoLoader/VideoReadBufferPool.h"
#include "Platform/MediaKit/MediaLoadingRequest.h"

bool ServeVideoLoadingRequest(VideoDataProvider* provider, bool assetTracksReady, MediaKit::MediaLoadingRequest& request)
{
    if (request.Scheme() != kVideoDataScheme || !provider)
        return false;
    if (MediaKit::MediaContentInformation* info = request.ContentInformationRequest())
    {
        info->contentType = "public.mpeg-4";
        info->contentLength = static_cast<int64_t>(provider->GetSize());
        info->byteRangeAccessSupported = true;
    }
    // A content-information request without a data part is finished here; left open it would never complete.
    if (!request.HasDataRequest())
    {
        request.FinishLoading();
        return true;
    }
    // Negative lengths and offsets count as 0, since the unsigned cast would turn them into huge
    // values.
    uint64_t remaining = request.RequestedLength() > 0 ? static_cast<uint64_t>(request.RequestedLength()) : 0;
    uint64_t offset = request.RequestedOffset() > 0 ? static_cast<uint64_t>(request.RequestedOffset()) : 0;
    uint64_t served = 0;
    bool ok = true;
    for (;;)
    {
        uint64_t chunk = std::min<uint64_t>(remaining, kVideoReadBufferSize);
        void* buffer = AcquireReadBuffer();
        uint64_t got = provider->ReadAt(offset, chunk, buffer);
        std::shared_ptr<MediaKit::MediaData> data =
            MediaKit::MediaData::WithBytesNoCopy(buffer, static_cast<size_t>(got), ReleaseReadBuffer);
        // Reading 0 bytes is a failure only if bytes were asked for; an empty request still gets
        // an empty answer and finishes.
        ok = got != 0 || chunk == 0;
        if (ok)
        {
            request.RespondWithData(data);
            remaining -= got;
            offset += got;
            served += got;
        }
        // Drops this function's reference before the next chunk, so the buffer can return to the
        // pool as soon as the receiver lets go of it.
        data.reset();
        // Once the tracks are ready, one chunk of at most 128 KiB is served per call. Before that
        // the loop goes on up to the limit, which is 64 full chunks.
        if (assetTracksReady || !ok || remaining == 0 || request.IsCancelled() || served >= kVideoRequestServeLimit)
            break;
    }
    if (!ok)
        return false;
    request.FinishLoading();
    return true;
}

bool VideoRequestGate::Enter()
{
    // Counting comes before the check. Either CloseAndWait sees this request and waits for it, or
    // the request sees the closing flag and backs out.
    m_InFlight.fetch_add(1);
    if (m_Closing.load())
    {
        m_InFlight.fetch_sub(1);
        return false;
    }
    return true;
}

void VideoRequestGate::Leave()
{
    m_InFlight.fetch_sub(1);
}

void VideoRequestGate::CloseAndWait()
{
    m_Closing.store(true);
    while (m_InFlight.load() != 0)
        std::this_thread::yield();
}
