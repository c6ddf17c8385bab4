// The per-draw property sheet of a draw batcher: a property sheet that also takes vector properties
// it did not hold when it was built (each such addition is recorded) and turns colours into linear
// space on the way in (a value stored under a colour's name later is converted too).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    struct DynamicProperty
    {
        int32_t type;  // 1: vector
        int32_t nameID;
        uint32_t descriptor;
    };
    explicit DynamicPropertySheet(MemoryLabel label = kMemTempAlloc) : ShaderPropertySheet(label), m_Dynamic(label) {}

    // Flag 1: the value is a colour; flag 2: the caller knows the name is absent.
    void SetVector(int32_t nameID, const Vector4f& value, int flags);
    bool HasDynamicProperties() const { return !m_Dynamic.empty(); }
    const dynamic_array<DynamicProperty>& GetDynamicProperties() const { return m_Dynamic; }
    // Empties the sheet and its record of additions; memory is kept for the next draws.
    void ClearAll();

private:
    dynamic_array<DynamicProperty> m_Dynamic;
};
