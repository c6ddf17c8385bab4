// The first-use prologue of generated methods that read usage slots: one acquire load of the method's flag byte per
// call, and on the first call the resolution of its usage list before any slot is read.
#pragma once

#include "Libraries/libcorvan/vm/FirstUseStates.h"
#include "Libraries/libcorvan/vm/MetadataUsages.h"

#include <cstdint>

namespace corvan::vm
{
inline void EnsureMethodUsagesResolved(uint8_t& initializedFlag, uint32_t usageListId)
{
    if ((__atomic_load_n(&initializedFlag, __ATOMIC_ACQUIRE) & 1) != 0)
        return;
    ResolveMethodMetadataUsages(usageListId);
    // Cleared at shutdown, so a restarted runtime resolves the slots again.
    NoteFirstUseState(&initializedFlag);
    // Published after every slot: a thread that sees the flag also sees the slots.
    __atomic_store_n(&initializedFlag, uint8_t{1}, __ATOMIC_RELEASE);
}

// The same for a list numbered within its assembly: the assembly's first list (which only the program's registration
// knows) is read on the first call only, out of line, so the prologue a body inlines is no larger than the one above.
inline void EnsureMethodUsagesResolved(uint8_t& initializedFlag, const uint32_t& assemblyListBase, uint32_t listInAssembly)
{
    if ((__atomic_load_n(&initializedFlag, __ATOMIC_ACQUIRE) & 1) != 0)
        return;
    ResolveAssemblyMethodUsages(initializedFlag, assemblyListBase, listInAssembly);
}
} // namespace corvan::vm
