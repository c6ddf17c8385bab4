// In place of the platform's ubiquity container and its metadata query: a container folder named by the host (none:
// the document store is unavailable for the process), found by a discovery that runs on a thread of its own and
// publishes the folder before the flag that says it is there. Scans stand in for the query's gatherings; moving a file
// into the container is a rename. A file whose local copy was evicted is kept as ".<name>.icloud" beside where it
// was and comes back when its download is started.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ubiquity
{
inline constexpr const char kStatusCurrent[] = "NSURLUbiquitousItemDownloadingStatusCurrent";
inline constexpr const char kStatusNotDownloaded[] = "NSURLUbiquitousItemDownloadingStatusNotDownloaded";

struct UbiquityDocumentsSettings
{
    std::string containerFolder; // empty: no container; it must be an absolute path of a folder
};

// One item of a scan, as the query reports it.
struct DocumentItem
{
    std::string fileName;  // the file-system name
    std::string path;      // the full path
    std::string downloadStatus;
    bool isDirectory = false;
    bool isDownloaded = false;
    double contentChanged = 0; // seconds since 1970
};

// A name relative to the container (or to the local Documents folder): not empty, not rooted, no empty, "." or ".."
// part, no NUL. False with the reason otherwise.
bool IsPlainRelativeName(const std::string& name, std::string& why);

class UbiquityDocuments
{
public:
    static UbiquityDocuments& Default();
    ~UbiquityDocuments();

    // Waits for a discovery under way, then forgets the container: unavailable until the next discovery finds it.
    void Configure(const UbiquityDocumentsSettings& settings);
    // Looks for the container on a thread of its own; `found` runs there (with the container) once it is published,
    // `searched` first in every case (with the folder or nothing).
    void StartDiscovery(std::function<void(const std::optional<std::string>&)> searched,
                        std::function<void(const std::string&)> found);
    void WaitForDiscovery();

    bool IsAvailable() const;
    // The container once discovery published it; nothing before.
    std::optional<std::string> Container() const;
    // A named container beside the default one when it exists as a folder; the empty identifier names the default.
    std::optional<std::string> ContainerFor(const std::string& identifier) const;

    // Every item under the container, folders included, temporary files and eviction marks left out (an evicted
    // file is listed under its own name, not downloaded); in path order.
    std::vector<DocumentItem> Scan() const;

    // The path of a name in the container; nothing (and the reason) for a refused name or no container.
    std::optional<std::string> PathOf(const std::string& name, std::string& why) const;
    // Whether the name is in the container (here or evicted).
    bool IsInCloud(const std::string& name, std::string& error) const;
    // The downloading status of a name in the container; nothing with an error when there is no such item.
    std::optional<std::string> DownloadStatus(const std::string& name, std::string& error) const;
    bool StartDownloading(const std::string& name, std::string& error);
    bool Evict(const std::string& name, std::string& error);
    // Moves a local file into the container under the name (a rename; the parent folders are made).
    bool MoveIn(const std::string& sourcePath, const std::string& name, std::string& error);

private:
    mutable std::mutex m_Mutex;
    std::string m_Setting;
    std::string m_Folder;              // written once by discovery, before m_Available
    std::atomic<bool> m_Available{false};
    std::thread m_Discovery;
};
} // namespace ubiquity
