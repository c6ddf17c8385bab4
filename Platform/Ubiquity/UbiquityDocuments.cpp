/*
 * Serves an ordinary folder as the document container. Configure keeps the setting, StartDiscovery
 * checks it on a thread of its own and publishes the folder, and from then on calls that take an
 * item's name go through PathOf, which turns away names leading out of the container. No list of
 * items is held: an item's state is read from which of its two names is on disk, its own or the
 * eviction mark. The mutex guards the setting and the folder, and an atomic flag tells when the
 * folder may be used.
 */
#include "Platform/Ubiquity/UbiquityDocuments.h"

#include "Platform/Host/HostAtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ubiquity
{
namespace
{
constexpr const char kEvictedSuffix[] = ".icloud";

// Follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Looks at the name itself without following a link, so a link whose target is gone still counts
// as existing and its name as taken.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// ".<name>.icloud" beside the name's place.
std::string EvictedPathOf(const std::string& path)
{
    // "/c/sub/save.txt" gives "/c/sub/.save.txt.icloud".
    const size_t slash = path.rfind('/');
    return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + kEvictedSuffix;
}

// The listed name of an eviction mark, or nothing for any other file name.
std::optional<std::string> EvictedName(const std::string& fileName)
{
    const size_t suffix = sizeof(kEvictedSuffix) - 1;
    // The suffix has 7 characters and the leading dot 1, so a name of 8 or fewer would leave
    // nothing in between and is no mark. ".save.txt.icloud" has 16, of which the middle 8 are
    // "save.txt".
    if (fileName.size() <= suffix + 1 || fileName[0] != '.' || fileName.compare(fileName.size() - suffix, suffix, kEvictedSuffix) != 0)
        return std::nullopt;
    return fileName.substr(1, fileName.size() - suffix - 1);
}

double ChangedSeconds(const struct stat& info)
{
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

// Adds the folder's items depth first. A folder that cannot be opened adds nothing and does not
// stop the scan.
void ScanFolder(const std::string& folder, std::vector<DocumentItem>& items)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return;
    // The names are gathered and the folder closed before going deeper, so nested folders do not
    // each hold a descriptor open.
    std::vector<std::string> names;
    while (dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(directory);
    // readdir promises no order; sorting makes the listing the same each time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string path = folder + "/" + name;
        struct stat info;
        // An entry that vanished since it was read is passed over. A folder with a temporary name
        // is left out with all it holds.
        if (lstat(path.c_str(), &info) != 0 || host_files::IsTemporaryName(name))
            continue;
        DocumentItem item;
        item.contentChanged = ChangedSeconds(info);
        if (S_ISDIR(info.st_mode))
        {
            item.fileName = name;
            item.path = path;
            item.isDirectory = true;
            // Added before its content, so a folder comes ahead of its items.
            items.push_back(item);
            ScanFolder(path, items);
            continue;
        }
        // Leaves out links, sockets and the like. As lstat does not follow links, the scan never
        // descends through one.
        if (!S_ISREG(info.st_mode))
            continue;
        if (const std::optional<std::string> evicted = EvictedName(name))
        {
            item.fileName = *evicted;
            // The path the file will have once downloaded; until then there is no file at it.
            item.path = folder + "/" + *evicted;
            item.downloadStatus = kStatusNotDownloaded;
            item.isDownloaded = false;
        }
        else
        {
            item.fileName = name;
            item.path = path;
            item.downloadStatus = kStatusCurrent;
            item.isDownloaded = true;
        }
        items.push_back(item);
    }
}

// Whether the path's deepest existing folder lies inside the container once links are followed: a link inside the
// container must not lead a name out of it.
bool StaysInside(const std::string& container, const std::string& path)
{
    // Both sides are resolved, because the container may itself lie behind a link. With a null
    // second argument realpath allocates the result, hence the free calls.
    char* root = realpath(container.c_str(), nullptr);
    if (root == nullptr)
        return false;
    const std::string rootText = root;
    free(root);
    struct stat leaf;
    // A name that is itself a link is resolved as such; any other is judged by its parent, since
    // the item need not exist yet.
    std::string probe = lstat(path.c_str(), &leaf) == 0 && S_ISLNK(leaf.st_mode) ? path : path.substr(0, path.rfind('/'));
    // Climbs to the nearest place that exists: for "/c/new/deep/a" with only "/c" there, it tries
    // "/c/new/deep", then "/c/new", then stops at "/c".
    while (!probe.empty() && !Exists(probe))
        probe = probe.substr(0, probe.rfind('/'));
    char* real = realpath(probe.empty() ? "/" : probe.c_str(), nullptr);
    if (real == nullptr)
        return false;
    const std::string realText = real;
    free(real);
    // The slash belongs to the comparison: without it, "/cx" would pass as lying inside "/c".
    return realText == rootText || realText.compare(0, rootText.size() + 1, rootText + "/") == 0;
}

// True with nothing made when the parent is the root or the path has no slash.
bool MakeParentFolders(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 || host_files::MakeFolders(path.substr(0, slash));
}
} // namespace

// Judges the text alone, without touching the disk. `why` is written only on a refusal.
bool IsPlainRelativeName(const std::string& name, std::string& why)
{
    if (name.empty())
        why = "the name is empty";
    else if (name.find('\0') != std::string::npos)
        why = "the name holds a NUL";
    else if (name[0] == '/')
        why = "the name is rooted";
    else
    {
        // The bound includes the size so that a closing slash is caught: "sub/" gives "sub", then
        // an empty part starting at 4, and is refused. "a/b" ends with start at 4, past its size
        // of 3.
        for (size_t start = 0; start <= name.size();)
        {
            const size_t end = std::min(name.find('/', start), name.size());
            const std::string part = name.substr(start, end - start);
            if (part.empty() || part == "." || part == "..")
            {
                why = part == ".." ? "the name leaves its folder (\"..\")" : "the name has an empty or \".\" part";
                return false;
            }
            start = end + 1;
        }
        return true;
    }
    return false;
}

UbiquityDocuments& UbiquityDocuments::Default()
{
    static UbiquityDocuments documents;
    return documents;
}

// Destroying a std::thread that is still joinable ends the program, and the discovery thread uses
// this object's members.
UbiquityDocuments::~UbiquityDocuments() { WaitForDiscovery(); }

void UbiquityDocuments::Configure(const UbiquityDocumentsSettings& settings)
{
    // Waits before taking the lock: the discovery thread needs that lock to publish, and one still
    // running could otherwise publish the old folder after the reset.
    WaitForDiscovery();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Available.store(false, std::memory_order_release);
    m_Folder.clear();
    m_Setting = settings.containerFolder;
}

void UbiquityDocuments::StartDiscovery(std::function<void(const std::optional<std::string>&)> searched,
                                       std::function<void(const std::string&)> found)
{
    // Assigning over a joinable std::thread ends the program, so an earlier discovery is finished
    // first.
    WaitForDiscovery();
    std::string setting;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        setting = m_Setting;
    }
    // The thread works on copies of the setting and the callbacks, and both callbacks run on it.
    // `searched` is told the outcome either way, before anything is published; `found` is called
    // only on success and after it.
    m_Discovery = std::thread([this, setting, searched = std::move(searched), found = std::move(found)] {
        std::optional<std::string> folder;
        if (!setting.empty() && setting[0] == '/' && IsFolder(setting))
            folder = setting;
        if (searched)
            searched(folder);
        if (!folder)
            return;
        {
            // The lock is released before `found` is called, so that callback can ask for the
            // container without blocking on itself.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Folder = *folder;
        }
        // The folder is in place before anyone can see the flag.
        m_Available.store(true, std::memory_order_release);
        if (found)
            found(*folder);
    });
}

void UbiquityDocuments::WaitForDiscovery()
{
    // A callback that gets here, say through Configure, runs on the discovery thread, which cannot
    // join itself; it returns at once instead.
    if (m_Discovery.joinable() && m_Discovery.get_id() != std::this_thread::get_id())
        m_Discovery.join();
}

// Pairs with the release store in StartDiscovery: whoever sees true also sees the folder written
// before it.
bool UbiquityDocuments::IsAvailable() const { return m_Available.load(std::memory_order_acquire); }

std::optional<std::string> UbiquityDocuments::Container() const
{
    if (!IsAvailable())
        return std::nullopt;
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Folder;
}

// Works from the setting and needs no discovery. An empty identifier means the configured folder,
// any other a folder beside it: with "/x/Container", "Other" gives "/x/Other". Nothing comes back
// unless that folder exists.
std::optional<std::string> UbiquityDocuments::ContainerFor(const std::string& identifier) const
{
    std::string setting;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        setting = m_Setting;
    }
    if (setting.empty() || setting[0] != '/')
        return std::nullopt;
    if (identifier.empty())
        return IsFolder(setting) ? std::optional<std::string>(setting) : std::nullopt;
    std::string why;
    // The identifier must be a single part, so it cannot reach deeper or, as "..", climb out of
    // the parent folder.
    if (identifier.find('/') != std::string::npos || !IsPlainRelativeName(identifier, why))
        return std::nullopt;
    const std::string named = setting.substr(0, setting.rfind('/')) + "/" + identifier;
    return IsFolder(named) ? std::optional<std::string>(named) : std::nullopt;
}

std::vector<DocumentItem> UbiquityDocuments::Scan() const
{
    std::vector<DocumentItem> items;
    // Before discovery has succeeded the list is simply empty, with no error.
    if (const std::optional<std::string> folder = Container())
        ScanFolder(*folder, items);
    return items;
}

std::optional<std::string> UbiquityDocuments::PathOf(const std::string& name, std::string& why) const
{
    const std::optional<std::string> folder = Container();
    if (!folder)
    {
        why = "there is no document container";
        return std::nullopt;
    }
    if (!IsPlainRelativeName(name, why))
        return std::nullopt;
    const std::string path = *folder + "/" + name;
    // The text check comes first, as this one only follows links on the disk and relies on a name
    // free of ".." parts.
    if (!StaysInside(*folder, path))
    {
        why = "the name leads out of the container";
        return std::nullopt;
    }
    return path;
}

// The error text is filled only when the name is refused; an absent item gives a plain false.
bool UbiquityDocuments::IsInCloud(const std::string& name, std::string& error) const
{
    const std::optional<std::string> path = PathOf(name, error);
    return path && (Exists(*path) || Exists(EvictedPathOf(*path)));
}

std::optional<std::string> UbiquityDocuments::DownloadStatus(const std::string& name, std::string& error) const
{
    const std::optional<std::string> path = PathOf(name, error);
    if (!path)
        return std::nullopt;
    // The file's own name is looked at first, so it decides when a mark lies beside it.
    if (Exists(*path))
        return std::string(kStatusCurrent);
    if (Exists(EvictedPathOf(*path)))
        return std::string(kStatusNotDownloaded);
    error = "no such item: " + name;
    return std::nullopt;
}

bool UbiquityDocuments::StartDownloading(const std::string& name, std::string& error)
{
    const std::optional<std::string> path = PathOf(name, error);
    if (!path)
        return false;
    // A file already in place counts as downloaded, and nothing is renamed.
    if (Exists(*path))
        return true;
    // With no mark to rename, this is also where an unknown item fails.
    if (rename(EvictedPathOf(*path).c_str(), path->c_str()) != 0)
    {
        error = "cannot download " + name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool UbiquityDocuments::Evict(const std::string& name, std::string& error)
{
    const std::optional<std::string> path = PathOf(name, error);
    if (!path)
        return false;
    // Files only: a folder is refused with the same message as a missing item.
    if (!Exists(*path) || IsFolder(*path))
    {
        error = "nothing to evict at " + name;
        return false;
    }
    if (rename(path->c_str(), EvictedPathOf(*path).c_str()) != 0)
    {
        error = "cannot evict " + name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool UbiquityDocuments::MoveIn(const std::string& sourcePath, const std::string& name, std::string& error)
{
    const std::optional<std::string> path = PathOf(name, error);
    if (!path)
        return false;
    // rename would replace an existing file without asking, and a new file beside a mark of the
    // same name would make the scan list that name twice.
    if (Exists(*path) || Exists(EvictedPathOf(*path)))
    {
        error = "an item named " + name + " is already in the container";
        return false;
    }
    // The rename is not tried when the folders cannot be made, so errno still tells of the step
    // that failed. A source on another file system fails here, as rename does not copy.
    if (!MakeParentFolders(*path) || rename(sourcePath.c_str(), path->c_str()) != 0)
    {
        error = "cannot move " + sourcePath + " into the container: " + std::strerror(errno);
        return false;
    }
    return true;
}
} // namespace ubiquity
