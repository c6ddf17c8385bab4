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
// Parses a whole script; errors name origin and line ("<origin>:<line>: <problem>").
bool ParseTouchScript(const std::string& text, const std::string& origin, std::vector<HostTouchEvent>& out, std::string& error);
