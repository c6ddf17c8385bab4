// What the test's input source answers: the mouse, touches and the input settings' axes and buttons, set by the
// test before each frame.
#pragma once

#include "GameTests.gen.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct UiFakeInputState
{
    bool mousePresent = false;
    bool touchSupported = false;
    VelmoEngine_Vector2 mousePosition{0.0f, 0.0f};
    VelmoEngine_Vector2 scroll{0.0f, 0.0f};
    bool down[3] = {false, false, false};
    bool up[3] = {false, false, false};
    bool held[3] = {false, false, false};
    std::vector<VelmoEngine_Touch> touches;
    std::map<std::string, float> axes;
    std::set<std::string> buttonsDown;
};
UiFakeInputState& UiFakeInput();
