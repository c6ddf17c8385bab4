/*
 * Keeps one process-wide nesting count; an end without a begin is ignored, so the count never goes
 * negative.
 */
#include "Platform/Host/HostDeviceOrientation.h"

namespace
{
int s_Generating = 0;
}

bool HostDeviceIsGeneratingOrientationNotifications()
{
    return s_Generating > 0;
}

void HostDeviceBeginGeneratingOrientationNotifications()
{
    ++s_Generating;
}

void HostDeviceEndGeneratingOrientationNotifications()
{
    if (s_Generating > 0)
        --s_Generating;
}
