// Engine objects and the transfer classes: the six VirtualTransfer operations a class defines with
// one macro, and the driving calls for whole objects (write, read plainly or by name, generate the
// type tree, remap references).
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/Serialize/TransferUtility.h"

// Bytes written, or -1 when the writer refused to complete.
int64_t WriteObjectToCache(Object& object, CacheWriterBase& cache, uint32_t flags);
// Reads the object from [position, position + size); true when exactly those bytes were consumed
// without a read error (flag 0x200 selects the byte-swapping reader).
bool ReadObjectFromCache(Object& object, CacheReaderBase& cache, uint64_t position, uint64_t size, uint32_t flags, MemoryLabel label);
bool ReadObjectByName(Object& object, TypeTreeNodeRef storedRoot, CacheReaderBase& cache, uint64_t position, uint64_t size, uint32_t flags, MemoryLabel label);
// The running type tree of the object's class (byte offsets relative to the object).
void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t flags);
void RemapObjectReferences(Object& object, GenerateIDFunctor& functor, uint32_t flags, bool writeBack);
