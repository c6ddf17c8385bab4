/*
 * Turns a finished request into what the listener is told: ReadAnswer has Finish settle the target
 * file, then derives the code, the tag and the changed flag from that outcome and the two headers.
 */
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
    const uint32_t status = client.GetResponseCode();
    const RestFileOutcome outcome = Finish(status);
    const bool bodyFailed = outcome == kRestFileTooLarge || outcome == kRestFileCut || outcome == kRestFileWriteFailed;
    code = bodyFailed ? 1000u + static_cast<uint32_t>(outcome) : status;
    changed = false;
    etag.clear();
    const core::string* answered = client.GetResponseHeader("ETag");
    const core::string* sent = client.GetRequestHeader("If-None-Match");
    if (outcome == kRestFileReplaced)
    {
        // Stays true when either tag is missing, as nothing can be compared then. A body sent
        // again under the very tag asked about sets it back to false, though the file was written
        // anew.
        changed = true;
        if (answered == nullptr)
            return;
        etag = *answered;
        if (sent != nullptr)
            changed = *sent != etag;
    }
    // Not modified: the answer's tag names the file kept only when it is the one asked about.
    else if (outcome == kRestFileKept && answered != nullptr && sent != nullptr && *answered == *sent)
        etag = *answered;
}
} // namespace VelmoEngine::CloudWebService
