/*
 * Caches four application folders as C strings, switches a file's backup exclusion attribute and
 * builds the fallback font list. A path is copied on the first call that finds it non-empty, and
 * the same pointer is returned until ResetShellPaths frees it. The font list is likewise built
 * once, in static storage, and kept until its own reset.
 */
#include "Classes/Velmo/ShellPaths.h"
#include <cstdlib>
#include <cstring>
#include <sys/xattr.h>
#include "Classes/Velmo/DeviceInfo.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/FileSystemApplicationPaths.h"
#include "Runtime/Foundation/Utilities/FileSystemLocaliPhone.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"

namespace
{
char* s_Bundle = nullptr;
char* s_Documents = nullptr;
char* s_Library = nullptr;
char* s_Caches = nullptr;

const char* const kInitialFonts[16] = {
    "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo", ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica",
    "Helvetica Neue", "Arial Hebrew", "Kohinoor Devanagari", "Kohinoor Bangla", "Kohinoor Telugu", "Lao Sangam MN", "Geeza Pro", ".LastResort",
};
const char* const kKoreanOrder[4] = {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"};
const char* const kChineseOrder[4] = {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"};
const char* s_Fonts[17];
const char* const* s_FontList = nullptr;

// The device's backup attribute stands as the local file system's user attribute here.
const char* const kNoBackupAttribute = LocalFileSystemiPhone::kBackupExclusionAttribute;

// An empty value leaves the slot null, so the next call asks again; once the slot is filled, later
// values are ignored.
const char* CachedPath(char*& slot, const core::string& value)
{
    if (!slot && !value.empty())
        slot = strdup(value.c_str());
    return slot;
}
}

const char* ShellBundlePath() { return CachedPath(s_Bundle, GetApplicationBundlePath()); }
const char* ShellDocumentsPath() { return CachedPath(s_Documents, GetDocumentsDirectory()); }
const char* ShellLibraryPath() { return CachedPath(s_Library, GetApplicationLibraryDirectory()); }
const char* ShellCachesPath() { return CachedPath(s_Caches, GetCachesDirectory()); }

core::string AssetBundleCacheRoot()
{
    const char* library = ShellLibraryPath();
    return library != nullptr ? JoinPaths(library, "VelmoCache") : core::string();
}

void ResetShellPaths()
{
    // Pointers handed out earlier are no longer valid after this; the next call for a folder makes
    // a new copy.
    for (char** slot : {&s_Bundle, &s_Documents, &s_Library, &s_Caches})
    {
        free(*slot);
        *slot = nullptr;
    }
}

bool SetNoBackupAttribute(const char* path, bool exclude)
{
    if (!path)
        return false;
    if (exclude)
    {
        const unsigned char one = 1;
        // Flags of 0 create or replace the attribute, so marking a file twice succeeds.
        return setxattr(path, kNoBackupAttribute, &one, 1, 0) == 0;
    }
    return removexattr(path, kNoBackupAttribute) == 0;
}

const char* const* ShellFallbackFontNames()
{
    if (s_FontList)
        return s_FontList;
    for (int i = 0; i < 16; ++i)
        s_Fonts[i] = kInitialFonts[i];
    s_Fonts[16] = nullptr;
    const char* language = DevicePreferredLanguage();
    const char* const* order = nullptr;
    // Just the first two letters count: "ko" and "ko-KR" match alike, and "zh-Hans" and "zh-Hant"
    // share one order.
    if (language && strncmp(language, "ko", 2) == 0)
        order = kKoreanOrder;
    else if (language && strncmp(language, "zh", 2) == 0)
        order = kChineseOrder;
    // Both orders hold the same four names as the head of the initial list, so overwriting those
    // entries reorders them and loses none.
    if (order)
        for (int i = 0; i < 4; ++i)
            s_Fonts[i] = order[i];
    s_FontList = s_Fonts;
    return s_FontList;
}

void ResetShellFallbackFontNames()
{
    // Only the built mark is dropped. The array is static, so a list handed out earlier stays
    // readable and shows the new order after the next build.
    s_FontList = nullptr;
}
