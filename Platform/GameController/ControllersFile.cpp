/*
 * Turns a text description of controllers into attached controllers of the framework's list.
 * Loading reads the whole file into memory, parses it into a local vector, checks the total
 * against the limit and only then attaches one by one, so a refused file leaves the list as it
 * was. The error string is written only on failure.
 */
#include "Platform/GameController/ControllersFile.h"

#include <fstream>
#include <sstream>

#include "Platform/GameController/GameController.h"

namespace
{
constexpr size_t kMaxControllers = 16;

// The match is exact, case included. When neither word fits, out keeps its old value; a missing
// word arrives empty and is refused like a misspelt one.
bool Choose(const std::string& word, const char* yes, const char* no, bool& out)
{
    if (word == yes)
        out = true;
    else if (word == no)
        out = false;
    else
        return false;
    return true;
}
}

bool ParseControllersText(const std::string& text, const std::string& name, std::vector<ControllerDescription>& out,
                          std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    std::vector<ControllerDescription> parsed;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // getline removes only the newline. In a CRLF file the '\r' would otherwise stay at the
        // end of the vendor name, and the control character check would refuse it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // The number counts skipped lines too, so it matches what an editor shows.
        const std::string where = name + ":" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string attachment, profile, motion;
        words >> attachment >> profile >> motion;
        ControllerDescription d;
        if (!Choose(attachment, "wired", "wireless", d.attached))
        {
            error = where + "the attachment \"" + attachment + "\" is neither wired nor wireless";
            return false;
        }
        if (!Choose(profile, "extended", "basic", d.extended))
        {
            error = where + "the profile \"" + profile + "\" is neither extended nor basic";
            return false;
        }
        if (!Choose(motion, "motion", "still", d.motion))
        {
            error = where + "\"" + motion + "\" is neither motion nor still";
            return false;
        }
        // The rest of the line is the name, so it may hold inner spaces: "  Pad One " has start 2
        // and end 8, and substr(2, 7) gives "Pad One".
        std::getline(words, d.vendorName);
        const size_t start = d.vendorName.find_first_not_of(" \t");
        const size_t end = d.vendorName.find_last_not_of(" \t");
        d.vendorName = start == std::string::npos ? std::string() : d.vendorName.substr(start, end - start + 1);
        if (d.vendorName.empty())
        {
            error = where + "the controller has no vendor name";
            return false;
        }
        // Read as unsigned, UTF-8 bytes from 0x80 up pass; as signed chars they would be negative
        // and fall below 0x20.
        for (const unsigned char c : d.vendorName)
            if (c < 0x20 || c == 0x7F)
            {
                error = where + "the vendor name holds a control character";
                return false;
            }
        if (parsed.size() == kMaxControllers)
        {
            error = where + "more than " + std::to_string(kMaxControllers) + " controllers";
            return false;
        }
        parsed.push_back(d);
    }
    // Reached only when every line was good, so a failure adds nothing to out, and entries already
    // there are kept.
    out.insert(out.end(), parsed.begin(), parsed.end());
    return true;
}

void AttachDescribedController(const ControllerDescription& description)
{
    GCController& c = AttachGameController();
    c.vendorName = description.vendorName;
    c.attachedToDevice = description.attached;
    c.extendedGamepad = description.extended;
    c.hasMotion = description.motion;
}

bool LoadControllersFile(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<ControllerDescription> controllers;
    if (!ParseControllersText(text.str(), path, controllers, error))
        return false;
    // The parser limits only its own lines; this counts the controllers attached before as well,
    // so 10 attached plus 7 described is refused before the first is attached.
    if (AttachedGameControllerCount() + controllers.size() > kMaxControllers)
    {
        error = path + ": more than " + std::to_string(kMaxControllers) + " controllers";
        return false;
    }
    for (const ControllerDescription& d : controllers)
        AttachDescribedController(d);
    return true;
}
