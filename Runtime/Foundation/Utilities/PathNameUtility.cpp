/*
 * Joins, splits and rewrites paths purely as text, with no state kept between calls. Results come
 * back as new strings, except that the two backslash converters change their argument in place and
 * SkipPathPrefix returns a pointer into the caller's text. The splitting functions look for '/'
 * alone, apart from RemoveLastPathComponent, which takes its separators from the caller, so paths
 * with backslashes need converting first. ReplacePathPrefix does that itself and then builds its
 * result with JoinPaths.
 */
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include <cstring>

core::string JoinPaths(const core::string& a, const core::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aEnds = a.back() == '/';
    const bool bBegins = b.front() == '/';
    core::string result(a);
    // Both sides bring a '/', so b gives up its first one: "a/" and "/b" make "a/b".
    if (aEnds && bBegins)
        result.append(b.c_str() + 1, b.size() - 1);
    else
    {
        if (!aEnds && !bBegins)
            result += '/';
        result += b;
    }
    return result;
}

core::string AppendPathExtension(const core::string& path, const core::string& extension)
{
    if (extension.empty())
        return path;
    core::string result(path);
    result += '.';
    result += extension;
    return result;
}

core::string GetPathExtension(const core::string& path)
{
    const char* text = path.c_str();
    for (size_t i = path.size(); i-- > 0;)
    {
        // A '/' met before a '.' ends the search, so the dot of a directory does not count:
        // "dir.d/file" has no extension.
        if (text[i] == '/')
            break;
        if (text[i] == '.')
            return core::string(text + i + 1, path.size() - i - 1);
    }
    return core::string();
}

core::string StripPathExtension(const core::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == core::string::npos)
        return path;
    const size_t slash = path.rfind('/');
    // The last dot belongs to a directory, as in "dir.d/file" (dot at 3, slash at 5), so nothing
    // is cut.
    if (slash != core::string::npos && slash > dot)
        return path;
    return core::string(path.c_str(), dot, path.get_memory_label());
}

core::string RemoveLastPathComponent(const core::string& path, const char* separators)
{
    const char* text = path.c_str();
    // strchr also finds the terminator of separators, so a zero character has to be ruled out
    // separately.
    auto isSeparator = [separators](char c) { return strchr(separators, c) != nullptr && c != 0; };
    size_t end = path.size();
    while (end > 0 && isSeparator(text[end - 1]))
        --end;
    if (end == 0)
        return core::string();
    // Drop the last component.
    while (end > 0 && !isSeparator(text[end - 1]))
        --end;
    if (end == 0)
        return core::string();  // no separator before the last component
    // For "/a/b/", end goes from 5 to 4 at the trailing '/', to 3 past "b", and to 2 here, which
    // leaves "/a". For "/a" it reaches 0 here, meaning the parent is the root.
    while (end > 0 && isSeparator(text[end - 1]))
        --end;
    if (end == 0)
        return core::string("/");
    return core::string(text, end, path.get_memory_label());
}

core::string ParentDirectory(const core::string& path)
{
    return RemoveLastPathComponent(path, "/");
}

core::string LastPathComponent(const core::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == core::string::npos)
        return path;
    return core::string(path.c_str() + slash + 1, path.size() - slash - 1, path.get_memory_label());
}

core::string PathAfterFirstSeparator(const core::string& path)
{
    const size_t slash = path.find('/');
    if (slash == core::string::npos)
        return core::string();
    return core::string(path.c_str() + slash + 1, path.size() - slash - 1, path.get_memory_label());
}

core::string StripLeadingSeparator(const core::string& path)
{
    if (path.size() >= 2 && path[0] == '/' && path[1] != '/')
        return core::string(path.c_str() + 1, path.size() - 1, path.get_memory_label());
    return path;
}

char* ConvertBackslashesToSlashes(char* text)
{
    for (; *text; ++text)
        if (*text == '\\')
            *text = '/';
    return text;
}

void ConvertBackslashesInString(core::string& text)
{
    // Returning early spares a text without backslashes the copy that begin() may make.
    if (text.find('\\') == core::string::npos)
        return;
    // begin() gives a non-owning view an owned copy first.
    char* data = text.begin();
    for (size_t i = 0; i < text.size(); ++i)
        if (data[i] == '\\')
            data[i] = '/';
}

const char* SkipPathPrefix(const char* text, const char* prefix, size_t prefixLength, bool mustStart)
{
    // An empty prefix matches nothing: skipping the separators after it would turn absolute paths relative.
    if (text == nullptr || prefix == nullptr || prefixLength == 0)
        return text;
    const char* after = nullptr;
    if (mustStart)
    {
        // strncmp stops at a terminator both texts share, so a prefix shorter than prefixLength
        // could match and put after beyond the end of text. The strnlen test rules that out.
        if (strncmp(text, prefix, prefixLength) == 0 && strnlen(prefix, prefixLength) == prefixLength)
            after = text + prefixLength;
    }
    else
    {
        const size_t textLength = strlen(text);
        // Written as a sum because textLength - prefixLength would wrap around when the prefix is
        // the longer one.
        for (size_t i = 0; i + prefixLength <= textLength; ++i)
        {
            if (memcmp(text + i, prefix, prefixLength) == 0)
            {
                after = text + i + prefixLength;
                break;
            }
        }
    }
    if (after == nullptr)
        return text;
    while (*after == '/')
        ++after;
    return after;
}

core::string ReplacePathPrefix(const core::string& path, const core::string& oldPrefix, const core::string& newPrefix)
{
    core::string convertedPath(path);
    core::string convertedOld(oldPrefix);
    core::string convertedNew(newPrefix);
    ConvertBackslashesInString(convertedPath);
    ConvertBackslashesInString(convertedOld);
    ConvertBackslashesInString(convertedNew);
    // Compare before cutting: a shorter or different path must not lose characters it does not have.
    if (convertedPath.size() < convertedOld.size() ||
        memcmp(convertedPath.c_str(), convertedOld.c_str(), convertedOld.size()) != 0)
        return path;
    // For "C:\game\a.txt" with old prefix "C:/game" and new prefix "/data", rest is "/a.txt" and
    // the result "/data/a.txt". When nothing is left after the prefix, JoinPaths returns the new
    // prefix alone.
    core::string rest(convertedPath.c_str() + convertedOld.size(), convertedPath.size() - convertedOld.size(), path.get_memory_label());
    return JoinPaths(convertedNew, rest);
}
