/*
 * Carries data objects from the delegate to the asset. The queue is guarded by m_Lock, while the
 * finished and cancelled flags are atomics read without it.
 */
#include "Platform/MediaKit/MediaLoadingRequest.h"

namespace MediaKit
{
MediaLoadingRequest::MediaLoadingRequest(std::string url, bool wantsContentInformation, bool hasDataRequest,
                                         int64_t offset, int64_t length)
    : m_URL(std::move(url)), m_WantsInfo(wantsContentInformation), m_HasData(hasDataRequest), m_Offset(offset),
      m_Length(length)
{
}

std::string MediaLoadingRequest::Scheme() const
{
    size_t colon = m_URL.find("://");
    return colon == std::string::npos ? std::string() : m_URL.substr(0, colon);
}

void MediaLoadingRequest::RespondWithData(std::shared_ptr<MediaData> data)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Responses.push_back(std::move(data));
}

void MediaLoadingRequest::FinishLoading()
{
    // Responses already queued stay available after this, until TakeResponses collects them.
    m_Finished = true;
}

std::vector<std::shared_ptr<MediaData>> MediaLoadingRequest::TakeResponses()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    std::vector<std::shared_ptr<MediaData>> taken;
    // Swapping under the lock hands each object over once and leaves the queue empty for later
    // responses.
    taken.swap(m_Responses);
    return taken;
}
}  // namespace MediaKit
