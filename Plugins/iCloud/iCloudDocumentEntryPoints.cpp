// The document half of the plug-in's entry points, over the ubiquity layer's container. A name that is empty,
// rooted, holds a ".." part or leads out of its folder is refused with a log line and answers false.
#include "Plugins/iCloud/iCloudManager.h"

#include "Runtime/Foundation/Logging/LogAssert.h"

#include <sys/stat.h>

namespace
{
ubiquity::UbiquityDocuments& Documents() { return ubiquity::UbiquityDocuments::Default(); }

void Log(const std::string& line) { VELMO_LOG(line.c_str()); }

// The name, or nothing after logging why it was refused.
std::optional<std::string> CheckedName(const char* name, const char* operation)
{
    const std::string text = icloud_plugin::TextOf(name);
    std::string why;
    if (!ubiquity::IsPlainRelativeName(text, why))
    {
        VELMO_LOG_ERROR((std::string("iCloud: ") + operation + " refused the file name '" + text + "': " + why).c_str());
        return std::nullopt;
    }
    return text;
}

// The path in the container, or nothing: a refused name is logged, no container is not.
std::optional<std::string> ContainerPath(const std::string& name, const char* operation)
{
    std::string why;
    const std::optional<std::string> path = Documents().PathOf(name, why);
    if (!path && Documents().IsAvailable())
        VELMO_LOG_ERROR((std::string("iCloud: ") + operation + " refused the file name '" + name + "': " + why).c_str());
    return path;
}
} // namespace

extern "C"
{
int32_t iCloud_IsDocumentStoreAvailable() { return Documents().IsAvailable() ? 1 : 0; }

char* iCloud_GetDocumentStoreDirectory()
{
    const std::optional<std::string> folder = Documents().Container();
    return icloud_plugin::CopyForCaller(folder ? *folder : std::string());
}

char* iCloud_GetContainerPath(const char* identifier)
{
    const std::optional<std::string> folder = Documents().ContainerFor(icloud_plugin::TextOf(identifier));
    return folder ? icloud_plugin::CopyForCaller(*folder) : nullptr;
}

int32_t iCloud_IsFileInCloud(const char* name)
{
    const std::optional<std::string> checked = CheckedName(name, "IsFileInCloud");
    if (!checked || !ContainerPath(*checked, "IsFileInCloud"))
        return 0;
    std::string error;
    const bool inCloud = Documents().IsInCloud(*checked, error);
    if (!inCloud && !error.empty())
        Log("error checking to see if file is in iCloud: " + error);
    return inCloud ? 1 : 0;
}

// False until the local copy is there; asking about one that is not starts its download.
int32_t iCloud_IsFileDownloaded(const char* name)
{
    const std::optional<std::string> checked = CheckedName(name, "IsFileDownloaded");
    if (!checked || !ContainerPath(*checked, "IsFileDownloaded"))
        return 0;
    std::string error;
    const std::optional<std::string> status = Documents().DownloadStatus(*checked, error);
    if (status && *status == ubiquity::kStatusCurrent)
        return 1;
    if (!status)
    {
        Log("error checking to see if file is downloaded: " + error);
        return 0;
    }
    if (Documents().StartDownloading(*checked, error))
    {
        Log("started downloading file from iCloud: " + *checked);
        icloud_plugin::RequestDocumentUpdate();
    }
    else
        Log("error starting download of file: " + error);
    return 0;
}

// Moves "<home>/Documents/<name>" into the container under the same name.
int32_t iCloud_AddFile(const char* name)
{
    const std::optional<std::string> checked = CheckedName(name, "AddFile");
    if (!checked)
        return 0;
    icloud_plugin::ICloudManager& manager = icloud_plugin::ICloudManager::Shared();
    const std::string local = manager.HomeFolder() + "/Documents/" + *checked;
    struct stat info;
    if (manager.HomeFolder().empty() || stat(local.c_str(), &info) != 0)
    {
        Log("file does not exist: " + local);
        return 0;
    }
    manager.LogQueryState();
    std::string error;
    if (!Documents().MoveIn(local, *checked, error))
    {
        Log("error adding file to iCloud: " + error);
        return 0;
    }
    icloud_plugin::RequestDocumentUpdate();
    return 1;
}

// Errors are not reported: the local copy stays where it was.
void iCloud_EvictFile(const char* name)
{
    const std::optional<std::string> checked = CheckedName(name, "EvictFile");
    if (!checked || !ContainerPath(*checked, "EvictFile"))
        return;
    std::string error;
    if (Documents().Evict(*checked, error))
        icloud_plugin::RequestDocumentUpdate();
}
}
