#include "Runtime/PlayerPlatform/TouchInput.h"
#include <cstring>
#include "Runtime/Player/ShellFunctions.h"

namespace
{
enum { kMaxTouches = 32 };
ShellTouch s_PendingTouches[kMaxTouches];
int s_PendingTouchCount = 0;
ShellTouch s_FrameTouches[kMaxTouches];
int s_FrameTouchCount = 0;
}

void ForwardTouches(const ShellTouch* touches, int count)
{
    for (int i = 0; i < count && s_PendingTouchCount < kMaxTouches; ++i)
        s_PendingTouches[s_PendingTouchCount++] = touches[i];
}

void ResetTouchState()
{
    s_PendingTouchCount = s_FrameTouchCount = 0;
}

void UpdateTouchesForFrame()
{
    memcpy(s_FrameTouches, s_PendingTouches, sizeof(ShellTouch) * s_PendingTouchCount);
    s_FrameTouchCount = s_PendingTouchCount;
    s_PendingTouchCount = 0;
    CallUpdateJoysticks();
}

int PlayerFrameTouchCount()
{
    return s_FrameTouchCount;
}

const ShellTouch* PlayerFrameTouches()
{
    return s_FrameTouches;
}
