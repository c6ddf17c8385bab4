// A resource-loader request: the asset asks its delegate for the content information and for byte ranges of a URL
// of a scheme the layer cannot open itself. The delegate responds with data objects and finishes the request.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/MediaKit/MediaData.h"

namespace MediaKit
{
struct MediaContentInformation
{
    std::string contentType;
    int64_t contentLength = 0;
    bool byteRangeAccessSupported = false;
};

class MediaLoadingRequest
{
public:
    MediaLoadingRequest(std::string url, bool wantsContentInformation, bool hasDataRequest, int64_t offset,
                        int64_t length);

    const std::string& URL() const { return m_URL; }
    // The URL's scheme as written (case kept), empty when the URL has none.
    std::string Scheme() const;
    // Null when the request asks for no content information.
    MediaContentInformation* ContentInformationRequest() { return m_WantsInfo ? &m_Info : nullptr; }
    bool HasDataRequest() const { return m_HasData; }
    int64_t RequestedOffset() const { return m_Offset; }
    int64_t RequestedLength() const { return m_Length; }

    // The delegate's side; safe from any thread.
    void RespondWithData(std::shared_ptr<MediaData> data);
    void FinishLoading();
    bool IsCancelled() const { return m_Cancelled.load(); }

    // The asset's side.
    void Cancel() { m_Cancelled = true; }
    bool IsFinished() const { return m_Finished.load(); }
    // The data objects received so far, in order; the request lets go of them.
    std::vector<std::shared_ptr<MediaData>> TakeResponses();
    const MediaContentInformation& ContentInformation() const { return m_Info; }

private:
    std::string m_URL;
    bool m_WantsInfo;
    bool m_HasData;
    int64_t m_Offset;
    int64_t m_Length;
    MediaContentInformation m_Info;
    std::mutex m_Lock;
    std::vector<std::shared_ptr<MediaData>> m_Responses;
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Cancelled{false};
};

// What an asset calls for a URL it cannot open itself. Answering true means the delegate responds (now or later);
// false refuses the request.
class MediaResourceLoaderDelegate
{
public:
    virtual ~MediaResourceLoaderDelegate() = default;
    virtual bool ShouldWaitForLoadingOfRequestedResource(MediaLoadingRequest& request) = 0;
    virtual void DidCancelLoadingRequest(MediaLoadingRequest&) {}
};
}  // namespace MediaKit
