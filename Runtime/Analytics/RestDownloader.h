// Receivers of a rest call's answer: the plain one keeps nothing and only reports the end (event uploads), the
// file one writes the body into a file as it arrives (downloads).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "Runtime/Foundation/Utilities/EngineString.h"

namespace VelmoEngine::CloudWebService
{
class RestDownloader;

class IRestDownloaderListener
{
public:
    virtual void OnDownloadDone(RestDownloader& downloader) = 0;
    virtual ~IRestDownloaderListener() = default;
};

class RestDownloader
{
public:
    virtual ~RestDownloader() = default;
    // The bytes taken.
    virtual size_t OnReceiveData(const void* data, size_t length);
    virtual void OnReceiveContentLength(uint64_t length);
    virtual void OnComplete();
    virtual void OnError();
    bool IsDone() const { return m_Done.load(); }
    bool HasError() const { return m_Error.load(); }
    void Reset();

    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

private:
    void Notify();
    IRestDownloaderListener* m_Listener = nullptr;
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Error{false};
};

class RestFileDownloader : public RestDownloader
{
public:
    static constexpr uint64_t kMaxFileBytes = 1u << 20;

    ~RestFileDownloader() override;
    // Creates the missing folders and the file; false when either fails.
    virtual bool SetFilePath(const core::string& path);
    size_t OnReceiveData(const void* data, size_t length) override;
    void OnReceiveContentLength(uint64_t length) override { m_ContentLength = length; }
    void OnComplete() override;
    void OnError() override;
    const core::string& GetFilePath() const { return m_FilePath; }
    uint64_t GetWritten() const { return m_Written; }

private:
    void CloseFile();
    bool m_FileReady = false;
    bool m_OpenFailed = false;
    core::string m_FilePath{kMemCloudService};
    FILE* m_File = nullptr;
    uint64_t m_ContentLength = 0;
    uint64_t m_Written = 0;
};
} // namespace VelmoEngine::CloudWebService
