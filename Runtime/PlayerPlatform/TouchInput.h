// Touches from the shell's views, taken by the player once per frame.
//
// Least form: the touches the shell forwarded since the last frame become the frame's touches;
// the input manager's touch table and the touch-to-mouse step come with the input subsystem.
#pragma once
#include <cstdint>

enum TouchPhase { kTouchBegan = 0, kTouchMoved = 1, kTouchStationary = 2, kTouchEnded = 3, kTouchCancelled = 4 };

// View points, origin top-left.
struct ShellTouch
{
    int32_t id;
    float x;
    float y;
    int32_t phase;
};

// From the views; at most 32 wait for a frame, later ones are dropped.
void ForwardTouches(const ShellTouch* touches, int count);
// Drops waiting and frame touches (start of device input, shutdown).
void ResetTouchState();
// The frame's step: the waiting touches become the frame's touches, then the shell's joysticks.
void UpdateTouchesForFrame();
int PlayerFrameTouchCount();
const ShellTouch* PlayerFrameTouches();
