/*
 * Holds one set of event flags that are raised through the returned reference; delivery acts on
 * three of them and clears each.
 */
#include "Runtime/Player/PlayerPlatformEvents.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerMessages.h"

namespace
{
PendingPlatformEvents s_Events = {};
}

PendingPlatformEvents& GetPendingPlatformEvents()
{
    return s_Events;
}

void DeliverPendingPlatformEvents()
{
    if (s_Events.displaysChanged)
    {
        if (GetPlayerCoreHooks().invokeManagedStaticMethod != nullptr)
            GetPlayerCoreHooks().invokeManagedStaticMethod("VelmoEngine", "Display", "FireDisplaysUpdated", nullptr);
        s_Events.displaysChanged = false;
    }
    if (s_Events.pausePending)
    {
        // Cleared before sending, so a pause raised again during the message stays queued for the
        // next delivery.
        s_Events.pausePending = false;
        SendPlayerMessage(kOnApplicationPause, 1);
    }
    if (s_Events.resumePending)
    {
        s_Events.resumePending = false;
        SendPlayerMessage(kOnApplicationPause, 0);
    }
}
