/*
 * Turns a lightmap request into lit texels by a radiosity solve. Each renderer becomes one
 * precompute system with its own in-memory output texture, the lights become solver inputs, and
 * the ambient colour is the environment. The renderer's index ties the steps together: entry n of
 * the request, the systems, the precompute results and the returned light is the same renderer, so
 * none may be dropped or reordered. The texels hold the result only after the solver has its
 * systems and lighting, has converged and has written its outputs.
 */
#include "Tools/ContentBuilder/SolvedLightmapContent.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include "Platform/GIKit/GpuTexture.h"
#include "Platform/GIKit/KitSystem.h"
#include "Platform/GIKit/Precompute/GIPrecompute.h"
#include "Platform/GIKit/Precompute/PrecomputedSystemLoad.h"
#include "Platform/GIKit/RadiositySolve.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/ContentBuilder/BakedLightmapContent.h"

namespace
{
// Far more than a scene of a few renderers needs: the solve converges in tens of iterations.
const int32_t kSolveIterationLimit = 4096;

// One system's irradiance as the kit writes it: RGB9e5 words in memory, read back once the solve wrote them.
class MemoryTextureUpdater final : public Enlighten::IGpuTextureUpdater
{
public:
    // The sides are widened before the multiplication so a large texture cannot overflow int32_t,
    // and the texels start at zero.
    MemoryTextureUpdater(int32_t width, int32_t height) : m_Width(width), m_Texels(size_t(width) * size_t(height)) {}
    void* GetTextureData() override { return m_Texels.data(); }
    // Bytes, not texels: a width of 64 gives a pitch of 256, with no padding between rows.
    int32_t GetRowPitch() const override { return m_Width * 4; }
    int32_t GetFirstValue() const override { return 0; }
    int32_t GetSecondValue() const override { return 0; }
    void BeginTextureUpdate() override {}
    void OutputStateChanged() override {}
    void EndTextureUpdate() override {}
    void OutputStateReset() override {}
    // Must agree with the solution format SolveBakedLightmap sets on the system, since the texels
    // are later decoded as this format alone.
    bool IsFormatCompatible(int32_t format) const override { return format == Enlighten::kGpuTextureRGB9E5; }
    // Nothing to free: the updater is a member of its texture, which a SolvedSystem owns.
    void Release() override {}
    const std::vector<uint32_t>& Texels() const { return m_Texels; }

private:
    int32_t m_Width;
    std::vector<uint32_t> m_Texels;
};

class MemoryTexture final : public Enlighten::IGpuTexture
{
public:
    MemoryTexture(int32_t width, int32_t height) : m_Updater(width, height) {}
    Enlighten::IGpuTextureUpdater* GetTextureUpdater() override { return &m_Updater; }
    void Release() override {}
    const MemoryTextureUpdater& Updater() const { return m_Updater; }

private:
    MemoryTextureUpdater m_Updater;
};

// A precomputed system with the texture its solve writes.
struct SolvedSystem
{
    // The loaded system's space keeps a raw pointer to the output below, so the two are held
    // together for the whole solve.
    Enlighten::LoadedPrecomputedSystem loaded;
    std::unique_ptr<MemoryTexture> output;
};

// The component must sit on a game object that has a Transform; neither pointer is checked.
const Transform& TransformOf(const Velmo::Component& component)
{
    return *static_cast<const Transform*>(component.GetGameObject()->GetTransformComponent());
}

// The albedo the renderer's light bounces with: its first material's "_Color", white without one, each channel held
// to 0..1 (a surface that sent back more than it received would keep the bounces growing).
ColorRGBAf AlbedoOf(const MeshRenderer& renderer)
{
    // An empty material list, an unresolved reference and an object of another type all end as
    // null, and so as white.
    Material* material = renderer.GetMaterialCount() > 0 ? dynamic_cast<Material*>(PPtrBase::Resolve(renderer.GetMaterialInstanceID(0))) : nullptr;
    const int32_t colour = ShaderPropertyIdForName("_Color");
    ColorRGBAf albedo = material != nullptr && material->HasPropertyId(colour) ? material->GetColor(colour) : ColorRGBAf(1, 1, 1, 1);
    // Finiteness is tested first because std::clamp hands NaN back unchanged. So 1.7 becomes 1,
    // -0.2 becomes 0, and NaN or infinity becomes 0; alpha is left as it was.
    for (float* channel : {&albedo.r, &albedo.g, &albedo.b})
        *channel = std::isfinite(*channel) ? std::clamp(*channel, 0.0f, 1.0f) : 0.0f;
    return albedo;
}

// The light as the solve takes it: the colour the player draws it with times its bounce intensity; false for a type
// the bake does not take.
bool InputLightOf(const Light& light, Enlighten::InputLight& out)
{
    const LightSettings& settings = light.GetSettings();
    const Transform& transform = TransformOf(light);
    const ColorRGBAf colour = light.GetSharedData().GetActiveColor();
    // Indexing from r relies on r, g and b lying next to each other. The product is not clamped: a
    // channel of 0.5 with a bounce intensity of 3 gives 1.5.
    for (int c = 0; c < 3; ++c)
        out.colour[c] = (&colour.r)[c] * settings.bounceIntensity;
    out.colour[3] = 1.0f;
    if (settings.type == kLightDirectional)
    {
        out.type = Enlighten::kInputLightDirectional;
        // The light shines along its local +Z axis. The fourth component is 0 for this direction
        // and 1 for the point light's position below.
        const Vector3f forward = transform.TransformDirectionToWorld(Vector3f(0, 0, 1));
        const float direction[4] = {forward.x, forward.y, forward.z, 0.0f};
        std::memcpy(out.direction, direction, sizeof(direction));
        return true;
    }
    if (settings.type == kLightPoint)
    {
        out.type = Enlighten::kInputLightPoint;
        const Vector3f position = transform.ComputeWorldPosition();
        const float place[4] = {position.x, position.y, position.z, 1.0f};
        std::memcpy(out.position, place, sizeof(place));
        out.range = settings.range;
        return true;
    }
    // The colour has already been written by now, so a caller must discard the output on false.
    return false;
}
}  // namespace

// On success the result has one texel array per renderer, in request order, or none when there are
// no renderers. On failure it stays empty, and the error carries the line of the renderer at
// fault, or of the request when no single renderer is.
bool SolveBakedLightmap(const BakedLightmapRequest& request, const ColorRGBAf& ambient, std::vector<std::vector<ColorRGBAf>>& light,
                        std::string& error, int& errorLine)
{
    const auto fail = [&](int line, const std::string& what) {
        errorLine = line;
        error = what;
        return false;
    };
    light.clear();
    // Nothing to light: the lightmap holds the ambient alone, as the direct bake's does.
    if (request.renderers.empty())
        return true;
    // Every renderer one system, at its rectangle of the lightmap.
    std::vector<Enlighten::PrecomputeSystem> systems;
    for (size_t r = 0; r < request.renderers.size(); ++r)
    {
        const BakedLightmapRendererRequest& part = request.renderers[r];
        std::vector<BakeTriangle> triangles;
        if (!BakeTrianglesOf(*part.renderer, triangles))
            return fail(part.line, NoLightmapUVs(*part.renderer));
        Enlighten::PrecomputeSystem system;
        // The index in the leading bytes makes each system's id distinct, and the fixed last byte
        // keeps renderer 0's id from being all zero.
        std::memcpy(system.id.bytes, &r, sizeof(r));
        system.id.bytes[15] = 0xB1;
        system.offsetX = part.offsetX;
        system.offsetY = part.offsetY;
        system.width = part.width;
        system.height = part.height;
        for (const BakeTriangle& triangle : triangles)
        {
            // A triangle with area whose uv1 corners meet: its light would land on no texel.
            const float uvArea = (triangle.u[1] - triangle.u[0]) * (triangle.v[2] - triangle.v[0]) - (triangle.u[2] - triangle.u[0]) * (triangle.v[1] - triangle.v[0]);
            // The value is twice the signed uv area, so fabs lets mirrored UVs pass. Corners
            // (0,0), (0.5,0), (0,0.5) give 0.25 and pass; (0,0), (0.5,0.5), (1,1) give 0.5 - 0.5 =
            // 0 and fail. The negated comparison also rejects NaN.
            if (!(std::fabs(uvArea) > 1e-9f))
                return fail(part.line, "the baked renderer of '" + BakedObjectName(*part.renderer) +
                                           "' cannot be solved: its lightmap UVs (uv1) collapse a triangle to no area");
            Enlighten::PrecomputeTriangle out;
            for (int c = 0; c < 3; ++c)
            {
                for (int k = 0; k < 3; ++k)
                    out.position[c][k] = triangle.position[c][k];
                out.uv[c][0] = triangle.u[c];
                out.uv[c][1] = triangle.v[c];
                out.normal[c] = triangle.normal[c];
            }
            system.triangles.push_back(out);
        }
        if (system.triangles.empty())
            return fail(part.line, "the baked renderer of '" + BakedObjectName(*part.renderer) + "' cannot be solved: its mesh has no triangle with area");
        systems.push_back(std::move(system));
    }
    std::vector<Enlighten::InputLight> lights;
    for (const Light* source : request.lights)
    {
        Enlighten::InputLight input;
        // One light of another type fails the whole bake instead of being left out silently.
        if (!InputLightOf(*source, input))
            return fail(request.line, "the light of '" + BakedObjectName(*source) + "' cannot light a solved lightmap: it takes directional and point lights");
        lights.push_back(input);
    }

    Enlighten::PrecomputeResult result;
    // The size check guards the loop below, which reads the results by the systems' index.
    if (!Enlighten::RunGIPrecompute(systems, {}, Enlighten::PrecomputeSettings(), result) || result.systems.size() != systems.size())
        return fail(request.line, "the GI precompute of the baked lightmap failed");
    std::vector<std::unique_ptr<SolvedSystem>> solved;
    std::vector<Enlighten::BaseSystem*> pointers;
    for (size_t s = 0; s < systems.size(); ++s)
    {
        const Enlighten::PrecomputedSystem& files = result.systems[s];
        const BakedLightmapRendererRequest& part = request.renderers[s];
        if (files.skipped || files.clusterCount <= 0)
            return fail(part.line, "the baked renderer of '" + BakedObjectName(*part.renderer) +
                                       "' cannot be solved: the GI precompute made no patch of its texels (its uv1 covers none)");
        // Allocated on its own so its address stays put while the vector grows. The vector is
        // declared before the solver, so the systems outlive the solver that points at them.
        auto solvedSystem = std::make_unique<SolvedSystem>();
        Enlighten::LoadedPrecomputedSystem& loaded = solvedSystem->loaded;
        if (!Enlighten::LoadPrecomputedSystem(systems[s], files, loaded))
            return fail(part.line, "the GI precompute of the baked renderer of '" + BakedObjectName(*part.renderer) + "' gave transport the kit refuses");
        loaded.space.format = Enlighten::kSolutionRGB9E5;
        solvedSystem->output = std::make_unique<MemoryTexture>(systems[s].width, systems[s].height);
        loaded.space.textures[0] = solvedSystem->output.get();
        const ColorRGBAf albedo = AlbedoOf(*part.renderer);
        // Emission is passed as zero, so a glowing material adds no light to this solve.
        const float albedoRGB[3] = {albedo.r, albedo.g, albedo.b}, noEmission[3] = {0, 0, 0};
        loaded.SetMaterial(albedoRGB, noEmission);
        pointers.push_back(loaded.system.get());
        solved.push_back(std::move(solvedSystem));
    }

    Enlighten::RadiositySolver solver;
    solver.SetSystems(pointers.data(), pointers.size());
    Enlighten::SolveSettings settings;
    // The system id is ignored: every system sees the same ambient colour, unscaled.
    settings.environmentOf = [&ambient](const Geo::GeoGuid&, float rgb[3]) {
        rgb[0] = ambient.r;
        rgb[1] = ambient.g;
        rgb[2] = ambient.b;
    };
    solver.SetLighting(lights, settings);
    // Reaching the limit is an error, so a half-converged lightmap is never returned.
    if (!solver.Iterate(kSolveIterationLimit, nullptr))
        return fail(request.line, "the GI solve of the baked lightmap did not converge in " + std::to_string(kSolveIterationLimit) + " iterations");
    solver.WriteOutputs(nullptr);

    // Sized only now, after the last check that can fail, so no failure leaves partial light
    // behind.
    light.assign(solved.size(), {});
    for (size_t s = 0; s < solved.size(); ++s)
    {
        const std::vector<uint32_t>& texels = solved[s]->output->Updater().Texels();
        light[s].reserve(texels.size());
        for (uint32_t texel : texels)
        {
            // RGB9e5 has no alpha, so it stays 1. Three 9-bit mantissas share one 5-bit exponent:
            // mantissa 256 with exponent 16 is 256 * 2^(16-24) = 1.
            ColorRGBAf value(0, 0, 0, 1);
            Enlighten::DecodeRGB9E5(texel, value.r, value.g, value.b);
            light[s].push_back(value);
        }
    }
    return true;
}
