/*
 * Sends a pending crash report as a gzip file inside a multipart POST and removes it once the
 * server answers with a 2xx status. SubmitNativeCrashReport loads, checks, compresses and wraps
 * the report, closes the gate and starts the connection. The client gathers the answer and hands
 * it to OnCrashReportSubmitted, which opens the gate again, so the gate tells other threads
 * whether a submission is outstanding. Client and connection live at file scope until
 * FinishCrashSubmission, which a new submission calls before it replaces them.
 */
#include "Classes/CrashReportSubmission.h"
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <zlib.h>
#include "Classes/CrashReporter.h"
#include "Classes/Velmo/ShellPaths.h"
#include "Platform/Host/HostCrashCapture.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Platform/URLConnection/URLConnection.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"

const char* const kCrashSubmitBoundary = "----------V2ymHFg03ehbqgZCaKO6jy";

namespace
{
// Closed by the thread that sends, opened by the thread the answer arrives on: not a lock a thread owns.
class CrashSubmitGate
{
public:
    void Close()
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Open = false;
    }
    void Open()
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Open = true;
        m_Opened.notify_all();
    }
    bool IsOpen()
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_Open;
    }
    void WaitOpen()
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        // The predicate covers both a gate that is already open, which returns at once, and a
        // spurious wake-up.
        m_Opened.wait(hold, [this] { return m_Open; });
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Opened;
    // Starts open, so waiting before anything was sent does not block.
    bool m_Open = true;
};
CrashSubmitGate s_Gate;

class SubmitClient final : public url_connection::URLConnectionClient
{
public:
    void DidReceiveResponse(const url_connection::URLResponse& response) override { m_Status = response.status; }
    void DidReceiveData(const void* bytes, size_t length) override { m_Body.append(static_cast<const char*>(bytes), length); }
    void DidSendBodyData(uint64_t) override {}
    void DidFail(int64_t, const std::string& description) override
    {
        // The text must not be empty, because Complete tells failure from success by it.
        m_Failure = description.empty() ? "the connection failed" : description;
        Complete();
    }
    void DidFinish() override { Complete(); }

private:
    void Complete()
    {
        // A failure overrides a status already received: if the connection breaks after a 200
        // header, 0 is passed on and the report is kept.
        OnCrashReportSubmitted(m_Failure.empty() ? m_Status : 0, m_Body, m_Failure);
    }
    int64_t m_Status = 0;
    std::string m_Body, m_Failure;
};

std::unique_ptr<SubmitClient> s_Client;
std::unique_ptr<url_connection::URLConnection> s_Connection;

void Append(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

void PurgeBroken(const std::string& why)
{
    std::string error;
    ConsolePrintf("CrashReporter: failed to load crash report data: %s\n", why.c_str());
    // A report that cannot be read now never will be; it is set aside rather than sent in part.
    if (!HostCrashCapture::PurgePendingReport(error))
        ConsolePrintf("CrashReporter: couldn't remove pending report: %s\n", error.c_str());
}
} // namespace

namespace
{
// Reads a little-endian base-128 number, seven bits a byte, with the high bit set on every byte
// but the last: 0x96 0x01 gives 22 + (1 << 7) = 150. False when the data ends inside the number or
// the tenth byte still asks for another.
bool ReadVarint(const std::string& data, size_t& at, uint64_t& value)
{
    value = 0;
    for (int shift = 0; shift < 64 && at < data.size(); shift += 7)
    {
        const uint8_t byte = static_cast<uint8_t>(data[at++]);
        value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}
} // namespace

// Walks the data as protobuf fields without interpreting them, and accepts it only if the last
// field ends exactly at the end. The key's low three bits give the wire type and the rest the
// field number: 0x08 is field 1 as a varint, 0x12 field 2 with a length. Empty data is not a whole
// report.
bool IsWholeCrashReport(const std::string& data)
{
    size_t at = 0;
    while (at < data.size())
    {
        uint64_t key = 0, value = 0;
        // Field number 0 is not valid in protobuf, so a run of zero bytes is rejected here.
        if (!ReadVarint(data, at, key) || (key >> 3) == 0)
            return false;
        switch (key & 7)
        {
            case 0:
                if (!ReadVarint(data, at, value))
                    return false;
                break;
            case 1:
            case 5:
            {
                const size_t width = (key & 7) == 1 ? 8 : 4;
                if (data.size() - at < width)
                    return false;
                at += width;
                break;
            }
            case 2:
                // Compared with the bytes left rather than by adding to at, since a damaged length
                // near 2^64 would wrap the sum.
                if (!ReadVarint(data, at, value) || value > data.size() - at)
                    return false;
                at += static_cast<size_t>(value);
                break;
            default:
                return false;
        }
    }
    return !data.empty();
}

bool GzipCrashReport(const std::string& data, std::vector<uint8_t>& compressed)
{
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    // 31 is the largest window, 15, plus 16, which asks zlib for a gzip header and trailer instead
    // of its own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    compressed.clear();
    compressed.reserve(10000);
    int result = Z_OK;
    uint8_t buffer[2048];
    // All input is handed over at once, so each round only drains output. A full buffer means more
    // may follow: 5000 compressed bytes come out as 2048, 2048 and 904.
    do
    {
        stream.next_out = buffer;
        stream.avail_out = sizeof(buffer);
        result = deflate(&stream, Z_FINISH);
        if (result == Z_STREAM_ERROR)
            break;
        compressed.insert(compressed.end(), buffer, buffer + (sizeof(buffer) - stream.avail_out));
    } while (stream.avail_out == 0);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

std::vector<uint8_t> CrashSubmitBody(const std::vector<uint8_t>& compressed)
{
    const std::string boundary = kCrashSubmitBoundary;
    std::vector<uint8_t> body;
    const char* const fields[][2] = {{"ver", "1.0"}, {"lan", "en"}};
    for (const auto& field : fields)
        Append(body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field[0] + "\"\r\n\r\n" + field[1] + "\r\n");
    Append(body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"data.plcrash.gz\"\r\n"
                 "Content-Type: application/octet-stream\r\n\r\n");
    body.insert(body.end(), compressed.begin(), compressed.end());
    // The line break before the boundary belongs to the delimiter, not to the file's bytes; the
    // two hyphens after it mark the end of the form.
    Append(body, "\r\n--" + boundary + "--\r\n");
    return body;
}

void SubmitNativeCrashReport()
{
    if (!HostCrashCapture::HasPendingReport())
        return;
    // A bundle that names no submission address sends nothing: the report is kept in "CrashReports" at start-up
    // rather than posted to an empty address and reported as a failure at every launch.
    const std::string* url = HostInfoPlist().Find("VelmoCrashSubmissionURL");
    if (url == nullptr || url->empty())
        return;
    const char* documents = ShellDocumentsPath();
    if (documents == nullptr || !CreateDirectoryRecursive(core::string(documents)))
    {
        ConsolePrintf("CrashReporter: could not create documents directory: %s\n", documents == nullptr ? "no documents folder" : strerror(errno));
        return;
    }
    std::string data, error;
    if (!HostCrashCapture::LoadPendingReport(data, error))
    {
        PurgeBroken(error);
        return;
    }
    if (!IsWholeCrashReport(data))
    {
        PurgeBroken(HostCrashCapture::LiveReportPath() + ": the report is cut short or damaged");
        return;
    }
    std::vector<uint8_t> compressed;
    // Unlike an unreadable report, one that fails to compress stays pending.
    if (!GzipCrashReport(data, compressed))
    {
        ConsolePrintf("CrashReporter: failed to gzip crash report\n");
        return;
    }
    // The earlier connection holds a pointer to the client replaced below, so both are finished
    // with first.
    FinishCrashSubmission();
    url_connection::URLRequest request;
    request.url = *url;
    request.method = "POST";
    request.timeoutSeconds = 30;
    request.body = CrashSubmitBody(compressed);
    request.headers.emplace_back("Content-Type", std::string("multipart/form-data; boundary=") + kCrashSubmitBoundary);
    request.headers.emplace_back("Content-Length", std::to_string(request.body.size()));
    ConsolePrintf("CrashReporter: sending submit request\n");
    // Closed before the start, because the answer may arrive on another thread before Start
    // returns; closing afterwards could shut the gate again with nobody left to open it.
    s_Gate.Close();
    s_Client = std::make_unique<SubmitClient>();
    s_Connection = std::make_unique<url_connection::URLConnection>(std::move(request), s_Client.get());
    s_Connection->Start();
}

void OnCrashReportSubmitted(int64_t status, const std::string& body, const std::string& failure)
{
    if (!body.empty())
        ConsolePrintf("%s\n", body.c_str());
    if (body.empty() && !failure.empty())
        ConsolePrintf("CrashReporter: couldn't submit: %s\n", failure.c_str());
    // Any other status, including the 0 of a failed connection, leaves the report pending for a
    // later call.
    if (status >= 200 && status <= 299)
    {
        ConsolePrintf("CrashReporter: submit complete, status: %d\n", static_cast<int>(status));
        std::string error;
        if (!HostCrashCapture::PurgePendingReport(error))
            ConsolePrintf("CrashReporter: couldn't remove pending report: %s\n", error.c_str());
    }
    else
        ConsolePrintf("CrashReporter: submit failed, status: %d\n", static_cast<int>(status));
    // Opened last, so a thread that waited finds the purge already attempted.
    s_Gate.Open();
}

bool IsCrashSubmissionInFlight()
{
    return !s_Gate.IsOpen();
}

void WaitForCrashSubmission()
{
    s_Gate.WaitOpen();
}

// The gate opens from inside the client's callback, so an open gate does not mean the connection
// is done with the client. Hence the wait on the connection itself, and its release before the
// client it points to. With no submission made, this does nothing.
void FinishCrashSubmission()
{
    if (s_Connection != nullptr)
        s_Connection->Wait();
    s_Connection.reset();
    s_Client.reset();
}
