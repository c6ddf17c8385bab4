// A probe volume in the object form: its fields, the texture the builder bakes for it from the scene's light probes,
// the renderers that ask for a volume, and the fields and volumes the builder refuses naming the line.
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Lighting/Probes/ProbeVolume.h"
#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Tools/ContentBuilder/Tests/ObjectFormFixture.h"

namespace
{
class ProbeVolumeObjectForm : public ObjectFormFixture
{
protected:
    ProbeVolumeObjectForm() : ObjectFormFixture("Lit.scene", "Scenes/Lit") {}
};

// Probes whose colours are (0.5 + 0.2 x, 0.4, 0.5 + 0.1 z): every cell holds that at its centre.
const char kAffineProbes[] =
    "settings LightmapSettings\nlightProbes = { probes = [{ position = (-2, -1, -4.5), color = (0.1, 0.4, 0.05) }, { position = (2, -1, -4.5), "
    "color = (0.9, 0.4, 0.05) }, { position = (0, -1, 4.5), color = (0.5, 0.4, 0.95) }, { position = (0, 3, 0), color = (0.5, 0.4, 0.5) }], "
    "cells = [(0, 1, 2, 3)] }\n";

TEST_F(ProbeVolumeObjectForm, AVolumeIsBakedFromTheScenesProbesIntoTheTextureItNames)
{
    std::string error, text = kAffineProbes;
    text += "object floor \"Floor\"\nscale = (4, 1, 8)\ncomponent MeshRenderer\nlightProbeUsage = 2\ncomponent ProbeVolume\n"
            "boundsMode = 2\nsize = (0.5, 0.25, 0.5)\norigin = (0, 0, 0)\nresolutionMode = 0\ndensity = 1\nrefreshMode = 2\n";
    ASSERT_TRUE(Build(text, error)) << error;
    const ProbeVolume* volume = Find<ProbeVolume>();
    const Texture3D* texture = Find<Texture3D>();
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Find<Renderer>()->GetLightProbeUsage(), 2);
    EXPECT_EQ(volume->m_RefreshMode, kProbeVolumeRefreshViaScripting);
    EXPECT_EQ(volume->m_BakedTextureID, texture->GetInstanceID());
    // A box 2 x 0.25 x 4 in the world at one cell a unit: 2 x 1 x 4 cells, each four texels of its row.
    EXPECT_STREQ(texture->GetObjectName(), "LPPV_SHCoefficients");
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetDataHeight(), 1);
    EXPECT_EQ(texture->GetDepth(), 4);
    EXPECT_EQ(int32_t(texture->GetFormat()), kProbeVolumeTextureFormat);
    const Vector4f* texels = reinterpret_cast<const Vector4f*>(const_cast<Texture3D*>(texture)->GetTexels());
    ASSERT_NE(texels, nullptr);
    // The outermost cells lie on the box: cell (x, 0, z) at world (-1 + 2 x, 0, -2 + 4 z / 3). Each colour texel's
    // first value is the constant term (the probes give no direction).
    struct Case
    {
        int x, z;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 3}, Case{1, 2}})
    {
        const float worldX = -1.0f + 2.0f * float(c.x), worldZ = -2.0f + 4.0f * float(c.z) / 3.0f;
        const Vector4f* row = texels + size_t(c.z) * 8;
        EXPECT_NEAR(row[c.x].x, 0.5f + 0.2f * worldX, 1e-4f) << c.x << " " << c.z;
        EXPECT_NEAR(row[2 + c.x].x, 0.4f, 1e-4f) << c.x << " " << c.z;
        EXPECT_NEAR(row[4 + c.x].x, 0.5f + 0.1f * worldZ, 1e-4f) << c.x << " " << c.z;
        EXPECT_EQ(row[6 + c.x].x, 1.0f);  // no occlusion
    }
}

TEST_F(ProbeVolumeObjectForm, BadFieldsAndVolumesTheBuilderCannotBakeFailOnTheirLine)
{
    struct Case
    {
        const char* lines;
        const char* error;
    };
    const Case cases[] = {
        {"boundsMode = 3", "Lit.scene:3: boundsMode needs a whole number from 0 to 2"},
        {"refreshMode = 1.5", "Lit.scene:3: refreshMode needs a whole number from 0 to 2"},
        {"density = 2", "Lit.scene:3: density needs a number from 0.01 to 1"},
        {"resolution = (64, 1, 1)", "Lit.scene:3: resolution needs three whole numbers from 1 to 32"},
        {"size = (1, -1, 1)", "Lit.scene:3: size needs three numbers from 0"},
        {"origin = (1, 2)", "Lit.scene:3: origin needs a tuple of 3 numbers"},
        {"glow = 1", "Lit.scene:3: a ProbeVolume has no field 'glow' (it takes boundsMode, resolutionMode, refreshMode, cellPlacement, density, "
                     "resolution, size, origin)"},
        {"boundsMode = 0",
         "Lit.scene:2: a ProbeVolume the builder bakes needs boundsMode = 2 and a size (its grid cannot come from renderer bounds here)"},
        {"boundsMode = 2", "Lit.scene:2: a ProbeVolume the builder bakes needs boundsMode = 2 and a size (its grid cannot come from renderer bounds here)"},
    };
    std::string error;
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(std::string("object floor \"Floor\"\ncomponent ProbeVolume\n") + c.lines + "\n", error)) << c.lines;
        EXPECT_EQ(error, c.error) << c.lines;
        Clear();
    }
    EXPECT_FALSE(Build("object floor \"Floor\"\ncomponent MeshRenderer\nlightProbeUsage = 3\n", error));
    EXPECT_EQ(error, "Lit.scene:3: lightProbeUsage needs a whole number from 0 to 2");
    Clear();
    EXPECT_FALSE(Build("object floor \"Floor\"\ncomponent MeshRenderer\nlightProbeVolumeOverride = 1\n", error));
    EXPECT_EQ(error, "Lit.scene:3: lightProbeVolumeOverride needs a reference to a game object");
}

// A renderer of another object takes a volume through its override, which names the volume's object.
TEST_F(ProbeVolumeObjectForm, ARendererNamesTheObjectWhoseVolumeItTakes)
{
    std::string error;
    ASSERT_TRUE(Build("object holder \"Holder\"\nobject ball \"Ball\"\ncomponent MeshRenderer\nlightProbeUsage = 2\n"
                      "lightProbeVolumeOverride = &holder\n",
                      error))
        << error;
    const Renderer* renderer = Find<Renderer>();
    const GameObject* holder = Find<GameObject>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(holder, nullptr);
    EXPECT_STREQ(holder->GetObjectName(), "Holder");
    EXPECT_EQ(renderer->GetLightProbeVolumeOverrideID(), holder->GetInstanceID());
}
}  // namespace
