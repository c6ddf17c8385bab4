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

class WebFileDownloader final : public RestFileDownloader
{
public:
    WebFileDownloader() { client.SetListener(this); }
    // Also records the file name (the last path component).
    bool SetFilePath(const core::string& path) override;
    // After the answer: the ETag text and the changed flag.
    void ReadAnswer();

    WebRequestRestClient client;
    core::string etag{kMemCloudService};
    bool changed = true;
    core::string fileName{kMemCloudService};
};
} // namespace VelmoEngine::CloudWebService
