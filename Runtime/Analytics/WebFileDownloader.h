// A file download with its own rest client: the body goes into the target file as it arrives; the answer's "ETag"
// is kept, and whether the file changed is told by comparing it with the request's "If-None-Match".
#pragma once
#include "Runtime/Analytics/RestDownloader.h"
#include "Runtime/Analytics/WebRequestRestClient.h"

namespace VelmoEngine::CloudWebService
{
class ICloudServiceHandlerListener
{
public:
    virtual void OnFileDownloaded(const core::string& fileName, const core::string& etag, bool changed, uint32_t responseCode) = 0;
    virtual ~ICloudServiceHandlerListener() = default;
};

// What the listener is told in place of the status when the body, not the server, failed: codes outside HTTP's
// 100..599, one per outcome (1000 + the outcome's number).
constexpr uint32_t kDownloadCodeTooLarge = 1000 + kRestFileTooLarge;
constexpr uint32_t kDownloadCodeCut = 1000 + kRestFileCut;
constexpr uint32_t kDownloadCodeWriteFailed = 1000 + kRestFileWriteFailed;

class WebFileDownloader final : public RestFileDownloader
{
public:
    WebFileDownloader() { client.SetListener(this); }
    // Also records the file name (the last path component).
    bool SetFilePath(const core::string& path) override;
    // After the answer: the file put in place or left, the ETag text that belongs to the file now held (empty when
    // none does), the changed flag and the code for the listener.
    void ReadAnswer();

    WebRequestRestClient client;
    core::string etag{kMemCloudService};
    bool changed = true;
    core::string fileName{kMemCloudService};
    uint32_t code = 0;
};
} // namespace VelmoEngine::CloudWebService
