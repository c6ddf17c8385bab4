/*
 * Expands both slot lists into one name array indexed directly by slot number, which holds because
 * the header checks number against position.
 */
#include "Runtime/GfxDevice/GfxDeviceSlots.h"

namespace
{
const char* const kSlotNames[] = {
#define VELMO_GFX_SLOT_NAME(number, name) #name,
    VELMO_GFX_DEVICE_SLOTS(VELMO_GFX_SLOT_NAME) VELMO_GFX_THREADABLE_SLOTS(VELMO_GFX_SLOT_NAME)
#undef VELMO_GFX_SLOT_NAME
};
}

const char* GfxDeviceSlotName(int slot)
{
    // Slots -1 and 236 both give the empty string.
    return slot >= 0 && slot < int(sizeof(kSlotNames) / sizeof(kSlotNames[0])) ? kSlotNames[slot] : "";
}
