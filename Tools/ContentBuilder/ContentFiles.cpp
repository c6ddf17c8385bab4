/*
 * Small helpers that list a folder's files by suffix, read a file whole and word a reader's fault
 * with its path.
 */
#include "Tools/ContentBuilder/ContentFiles.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sstream>

std::vector<std::string> ContentFileNames(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        // The strict comparison leaves out a file named just ".sprite", which has no name before
        // the suffix.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), std::string::npos, suffix) == 0)
            names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool ReadContentFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    // Tests the input stream, so an empty file still counts as read.
    return static_cast<bool>(in);
}

std::string ContentFault(const std::string& path, const std::string& error)
{
    const size_t digits = error.compare(0, 5, "line ") == 0 ? error.find_first_not_of("0123456789", 5) : std::string::npos;
    if (digits != std::string::npos && digits > 5 && error.compare(digits, 2, ": ") == 0)
        return path + ":" + error.substr(5);
    return path + ": " + error;
}
