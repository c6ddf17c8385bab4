/*
 * Reads and writes the newline-separated "__info" texts. Each reader loads the whole file, splits
 * it into lines and takes its values by line position; each writer formats the numbers into a
 * fixed buffer and hands the finished text to one helper, which writes the file and then sets its
 * flags. No state is kept between calls. Names read back are checked before a caller sees them,
 * while names being written are not.
 */
#include "Runtime/VirtualFileSystem/ContentCacheIndexFiles.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
// Empty lines are dropped, so later indexes count non-empty lines: "-1\n\n5\n" gives "-1" and "5".
// A last line without a newline is still returned.
dynamic_array<core::string> SplitLines(const core::string& text)
{
    dynamic_array<core::string> lines(kMemTempAlloc);
    const char* at = text.c_str();
    const char* end = at + text.size();
    while (at < end)
    {
        const char* newline = static_cast<const char*>(memchr(at, '\n', static_cast<size_t>(end - at)));
        const char* stop = newline != nullptr ? newline : end;
        if (stop > at)
            lines.push_back(core::string(at, static_cast<size_t>(stop - at)));
        // After an unterminated last line, stop equals end, so this lands one past end and the
        // loop finishes.
        at = stop + 1;
    }
    return lines;
}

bool ParseInteger(const core::string& line, int64_t& value)
{
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = strtoll(line.c_str(), &end, 10);
    // Refuses a line without digits, trailing characters ("12x", "12\r") and values beyond 64
    // bits; value is untouched then.
    if (end == line.c_str() || *end != 0 || errno == ERANGE)
        return false;
    value = parsed;
    return true;
}

// Names are joined to the folder and deleted or read by the cache's users: none may reach outside it.
bool IsSafeName(const core::string& name)
{
    const char* text = name.c_str();
    if (name.empty() || text[0] == '/' || strchr(text, '\\') != nullptr)
        return false;
    for (const char* part = text; part != nullptr;)
    {
        const char* slash = strchr(part, '/');
        const size_t length = slash != nullptr ? static_cast<size_t>(slash - part) : strlen(part);
        // Only a whole ".." component is refused: "a/../b" fails, "a..b" passes.
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return false;
        part = slash != nullptr ? slash + 1 : nullptr;
    }
    return true;
}

bool WriteBackupExcluded(const core::string& path, const core::string& text)
{
    if (!WriteBufferToFile(text.c_str(), text.size(), path))
        return false;
    // Set only after a successful write; the result tells of the write alone.
    SetFileFlags(path, 10, 10);
    return true;
}
}  // namespace

int64_t CurrentTimeSeconds()
{
    return static_cast<int64_t>(time(nullptr));
}

bool ReadItemIndex(const core::string& folder, int64_t* time, dynamic_array<core::string>* names)
{
    core::string text;
    if (!ReadFileToString(text, JoinPaths(folder, core::string(kContentCacheInfoName))))
        return false;
    const dynamic_array<core::string> lines = SplitLines(text);
    int64_t marker = 0, written = 0;
    // A first line of zero or more, such as a cache folder's expiry, is not taken for an item
    // index.
    if (lines.empty() || !ParseInteger(lines[0], marker) || marker >= 0)
        return false;
    if (lines.size() < 2 || !ParseInteger(lines[1], written))
        return false;
    // Stored before the names are checked, so it may have changed even when the call then returns
    // false.
    if (time != nullptr)
        *time = written;
    if (names == nullptr)
        return true;
    int64_t count = 0;
    if (lines.size() < 3 || !ParseInteger(lines[2], count) || count < 0)
        return false;
    // Every counted name needs a line of its own.
    if (lines.size() < 4 || static_cast<uint64_t>(count) > lines.size() - 3)
        return false;
    // Failures above leave the caller's list as it was; an unsafe name below empties it, so no
    // partial list is handed out.
    names->clear();
    for (int64_t i = 0; i < count; ++i)
    {
        if (!IsSafeName(lines[3 + i]))
        {
            names->clear();
            return false;
        }
        names->push_back(lines[3 + i]);
    }
    return true;
}

bool WriteItemIndex(const core::string& folder, const dynamic_array<core::string>& names, int64_t time)
{
    char numbers[64];
    // Needs at most 46 bytes: 3 for "-1\n", two numbers of up to 20 characters, their newlines and
    // the terminator.
    snprintf(numbers, sizeof(numbers), "-1\n%lld\n%zu\n", static_cast<long long>(time), names.size());
    core::string text(numbers);
    for (const core::string& name : names)
    {
        text.append(name);
        text.append("\n");
    }
    return WriteBackupExcluded(JoinPaths(folder, core::string(kContentCacheInfoName)), text);
}

bool WriteItemIndexNow(const core::string& folder, const dynamic_array<core::string>& names)
{
    return WriteItemIndex(folder, names, CurrentTimeSeconds());
}

bool ReadCacheIndexExpiry(const core::string& cacheFolder, int64_t& expiry)
{
    core::string text;
    if (!ReadFileToString(text, JoinPaths(cacheFolder, core::string(kContentCacheInfoName))))
        return false;
    const dynamic_array<core::string> lines = SplitLines(text);
    // Lines after the first are ignored, and expiry is set only when the result is true.
    return !lines.empty() && ParseInteger(lines[0], expiry);
}

bool WriteCacheIndexFile(const core::string& cacheFolder, int64_t expiry, int64_t oldestTime)
{
    char text[80];
    snprintf(text, sizeof(text), "%llu\n%d\n%llu\n", static_cast<unsigned long long>(expiry), 1, static_cast<unsigned long long>(oldestTime));
    return WriteBackupExcluded(JoinPaths(cacheFolder, core::string(kContentCacheInfoName)), core::string(text));
}
