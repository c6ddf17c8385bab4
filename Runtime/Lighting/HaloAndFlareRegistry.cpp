#include "Runtime/Lighting/HaloAndFlareRegistry.h"
#include "Runtime/Camera/HaloList.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace
{
// Slots are reused; a slot is free while its flag is clear.
template<class Entry>
struct Slots
{
    dynamic_array<Entry> entries{kMemRenderer};
    dynamic_array<uint8_t> used{kMemRenderer};

    size_t Add()
    {
        for (size_t i = 0; i < used.size(); ++i)
            if (used[i] == 0)
            {
                used[i] = 1;
                entries[i] = Entry();
                return i;
            }
        entries.push_back(Entry());
        used.push_back(1);
        return entries.size() - 1;
    }
    Entry* Find(size_t index) { return index < used.size() && used[index] != 0 ? &entries[index] : nullptr; }
    void Delete(size_t index)
    {
        if (index < used.size())
            used[index] = 0;
    }
    size_t Count() const
    {
        size_t count = 0;
        for (uint8_t flag : used)
            count += flag;
        return count;
    }
};

Slots<FlareEntry>& Flares()
{
    static Slots<FlareEntry> s_Flares;
    return s_Flares;
}
}  // namespace

namespace HaloRegistry
{
// The cameras' halo list holds the halos; its ids are never 0.
uint32_t Add()
{
    return uint32_t(GetHaloList().Add());
}

bool Update(uint32_t handle, const HaloEntry& entry)
{
    return handle != 0 && GetHaloList().Update(int32_t(handle), entry.transform, entry.color, entry.layerMask, entry.size);
}

void Delete(uint32_t handle)
{
    if (handle != 0)
        GetHaloList().Remove(int32_t(handle));
}

const Halo* Find(uint32_t handle)
{
    return handle != 0 ? GetHaloList().Find(int32_t(handle)) : nullptr;
}

size_t Count()
{
    return GetHaloList().GetHalos().size();
}
}  // namespace HaloRegistry

namespace FlareRegistry
{
int32_t Add()
{
    return int32_t(Flares().Add());
}

bool Update(int32_t handle, const FlareEntry& entry)
{
    FlareEntry* slot = handle >= 0 ? Flares().Find(size_t(handle)) : nullptr;
    if (slot != nullptr)
        *slot = entry;
    return slot != nullptr;
}

void Delete(int32_t handle)
{
    if (handle >= 0)
        Flares().Delete(size_t(handle));
}

const FlareEntry* Find(int32_t handle)
{
    return handle >= 0 ? Flares().Find(size_t(handle)) : nullptr;
}

size_t Count()
{
    return Flares().Count();
}
}  // namespace FlareRegistry
