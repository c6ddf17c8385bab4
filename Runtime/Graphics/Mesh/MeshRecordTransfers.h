// Stored forms of the records a mesh keeps: submeshes (version 2; version 1 stored "isTriStrip"),
// bone weights, bounds, blend shapes and matrices (row by row in the stream; held column by column).
#pragma once
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Serialize/TransferField.h"

// Bounds hold no object references, so a reference-remapping transfer compiles to nothing here.
// For the others EndField runs even when BeginField answers 0 and the two vectors are skipped; the
// calls have to stay paired.
template<class TF>
void TransferAABB(TF& transfer, const char* name, AABB& bounds)
{
    if constexpr (!TF::kRemapsReferences)
    {
        if (transfer.BeginField(name, "AABB", &bounds, 0) != 0)
        {
            TransferVector3(transfer, "m_Center", bounds.m_Center);
            TransferVector3(transfer, "m_Extent", bounds.m_Extent);
        }
        transfer.EndField();
    }
}

// The fields are transferred in the order of the stored record, so moving a line changes the
// format. A change of meaning needs a new version number and a branch for the old one, as topology
// has.
template<class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    VELMO_TRANSFER(firstByte);
    VELMO_TRANSFER(indexCount);
    VELMO_TRANSFER(topology);
    if constexpr (TransferFunction::kReadsByName)
    {
        // A version 1 record has no topology of its own, so whatever the field above left there is
        // replaced: a nonzero flag becomes a triangle strip, and zero becomes a triangle list. The
        // local starts at 0, so the list is also the default. Only transfers that read by name can
        // meet an older record, hence the compile-time test around this.
        if (transfer.IsStoredVersion(1))
        {
            uint32_t isTriStrip = 0;
            TransferField(transfer, "isTriStrip", isTriStrip);
            topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
        }
    }
    VELMO_TRANSFER(firstVertex);
    VELMO_TRANSFER(vertexCount);
    TransferAABB(transfer, "localAABB", localAABB);
}

// Each element is a named field of its own instead of part of an array, and all four weights come
// before the four bone indices. Pairing them in one loop would change the stored order.
template<class TransferFunction>
void BoneWeights4::Transfer(TransferFunction& transfer)
{
    static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
    static const char* const kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
    for (int i = 0; i < 4; ++i)
        TransferField(transfer, kWeights[i], weight[i]);
    for (int i = 0; i < 4; ++i)
        TransferField(transfer, kBones[i], boneIndex[i]);
}

// A matrix as its stored record: "e<row><column>".
struct StoredMatrix4x4
{
    float e[16] = {};   // row by row

    static const char* GetTypeString() { return "Matrix4x4f"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int i = 0; i < 16; ++i)
            TransferField(transfer, kNames[i], e[i]);
    }
    // Transposes from the held layout to the stored one. Row 0, column 3 is read from m_Data[12]
    // and written to e[3], which is stored as "e03".
    static StoredMatrix4x4 From(const Matrix4x4f& m)
    {
        StoredMatrix4x4 s;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                s.e[4 * r + c] = m.m_Data[4 * c + r];
        return s;
    }
    // The exact inverse of From: e[3] goes back to m_Data[12], so a matrix survives a round trip
    // unchanged.
    Matrix4x4f ToMatrix() const
    {
        Matrix4x4f m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.m_Data[4 * c + r] = e[4 * r + c];
        return m;
    }
};

// A wrapper that gives the memory record a stored type name and a Transfer method. It holds a
// copy, so reading into it changes nothing in the mesh until TransferThroughStored copies the
// value back.
struct StoredBlendShapeVertex
{
    BlendShapeVertex value;
    static const char* GetTypeString() { return "BlendShapeVertex"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferVector3(transfer, "vertex", value.vertex);
        TransferVector3(transfer, "normal", value.normal);
        TransferVector3(transfer, "tangent", value.tangent);
        TransferField(transfer, "index", value.index);
    }
};

struct StoredMeshBlendShape
{
    MeshBlendShape value;
    static const char* GetTypeString() { return "MeshBlendShape"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "firstVertex", value.firstVertex);
        TransferField(transfer, "vertexCount", value.vertexCount);
        TransferField(transfer, "hasNormals", value.hasNormals);
        TransferField(transfer, "hasTangents", value.hasTangents);
        // The two flags end the record, and the padding after them belongs to each stored shape;
        // dropping it would shift all that follows in the stream.
        transfer.Align();
    }
};

struct StoredBlendShapeChannel
{
    MeshBlendShapeChannel value;
    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "name", value.name);
        TransferField(transfer, "nameHash", value.nameHash);
        TransferField(transfer, "frameIndex", value.frameIndex);
        TransferField(transfer, "frameCount", value.frameCount);
    }
};

// Moves a memory array through its stored record type for one transfer.
template<class Stored, class TF, class T, class ToStored, class FromStored>
void TransferThroughStored(TF& transfer, const char* name, dynamic_array<T>& values, ToStored toStored, FromStored fromStored,
                           uint32_t metaFlags = 0)
{
    // The temporary array is filled from the values only when writing. When reading it starts
    // empty and receives what the stream holds.
    dynamic_array<Stored> stored(kMemTempAlloc);
    if constexpr (TF::kIsWriting)
    {
        stored.resize_initialized(values.size(), Stored());
        for (size_t i = 0; i < values.size(); ++i)
            stored[i] = toStored(values[i]);
    }
    TransferField(transfer, name, stored, metaFlags);
    if constexpr (TF::kReadsByName)
    {
        // Without this return the still empty temporary array would be taken for the stored
        // contents, and the resize below would wipe the current values.
        if (!transfer.DidReadLastField())
            return;   // not stored: the current values stay
    }
    if constexpr (TF::kIsReading)
    {
        // The values take the stored count exactly: three stored records replace five present
        // ones, and an empty stored array empties them.
        values.resize_initialized(stored.size(), T());
        for (size_t i = 0; i < stored.size(); ++i)
            values[i] = fromStored(stored[i]);
    }
}

// Three arrays go through their stored record types, and fullWeights is transferred directly. The
// meta flags apply to the enclosing field only. Blend shapes hold no object references, so the
// remapping pass returns at once.
template<class TF>
void TransferBlendShapes(TF& transfer, const char* name, BlendShapeData& shapes, uint32_t metaFlags)
{
    if constexpr (TF::kRemapsReferences)
        return;
    else
    {
        if (transfer.BeginField(name, "BlendShapeData", &shapes, metaFlags) != 0)
        {
            TransferThroughStored<StoredBlendShapeVertex>(transfer, "vertices", shapes.vertices,
                                                          [](const BlendShapeVertex& v) { return StoredBlendShapeVertex{v}; },
                                                          [](const StoredBlendShapeVertex& s) { return s.value; });
            // Each of the four arrays is followed by its own alignment. These calls are part of
            // the format, and reading and writing share them, so the two sides stay in step.
            transfer.Align();
            TransferThroughStored<StoredMeshBlendShape>(transfer, "shapes", shapes.shapes, [](const MeshBlendShape& v) { return StoredMeshBlendShape{v}; },
                                                        [](const StoredMeshBlendShape& s) { return s.value; });
            transfer.Align();
            TransferThroughStored<StoredBlendShapeChannel>(transfer, "channels", shapes.channels,
                                                           [](const MeshBlendShapeChannel& v) { return StoredBlendShapeChannel{v}; },
                                                           [](const StoredBlendShapeChannel& s) { return s.value; });
            transfer.Align();
            TransferField(transfer, "fullWeights", shapes.fullWeights);
            transfer.Align();
        }
        transfer.EndField();
    }
}
