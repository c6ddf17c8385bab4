// MemoryLabel: the integer that names the owner of every engine allocation.
#pragma once
#include <cstdint>

typedef int32_t MemoryLabel;

// Built-in labels 0..137 (the names live in the memory manager's label table);
// labels 138..649 are custom labels.
enum : MemoryLabel
{
    kMemTempLabels = 0,
    kMemTempAlloc = 1,
    kMemTempJobAlloc = 2,
    kMemTempOverflow = 3,
    kMemRegularLabels = 4,
    kMemDefault = 5,
    kMemPermanent = 6,
    kMemLog = 7,
    kMemNewDelete = 8,
    kMemMallocFree = 9,
    kMemThread = 10,
    kMemManager = 12,
    kMemGfxDevice = 23,
    kMemSerialization = 37,
    kMemIO = 39,
    kMemIO2 = 40,
    kMemThreadStack = 41,
    kMemJobScheduler = 42,
    kMemBaseObject = 50,
    kMemResource = 51,
    kMemFile = 54,
    kMemProfiler = 57,
    kMemSTL = 65,
    kMemString = 66,
    kMemStaticString = 67,
    kMemDynamicArray = 68,
    kMemHashMap = 69,
    kMemUTF16String = 70,
    kMemUtility = 71,
    kMemPoolAlloc = 73,
    kMemTypeTree = 75,
    kMemBootstrap = 121,
    kMemLabelCount = 138,
    kMemFirstCustomLabel = 138,
    kMemCustomLabelSlots = 512,
};

// Option bits of AllocateWithLabel / ReallocateWithLabel.
enum : int
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1,  // the request may fail: null is a normal result, no report
};
