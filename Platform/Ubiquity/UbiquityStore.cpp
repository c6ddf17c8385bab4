/*
 * Keeps a map of typed values in memory behind one mutex and ties it to a single JSON file.
 * Configure comes first: it drops the old state, picks the folder and loads the file, and
 * Synchronize later writes the whole map back. An empty m_Folder is the shared sign that nothing
 * may be written; setters and getters still work on the map in that state. Reports from outside
 * change the map or the identity under the lock, then call copies of the observer lists without
 * it.
 */
#include "Platform/Ubiquity/UbiquityStore.h"

#include "Platform/Host/HostAtomicFile.h"
#include "Platform/Host/HostKeepAside.h"
#include "Runtime/Foundation/Logging/LogAssert.h"


namespace ubiquity
{
namespace
{
constexpr const char kFileName[] = "KeyValueStore.json";

std::string StoreFolder(const std::string& library) { return library + "/Ubiquity"; }
bool UsableFolder(const std::string& folder) { return !folder.empty() && folder[0] == '/'; }
} // namespace

UbiquityStore& UbiquityStore::Default()
{
    static UbiquityStore store;
    return store;
}

// Holds the lock through the file read, so other threads see either the old state or the loaded
// one. Observers registered earlier are dropped and must be registered again afterwards.
void UbiquityStore::Configure(const UbiquityStoreSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values.clear();
    m_ChangeObservers.clear();
    m_IdentityObservers.clear();
    m_Identity = settings.identity;
    // Stays empty on both early returns below, which turns Synchronize into a plain false and
    // FilePath into an empty string.
    m_Folder.clear();
    if (settings.libraryFolder.empty())
        return;
    if (!UsableFolder(settings.libraryFolder))
    {
        VELMO_LOG_ERROR(("Ubiquity: the library folder '" + settings.libraryFolder + "' is not absolute; the key-value store keeps nothing").c_str());
        return;
    }
    m_Folder = StoreFolder(settings.libraryFolder);
    const std::string path = m_Folder + "/" + kFileName;
    std::string text, error;
    bool exists = false;
    if (!host_files::ReadWholeFile(path, text, exists, error))
    {
        // Writing over a file that could not be read would lose what it holds: the store keeps nothing this run.
        VELMO_LOG_ERROR(("Ubiquity: " + error + "; the key-value store keeps nothing and leaves the file as it is").c_str());
        m_Folder.clear();
        return;
    }
    // The folder is already set here, so the first Synchronize creates the file.
    if (!exists)
        return;
    if (!ReadKeyValueText(text, m_Values, error))
    {
        m_Values.clear();
        std::string aside, problem;
        // Once the damaged file is set aside, m_Folder stays set and the next Synchronize may
        // write a fresh file at the old path.
        if (host_files::KeepFileAside(path, ".damaged", aside, problem))
            VELMO_LOG_ERROR(("Ubiquity: " + path + " is damaged (" + error + "); kept as " + aside + ", the store starts empty").c_str());
        else
        {
            // The damaged bytes stay where they are: writing the empty store over them would lose them.
            VELMO_LOG_ERROR(("Ubiquity: " + path + " is damaged (" + error + ") and could not be kept aside (" + problem +
                             "); the key-value store keeps nothing and leaves the file as it is").c_str());
            m_Folder.clear();
        }
    }
}

// Returns false when there is no folder, when the folder cannot be made or when the write fails;
// the map in memory is unchanged in each case.
bool UbiquityStore::Synchronize()
{
    std::string text;
    std::string path;
    {
        // Text and path are taken together under the lock, and the disk work follows without it,
        // so a slow write holds up no reader or setter. A value set after this block waits for the
        // next Synchronize.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Folder.empty())
            return false;
        text = WriteKeyValueText(m_Values);
        path = m_Folder + "/" + kFileName;
    }
    const std::string folder = host_files::FolderOfPath(path);
    if (!host_files::MakeFolders(folder))
    {
        VELMO_LOG_ERROR(("Ubiquity: the key-value store was not written: cannot make its folder " + folder).c_str());
        return false;
    }
    std::string error;
    return host_files::WriteFileAtomically(path, text, "Ubiquity: the key-value store was not written", error);
}

std::vector<std::string> UbiquityStore::Keys() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> keys;
    for (const auto& entry : m_Values)
        keys.push_back(entry.first);
    return keys;
}

bool UbiquityStore::Has(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Values.count(key) != 0;
}

void UbiquityStore::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values.erase(key);
}

// Replaces an earlier value whole, its kind included, and reaches the disk only with Synchronize.
void UbiquityStore::Set(const std::string& key, UbiquityValue value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = std::move(value);
}

std::optional<UbiquityValue> UbiquityStore::Get(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Values.find(key);
    if (found == m_Values.end())
        return std::nullopt;
    // Hands out a copy, which stays valid when another thread changes or removes the entry.
    return found->second;
}

std::optional<std::string> UbiquityStore::Identity() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Identity;
}

std::string UbiquityStore::FilePath() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Folder.empty() ? std::string() : m_Folder + "/" + kFileName;
}

void UbiquityStore::ObserveChanges(ChangeObserver observer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ChangeObservers.push_back(std::move(observer));
}

void UbiquityStore::ObserveIdentity(IdentityObserver observer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_IdentityObservers.push_back(std::move(observer));
}

void UbiquityStore::ForgetObservers()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ChangeObservers.clear();
    m_IdentityObservers.clear();
}

void UbiquityStore::ReportExternalChange(const ExternalChange& change, const UbiquityMap& storedElsewhere)
{
    std::vector<ChangeObserver> observers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Incoming values win over local ones and absent keys are kept: {a:1, b:2} merged with
        // {b:3} gives {a:1, b:3}. The list in `change.keys` is passed on as it came and is not
        // used for the merge.
        for (const auto& [key, value] : storedElsewhere)
            m_Values[key] = value;
        // The copy lets an observer register or forget observers while the loop runs; such a
        // change takes effect from the next report.
        observers = m_ChangeObservers;
    }
    // Outside the lock: an observer may read the store.
    for (const ChangeObserver& observer : observers)
        observer(change);
}

void UbiquityStore::ReportIdentityChange(std::optional<std::string> identity)
{
    std::vector<IdentityObserver> observers;
    {
        // This block must end before the description is built, because Identity() locks the same
        // non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Identity = std::move(identity);
        observers = m_IdentityObservers;
    }
    // The notice names no token: what it says may be logged and sent on.
    const std::string description = std::string("ubiquity identity changed (") + (Identity() ? "an account" : "no account") + ")";
    for (const IdentityObserver& observer : observers)
        observer(description);
}
} // namespace ubiquity
