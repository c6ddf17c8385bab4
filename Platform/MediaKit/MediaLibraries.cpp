/*
 * Holds one lazily loaded table of FFmpeg entry points and sends every request for it to the same
 * loader object. LoadMediaLibraries has to succeed before MediaCalls is used.
 */
#include "Platform/MediaKit/MediaLibraries.h"
#include "Runtime/Foundation/Utilities/DynamicLibrarySet.h"

namespace MediaKit
{
namespace
{
bool ResolveCalls(const DynamicLibrarySet& set, MediaLibraryCalls& calls, std::string& error)
{
#define VELMO_MEDIA_CALL_RESOLVE(name) VELMO_RESOLVE_LIBRARY_CALL(set, calls, name, error)
    // Expands once for each name in VELMO_MEDIA_CALLS, so a call added to that list is both
    // declared and resolved.
    VELMO_MEDIA_CALLS(VELMO_MEDIA_CALL_RESOLVE)
#undef VELMO_MEDIA_CALL_RESOLVE
    return true;
}

// The loader is never deleted, so destructors that run at process exit can still reach it.
LazyLibraryCalls<MediaLibraryCalls>& Libraries()
{
    // FFmpeg 5.1's sonames (Debian 12); the table's calls are looked up across all of them.
    static auto* libraries = new LazyLibraryCalls<MediaLibraryCalls>(
        "the media libraries",
        {"libavformat.so.59", "libavcodec.so.59", "libswscale.so.6", "libswresample.so.4", "libavutil.so.57"},
        &ResolveCalls);
    return *libraries;
}
}  // namespace

const MediaLibraryCalls* LoadMediaLibraries(std::string* error)
{
    std::string reason;
    const MediaLibraryCalls* calls = Libraries().Load(reason);
    if (!calls && error)
        *error = reason;
    return calls;
}

bool MediaLibrariesLoaded()
{
    return Libraries().Loaded();
}

const MediaLibraryCalls& MediaCalls()
{
    return Libraries().Get();
}

void SetMediaLibraryNamesForTesting(std::vector<std::string> names)
{
    Libraries().SetNamesForTesting(std::move(names));
}
}  // namespace MediaKit
