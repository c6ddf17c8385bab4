// Pure operations on '/'-separated path texts; none of them touches the file system.
#pragma once
#include <cstddef>
#include "Runtime/Foundation/Utilities/EngineString.h"

// b when a is empty, a when b is empty, else a and b with exactly one '/' between them.
core::string JoinPaths(const core::string& a, const core::string& b);
// path + "." + extension; a copy of path when the extension is empty.
core::string AppendPathExtension(const core::string& path, const core::string& extension);
// The text after the last '.' of the last component ("bashrc" for ".bashrc"); empty when there is none.
core::string GetPathExtension(const core::string& path);
// The text before the last '.', unless there is none in the last component.
core::string StripPathExtension(const core::string& path);
// "/a" for "/a/b/", "/" for "/a", empty for "a", "" and "///".
core::string ParentDirectory(const core::string& path);
core::string RemoveLastPathComponent(const core::string& path, const char* separators);
// The text after the last '/', or the whole path.
core::string LastPathComponent(const core::string& path);
// The text after the first '/'; empty when there is none.
core::string PathAfterFirstSeparator(const core::string& path);
// Drops one leading '/' unless the path is "/" or begins with "//".
core::string StripLeadingSeparator(const core::string& path);
// Replaces every '\' by '/' in place; returns the position of the terminator.
char* ConvertBackslashesToSlashes(char* text);
void ConvertBackslashesInString(core::string& text);
// With mustStart: after the prefix when text begins with it; otherwise after its first occurrence.
// The '/' characters after a matched prefix are skipped too. No match, or an empty prefix, gives text.
const char* SkipPathPrefix(const char* text, const char* prefix, size_t prefixLength, bool mustStart);
// With backslashes turned into slashes: when path begins with oldPrefix, newPrefix joined with the
// rest; otherwise path unchanged.
core::string ReplacePathPrefix(const core::string& path, const core::string& oldPrefix, const core::string& newPrefix);
