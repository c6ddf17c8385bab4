/*
 * Samples the engine's light attenuation curve into the table that the solver reads, and ends the
 * table's life by reference count. Create fills in the kit's defaults first and then writes over
 * entries 0 to 14, so entry 15 alone keeps the kit's value. The count starts at 1 for the caller
 * of Create, and each AddReference needs its own RemoveReference.
 */
#include "Runtime/GI/Enlighten/InputLightFalloffTable.h"
#include <new>
#include "Platform/GIKit/InputLightFalloff.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

float GIEngineLightAttenuation(float x)
{
    if (x > 1.0f)
        return 0.0f;
    const float value = 1.0f / (1.0f + 25.0f * x);
    // Past 0.64 a linear fade brings the curve to exactly 0 at x = 1: at 0.82 the factor is 1 -
    // 0.18 / 0.36 = 0.5.
    return x < 0.64f ? value : value * (1.0f - (x - 0.64f) / 0.36f);
}

VelmoInputLightFalloffTable* VelmoInputLightFalloffTable::Create()
{
    static const float kDistances[13] = {0.68138516f, 0.5345225f, 0.44320264f, 0.37796447f, 0.32732683f, 0.2857143f, 0.25f,
                                         0.2182179f,  0.18898223f, 0.1611646f,  0.13363062f, 0.10482848f, 0.071428575f};
    void* holderMemory = AllocateWithLabel(sizeof(VelmoInputLightFalloffTable), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    void* tableMemory = AllocateWithLabel(kEntryCount * sizeof(float), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (holderMemory == nullptr || tableMemory == nullptr)
    {
        FreeWithLabel(holderMemory, kMemGI);
        FreeWithLabel(tableMemory, kMemGI);
        return nullptr;
    }
    VelmoInputLightFalloffTable* holder = new (holderMemory) VelmoInputLightFalloffTable();
    holder->table = static_cast<float*>(tableMemory);
    Enlighten::GetDefaultInputLightFalloffTable(holder->table);
    holder->table[0] = 0.0f;
    holder->table[1] = 0.0f;
    for (int i = 0; i < 13; ++i)
        holder->table[2 + i] = GIEngineLightAttenuation(kDistances[i] * kDistances[i]);
    return holder;
}

void VelmoInputLightFalloffTable::RemoveReference()
{
    if (references.fetch_sub(1, std::memory_order_acq_rel) - 1 >= 1)
        return;
    FreeWithLabel(table, kMemGI);
    table = nullptr;
    // The holder was made by placement new, so its destructor is run by hand before its memory
    // goes back.
    this->~VelmoInputLightFalloffTable();
    FreeWithLabel(this, kMemGI);
}
