/*
 * Looks up how the client handles a slot, in a table expanded from the slot list; numbers outside
 * it give kGfxClientB.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientSlots.h"

GfxClientSlotKind GfxClientSlotKindOf(int slot)
{
    static const GfxClientSlotKind kKinds[] = {
#define VELMO_GFX_CLIENT_SLOT_KIND(number, name, kind) kGfxClient##kind,
        VELMO_GFX_CLIENT_SLOTS(VELMO_GFX_CLIENT_SLOT_KIND)
#undef VELMO_GFX_CLIENT_SLOT_KIND
    };
    return slot >= 0 && slot < kGfxDeviceSlotCount ? kKinds[slot] : kGfxClientB;
}
