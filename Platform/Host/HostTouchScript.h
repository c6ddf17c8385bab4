// Scripted touches: one line per touch event, "frame <n> <began|moved|stationary|ended|cancelled>
// <id> <x> <y>" (view points, origin top-left); "#" comment lines and blank lines are skipped.
#pragma once
#include <string>
#include <vector>

struct HostTouchEvent
{
    int frame;
    int phase;  // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
    int id;
    float x;
    float y;
};

// Parses one line; false with a problem text when it is not a touch line.
bool ParseTouchLine(const std::string& line, HostTouchEvent& out, std::string& problem);
// A lifecycle line of a script: "frame <n> app <resign|activate|background|foreground|
// memory-warning|terminate>" sends the event before tick n.
struct HostAppScriptEvent
{
    int frame;
    int event;  // HostLifecycleEvent
};

// A message line: "frame <n> message <object> <method> <text>" queues a message for a game object
// before tick n; the text is the rest of the line (it may be empty).
struct HostMessageScriptEvent
{
    int frame;
    std::string object;
    std::string method;
    std::string text;
};

// Parses a whole script; errors name origin and line ("<origin>:<line>: <problem>"). Lifecycle
// lines go to appEvents, message lines to messages (each refused when its list is null).
bool ParseTouchScript(const std::string& text, const std::string& origin, std::vector<HostTouchEvent>& out, std::string& error,
                      std::vector<HostAppScriptEvent>* appEvents = nullptr, std::vector<HostMessageScriptEvent>* messages = nullptr);
// Parses a message line; false with the problem when it is not one.
bool ParseMessageScriptLine(const std::string& line, HostMessageScriptEvent& out, std::string& problem);
// Parses a lifecycle line; false with the problem when it is not one.
bool ParseAppScriptLine(const std::string& line, HostAppScriptEvent& out, std::string& problem);
