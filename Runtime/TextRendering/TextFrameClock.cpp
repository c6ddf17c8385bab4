/*
 * Gives the text code its frame number: the override while one is set, else the time manager's
 * count, or 0 without a time manager.
 */
#include "Runtime/TextRendering/TextFrameClock.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
bool s_Overridden = false;
int32_t s_Frame = 0;
}  // namespace

int32_t GetTextFrameCount()
{
    if (s_Overridden)
        return s_Frame;
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetFrameCount() : 0;
}

void OverrideTextFrameCount(int32_t frame)
{
    s_Overridden = true;
    s_Frame = frame;
}

void ClearTextFrameCountOverride()
{
    s_Overridden = false;
    s_Frame = 0;
}
