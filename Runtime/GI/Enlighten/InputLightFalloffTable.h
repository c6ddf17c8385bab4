// The one falloff table the GI runtime shares with lights: 16 floats the solver reads with each light,
// reference-counted so that a light may keep it while the manager goes.
#pragma once
#include <atomic>
#include <cstdint>

struct VelmoInputLightFalloffTable
{
    enum { kEntryCount = 16 };
    std::atomic<int32_t> references{1};
    float* table = nullptr;

    // The kit's default table with entries 0 and 1 zero and 2 to 14 the lights' attenuation curve;
    // null when the memory is not there.
    static VelmoInputLightFalloffTable* Create();
    void AddReference() { references.fetch_add(1, std::memory_order_acq_rel); }
    // Below 1 the table and the holder are freed.
    void RemoveReference();
};

// The engine's attenuation of x (the squared distance over the squared range).
float GIEngineLightAttenuation(float x);
