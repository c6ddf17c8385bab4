#include "Runtime/WebRequest/TransportiPhone.h"
#include <cstring>
#include <vector>
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebRequestError.h"

namespace
{
WebConnectionOperations s_Operations;
} // namespace

void SetWebConnectionOperations(const WebConnectionOperations& operations)
{
    s_Operations = operations;
}

const WebConnectionOperations& GetWebConnectionOperations()
{
    return s_Operations;
}

const char* WebRequestVerb(int32_t method, const char* customVerb)
{
    switch (method)
    {
        case 0: return "GET";
        case 1: return "POST";
        case 2: return "PUT";
        case 3: return "HEAD";
        case 4: return customVerb != nullptr ? customVerb : "";
        default: return "unknown";
    }
}

TransportiPhone::~TransportiPhone()
{
    Close();
}

WebConnectionDelegate* TransportiPhone::GetConnection() const
{
    Mutex::AutoLock lock(m_ConnectionLock);
    return m_Connection;
}

int32_t TransportiPhone::Start(const char* url, uint64_t timeoutMs, int32_t method, const char* customVerb,
                               const HeaderHelper* headers, UploadHandler* upload, DownloadHandler* download,
                               StatusHelper* record)
{
    if (m_Aborted.load())
        return kWebErrorAborted;
    m_StartTime = GetWebRequestRealTime();
    m_TimeLimit = static_cast<double>(timeoutMs) / 1000.0;
    const char* verb = WebRequestVerb(method, customVerb);

    // The body is collected before the connection exists, so a failed read never contacts the server.
    std::vector<uint8_t> body;
    if (upload != nullptr)
    {
        const uint64_t remaining = upload->GetRemaining();
        body.resize(static_cast<size_t>(remaining));
        uint64_t read = 0;
        while (read < remaining)
        {
            const uint64_t got = upload->Read(body.data() + read, 1, static_cast<size_t>(remaining - read));
            if (got == kUploadReadFailed)
                return kWebErrorAborted;
            if (got == 0)
                break;
            read += got;
        }
        body.resize(static_cast<size_t>(read));
    }

    m_Upload = upload;
    m_Download.store(download);
    m_Record = record;
    m_ErrorCode.store(kWebErrorOK);
    m_ErrorDescription = "";

    WebConnectionDelegate* connection = nullptr;
    {
        // An abort that came while the body was read must not be lost to the connection made now.
        Mutex::AutoLock lock(m_ConnectionLock);
        if (m_Aborted.load())
        {
            m_ErrorCode.store(kWebErrorAborted);
            return kWebErrorAborted;
        }
        if (s_Operations.create == nullptr || s_Operations.start == nullptr)
        {
            m_ErrorCode.store(kWebErrorSDKError);
            return kWebErrorSDKError;
        }
        // A redirect's next hop starts on the same transport: the hop before has ended, and its connection goes.
        if (m_Connection != nullptr && s_Operations.destroy != nullptr)
            s_Operations.destroy(m_Connection);
        connection = s_Operations.create(this, verb, headers, url);
        m_Connection = connection;
    }
    if (connection == nullptr)
    {
        if (m_ErrorCode.load() == kWebErrorOK)
            m_ErrorCode.store(kWebErrorMalformedUrl);
        return m_ErrorCode.load();
    }
    s_Operations.start(connection, body.empty() ? nullptr : body.data(), body.size(), timeoutMs / 1000);
    return m_ErrorCode.load();
}

int64_t TransportiPhone::GetResponseCode() const
{
    return m_Record != nullptr ? m_Record->status : -1;
}

int32_t TransportiPhone::WaitForEnd()
{
    WebConnectionDelegate* connection = GetConnection();
    if (connection != nullptr && s_Operations.wait != nullptr)
        s_Operations.wait(connection);
    if (m_Record != nullptr && m_Record->IsError())
        return kWebErrorGenericHttpError;
    return m_ErrorCode.load();
}

void TransportiPhone::WaitAndCancel()
{
    WebConnectionDelegate* connection = GetConnection();
    if (connection == nullptr)
        return;
    if (s_Operations.wait != nullptr)
        s_Operations.wait(connection);
    Mutex::AutoLock lock(m_ConnectionLock);
    if (m_Connection != nullptr && s_Operations.cancel != nullptr)
        s_Operations.cancel(m_Connection);
}

void TransportiPhone::Close()
{
    Mutex::AutoLock lock(m_ConnectionLock);
    if (m_Connection == nullptr)
        return;
    if (s_Operations.destroy != nullptr)
        s_Operations.destroy(m_Connection);
    m_Connection = nullptr;
}

void TransportiPhone::Abort()
{
    Mutex::AutoLock lock(m_ConnectionLock);
    m_Aborted.store(true);
    m_ErrorCode.store(kWebErrorAborted);
    if (m_Connection != nullptr && s_Operations.cancel != nullptr)
        s_Operations.cancel(m_Connection);
}

bool TransportiPhone::TimeLimitPassed()
{
    if (m_TimeLimit <= 0.0 || GetWebRequestRealTime() - m_StartTime < m_TimeLimit)
        return false;
    {
        Mutex::AutoLock lock(m_ConnectionLock);
        m_Aborted.store(true);
        if (m_Connection != nullptr && s_Operations.cancel != nullptr)
            s_Operations.cancel(m_Connection);
    }
    m_ErrorDescription = "The connection timed out.";
    m_ErrorCode.store(kWebErrorTimeout);
    return true;
}

void TransportiPhone::OnHttpError(int64_t status, const char* text)
{
    if (m_Record != nullptr)
        m_Record->status = status;
    m_ErrorDescription = text != nullptr ? text : "";
    if (!m_Aborted.load())
        m_ErrorCode.store(kWebErrorGenericHttpError);
}

void TransportiPhone::OnResponse(int64_t status, uint32_t expectedLength, const char* headerText, size_t headerLength)
{
    DownloadHandler* download = m_Download.load();
    if (m_Record != nullptr)
    {
        m_Record->status = status;
        if (headerText != nullptr)
            m_Record->headers.ParseResponseHeaders(headerText, headerLength);
        if (download != nullptr)
        {
            download->SetResponseReceived();
            const core::string* type = m_Record->headers.Find("Content-Type");
            if (type != nullptr)
                download->SetContentType(*type);
        }
    }
    if (expectedLength != 0 && download != nullptr)
        download->ReceiveContentLength(expectedLength);
}

void TransportiPhone::OnData(const void* bytes, size_t length, uint32_t expectedLength)
{
    if (m_Aborted.load() || TimeLimitPassed())
        return;
    if (IsRedirectStatus(GetResponseCode()))
        return;
    DownloadHandler* download = m_Download.load();
    if (download == nullptr)
        return;
    download->ReceiveContentLength(expectedLength);
    download->ReceiveData(bytes, length);
}

void TransportiPhone::OnBytesSent(uint64_t total)
{
    if (TimeLimitPassed())
        return;
    if (m_Upload != nullptr)
        m_Upload->OnBytesSent(total);
}

void TransportiPhone::OnFailure(int64_t platformCode, const char* description)
{
    m_ErrorDescription = description != nullptr ? description : "";
    // An abort or a time-out keeps its own code over the cancellation it caused.
    if (!m_Aborted.load())
        m_ErrorCode.store(MapPlatformError(platformCode));
}

void TransportiPhone::OnFinished()
{
    m_Download.store(nullptr);
}
