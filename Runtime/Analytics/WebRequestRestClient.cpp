/*
 * Runs one rest request at a time over an engine web request. Begin lets go of the previous
 * request and builds the new one with fresh handlers, and Send adds the headers and starts it. The
 * transport then pulls the body from the upload handler and pushes the answer through the download
 * handler to the listener. The response code and headers are fetched from the request on demand
 * and kept until the next Begin, so they have to be read once before Release drops the request.
 */
#include "Runtime/Analytics/WebRequestRestClient.h"
#include <cstring>
#include "Runtime/Analytics/RestDownloader.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

namespace VelmoEngine::CloudWebService
{
WebRequestUploadHandler::WebRequestUploadHandler(const void* data, uint64_t length)
{
    if (data != nullptr && length != 0)
    {
        m_Bytes.resize_uninitialized(static_cast<size_t>(length), true);
        std::memcpy(m_Bytes.data(), data, static_cast<size_t>(length));
    }
}

uint64_t WebRequestUploadHandler::Read(void* destination, size_t elementSize, size_t count)
{
    // An empty body answers with the failure value, which leaves 0 to mean that every byte has
    // been read.
    if (m_Bytes.empty())
        return kUploadReadFailed;
    const uint64_t length = m_Bytes.size();
    if (m_Position >= length)
        return 0;
    // The request is cut to what is left: with 10 bytes held and 8 read, a call for 1 x 4 gets 2
    // and the next one 0.
    uint64_t n = static_cast<uint64_t>(elementSize) * count;
    if (n > length - m_Position)
        n = length - m_Position;
    std::memcpy(destination, m_Bytes.data() + m_Position, static_cast<size_t>(n));
    m_Position += n;
    return n;
}

float WebRequestUploadHandler::GetProgress() const
{
    return m_Bytes.empty() ? 1.0f : static_cast<float>(static_cast<double>(m_Position) / static_cast<double>(m_Bytes.size()));
}

size_t WebRequestDownloadHandler::ReceiveData(const void* bytes, size_t length)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Cancelled.load())
        return 0;
    m_Received.fetch_add(length);
    AddReceivedBytes(length);
    m_Target->OnReceiveData(bytes, length);
    return length;
}

void WebRequestDownloadHandler::ReceiveContentLength(uint64_t length)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Cancelled.load())
        return;
    m_ExpectedLength.store(length);
    m_Target->OnReceiveContentLength(length);
}

void WebRequestDownloadHandler::CompleteContent()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Cancelled.load())
        return;
    SetDone();
    m_Target->OnComplete();
}

void WebRequestDownloadHandler::OnFailure()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_Cancelled.load())
        m_Target->OnError();
}

void WebRequestDownloadHandler::Cancel()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_Cancelled.store(true);
}

float WebRequestDownloadHandler::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const uint64_t expected = m_ExpectedLength.load();
    // 300 bytes of an expected 1200 give 0.25. Without an announced length there is nothing to
    // divide by, and 0.5 is reported until the content completes.
    if (expected != 0)
        return static_cast<float>(static_cast<double>(m_Received.load()) / static_cast<double>(expected));
    return 0.5f;
}

WebRequestRestClient::~WebRequestRestClient()
{
    Release();
}

void WebRequestRestClient::Release()
{
    if (m_Request != nullptr)
        m_Request->Release();
    if (m_Upload != nullptr)
        m_Upload->Release();
    if (m_Download != nullptr)
    {
        // Cancel has to come before the reference is given up, as the handler may be gone after
        // its Release.
        m_Download->Cancel();
        m_Download->Release();
    }
    // Nulled so that a second Release, such as the destructor's after an Abort, finds nothing to
    // let go.
    m_Request = nullptr;
    m_Upload = nullptr;
    m_Download = nullptr;
}

int WebRequestRestClient::Begin(int32_t method)
{
    // Only the previous request and its answer are reset. The url, request headers, post data and
    // listener carry over to the new request.
    Release();
    m_ResponseCode = 0;
    m_ResponseHeaders.Clear();
    m_Request = GetWebRequestManager().CreateWebRequest();
    if (m_Request == nullptr)
        return 1;
    m_Request->SetUrl(m_Url.c_str());
    if (m_PostData != nullptr && m_PostLength != 0)
    {
        m_Upload = new WebRequestUploadHandler(m_PostData, m_PostLength);
        m_Upload->SetContentType(m_ContentType.c_str());
        m_Request->SetUploadHandler(m_Upload);
    }
    if (m_Listener != nullptr)
    {
        m_Download = new WebRequestDownloadHandler(m_Listener);
        m_Request->SetDownloadHandler(m_Download);
    }
    m_Request->SetMethod(method);
    return Send();
}

int WebRequestRestClient::Get() { return Begin(kWebMethodGet); }
int WebRequestRestClient::Post() { return Begin(kWebMethodPost); }

// Gives 0 when the request was started, 1 when there is none or its own Begin reports an error.
int WebRequestRestClient::Send()
{
    if (m_Request == nullptr)
        return 1;
    for (size_t i = 0; i < m_RequestHeaders.Count(); ++i)
        m_Request->SetRequestHeader(m_RequestHeaders.At(i).name.c_str(), m_RequestHeaders.At(i).value.c_str());
    return m_Request->Begin() != 0 ? 1 : 0;
}

bool WebRequestRestClient::IsDone() const
{
    return m_Request != nullptr && m_Request->IsDone();
}

void WebRequestRestClient::Abort()
{
    if (m_Request != nullptr && m_Request->GetState() == kWebRequestRunning)
        m_Request->Abort();
    // Runs whether or not the request was still going. Afterwards IsDone is false, and a response
    // code not read before stays 0.
    Release();
}

uint32_t WebRequestRestClient::GetResponseCode()
{
    if (m_ResponseCode == 0 && m_Request != nullptr)
    {
        // A status that is not positive or does not fit 32 bits reads as 0. Since 0 also marks a
        // code not fetched yet, the next call asks the request again.
        const StatusHelper* response = m_Request->GetLastResponse();
        m_ResponseCode = response != nullptr && response->status > 0 && response->status <= UINT32_MAX
                             ? static_cast<uint32_t>(response->status) : 0;
    }
    return m_ResponseCode;
}

void WebRequestRestClient::SetRequestHeader(const char* name, const char* value)
{
    // The content type is also kept apart, because Begin hands it to the upload handler.
    if (std::strcmp(name, "Content-Type") == 0)
        m_ContentType = value;
    m_RequestHeaders.Set(name, value, true);
}

const WebRequestRestHeaderMap& WebRequestRestClient::ResponseHeaders()
{
    // Before the request is done the map stays empty and a later call fills it. IsDone also
    // guarantees that m_Request is not null below.
    if (m_ResponseHeaders.Count() == 0 && IsDone())
    {
        const StatusHelper* response = m_Request->GetLastResponse();
        if (response != nullptr)
            for (size_t i = 0; i < response->headers.Count(); ++i)
                m_ResponseHeaders.Set(response->headers.At(i).name.c_str(), response->headers.At(i).value.c_str(), false);
    }
    return m_ResponseHeaders;
}

const core::string* WebRequestRestClient::GetResponseHeader(const char* name)
{
    return ResponseHeaders().Find(name);
}
} // namespace VelmoEngine::CloudWebService
