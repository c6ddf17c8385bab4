/*
 * Serves configuration values by key, taking an activated remote value before a bundled default.
 * Configure loads the defaults; Fetch queues a request and gives its download and parsing to a
 * worker thread, which only stores the answer. Update, called once a frame, hands stored answers
 * over and marks their tasks done, and Activate then makes the fetched set the one GetValue reads.
 * All of this shares one client behind one mutex, which is never held during a transfer or a join.
 */
#include "Platform/RemoteConfig/RemoteConfig.h"

#include "Platform/URLConnection/URLConnection.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace remote_config
{
namespace
{
// 1,048,576 bytes; a body of exactly this size is still accepted.
constexpr size_t kMaxResponseBytes = 1 << 20;
constexpr int kTimeoutSeconds = 5;

// The reports are made inside the game's managed calls, whose script stack trace would name the place again after the
// trace ("[file line N]"): the console line's "(Filename: ... Line: ...)" names it once.
constexpr int kErrorMode = kLogModeError | kLogModeNoTraceLocation;
constexpr int kWarningMode = kLogModeWarning | kLogModeNoTraceLocation;

void LogError(const std::string& text) { ReportLogMessage(text.c_str(), 0, __FILE__, __LINE__, kErrorMode); }

// One fetch, shared by the client's queue and its worker. The worker fills it in under the
// client's lock but leaves the task alone, so a caller polling the task sees it change only when
// Update runs.
struct Pending
{
    std::shared_ptr<FetchTask> task;
    bool answered = false;
    bool succeeded = false;
    std::map<std::string, std::string> values;
};

// The loopback address and the request path of "http://<127.0.0.1|localhost>:<port>/<path>"; false for any other.
bool ParseAddress(const std::string& address, uint16_t& port, std::string& path)
{
    const std::string scheme = "http://";
    if (address.rfind(scheme, 0) != 0)
        return false;
    const size_t hostEnd = address.find(':', scheme.size());
    if (hostEnd == std::string::npos)
        return false;
    const std::string host = address.substr(scheme.size(), hostEnd - scheme.size());
    if (host != "127.0.0.1" && host != "localhost")
        return false;
    const size_t portEnd = address.find('/', hostEnd + 1);
    const std::string portText = address.substr(hostEnd + 1, portEnd == std::string::npos ? std::string::npos : portEnd - hostEnd - 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // The number must use up the whole text, so "80a" and an empty port are refused, as are 0 and
    // 99999.
    if (error != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    path = portEnd == std::string::npos ? "/" : address.substr(portEnd);
    // A space or control character would break up the request line. The unsigned cast keeps bytes
    // above 0x7F from comparing as negative and being refused here.
    for (const char c : path)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return false;
    return true;
}

// Collects a GET's answer, up to kMaxResponseBytes of body.
class CollectingClient final : public url_connection::URLConnectionClient
{
public:
    // Holds a reference to the caller's pointer because the connection is built after its client
    // and needs the client's address. The pointer must be filled in before the transfer starts.
    explicit CollectingClient(url_connection::URLConnection*& connection) : m_Connection(connection) {}
    void DidReceiveResponse(const url_connection::URLResponse& response) override { status = response.status; }
    void DidReceiveData(const void* bytes, size_t length) override
    {
        // Once the limit is passed the flag stays set, so a chunk that still arrives after the
        // cancel is dropped too.
        if (tooLarge || body.size() + length > kMaxResponseBytes)
        {
            tooLarge = true;
            m_Connection->Cancel();
            return;
        }
        body.append(static_cast<const char*>(bytes), length);
    }
    void DidSendBodyData(uint64_t) override {}
    void DidFail(int64_t code, const std::string& description) override
    {
        failed = true;
        failure = description + " (" + std::to_string(code) + ")";
    }
    void DidFinish() override {}

    int64_t status = 0;
    std::string body, failure;
    bool failed = false, tooLarge = false;

private:
    url_connection::URLConnection*& m_Connection;
};

// The body of a 200 answer to a GET; false with `error` otherwise.
bool HttpGet(const std::string& address, std::string& body, std::string& error)
{
    url_connection::URLRequest request;
    request.url = address;
    request.timeoutSeconds = kTimeoutSeconds;
    url_connection::URLConnection* connection = nullptr;
    CollectingClient client(connection);
    url_connection::URLConnection transfer(request, &client);
    // Must come before Start: DidReceiveData cancels through this pointer.
    connection = &transfer;
    transfer.Start();
    transfer.Wait();
    // Checked before the failure, so an answer cut off for its size is reported as such whatever
    // else the connection said. A status that never arrived is still 0 and is refused by the last
    // check.
    if (client.tooLarge)
    {
        error = "the answer is too large";
        return false;
    }
    if (client.failed)
    {
        error = client.failure;
        return false;
    }
    if (client.status != 200)
    {
        error = "the server answered " + std::to_string(client.status);
        return false;
    }
    body.swap(client.body);
    return true;
}
} // namespace

// Everything the functions below share, guarded by `lock`. It stands outside the unnamed namespace
// because FetchTask names it as a friend, and so only its members may set a task's flags.
struct Client
{
    std::mutex lock;
    RemoteConfigSettings settings;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> active;
    std::map<std::string, std::string> fetched;
    // Kept apart from `fetched` because an answer of {} is a successful fetch with no values, and
    // it can still be activated.
    bool haveFetched = false;
    std::vector<std::shared_ptr<Pending>> pending;
    // A thread stays here after its work is over, until WaitForFetches takes it out to join it.
    std::vector<std::thread> workers;

    // A fetch still under way at exit is waited for: a thread left running would end the process.
    ~Client()
    {
        // Joined without taking the lock: a worker needs it to store its answer and would
        // otherwise never end.
        for (std::thread& worker : workers)
            if (worker.joinable())
                worker.join();
    }

    static void Finish(const std::shared_ptr<Pending>& fetch)
    {
        fetch->task->m_Done = true;
        fetch->task->m_Succeeded = fetch->succeeded;
    }
};

namespace
{
Client& TheClient()
{
    static Client client;
    return client;
}
} // namespace

// Only these exact texts are true; "True" and "yes" are false. JSON true is stored as "true" and
// the number 1 as "1", so both read as true.
bool ConfigValue::AsBool() const { return text == "true" || text == "1"; }

int64_t ConfigValue::AsLong() const
{
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12" gives 12, while "0.5" stops at the point and gives
    // 0. A number outside the int64_t range gives 0 as well.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

double ConfigValue::AsDouble() const
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0.0;
}

bool ParseValues(const std::string& json, std::map<std::string, std::string>& values, std::string& error)
{
    rapidjson::Document document;
    // The flag makes malformed UTF-8 a parse error; without it such bytes would pass into the
    // values.
    document.Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str(), json.size());
    if (document.HasParseError())
    {
        error = std::string("not JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) + " at byte " + std::to_string(document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject())
    {
        error = "not a JSON object";
        return false;
    }
    // Gathered apart and swapped in at the end, so a bad member halfway through leaves the
    // caller's map untouched. If a key appears twice, the later value wins.
    std::map<std::string, std::string> read;
    // The const object: the library's mutable iterator comparison is ambiguous under C++20's reversed operators.
    const rapidjson::Value& root = document;
    for (const auto& member : root.GetObject())
    {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        // Whole numbers are taken before other numbers so that they keep every digit. The rest go
        // through a double with 17 digits, enough to read the same double back: 0.5 gives "0.5",
        // 0.1 gives "0.10000000000000001".
        if (value.IsString())
            read[key] = std::string(value.GetString(), value.GetStringLength());
        else if (value.IsBool())
            read[key] = value.GetBool() ? "true" : "false";
        else if (value.IsInt64())
            read[key] = std::to_string(value.GetInt64());
        else if (value.IsNumber())
        {
            std::ostringstream text;
            text.precision(17);
            text << value.GetDouble();
            read[key] = text.str();
        }
        else
        {
            error = "the value of \"" + key + "\" is not a string, a number or a boolean";
            return false;
        }
    }
    values.swap(read);
    return true;
}

bool Configure(const RemoteConfigSettings& settings)
{
    // Comes before the lock, which WaitForFetches and the workers both take. It also means no
    // earlier fetch can store an answer after the reset; one that Update has not handed over is
    // dropped, and its task stays not done.
    WaitForFetches();
    Client& client = TheClient();
    std::lock_guard<std::mutex> guard(client.lock);
    client.settings = settings;
    client.defaults.clear();
    client.active.clear();
    client.fetched.clear();
    client.haveFetched = false;
    client.pending.clear();
    if (settings.defaultsPath.empty())
        return true;
    std::ifstream in(settings.defaultsPath, std::ios::binary);
    if (!in)
    {
        LogError("Remote config: cannot read the defaults " + settings.defaultsPath);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    // The defaults were emptied above and a refused document writes nothing, so failure leaves no
    // defaults at all. The new settings stay in force.
    if (!ParseValues(text.str(), client.defaults, error))
    {
        LogError("Remote config: the defaults " + settings.defaultsPath + " are refused, " + error);
        return false;
    }
    return true;
}

std::shared_ptr<const FetchTask> Fetch()
{
    Client& client = TheClient();
    auto fetch = std::make_shared<Pending>();
    fetch->task = std::make_shared<FetchTask>();
    std::lock_guard<std::mutex> guard(client.lock);
    // Queued before the address is checked, so a refused fetch also becomes done at the next
    // Update and never inside this call.
    client.pending.push_back(fetch);
    uint16_t port = 0;
    std::string path;
    if (!ParseAddress(client.settings.address, port, path))
    {
        // A host that names no address is a plain set-up (the start-up scene's refresher asks on its first frame):
        // a warning, not an error; a refused address is one.
        if (client.settings.address.empty())
            ReportLogMessage("Remote config: no address to fetch from", 0, __FILE__, __LINE__, kWarningMode);
        else
            LogError("Remote config: refused to fetch from " + client.settings.address + " (only loopback HTTP addresses)");
        fetch->answered = true;
        return fetch->task;
    }
    const std::string address = client.settings.address;
    // The worker holds its own share of the fetch and a copy of the address, so it reads no client
    // state while it runs without the lock.
    client.workers.emplace_back([fetch, address] {
        std::string body;
        std::string error;
        std::map<std::string, std::string> values;
        const bool ok = HttpGet(address, body, error) && ParseValues(body, values, error);
        if (!ok)
            LogError("Remote config: the fetch failed, values kept: " + error);
        // Taken only once the download and parsing are over, so frames and reads are not held up
        // by the network. `answered` tells Update that the other fields are ready.
        std::lock_guard<std::mutex> done(TheClient().lock);
        fetch->values.swap(values);
        fetch->succeeded = ok;
        fetch->answered = true;
    });
    return fetch->task;
}

void Update()
{
    Client& client = TheClient();
    std::lock_guard<std::mutex> guard(client.lock);
    std::vector<std::shared_ptr<Pending>> waiting;
    for (const auto& fetch : client.pending)
    {
        if (!fetch->answered)
        {
            waiting.push_back(fetch);
            continue;
        }
        // Fetches are visited in the order they were started, so when several have answered, the
        // last successful one replaces the earlier values whole. A failed one leaves them as they
        // were.
        if (fetch->succeeded)
        {
            client.fetched = fetch->values;
            client.haveFetched = true;
        }
        Client::Finish(fetch);
    }
    client.pending.swap(waiting);
}

bool Activate()
{
    Client& client = TheClient();
    std::lock_guard<std::mutex> guard(client.lock);
    if (!client.haveFetched)
        return false;
    // The new set replaces the old one and is not merged with it: a key missing from the latest
    // fetch falls back to its default, even if an earlier activation had it.
    client.active.swap(client.fetched);
    client.fetched.clear();
    client.haveFetched = false;
    return true;
}

ConfigValue GetValue(const std::string& key)
{
    Client& client = TheClient();
    std::lock_guard<std::mutex> guard(client.lock);
    if (const auto found = client.active.find(key); found != client.active.end())
        return {found->second, ValueSource::kRemote};
    if (const auto found = client.defaults.find(key); found != client.defaults.end())
        return {found->second, ValueSource::kDefault};
    return {};
}

void WaitForFetches()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(TheClient().lock);
        // The threads are moved out so that joining happens without the lock, which each worker
        // needs in order to finish.
        workers.swap(TheClient().workers);
    }
    for (std::thread& worker : workers)
        worker.join();
}
} // namespace remote_config
