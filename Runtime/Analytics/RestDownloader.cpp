#include "Runtime/Analytics/RestDownloader.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"

namespace VelmoEngine::CloudWebService
{
size_t RestDownloader::OnReceiveData(const void*, size_t length)
{
    return length;
}

void RestDownloader::OnReceiveContentLength(uint64_t) {}

void RestDownloader::Notify()
{
    if (m_Listener != nullptr)
        m_Listener->OnDownloadDone(*this);
}

void RestDownloader::OnComplete()
{
    m_Error.store(false);
    m_Done.store(true);
    Notify();
}

void RestDownloader::OnError()
{
    m_Error.store(true);
    m_Done.store(true);
    Notify();
}

void RestDownloader::Reset()
{
    m_Done.store(false);
    m_Error.store(false);
}

RestFileDownloader::~RestFileDownloader()
{
    CloseFile();
    DropTemporary();
}

void RestFileDownloader::CloseFile()
{
    if (m_File != nullptr && std::fclose(m_File) != 0)
        m_WriteFailed = true;
    m_File = nullptr;
}

void RestFileDownloader::DropTemporary()
{
    if (m_FileReady)
        std::remove(ResolveAbsolutePath(TemporaryPath()).c_str());
}

bool RestFileDownloader::SetFilePath(const core::string& path)
{
    CloseFile();
    DropTemporary();
    m_FileReady = false;
    m_OpenFailed = false;
    m_WriteFailed = false;
    m_TooLarge = false;
    m_Written = 0;
    m_ContentLength = 0;
    m_Outcome = kRestFilePending;
    m_FilePath = path;
    const core::string parent = ParentDirectory(path);
    if (!parent.empty() && !CreateDirectoryRecursive(parent))
        return false;
    if (!CreateFileAt(path))
        return false;
    m_FileReady = true;
    return true;
}

void RestFileDownloader::OnReceiveContentLength(uint64_t length)
{
    m_ContentLength = length;
    // Downloads are outside input: an answer that announces more than the limit is refused before any byte is kept.
    if (length > kMaxFileBytes)
        m_TooLarge = true;
}

size_t RestFileDownloader::OnReceiveData(const void* data, size_t length)
{
    if (m_OpenFailed || !m_FileReady || m_TooLarge || m_WriteFailed)
        return 0;
    if (length > kMaxFileBytes - m_Written)
    {
        // The whole body or nothing: a body cut at the limit would be taken for the file.
        m_TooLarge = true;
        return 0;
    }
    if (m_File == nullptr)
    {
        // Opened only when data arrives, so an answer without a body leaves the file as it was.
        m_File = std::fopen(ResolveAbsolutePath(TemporaryPath()).c_str(), "wb");
        if (m_File == nullptr)
        {
            m_OpenFailed = true;
            return 0;
        }
        SetFileFlags(TemporaryPath(), 10, 10);
    }
    const size_t written = std::fwrite(data, 1, length, m_File);
    m_Written += written;
    if (written != length)
        m_WriteFailed = true;
    return written;
}

void RestFileDownloader::OnComplete()
{
    CloseFile();
    // A refused body is an error of the download, whatever the status said.
    if (m_TooLarge)
        RestDownloader::OnError();
    else
        RestDownloader::OnComplete();
}

void RestFileDownloader::OnError()
{
    CloseFile();
    RestDownloader::OnError();
}

RestFileOutcome RestFileDownloader::Finish(uint32_t responseCode)
{
    if (m_Outcome != kRestFilePending || !IsDone())
        return m_Outcome;
    CloseFile();
    const bool success = responseCode >= 200 && responseCode <= 299;
    const bool hadBody = m_Written != 0 || m_OpenFailed || m_WriteFailed;
    RestFileOutcome outcome;
    if (m_TooLarge)
        outcome = kRestFileTooLarge;
    else if (HasError() && success)
        outcome = kRestFileCut;  // the answer began as a success and ended before its body did
    else if (HasError() && responseCode >= 300)
        outcome = kRestFileHttpError;
    else if (HasError() || responseCode == 0)
        outcome = kRestFileNetworkError;
    else if (!success)
        outcome = hadBody ? kRestFileHttpError : kRestFileKept;
    else if (m_OpenFailed || m_WriteFailed)
        outcome = kRestFileWriteFailed;
    else if (m_ContentLength != 0 && m_Written != m_ContentLength)
        outcome = kRestFileCut;
    else if (!hadBody)
        outcome = kRestFileKept;
    else if (std::rename(ResolveAbsolutePath(TemporaryPath()).c_str(), ResolveAbsolutePath(m_FilePath).c_str()) != 0)
        outcome = kRestFileWriteFailed;
    else
    {
        SetFileFlags(m_FilePath, 10, 10);
        outcome = kRestFileReplaced;
    }
    if (outcome != kRestFileReplaced)
        DropTemporary();
    // A server that is down or answers an error is no fault of the input; a body that cannot be the file is.
    if (outcome == kRestFileTooLarge)
        VELMO_LOG_ERROR_FORMAT("The download of '%s' was refused: its body is larger than %u bytes; the file is kept as it was",
                               m_FilePath.c_str(), static_cast<unsigned>(kMaxFileBytes));
    else if (outcome == kRestFileCut)
        VELMO_LOG_ERROR_FORMAT("The download of '%s' was refused: its body ended after %llu bytes (%llu announced); the file is kept as it was",
                               m_FilePath.c_str(), static_cast<unsigned long long>(m_Written),
                               static_cast<unsigned long long>(m_ContentLength));
    else if (outcome == kRestFileWriteFailed)
        VELMO_LOG_ERROR_FORMAT("The download of '%s' could not be written; the file is kept as it was", m_FilePath.c_str());
    m_Outcome = outcome;
    return outcome;
}
} // namespace VelmoEngine::CloudWebService
