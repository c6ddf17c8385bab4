#include "Runtime/Analytics/WebFileDownloader.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"

namespace VelmoEngine::CloudWebService
{
bool WebFileDownloader::SetFilePath(const core::string& path)
{
    fileName = LastPathComponent(path);
    return RestFileDownloader::SetFilePath(path);
}

void WebFileDownloader::ReadAnswer()
{
    changed = true;
    const core::string* answered = client.GetResponseHeader("ETag");
    if (answered == nullptr)
        return;
    etag = *answered;
    if (const core::string* sent = client.GetRequestHeader("If-None-Match"))
        changed = *sent != etag;
}
} // namespace VelmoEngine::CloudWebService
