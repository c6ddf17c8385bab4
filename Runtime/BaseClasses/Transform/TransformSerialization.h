// Field transfers shared by Transform and its rect-transform subclass: vectors and quaternions as
// named float records (meta 0x200000 in generated type trees).
#pragma once
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Serialize/TransferField.h"

// Passed to BeginField for every record written through TransferFloatRecord.
enum : uint32_t { kTransferMetaVectorRecord = 0x200000 };

template<class TF>
void TransferFloatRecord(TF& transfer, const char* name, const char* typeName, float* const* values, int count)
{
    // Names are matched to values by position, so callers list components in x, y, z, w order and
    // pass at most four.
    static const char* const kNames[4] = {"x", "y", "z", "w"};
    // Floats hold no references, so a remapping transfer has nothing to do here, and the other
    // branch is not compiled for it.
    if constexpr (TF::kRemapsReferences)
        return;
    else
    {
        // The first component's address stands for the whole record. Components are skipped when
        // BeginField returns 0, but EndField is called either way.
        if (transfer.BeginField(name, typeName, values[0], kTransferMetaVectorRecord) != 0)
            for (int i = 0; i < count; ++i)
                TransferField(transfer, kNames[i], *values[i]);
        transfer.EndField();
    }
}

template<class TF>
void TransferVector2(TF& transfer, const char* name, Vector2f& value)
{
    // Member addresses are listed one by one, so nothing depends on the layout of the struct.
    float* const values[] = {&value.x, &value.y};
    TransferFloatRecord(transfer, name, "Vector2f", values, 2);
}

template<class TF>
void TransferVector3(TF& transfer, const char* name, Vector3f& value)
{
    float* const values[] = {&value.x, &value.y, &value.z};
    TransferFloatRecord(transfer, name, "Vector3f", values, 3);
}

template<class TF>
void TransferVector4(TF& transfer, const char* name, Vector4f& value)
{
    float* const values[] = {&value.x, &value.y, &value.z, &value.w};
    TransferFloatRecord(transfer, name, "Vector4f", values, 4);
}

template<class TF>
void TransferQuaternion(TF& transfer, const char* name, Quaternionf& value)
{
    float* const values[] = {&value.x, &value.y, &value.z, &value.w};
    // Same components as a Vector4f; only the type name differs.
    TransferFloatRecord(transfer, name, "Quaternionf", values, 4);
}
