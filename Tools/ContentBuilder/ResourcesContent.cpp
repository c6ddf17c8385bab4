/*
 * Reads the content folder's Resources.txt and registers each listed object with the
 * ResourceManager under its resource path. ReadResourceList parses and checks the whole text
 * before AddContentResources looks up the first object, so a malformed list registers nothing. The
 * objects have to be in ContentObjects by then.
 */
#include "Tools/ContentBuilder/ResourcesContent.h"

#include "Runtime/Player/ResourceManager.h"
#include "Tools/ContentBuilder/ContentFiles.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"

#include <cstdio>
#include <filesystem>
#include <set>

namespace
{
// Dropping "\r" lets files with Windows line ends read the same as others.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// Changes A to Z only, whatever the locale, and leaves all other bytes alone.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Empty when the path is one the game can ask for; else why not.
const char* PathFault(const std::string& path)
{
    if (path.empty())
        return "no resource path before \"=\"";
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E || c == '\\' || c == '"')
            return "a resource path holds only printable characters without spaces, quotes or \"\\\"";
    if (path.front() == '/' || path.back() == '/')
        return "a resource path neither starts nor ends with \"/\"";
    // The search for "/.." also refuses a later part that merely begins with two dots, such as
    // "a/..b".
    if (path == ".." || path.find("../") == 0 || path.find("/..") != std::string::npos)
        return "a resource path has no \"..\" part";
    return nullptr;
}
} // namespace

bool ReadResourceList(const std::string& text, const std::string& source, std::vector<ResourceListEntry>& entries, std::string& error)
{
    std::set<std::string> seen;
    int line = 0;
    size_t start = 0;
    // The <= lets a last line without a newline be read; start then becomes size + 1 and ends the
    // loop. Text that ends in a newline gives one more, empty line, which is skipped.
    while (start <= text.size())
    {
        const size_t end = text.find('\n', start);
        const std::string raw = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        ++line;
        const std::string content = Trimmed(raw);
        if (content.empty() || content[0] == '#')
            continue;
        const auto fail = [&](const std::string& reason) {
            error = source + ":" + std::to_string(line) + ": " + reason;
            return false;
        };
        // Splits at the first "=", so a content path may contain one but a resource path cannot.
        const size_t equals = content.find('=');
        if (equals == std::string::npos)
            return fail("a resource line is <path> = @\"<content path>\"");
        ResourceListEntry entry;
        entry.path = Trimmed(content.substr(0, equals));
        entry.line = line;
        const std::string reference = Trimmed(content.substr(equals + 1));
        if (const char* fault = PathFault(entry.path))
            return fail(fault);
        // The shortest valid form, @"x", has 4 characters. The first quote after the opening one
        // must be the last character, which rules out quotes inside the path.
        if (reference.size() < 4 || reference.compare(0, 2, "@\"") != 0 || reference.back() != '"' ||
            reference.find('"', 2) != reference.size() - 1)
            return fail("the object is named by its content path, @\"Folder/Name\"");
        // Cuts two characters in front and one behind: @"Audio/Hit" has 12, leaving the 9 of
        // Audio/Hit.
        entry.contentPath = reference.substr(2, reference.size() - 3);
        // Compared in lower case because the paths are registered that way: "UI/Icon" and
        // "ui/icon" would be one resource.
        if (!seen.insert(LowerAscii(entry.path)).second)
            return fail("the resource path '" + entry.path + "' is given twice");
        entries.push_back(entry);
    }
    return true;
}

bool AddContentResources(const std::string& contentFolder, const ContentObjects& objects, ResourceManager& resources)
{
    const std::string source = contentFolder + "/Resources.txt";
    std::error_code missing;
    // The list is optional, so a content folder without one succeeds and adds nothing.
    if (!std::filesystem::exists(source, missing))
        return true;
    std::string text;
    if (!ReadContentFile(source, text))
    {
        fprintf(stderr, "%s: cannot be read\n", source.c_str());
        return false;
    }
    std::vector<ResourceListEntry> entries;
    std::string error;
    if (!ReadResourceList(text, source, entries, error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    for (const ResourceListEntry& entry : entries)
    {
        // The first name without an object ends the build step; entries before it are already
        // registered by then.
        Object* object = objects.Find(entry.contentPath);
        if (object == nullptr)
        {
            fprintf(stderr, "%s:%d: the build made no object '%s'\n", source.c_str(), entry.line, entry.contentPath.c_str());
            return false;
        }
        resources.AddResource(core::string(LowerAscii(entry.path).c_str()), object->GetInstanceID());
    }
    return true;
}
