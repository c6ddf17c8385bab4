// The per-thread last error of platform-invoke calls: stored by the wrappers of declarations that ask for it, read
// back by the class library.
#pragma once

#include <cstdint>

namespace corvan::vm
{
// Reserves the 4-byte thread-static slot once; later calls keep the slot.
void InitializeLastError();
// Forgets the slot, for a tear-down that also forgets the thread-static reservations (ReleaseThreadStaticData).
void ShutdownLastError();
// The calling thread's errno, written to its slot; nothing before the errno read may change it.
void StoreLastError();
// 0 while no slot exists; otherwise the calling thread's stored value.
uint32_t GetStoredLastError();
} // namespace corvan::vm
