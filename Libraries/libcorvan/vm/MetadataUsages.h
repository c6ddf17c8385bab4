// Filling the usage slots of generated code (class records, type descriptors, method and field records, string
// literals) from a method's usage list, on the method's first call.
#pragma once

#include <cstdint>

struct VmClassRecord;

namespace corvan::vm
{
// Writes every slot of usage list `usageListId`; a slot already holding its value is left alone, since other
// methods' code may be reading it. Indexes are trusted to agree with the registration tables.
void ResolveMethodMetadataUsages(uint32_t usageListId);
// A method's first call: resolves list `assemblyListBase + listInAssembly`, then publishes `initializedFlag`.
void ResolveAssemblyMethodUsages(uint8_t& initializedFlag, const uint32_t& assemblyListBase, uint32_t listInAssembly);

// The class of type index `typeIndex`, set up (its static constructor does not run), through the class-by-type-index
// cache; null when the type has no class.
VmClassRecord* ClassForUsageTypeIndex(int32_t typeIndex);
} // namespace corvan::vm
