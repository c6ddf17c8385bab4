/*
 * Turns the text of an input script into lists of touch, lifecycle and message events.
 * ParseTouchScript walks the lines, picks a line parser by the third word and stops at the first
 * bad line, putting origin and line number before the parser's problem text. The line parsers
 * split at white space and check word by word; a missing word stays empty and fails the check made
 * for it. Events are stored in script order and are not sorted by frame.
 */
#include "Platform/Host/HostTouchScript.h"
#include <cmath>
#include <cstdlib>
#include <sstream>
#include "Platform/Host/HostApplication.h"

namespace
{
bool ParseInt(const std::string& word, int& out)
{
    // Nine characters at most keep the number inside an int: the largest is 999999999. A minus
    // sign passes, so callers refuse negative values themselves.
    if (word.empty() || word.size() > 9)
        return false;
    char* end = nullptr;
    long n = strtol(word.c_str(), &end, 10);
    // The whole word must be used up: "12a" stops at the "a" and is refused.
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
    // Also refuses "nan", "inf" and numbers too large for a float, such as "1e99", which strtof
    // turns into infinity.
    if (*end != 0 || !std::isfinite(f))
        return false;
    out = f;
    return true;
}
}

bool ParseTouchLine(const std::string& line, HostTouchEvent& out, std::string& problem)
{
    // The position in this table is the phase number stored in the event, so the order must match
    // the numbering of HostTouchEvent::phase.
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
    // Stays -1 when no name matches, which is how an unknown or missing phase is noticed.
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
    // The names are matched exactly, including case; a new lifecycle event needs an entry here
    // before scripts can use it.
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

bool ParseMessageScriptLine(const std::string& line, HostMessageScriptEvent& out, std::string& problem)
{
    std::istringstream words(line);
    std::string keyword, frame, message;
    // Stops after the method, so that the rest of the line, spaces included, is still in the
    // stream for the text.
    words >> keyword >> frame >> message >> out.object >> out.method;
    if (keyword != "frame" || message != "message")
    {
        problem = "a message line reads \"frame <n> message <object> <method> <text>\"";
        return false;
    }
    if (!ParseInt(frame, out.frame) || out.frame < 0)
    {
        problem = "bad frame number \"" + frame + "\"";
        return false;
    }
    if (out.object.empty() || out.method.empty())
    {
        problem = "a message names its object and method";
        return false;
    }
    std::string rest;
    std::getline(words, rest);
    // Blanks around the text are dropped and those inside it kept: "  hello  world " gives "hello
    // world".
    const size_t first = rest.find_first_not_of(" \t");
    const size_t last = rest.find_last_not_of(" \t\r");
    out.text = first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
    return true;
}

bool ParseTouchScript(const std::string& text, const std::string& origin, std::vector<HostTouchEvent>& out, std::string& error,
                      std::vector<HostAppScriptEvent>* appEvents, std::vector<HostMessageScriptEvent>* messages)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Counted before the skip below, so blank and comment lines are included and the number in
        // an error matches the script as an editor shows it.
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        HostTouchEvent event;
        std::string problem;
        std::istringstream words(line);
        std::string keyword, frame, third;
        words >> keyword >> frame >> third;
        // Without a list for them, lifecycle and message lines fall through to ParseTouchLine,
        // which refuses them: "frame 5 app resign" ends as bad touch phase "app".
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
        if (messages && third == "message")
        {
            // Must be a fresh event for each line: a missing word leaves its string untouched, and
            // ParseMessageScriptLine detects the gap by the string being empty.
            HostMessageScriptEvent message;
            if (!ParseMessageScriptLine(line, message, problem))
            {
                error = origin + ":" + std::to_string(number) + ": " + problem;
                return false;
            }
            messages->push_back(message);
            continue;
        }
        if (!ParseTouchLine(line, event, problem))
        {
            error = origin + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        // Events from the lines before a bad one remain in the caller's lists when the parse
        // fails.
        out.push_back(event);
    }
    return true;
}
