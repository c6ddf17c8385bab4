#include "Platform/Host/HostTouchScript.h"
#include <cmath>
#include <cstdlib>
#include <sstream>
#include "Platform/Host/HostApplication.h"

namespace
{
bool ParseInt(const std::string& word, int& out)
{
    if (word.empty() || word.size() > 9)
        return false;
    char* end = nullptr;
    long n = strtol(word.c_str(), &end, 10);
    if (*end != 0)
        return false;
    out = static_cast<int>(n);
    return true;
}

bool ParseFloat(const std::string& word, float& out)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    float f = strtof(word.c_str(), &end);
    if (*end != 0 || !std::isfinite(f))
        return false;
    out = f;
    return true;
}
}

bool ParseTouchLine(const std::string& line, HostTouchEvent& out, std::string& problem)
{
    static const char* const kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
    std::istringstream words(line);
    std::string keyword, frame, phase, id, x, y, extra;
    words >> keyword >> frame >> phase >> id >> x >> y;
    if (keyword != "frame")
    {
        problem = "a touch line starts with \"frame\"";
        return false;
    }
    if (words >> extra)
    {
        problem = "unexpected \"" + extra + "\" after the touch";
        return false;
    }
    if (!ParseInt(frame, out.frame) || out.frame < 0)
    {
        problem = "bad frame number \"" + frame + "\"";
        return false;
    }
    out.phase = -1;
    for (int i = 0; i < 5; ++i)
        if (phase == kPhases[i])
            out.phase = i;
    if (out.phase < 0)
    {
        problem = "bad touch phase \"" + phase + "\"";
        return false;
    }
    if (!ParseInt(id, out.id) || out.id < 0)
    {
        problem = "bad touch id \"" + id + "\"";
        return false;
    }
    if (!ParseFloat(x, out.x) || !ParseFloat(y, out.y))
    {
        problem = "bad touch position \"" + x + " " + y + "\"";
        return false;
    }
    return true;
}

bool ParseAppScriptLine(const std::string& line, HostAppScriptEvent& out, std::string& problem)
{
    static const struct { const char* name; HostLifecycleEvent event; } kEvents[] = {
        {"resign", kHostEventResign}, {"activate", kHostEventActivate}, {"background", kHostEventBackground},
        {"foreground", kHostEventForeground}, {"memory-warning", kHostEventMemoryWarning}, {"terminate", kHostEventTerminate},
    };
    std::istringstream words(line);
    std::string keyword, frame, app, name, extra;
    words >> keyword >> frame >> app >> name;
    if (keyword != "frame" || app != "app")
    {
        problem = "a lifecycle line reads \"frame <n> app <event>\"";
        return false;
    }
    if (words >> extra)
    {
        problem = "unexpected \"" + extra + "\" after the event";
        return false;
    }
    if (!ParseInt(frame, out.frame) || out.frame < 0)
    {
        problem = "bad frame number \"" + frame + "\"";
        return false;
    }
    for (const auto& e : kEvents)
        if (name == e.name)
        {
            out.event = e.event;
            return true;
        }
    problem = "bad lifecycle event \"" + name + "\"";
    return false;
}

bool ParseTouchScript(const std::string& text, const std::string& origin, std::vector<HostTouchEvent>& out, std::string& error,
                      std::vector<HostAppScriptEvent>* appEvents)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        HostTouchEvent event;
        std::string problem;
        std::istringstream words(line);
        std::string keyword, frame, third;
        words >> keyword >> frame >> third;
        if (appEvents && third == "app")
        {
            HostAppScriptEvent app;
            if (!ParseAppScriptLine(line, app, problem))
            {
                error = origin + ":" + std::to_string(number) + ": " + problem;
                return false;
            }
            appEvents->push_back(app);
            continue;
        }
        if (!ParseTouchLine(line, event, problem))
        {
            error = origin + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        out.push_back(event);
    }
    return true;
}
