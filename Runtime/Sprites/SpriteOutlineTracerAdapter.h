// The sprite outline generator behind the tracer interface that sprite geometry generation
// (GenerateSpriteGeometry) drives.
#pragma once
#include "Runtime/Graphics/Mesh/SpriteGeometry.h"
#include "Runtime/Sprites/SpriteOutlineGenerator.h"

class SpriteOutlineGeneratorTracer : public SpriteOutlineTracer
{
public:
    void SetPaths(const SpriteOutline& paths, int width, int height) override;
    // Traces with a push-out of one pixel; settings.simplification is the generator's reduction.
    void Trace(const ColorRGBA32* pixels, int width, int height, const Settings& settings) override;
    const SpriteOutline& GetPaths() const override { return m_Paths; }
    // The flag is the tessellation's snap (its caller passes the tight-mesh flag inverted).
    void Tessellate(bool snap, std::vector<Vector2f>& vertices, std::vector<uint16_t>& indices) override;
    bool GetBounds(float& x, float& y, float& width, float& height) const override;

private:
    void CollectPaths();

    SpriteOutlineGenerator m_Generator;
    SpriteOutline m_Paths;
};

// A new tracer of this kind: the factory the sprite module installs in the mesh module.
SpriteOutlineTracer* CreateSpriteOutlineGeneratorTracer();
