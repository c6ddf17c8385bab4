/*
 * Keeps each thread's last errno in a 4-byte thread-static slot whose index is shared by the whole
 * process. An index of -1 means no slot: stores are then dropped and reads give 0.
 */
#include "Libraries/libcorvan/vm/LastError.h"

#include "Libraries/libcorvan/vm/ThreadStaticData.h"

#include <cerrno>
#include <cstring>

namespace corvan::vm
{
namespace
{
int32_t s_LastErrorSlot = -1;

int32_t LastErrorSlot()
{
    return __atomic_load_n(&s_LastErrorSlot, __ATOMIC_ACQUIRE);
}
} // namespace

void InitializeLastError()
{
    if (LastErrorSlot() != -1)
        return;
    // The release pairs with the acquire in LastErrorSlot, so a thread that sees the index also
    // sees the reservation made before it.
    __atomic_store_n(&s_LastErrorSlot, AllocThreadStaticData(sizeof(uint32_t)), __ATOMIC_RELEASE);
}

void ShutdownLastError()
{
    __atomic_store_n(&s_LastErrorSlot, -1, __ATOMIC_RELEASE);
}

void StoreLastError()
{
    // First: the slot look-up below may itself touch errno.
    const int error = errno;
    const int32_t slot = LastErrorSlot();
    if (slot == -1)
        return;
    const uint32_t value = static_cast<uint32_t>(error);
    memcpy(GetThreadStaticData(slot), &value, sizeof(value));
}

uint32_t GetStoredLastError()
{
    const int32_t slot = LastErrorSlot();
    if (slot == -1)
        return 0;
    uint32_t value = 0;
    memcpy(&value, GetThreadStaticData(slot), sizeof(value));
    return value;
}
} // namespace corvan::vm
