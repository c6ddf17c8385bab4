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

// How a file download ended. Only a 2xx answer read whole replaces the stored file; every other end leaves the
// file as it was.
enum RestFileOutcome : int32_t
{
    kRestFileReplaced = 0,      // a 2xx answer read whole: the file now holds its body
    kRestFileKept = 1,          // an answer without a body (such as 304 Not Modified)
    kRestFileHttpError = 2,     // a status outside 2xx: its body (an error page) is dropped
    kRestFileNetworkError = 3,  // the request failed before a status arrived
    kRestFileTooLarge = 4,      // the body passed kMaxFileBytes
    kRestFileCut = 5,           // a 2xx answer whose body ended early (the request failed, or fewer bytes than announced)
    kRestFileWriteFailed = 6,   // the body could not be written or put in place
    kRestFilePending = 7,       // not finished yet
};

// The body goes into a temporary beside the file ("<path>.download") as it arrives; Finish puts it in place by a
// rename only when the answer was a whole 2xx one, so a failed, cut or refused download never replaces the file.
class RestFileDownloader : public RestDownloader
{
public:
    static constexpr uint64_t kMaxFileBytes = 1u << 20;

    ~RestFileDownloader() override;
    // Creates the missing folders and the file; false when either fails.
    virtual bool SetFilePath(const core::string& path);
    size_t OnReceiveData(const void* data, size_t length) override;
    void OnReceiveContentLength(uint64_t length) override;
    void OnComplete() override;
    void OnError() override;
    // Once done: the outcome for the answer's status, the file replaced when it is kRestFileReplaced; the
    // temporary is gone afterwards. A second call answers the first outcome again.
    RestFileOutcome Finish(uint32_t responseCode);
    RestFileOutcome GetOutcome() const { return m_Outcome; }
    const core::string& GetFilePath() const { return m_FilePath; }
    uint64_t GetWritten() const { return m_Written; }

private:
    void CloseFile();
    void DropTemporary();
    core::string TemporaryPath() const { return m_FilePath + ".download"; }
    bool m_FileReady = false;
    bool m_OpenFailed = false;
    bool m_WriteFailed = false;
    bool m_TooLarge = false;
    core::string m_FilePath{kMemCloudService};
    FILE* m_File = nullptr;
    uint64_t m_ContentLength = 0;
    uint64_t m_Written = 0;
    RestFileOutcome m_Outcome = kRestFilePending;
};
} // namespace VelmoEngine::CloudWebService
