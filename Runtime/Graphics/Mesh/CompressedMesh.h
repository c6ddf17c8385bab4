// The compressed stored form of a mesh: positions, texture coordinates, normals, tangents, colours, skin
// weights, bone indices and triangle indices quantised into bit-packed vectors. Lossy; blend shapes, bind
// poses and submeshes are stored raw beside it.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/TransferField.h"

class Mesh;

// Items of b bits each, least significant bit first, packed into bytes.
struct PackedBitVectorInt
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data{kMemTempAlloc};
    uint8_t m_BitSize = 0;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_NumItems);
        VELMO_TRANSFER(m_Data);
        transfer.Align();
        VELMO_TRANSFER(m_BitSize);
        transfer.Align();
    }
    bool Empty() const { return m_NumItems == 0; }
    // Whether the data hold every item and the bit size fits the form.
    bool IsConsistent() const;
    void PackInts(const uint32_t* values, uint32_t count);
    void PackInts(const uint16_t* values, uint32_t count);
    // Every item into out (m_NumItems values); false when the vector is not consistent.
    bool UnpackInts(uint32_t* out) const;
    // Every item as a 16-bit index; false when one is not below vertexCount or the vector is not consistent.
    bool UnpackIndices(dynamic_array<uint16_t>& out, uint32_t vertexCount) const;
};

// Quantised floats: an item q stands for start + q * range / (2^b - 1).
struct PackedBitVectorFloat
{
    uint32_t m_NumItems = 0;
    float m_Range = 0;
    float m_Start = 0;
    dynamic_array<uint8_t> m_Data{kMemTempAlloc};
    uint8_t m_BitSize = 0;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_NumItems);
        VELMO_TRANSFER(m_Range);
        VELMO_TRANSFER(m_Start);
        VELMO_TRANSFER(m_Data);
        transfer.Align();
        VELMO_TRANSFER(m_BitSize);
        transfer.Align();
    }
    bool Empty() const { return m_NumItems == 0; }
    bool IsConsistent() const;
    // chunkCount chunks of itemsPerChunk floats, chunkStride bytes apart.
    void PackFloats(const float* values, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjustToRange);
    // Writes chunkCount chunks (-1: all) from item firstItem on; false when the items are not there.
    bool UnpackFloats(float* out, int itemsPerChunk, int chunkStride, uint32_t firstItem, int chunkCount) const;
};

// Bits per quantised value of one compression level: positions, normals and tangents, texture coordinates, colours.
struct MeshCompressionBits
{
    int positions;
    int normals;
    int uvs;
    int colors;
};
// Levels 0 to 3; a level above 3 compresses with row 3.
const MeshCompressionBits& GetMeshCompressionBits(int level);

struct CompressedMesh
{
    PackedBitVectorFloat m_Vertices;
    PackedBitVectorFloat m_UV;
    PackedBitVectorFloat m_Normals;
    PackedBitVectorInt m_NormalSigns;
    PackedBitVectorFloat m_Tangents;
    PackedBitVectorInt m_TangentSigns;
    PackedBitVectorFloat m_FloatColors;
    PackedBitVectorInt m_Weights;
    PackedBitVectorInt m_BoneIndices;
    PackedBitVectorInt m_Triangles;
    uint32_t m_UVInfo = 0;

    static const char* GetTypeString() { return "CompressedMesh"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_Vertices);
        VELMO_TRANSFER(m_UV);
        VELMO_TRANSFER(m_Normals);
        VELMO_TRANSFER(m_Tangents);
        VELMO_TRANSFER(m_Weights);
        VELMO_TRANSFER(m_NormalSigns);
        VELMO_TRANSFER(m_TangentSigns);
        VELMO_TRANSFER(m_FloatColors);
        VELMO_TRANSFER(m_BoneIndices);
        VELMO_TRANSFER(m_Triangles);
        VELMO_TRANSFER(m_UVInfo);
    }

    void Compress(const Mesh& mesh, const MeshCompressionBits& bits);
    // The member counts agree with each other.
    bool IsValid() const;
    // Replaces the mesh's vertices, indices and skin; a record that does not hold together reports
    // "Corrupt compressed mesh" and changes nothing.
    bool Decompress(Mesh& mesh) const;
};
