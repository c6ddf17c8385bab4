/*
 * Fills one square lightmap with light and points mesh renderers at their rectangles in it.
 * ApplyBakedLightmap checks the rectangles first, then takes the texels from SolveBakedLightmap or
 * works them out itself: BakeTrianglesOf gives world-space triangles, PointAt finds the surface
 * point under a texel and BakedLight sums the light there. Renderers are changed one by one as
 * their rectangles are done; the texture and the settings' lightmap list follow after the last of
 * them.
 */
#include "Tools/ContentBuilder/BakedLightmapContent.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/MeshData/VertexChannelInfo.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Tools/ContentBuilder/SolvedLightmapContent.h"

namespace
{
// Needs a component that sits on a game object. BakeTrianglesOf meets this because MeshOf has
// already given null for a renderer without one.
Transform& TransformOf(const Velmo::Component& component)
{
    return *static_cast<Transform*>(component.GetGameObject()->GetTransformComponent());
}

// Null when a link of the chain is missing: no game object, no MeshFilter, or a shared mesh
// reference that does not resolve to a Mesh.
const Mesh* MeshOf(const MeshRenderer& renderer)
{
    const MeshFilter* filter = renderer.GetGameObject() != nullptr ? renderer.GetGameObject()->FindComponent<MeshFilter>() : nullptr;
    return filter != nullptr ? dynamic_cast<const Mesh*>(PPtrBase::Resolve(filter->GetSharedMesh())) : nullptr;
}

}  // namespace

// Appends to out without clearing it, so callers pass an empty vector for one renderer's
// triangles. A bad index ends with false and leaves the triangles before it in out.
bool BakeTrianglesOf(const MeshRenderer& renderer, std::vector<BakeTriangle>& out)
{
    const Mesh* mesh = MeshOf(renderer);
    if (mesh == nullptr)
        return false;
    const VertexData& data = mesh->GetVertexData();
    TypedChannelIterator<Vector3f> positions = data.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    TypedChannelIterator<Vector2f> uvs = data.GetChannelIterator<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2);
    if (positions.pointer == nullptr || uvs.pointer == nullptr)
        return false;
    // Normals are optional. Without them objectNormal stays zero, the dot product below is 0 and
    // the winding alone decides which side the face looks to.
    const bool hasNormals = data.HasChannel(kShaderChannelNormal);
    TypedChannelIterator<Vector3f> normals = data.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    const Matrix4x4f world = TransformOf(renderer).ComputeLocalToWorldMatrix();
    dynamic_array<int32_t> indices(kMemTempAlloc);
    mesh->GetAllTriangles(indices);
    // The bound skips an incomplete triple at the end: with 7 indices, t takes 0 and 3 and the
    // last index is left unread.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        BakeTriangle triangle;
        Vector3f objectNormal(0, 0, 0);
        for (int c = 0; c < 3; ++c)
        {
            const size_t i = size_t(indices[t + size_t(c)]);
            // A negative index turns into a huge size_t and is refused here as well.
            if (i >= mesh->GetVertexCount())
                return false;
            triangle.position[c] = world.MultiplyPoint3(positions[i]);
            triangle.u[c] = uvs[i].x;
            triangle.v[c] = uvs[i].y;
            if (hasNormals && normals.pointer != nullptr)
                objectNormal += normals[i];
        }
        // The face's own normal, turned to the side the mesh's normals face.
        Vector3f n = Cross(triangle.position[1] - triangle.position[0], triangle.position[2] - triangle.position[0]);
        const float length = Magnitude(n);
        // Corners that coincide or lie in one line give a zero cross product; skipping them avoids
        // a division by zero.
        if (length <= 0.0f)
            continue;
        n = n / length;
        // Only the sign counts, so the summed normals need no scaling to unit length. A mirroring
        // transform reverses the winding, and this turns the face normal back to the mesh's side.
        if (Dot(n, world.MultiplyVector3(objectNormal)) < 0.0f)
            n = -n;
        triangle.normal = n;
        out.push_back(triangle);
    }
    return true;
}

// Gives an empty name for a component without a game object, so a message can be built in that
// case too.
std::string BakedObjectName(const Velmo::Component& component)
{
    return component.GetGameObject() != nullptr ? component.GetGameObject()->GetObjectName() : "";
}

std::string NoLightmapUVs(const MeshRenderer& renderer)
{
    return "the baked renderer of '" + BakedObjectName(renderer) +
           "' needs a readable mesh with lightmap UVs (uv1), such as \"Meshes/LightmappedPlane\"";
}

namespace
{
// The world point of the triangle at (u, v) of its uv1 corners, when it lies inside (edges included).
bool PointAt(const BakeTriangle& t, float u, float v, Vector3f& point)
{
    // a, b and c are the weights of corners 0, 1 and 2 and add up to 1. For uv corners (0,0),
    // (1,0), (0,1), d is 1, and the point (0.25, 0.25) gets a = 0.5, b = 0.25 and c = 0.25. The
    // sign of d cancels out, so either uv winding works.
    const float d = (t.v[1] - t.v[2]) * (t.u[0] - t.u[2]) + (t.u[2] - t.u[1]) * (t.v[0] - t.v[2]);
    // Here the uv corners lie almost in one line, so the weights would come from a division by
    // nearly zero.
    if (std::fabs(d) < 1e-12f)
        return false;
    const float a = ((t.v[1] - t.v[2]) * (u - t.u[2]) + (t.u[2] - t.u[1]) * (v - t.v[2])) / d;
    const float b = ((t.v[2] - t.v[0]) * (u - t.u[2]) + (t.u[0] - t.u[2]) * (v - t.v[2])) / d;
    const float c = 1.0f - a - b;
    // The small slack lets a texel on an edge shared by two triangles count as inside despite
    // rounding.
    const float kEdge = -1e-5f;
    if (a < kEdge || b < kEdge || c < kEdge)
        return false;
    point = t.position[0] * a + t.position[1] * b + t.position[2] * c;
    return true;
}

// Clamps first, then rounds to the nearest step: 0.5 gives 128 and 1.7 gives 255.
uint8_t Byte(float value)
{
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Starts from the ambient light and adds each light's colour times the cosine of its angle to the
// normal. Lights of a type other than 1 or 2, and those of type 2 without a range above 0, add
// nothing. The sum may pass 1; Byte cuts it later. The lights' derived data has to be up to date
// first, which ApplyBakedLightmap sees to.
ColorRGBAf BakedLight(const BakedLightmapRequest& request, const ColorRGBAf& ambient, const Vector3f& position, const Vector3f& normal)
{
    Vector3f sum(ambient.r, ambient.g, ambient.b);
    for (const Light* light : request.lights)
    {
        const LightSettings& settings = light->GetSettings();
        const Transform& transform = TransformOf(*light);
        const ColorRGBAf active = light->GetSharedData().GetActiveColor();
        const Vector3f colour(active.r, active.g, active.b);
        if (settings.type == 1)
        {
            // The light shines along its own +z, so the direction towards it is the opposite.
            // Shining straight down, it gives an upward normal its full colour; tilted by 60
            // degrees, half of it. The max keeps surfaces turned away from subtracting light.
            const Vector3f towards = -transform.TransformDirectionToWorld(Vector3f(0, 0, 1));
            sum += colour * std::max(Dot(normal, Normalize(towards)), 0.0f);
        }
        else if (settings.type == 2 && settings.range > 0.0f)
        {
            const Vector3f to = transform.ComputeWorldPosition() - position;
            const float squared = SqrMagnitude(to);
            // A point exactly at the light has no direction to it, and the division by the
            // distance below would be by zero.
            if (squared <= 0.0f)
                continue;
            // The lit shader's attenuation curve, which the lights share.
            const float reach = LightAttenuation(squared / (settings.range * settings.range));
            // The curve takes squared distance over squared range: 5 units away with a range of 10
            // means 25 / 100 = 0.25. Dividing by the root makes the direction unit length, so the
            // dot product is the cosine.
            sum += colour * (std::max(Dot(normal, to / std::sqrt(squared)), 0.0f) * reach);
        }
    }
    return ColorRGBAf(sum.x, sum.y, sum.z, 1.0f);
}

bool ApplyBakedLightmap(const BakedLightmapRequest& request, const ColorRGBAf& ambient, LightmapSettings& settings, Texture2D& texture,
                        std::string& error, int& errorLine)
{
    const auto fail = [&](int line, const std::string& what) {
        errorLine = line;
        error = what;
        return false;
    };
    const int32_t size = request.size;
    // The lights' colours as the player draws them, from their settings as the scene left them.
    for (Light* light : request.lights)
        light->UpdateDerivedData();
    for (size_t i = 0; i < request.renderers.size(); ++i)
    {
        const BakedLightmapRendererRequest& a = request.renderers[i];
        // At least 2 texels each way, since the bake divides by width - 1 and height - 1. Staying
        // inside the lightmap is what lets the texel writes below go without bounds tests.
        if (a.offsetX < 0 || a.offsetY < 0 || a.width < 2 || a.height < 2 || a.offsetX + a.width > size || a.offsetY + a.height > size)
            return fail(a.line, "a baked renderer's rectangle of at least 2 x 2 texels lies inside the lightmap");
        for (size_t j = 0; j < i; ++j)
        {
            const BakedLightmapRendererRequest& b = request.renderers[j];
            if (b.renderer == a.renderer)
                return fail(a.line, "the renderer of '" + BakedObjectName(*a.renderer) + "' is baked twice");
            // Rectangles that only touch pass: one at x 0 with width 8 and one at x 8 do not
            // overlap, as 8 < 8 is false.
            if (a.offsetX < b.offsetX + b.width && b.offsetX < a.offsetX + a.width && a.offsetY < b.offsetY + b.height && b.offsetY < a.offsetY + a.height)
                return fail(a.line, "two baked renderers' rectangles overlap ('" + BakedObjectName(*b.renderer) + "' and '" +
                                        BakedObjectName(*a.renderer) + "')");
        }
    }
    // Texels no renderer covers hold the ambient light.
    const ColorRGBA32 outside(Byte(ambient.r), Byte(ambient.g), Byte(ambient.b), 255);
    std::vector<ColorRGBA32> texels(size_t(size) * size_t(size), outside);
    // Solved by the kit: each rectangle's light, row by row.
    std::vector<std::vector<ColorRGBAf>> solved;
    if (request.solveGI && !SolveBakedLightmap(request, ambient, solved, error, errorLine))
        return false;
    for (size_t r = 0; r < request.renderers.size(); ++r)
    {
        const BakedLightmapRendererRequest& part = request.renderers[r];
        std::vector<BakeTriangle> triangles;
        if (!request.solveGI && !BakeTrianglesOf(*part.renderer, triangles))
            return fail(part.line, NoLightmapUVs(*part.renderer));
        // solveGI is part of both loop conditions, so just one of the two loops runs. The solved
        // light is indexed within its rectangle, the texels within the lightmap: at size 64, a 16
        // wide rectangle at (8, 4) moves its texel (2, 1) from entry 18 to 5 * 64 + 10 = 330.
        for (int32_t y = 0; y < part.height && request.solveGI; ++y)
            for (int32_t x = 0; x < part.width; ++x)
            {
                const ColorRGBAf& light = solved[r][size_t(y) * size_t(part.width) + size_t(x)];
                texels[size_t(part.offsetY + y) * size_t(size) + size_t(part.offsetX + x)] = ColorRGBA32(Byte(light.r), Byte(light.g), Byte(light.b), 255);
            }
        for (int32_t y = 0; y < part.height && !request.solveGI; ++y)
            for (int32_t x = 0; x < part.width; ++x)
            {
                // The rectangle's texel centres run from uv1 0 to 1, so the lightmap's filtering between them is the
                // bake's own interpolation.
                const float u = float(x) / float(part.width - 1), v = float(y) / float(part.height - 1);
                // The first triangle that covers the texel wins, which settles shared edges and
                // overlapping uvs. A texel that no triangle covers keeps the ambient fill.
                for (const BakeTriangle& triangle : triangles)
                {
                    Vector3f point;
                    if (!PointAt(triangle, u, v, point))
                        continue;
                    const ColorRGBAf light = BakedLight(request, ambient, point, triangle.normal);
                    texels[size_t(part.offsetY + y) * size_t(size) + size_t(part.offsetX + x)] = ColorRGBA32(Byte(light.r), Byte(light.g), Byte(light.b), 255);
                    break;
                }
            }
        part.renderer->SetLightmapIndex(0);
        // For width 16 at x 8 in a lightmap of 64, the scale is 15/64 and the offset 8.5/64. So
        // uv1 0 lands on 8.5 texels and 1 on 23.5, the centres of columns 8 and 23.
        part.renderer->SetLightmapST(Vector4f(float(part.width - 1) / float(size), float(part.height - 1) / float(size),
                                              (float(part.offsetX) + 0.5f) / float(size), (float(part.offsetY) + 0.5f) / float(size)));
    }
    if (!texture.InitTexture(size, size, kTexFormatRGBA32, 0, 1, -1, 0))
        return fail(request.line, "the baked lightmap's texture cannot be made");
    texture.SetPixels32(0, texels.data(), size * size);
    texture.SetObjectName("Lightmap-0");
    GLTextureSettings& sampling = texture.GetSettingsForWrite();
    // Bilinear and clamped, so sampling blends between the texel centres the scale-offset aims at.
    sampling.m_FilterMode = 1;
    sampling.m_WrapU = sampling.m_WrapV = sampling.m_WrapW = 1;
    LightmapData entry;
    entry.m_Lightmap = PPtr<Texture2D>(&texture);
    // The old list is dropped so that this lightmap gets index 0, the one the renderers were
    // given. The table is rebuilt last, after both the list and the flag are set.
    settings.GetLightmaps().clear();
    settings.GetLightmaps().push_back(entry);
    settings.GetGISettings().m_EnableBakedLightmaps = true;
    settings.RebuildLightmapTable();
    return true;
}
