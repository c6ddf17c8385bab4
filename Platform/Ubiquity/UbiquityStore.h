// In place of the platform's default ubiquitous key-value store: a typed map under string keys, kept in
// "<library>/Ubiquity/KeyValueStore.json". Setters change the map in memory; `Synchronize` writes the whole map
// (temporary file, flush, rename, folder flush), so a hard kill leaves the last synchronised map or the one before.
// Changes made elsewhere and account changes come in through hooks (a touch script, a test) from any thread and are
// passed to the observers the plug-in registers, on that thread. There is no account unless the host names one.
#pragma once

#include "Platform/Ubiquity/UbiquityValue.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ubiquity
{
struct UbiquityStoreSettings
{
    std::string libraryFolder;            // empty or relative: nothing is read or written
    std::optional<std::string> identity;  // the account's token as the platform describes it; none: no account
};

// A change reported from outside: the platform's reason (none when the notice carries none) and the changed keys.
struct ExternalChange
{
    std::optional<int> reason;
    std::vector<std::string> keys;
};

class UbiquityStore
{
public:
    using ChangeObserver = std::function<void(const ExternalChange&)>;
    using IdentityObserver = std::function<void(const std::string& description)>;

    static UbiquityStore& Default();

    // Forgets the map and observers, then reads the file under the settings' folder. A missing file is an empty
    // store; a damaged one is logged, set aside as "KeyValueStore.json.damaged" (".damaged.1", … beside earlier
    // copies) and the store starts empty; one that cannot be set aside is left as it is and the store keeps nothing.
    void Configure(const UbiquityStoreSettings& settings);

    bool Synchronize();
    std::vector<std::string> Keys() const;
    bool Has(const std::string& key) const;
    void Remove(const std::string& key);
    void Set(const std::string& key, UbiquityValue value);
    std::optional<UbiquityValue> Get(const std::string& key) const;

    std::optional<std::string> Identity() const;
    std::string FilePath() const;

    void ObserveChanges(ChangeObserver observer);
    void ObserveIdentity(IdentityObserver observer);
    void ForgetObservers();

    // Hooks, callable from any thread. A change may carry the values another device stored; they are merged into
    // the map before the observers hear of it.
    void ReportExternalChange(const ExternalChange& change, const UbiquityMap& storedElsewhere = {});
    void ReportIdentityChange(std::optional<std::string> identity);

private:
    mutable std::mutex m_Mutex;
    std::string m_Folder;
    UbiquityMap m_Values;
    std::optional<std::string> m_Identity;
    std::vector<ChangeObserver> m_ChangeObservers;
    std::vector<IdentityObserver> m_IdentityObservers;
};
} // namespace ubiquity
