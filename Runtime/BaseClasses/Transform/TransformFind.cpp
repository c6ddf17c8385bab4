// Finding Transforms by paths of game-object names.
#include <cstring>
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"

namespace
{
// Nested Find calls; past this depth the search gives up.
int gFindDepth = 0;
const int kMaxFindDepth = 2000;

// Counts for as long as a Find call lives, so each return path of Find, early or late, takes its
// own increment back.
struct FindDepthGuard
{
    FindDepthGuard() { ++gFindDepth; }
    ~FindDepthGuard() { --gFindDepth; }
};

// The segment points into a longer path and need not end in a null, so the lengths must agree
// before the bytes are compared: "Arm" does not match the first segment of "Army/Hand".
bool NameEquals(const Transform& t, const char* segment, size_t length)
{
    const char* name = TransformName(t);
    return std::strlen(name) == length && std::memcmp(name, segment, length) == 0;
}
}

Transform* Transform::Find(const char* path, bool activeOnly)
{
    FindDepthGuard guard;
    if (gFindDepth > kMaxFindDepth || path == nullptr)
        return nullptr;
    if (*path == '\0')
        return this;

    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    const char* rest = slash != nullptr ? slash + 1 : nullptr;

    // A ".." step climbs without testing names or activity. "../" leaves an empty rest, for which
    // Find returns the father itself.
    if (length == 2 && path[0] == '.' && path[1] == '.')
    {
        if (m_Father == nullptr)
            return nullptr;
        return rest != nullptr ? m_Father->Find(rest, false) : m_Father;
    }
    // A leading slash leaves this Transform behind: the search starts over from active objects
    // without a parent, and activeOnly plays no part.
    if (path[0] == '/')
        return FindActiveTransformByPath(path);

    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        if (!NameEquals(*child, path, length))
            continue;
        // activeOnly holds for direct children alone, since the recursive call below passes false.
        if (activeOnly && !TransformIsActiveInHierarchy(*child))
            continue;
        if (rest == nullptr || *rest == '\0')
            return child;
        // Siblings may share a name. When the rest is missing under one, the loop goes on, so
        // "A/B" finds B under the second A if the first has none.
        if (Transform* found = child->Find(rest, false))
            return found;
    }
    return nullptr;
}

namespace
{
struct PathSearch
{
    const char* remainder;
    size_t remainderLength;
    bool rooted;
    Transform* result;
};

bool VisitForPath(Transform& t, void* userData)
{
    PathSearch& search = *static_cast<PathSearch*>(userData);
    const char* name = TransformName(t);
    const size_t nameLength = std::strlen(name);
    // A name matches a whole segment ("Play" does not match "Player/..."); an empty name matches nothing.
    if (nameLength == 0 || nameLength > search.remainderLength || std::memcmp(name, search.remainder, nameLength) != 0)
        return false;
    const char* after = search.remainder + nameLength;
    if (*after != '\0' && *after != '/')
        return false;
    if (search.rooted && t.GetParent() != nullptr)
        return false;
    if (*after == '/')
        ++after;
    // A failed Find leaves result null and returns false, so a later object whose name also fits
    // can still be tried.
    search.result = *after == '\0' ? &t : t.Find(after, true);
    return search.result != nullptr;
}
}  // namespace

// The first active game object (in active-list order) whose name starts the path and whose
// Transform finds the rest wins.
Transform* FindActiveTransformByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const bool rooted = path[0] == '/';
    const char* remainder = rooted ? path + 1 : path;
    if (*remainder == '\0')
        return nullptr;
    PathSearch search{remainder, std::strlen(remainder), rooted, nullptr};
    VisitActiveTransforms(&VisitForPath, &search);
    return search.result;
}
