/*
 * Hands sprite outlines and pixels to the outline generator and keeps a plain copy of its contours
 * as point lists. Setting paths and tracing both end by refreshing that copy, while tessellation
 * and bounds ask the generator directly.
 */
#include "Runtime/Sprites/SpriteOutlineTracerAdapter.h"

namespace
{
const float kPushOut = 1.0f;
}

void SpriteOutlineGeneratorTracer::SetPaths(const SpriteOutline& paths, int width, int height)
{
    m_Generator.ClearPaths();
    for (const SpriteOutlinePath& path : paths)
        m_Generator.AddPath(path.data(), path.size(), width, height);
    // Copying last lets a caller pass this tracer's own GetPaths() result: m_Paths is cleared only
    // after the loop has read it.
    CollectPaths();
}

void SpriteOutlineGeneratorTracer::Trace(const ColorRGBA32* pixels, int width, int height, const Settings& settings)
{
    m_Generator.Generate(reinterpret_cast<const uint8_t*>(pixels), width, height, settings.alphaTolerance, settings.holeMode,
                         int(settings.extrude), settings.simplification, kPushOut);
    CollectPaths();
}

void SpriteOutlineGeneratorTracer::Tessellate(bool snap, std::vector<Vector2f>& vertices, std::vector<uint16_t>& indices)
{
    // Without paths the generator leaves its outputs as they were: so must this.
    dynamic_array<Vector2f> v(kMemDefault);
    dynamic_array<uint16_t> i(kMemDefault);
    for (const Vector2f& p : vertices)
        v.push_back(p);
    for (uint16_t k : indices)
        i.push_back(k);
    m_Generator.Tessellate(v, i, snap);
    vertices.assign(v.begin(), v.end());
    indices.assign(i.begin(), i.end());
}

bool SpriteOutlineGeneratorTracer::GetBounds(float& x, float& y, float& width, float& height) const
{
    SpriteOutlineRect r;
    // On false the four outputs stay as the caller set them.
    if (!m_Generator.GetBounds(r))
        return false;
    x = r.x;
    y = r.y;
    width = r.width;
    height = r.height;
    return true;
}

void SpriteOutlineGeneratorTracer::CollectPaths()
{
    m_Paths.clear();
    for (size_t p = 0; p < m_Generator.GetPathCount(); ++p)
    {
        SpriteOutlinePath path;
        // Only positions are taken over; normals, turns and removal costs stay in the generator.
        for (const OutlinePoint& point : m_Generator.GetPath(p).points)
            path.push_back(Vector2f(point.x, point.y));
        m_Paths.push_back(path);
    }
}

// The caller owns the new tracer and has to delete it.
SpriteOutlineTracer* CreateSpriteOutlineGeneratorTracer()
{
    return new SpriteOutlineGeneratorTracer();
}
