#include "Runtime/Analytics/RestDownloader.h"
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
}

void RestFileDownloader::CloseFile()
{
    if (m_File != nullptr)
        std::fclose(m_File);
    m_File = nullptr;
}

bool RestFileDownloader::SetFilePath(const core::string& path)
{
    CloseFile();
    m_FileReady = false;
    m_OpenFailed = false;
    m_Written = 0;
    m_FilePath = path;
    const core::string parent = ParentDirectory(path);
    if (!parent.empty() && !CreateDirectoryRecursive(parent))
        return false;
    if (!CreateFileAt(path))
        return false;
    m_FileReady = true;
    return true;
}

size_t RestFileDownloader::OnReceiveData(const void* data, size_t length)
{
    if (m_OpenFailed || !m_FileReady)
        return 0;
    if (m_File == nullptr)
    {
        // Opened only when data arrives, so an answer without a body leaves the file as it was.
        SetFileFlags(m_FilePath, 10, 10);
        m_File = std::fopen(ResolveAbsolutePath(m_FilePath).c_str(), "wb");
        if (m_File == nullptr)
        {
            m_OpenFailed = true;
            return 0;
        }
    }
    // Downloads are outside input: a body past the limit is cut (and the file then refused by its reader).
    if (m_Written >= kMaxFileBytes)
        return 0;
    const size_t room = static_cast<size_t>(kMaxFileBytes - m_Written);
    const size_t written = std::fwrite(data, 1, length < room ? length : room, m_File);
    m_Written += written;
    return written;
}

void RestFileDownloader::OnComplete()
{
    CloseFile();
    RestDownloader::OnComplete();
}

void RestFileDownloader::OnError()
{
    CloseFile();
    RestDownloader::OnError();
}
} // namespace VelmoEngine::CloudWebService
