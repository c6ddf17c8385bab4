// Blend shapes of a mesh: per-shape vertex offsets, the shapes and their named channels.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index = 0;
};

// firstVertex and vertexCount mark out the shape's run in BlendShapeData::vertices, so inserting
// or removing entries there means adjusting them.
struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct MeshBlendShapeChannel
{
    core::string name;
    // Nothing here derives this from name; code that sets one must set the other.
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices{kMemGeometry};
    dynamic_array<MeshBlendShape> shapes{kMemGeometry};
    dynamic_array<MeshBlendShapeChannel> channels{kMemGeometry};
    dynamic_array<float> fullWeights{kMemGeometry};

    // Empties the four arrays together, because positions and counts kept in one would otherwise
    // refer to entries gone from another.
    void Clear()
    {
        vertices.clear();
        shapes.clear();
        channels.clear();
        fullWeights.clear();
    }
};
