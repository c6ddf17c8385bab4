/*
 * Turns changes in the key-value store, the account and the document container into messages for
 * the game, all sent through one installed poster. Launch registers the two store observers and
 * starts the container search, whose result only raises an atomic flag. RunMainQueue later takes
 * that flag, and any update request, and does the scanning on its own thread. Each scan sends the
 * complete document list as one JSON text.
 */
#include "Plugins/iCloud/iCloudManager.h"

#include "Platform/Ubiquity/UbiquityValue.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cstdlib>
#include <cstring>
#include <cstdio>

namespace icloud_plugin
{
namespace
{
// Guards Poster(). Both are function-local statics, so they are built on first use and can be
// reached during the start-up of other statics.
std::mutex& PosterMutex()
{
    static std::mutex mutex;
    return mutex;
}
MessagePoster& Poster()
{
    static MessagePoster poster;
    return poster;
}

void Log(const std::string& line) { VELMO_LOG(line.c_str()); }

// Null for a number outside 0 to 3; the caller then leaves out the log line but still posts the
// keys.
const char* ReasonName(int reason)
{
    switch (reason)
    {
        case 0: return "ServerChange";
        case 1: return "InitialSyncChange";
        case 2: return "QuotaViolationChange";
        case 3: return "AccountChange";
        default: return nullptr;
    }
}

// A change without a reason ends here, even if it lists keys, and one without keys is logged but
// not posted.
void KeyValueStoreDidChange(const ubiquity::ExternalChange& change)
{
    Log("keyValueStoreDidChange");
    if (!change.reason)
        return;
    if (const char* name = ReasonName(*change.reason))
        Log(std::string("reason for iCloud update: ") + name);
    if (change.keys.empty())
        return;
    Post("keyValueStoreDidChange", JsonArrayOf(change.keys));
}

void UbiquityIdentityDidChange(const std::string& description)
{
    Log("ubiquityIdentityDidChange: " + description);
    Post("ubiquityIdentityDidChange", description);
}

// Seventeen significant digits let a double be read back exactly: 0.1 becomes 0.10000000000000001.
std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}
} // namespace

char* CopyForCaller(const std::string& text)
{
    // malloc, because the caller releases the copy with free(). The extra byte takes the
    // terminating NUL, so empty text still yields a one-byte block rather than null.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string TextOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

void Post(const char* method, const std::string& argument)
{
    // The poster is copied under the lock and called after it is released. A poster that calls
    // Post or SetMessagePoster itself would otherwise lock the same non-recursive mutex twice.
    MessagePoster poster;
    {
        std::lock_guard<std::mutex> lock(PosterMutex());
        poster = Poster();
    }
    if (poster)
        poster(kManagerObject, method, argument.c_str());
}

std::string JsonArrayOf(const std::vector<std::string>& texts)
{
    std::string json = "[";
    // The comma goes before every element but the first, so no texts give "[]" and two give one
    // comma.
    for (size_t i = 0; i < texts.size(); ++i)
        json += (i == 0 ? "" : ",") + ubiquity::JsonString(texts[i]);
    return json + "]";
}

void SetMessagePoster(MessagePoster poster)
{
    std::lock_guard<std::mutex> lock(PosterMutex());
    Poster() = std::move(poster);
}

ICloudManager& ICloudManager::Shared()
{
    static ICloudManager manager;
    return manager;
}

void ICloudManager::Launch(const LaunchSettings& settings)
{
    // An earlier launch's search has to end before the flags are cleared below, or its late
    // callback could raise m_ListenPending again.
    ubiquity::UbiquityDocuments::Default().WaitForDiscovery();
    m_HomeFolder = settings.homeFolder;
    m_ListenPending.store(false);
    m_UpdatePending.store(false);
    // The earlier launch's query is released: it has stopped until a container is found again.
    m_QueryStopped = m_QueryStarted || m_QueryStopped;
    // Cleared only after the line above has read it, since a running query is what turns into a
    // stopped one.
    m_QueryStarted = false;
    m_QueryGathering = false;
    ubiquity::UbiquityStore& store = ubiquity::UbiquityStore::Default();
    // Without this, a second launch would add the same observers again and each change would be
    // posted twice.
    store.ForgetObservers();
    store.ObserveChanges(&KeyValueStoreDidChange);
    store.ObserveIdentity(&UbiquityIdentityDidChange);
    ubiquity::UbiquityDocuments::Default().StartDiscovery(
        [](const std::optional<std::string>& folder) {
            Log("searching for iCloud document directory and found this: " + (folder ? *folder : std::string("(null)")));
        },
        [this](const std::string&) { m_ListenPending.store(true, std::memory_order_release); });
}

void ICloudManager::RunMainQueue()
{
    // exchange reads and clears in one step, so a request raised while the work runs is kept and
    // not lost.
    if (m_ListenPending.exchange(false, std::memory_order_acq_rel))
        ListenForDocumentChanges();
    // m_QueryStarted is tested first: before the query starts, a request stays pending instead of
    // being used up.
    if (m_QueryStarted && m_UpdatePending.exchange(false, std::memory_order_acq_rel))
        QueryDidFinishGathering();
}

void ICloudManager::ListenForDocumentChanges()
{
    Log("listening for Document changes...");
    m_QueryStarted = true;
    m_QueryStopped = false;
    // Cleared before the scan, which covers earlier requests; one arriving during the scan stays
    // set and causes another gathering.
    m_UpdatePending.store(false);
    QueryDidFinishGathering();
}

void ICloudManager::LogQueryState() const
{
    if (m_QueryStarted)
        Log("metadataQuery started");
    if (m_QueryGathering)
        Log("metadataQuery gathering");
    if (m_QueryStopped)
        Log("metadataQuery stopped");
}

// An update is reported the same way: the whole list, once.
void ICloudManager::QueryDidFinishGathering()
{
    // Holds the flag true until the function is left by any path, so the final Post still counts
    // as gathering.
    struct Gathering
    {
        bool& flag;
        explicit Gathering(bool& f) : flag(f) { flag = true; }
        ~Gathering() { flag = false; }
    } gathering(m_QueryGathering);
    const std::vector<ubiquity::DocumentItem> items = ubiquity::UbiquityDocuments::Default().Scan();
    std::string json = "[";
    bool first = true;
    for (const ubiquity::DocumentItem& item : items)
    {
        if (item.isDirectory)
        {
            Log("skipping since we have a directory: " + item.path);
            continue;
        }
        // Missing fields are only logged; the item still enters the list with empty text in their
        // place.
        if (item.fileName.empty())
            Log("bad data from icloud: filename: (null)");
        if (item.path.empty())
            Log("bad data from icloud: path: (null)");
        if (item.downloadStatus.empty())
            Log("bad data from icloud: status: (null)");
        // Tracks written items, not scanned ones: a directory followed by two files gives two
        // objects with one comma between them.
        json += first ? "{" : ",{";
        first = false;
        json += "\"filename\":" + ubiquity::JsonString(item.fileName);
        json += ",\"path\":" + ubiquity::JsonString(item.path);
        json += ",\"downloadStatus\":" + ubiquity::JsonString(item.downloadStatus);
        json += std::string(",\"isDownloaded\":") + (item.isDownloaded ? "true" : "false");
        json += ",\"contentChangedDate\":" + Number(item.contentChanged) + "}";
    }
    // Sent even when nothing was found, as "[]", so the game learns that the list is now empty.
    Post("documentStoreUpdated", json + "]");
}

void ApplicationDidFinishLaunching(const LaunchSettings& settings)
{
    // Refers to the entry-point table, so the program links every entry point of the library.
    static const size_t linked = EntryPointCount();
    (void)linked;
    ICloudManager::Shared().Launch(settings);
}
void RunMainQueue() { ICloudManager::Shared().RunMainQueue(); }
void RequestDocumentUpdate() { ICloudManager::Shared().RequestUpdate(); }
void SettleForTests()
{
    // The wait comes first so that a found container has raised its flag before RunMainQueue looks
    // at it.
    ubiquity::UbiquityDocuments::Default().WaitForDiscovery();
    RunMainQueue();
}
} // namespace icloud_plugin
