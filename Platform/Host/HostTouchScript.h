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

// Parses a whole script; errors name origin and line ("<origin>:<line>: <problem>"). Lifecycle
// lines go to appEvents (refused when it is null).
bool ParseTouchScript(const std::string& text, const std::string& origin, std::vector<HostTouchEvent>& out, std::string& error,
                      std::vector<HostAppScriptEvent>* appEvents = nullptr);
// Parses a lifecycle line; false with the problem when it is not one.
bool ParseAppScriptLine(const std::string& line, HostAppScriptEvent& out, std::string& problem);
