#include "Runtime/Foundation/Utilities/FileSystemHandler.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include <cstring>

void* FileSystemHandler::DefaultUnsupported(FilePathEntry& entry)
{
    entry.SetLastError(kFileErrorNotSupported);
    return nullptr;
}

namespace
{
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    return *a == *b;
}

bool EndsWithIgnoringCase(const char* text, const char* suffix)
{
    size_t n = strlen(text), m = strlen(suffix);
    return n >= m && EqualsIgnoringCase(text + n - m, suffix);
}
} // namespace

bool EnumerateFilterDrops(const FileEntryInfo& info, const char* lastComponent, uint32_t filter)
{
    if (filter == 0)
        return false;
    uint32_t kindBit;
    if (info.isDirectory)
        kindBit = info.isHidden ? kEnumerateSkipHiddenDirectories : kEnumerateSkipDirectories;
    else
        kindBit = info.isHidden ? kEnumerateSkipHiddenFiles : kEnumerateSkipFiles;
    if (filter & kindBit)
        return true;
    if (filter & kEnumerateSkipIgnoredNames)
    {
        const size_t length = strlen(lastComponent);
        if (lastComponent[0] == '.' || EqualsIgnoringCase(lastComponent, "cvs") || (length != 0 && lastComponent[length - 1] == '~'))
            return true;
    }
    if ((filter & kEnumerateSkipTempFiles) && !info.isDirectory && EndsWithIgnoringCase(lastComponent, ".tmp"))
        return true;
    return false;
}
