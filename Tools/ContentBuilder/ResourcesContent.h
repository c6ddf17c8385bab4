// The engine's resources of the content: CONTENT/Resources.txt names, one a line, the built objects the game loads
// by path ("NotificationSettings = @"Notifications/NotificationSettings""; "#" starts a comment line). Each becomes an
// entry of the resource manager under its path, lower-cased as the manager looks paths up, referring to the object
// where its own source put it. A bad line, a path given twice or a content path the build did not make fails the
// bundle with its file and line.
#pragma once

#include <string>
#include <vector>

class ContentObjects;
class ResourceManager;

struct ResourceListEntry
{
    std::string path;         // as the game asks for it
    std::string contentPath;  // the built object's content path
    int line = 0;
};

// The entries in file order; false with "SOURCE:LINE: reason" in `error` at the first bad line. A resource path is
// relative (no leading "/", no "..", no "\"), of printable ASCII, and given once, whatever its case.
bool ReadResourceList(const std::string& text, const std::string& source, std::vector<ResourceListEntry>& entries, std::string& error);

// CONTENT/Resources.txt read and each entry added to the manager; a content folder without the file has no resources.
// False, with the reason on standard error, when the list does not read or names an object the build lacks.
bool AddContentResources(const std::string& contentFolder, const ContentObjects& objects, ResourceManager& resources);
