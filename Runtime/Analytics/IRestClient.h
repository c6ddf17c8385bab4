// The HTTP calls the cloud services make: one request at a time, a caller-owned body, request headers kept across
// calls, the answer reported to a RestDownloader.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/WebRequest/HeaderHelper.h"

namespace VelmoEngine::CloudWebService
{
class RestDownloader;
typedef HeaderHelper WebRequestRestHeaderMap;

class IRestClient
{
public:
    virtual void SetUrl(const core::string& url) = 0;
    // The bytes must stay valid and unchanged until the request ends.
    virtual void SetPostData(const void* data, uint64_t length) = 0;
    virtual void Release() = 0;
    // Nonzero when the request could not be made or begun.
    virtual int Get() = 0;
    virtual int Post() = 0;
    virtual bool IsDone() const = 0;
    virtual void Abort() = 0;
    virtual bool NeedsPoll() const = 0;
    virtual void Poll() = 0;
    virtual uint32_t GetResponseCode() = 0;
    virtual void SetListener(RestDownloader* downloader) = 0;
    virtual void SetRequestHeader(const char* name, const char* value) = 0;
    virtual const core::string* GetRequestHeader(const char* name) const = 0;
    virtual const core::string* GetResponseHeader(const char* name) = 0;
    virtual ~IRestClient() = default;
};
} // namespace VelmoEngine::CloudWebService
