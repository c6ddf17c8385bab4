// Tables of internal calls: a module lists its native functions under their managed names and
// hands them to the registration function the scripting bridge passes.
#pragma once
#include <cstddef>

typedef void (*AddInternalCallFunction)(const char* name, const void* function);

struct InternalCallEntry
{
    const char* name;
    const void* function;
};

template<size_t kCount>
void AddInternalCalls(AddInternalCallFunction addInternalCall, const InternalCallEntry (&entries)[kCount])
{
    if (addInternalCall == nullptr)
        return;
    for (const InternalCallEntry& entry : entries)
        addInternalCall(entry.name, entry.function);
}
