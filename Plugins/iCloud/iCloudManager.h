// The plug-in's manager: made once when the application has finished launching, it hears the store's outside
// changes and the account's changes and sends them to the game object "iCloudManager"; it looks for the document
// container in the background and, once found, runs the document query (scans of the container) on the main
// thread, sending the whole list at each gathering and update. Shared by the entry points of both halves.
#pragma once

#include "Plugins/iCloud/iCloudPlugin.h"
#include "Platform/Ubiquity/UbiquityDocuments.h"
#include "Platform/Ubiquity/UbiquityStore.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace icloud_plugin
{
inline constexpr const char kManagerObject[] = "iCloudManager";

// A malloc'd copy the caller frees with free().
char* CopyForCaller(const std::string& text);
// A null argument is read as empty text.
std::string TextOf(const char* text);
// Posts through the installed poster (dropped without one).
void Post(const char* method, const std::string& argument);
// A JSON array of strings.
std::string JsonArrayOf(const std::vector<std::string>& texts);

class ICloudManager
{
public:
    static ICloudManager& Shared();

    void Launch(const LaunchSettings& settings);
    void RunMainQueue();
    void RequestUpdate() { m_UpdatePending.store(true, std::memory_order_release); }

    const std::string& HomeFolder() const { return m_HomeFolder; }
    // Logs the document query's state, one line per state that holds: "metadataQuery started" (watching),
    // "metadataQuery gathering" (a scan and its list under way), "metadataQuery stopped" (replaced by a new launch).
    void LogQueryState() const;

private:
    void ListenForDocumentChanges();
    void QueryDidFinishGathering();

    std::string m_HomeFolder;
    std::atomic<bool> m_ListenPending{false};
    std::atomic<bool> m_UpdatePending{false};
    bool m_QueryStarted = false;
    bool m_QueryGathering = false;
    bool m_QueryStopped = false;
};
} // namespace icloud_plugin
