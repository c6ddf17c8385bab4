// A scene's settings block in the object form: the render settings it writes, and the blocks the builder refuses
// naming the line.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Lighting/Probes/ReflectionProbe.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"
#include "Tools/ContentBuilder/Tests/ObjectFormFixture.h"

namespace
{
// The two names given to the base come back in the checks: "Lit.scene" opens each error text with
// the line number after it, and "Scenes/Lit" is the key under which a build leaves its realtime GI
// data in m_Objects.SceneGI().
class SceneSettingsObjectForm : public ObjectFormFixture
{
protected:
    // The messages below quote this file name literally, so changing it here means changing the
    // expected texts of the tests as well.
    SceneSettingsObjectForm() : ObjectFormFixture("Lit.scene", "Scenes/Lit") {}
};

// The values are chosen to differ from each other, so a field written to its neighbour's place
// shows up. The fog range of 5 to 15 also has to satisfy the rule that linear fog ends at least
// 0.01 beyond its start, or the build would refuse the block.
TEST_F(SceneSettingsObjectForm, ASettingsBlockWritesTheScenesRenderSettings)
{
    std::string error;
    ASSERT_TRUE(Build("settings RenderSettings\nfog = true\nfogMode = 1\nfogColor = (0.5, 0.6, 0.7, 1)\nfogStart = 5\nfogEnd = 15\n"
                      "ambientMode = 3\nambientSkyColor = (0.2, 0.3, 0.4, 1)\nhaloStrength = 0.25\nreflectionBounces = 3\n"
                      "object lamp \"Lamp\"\ncomponent Light\ntype = 2\nrenderMode = 1\n",
                      error))
        << error;
    const RenderSettings* settings = Find<RenderSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->m_Fog);
    EXPECT_EQ(settings->GetFogMode(), kFogLinear);
    // One channel is enough for each colour because its channels all differ: green 0.6 between 0.5
    // and 0.7 here, and blue 0.4 after 0.2 and 0.3 for the ambient below. A swapped channel order
    // would fail.
    EXPECT_EQ(settings->m_FogColor.g, 0.6f);
    EXPECT_EQ(settings->m_LinearFogStart, 5.0f);
    EXPECT_EQ(settings->m_LinearFogEnd, 15.0f);
    EXPECT_EQ(settings->m_AmbientMode, kAmbientFlat);
    EXPECT_EQ(settings->m_AmbientSkyColor.b, 0.4f);
    EXPECT_EQ(settings->m_HaloStrength, 0.25f);
    EXPECT_EQ(settings->m_ReflectionBounces, 3);
    // What the block does not name keeps its default.
    EXPECT_EQ(settings->m_FogDensity, 0.01f);
    // The object list follows the settings block in the same text, so finding the lamp shows that
    // the block ended at the "object" line and did not swallow what came after it.
    ASSERT_NE(Find<Light>(), nullptr);
    EXPECT_EQ(Find<Light>()->GetSettings().renderMode, 1);
}

// A flare is written inline as a field of the light, yet it has to become a Flare object of its
// own that the light refers to by instance ID. The test builds two good scenes first, then goes
// through texts that must be refused.
TEST_F(SceneSettingsObjectForm, ALightsFlareIsAFlareAssetBesideItAndBadFlaresFailOnTheirLine)
{
    // The test makes this texture itself and registers it under the path the flare texts name. It
    // has to outlive the builds that look it up, so it is deleted by hand as the last step.
    Texture2D* glow = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.Add("Textures/glow", *glow);
    std::string error;
    ASSERT_TRUE(Build("object lamp \"Lamp\"\ncomponent Light\ntype = 2\nflare = { texture = @\"Textures/glow\", layout = 1, useFog = false,\n"
                      "  elements = [{ image = 0, size = 20 }, { image = 2, position = 1.5, color = (1, 0.5, 0, 1), rotate = true, zoom = true,"
                      " fade = false, useLightColor = false }] }\n",
                      error))
        << error;
    const Flare* flare = Find<Flare>();
    ASSERT_NE(flare, nullptr);
    // The camera that draws it takes a flare layer with its enabled flag.
    ASSERT_TRUE(Build("object eye \"Eye\"\ncomponent Camera\ncomponent FlareLayer\nenabled = false\n", error)) << error;
    ASSERT_NE(Find<FlareLayer>(), nullptr);
    EXPECT_FALSE(Find<FlareLayer>()->GetEnabled());
    // The second scene has no light, and there was no Clear between the two builds. The light and
    // flare of the first scene must therefore still exist here, and adding a Clear after the first
    // build would break these checks.
    EXPECT_EQ(Find<Light>()->GetSettings().flare, flare->GetInstanceID());
    EXPECT_EQ(flare->GetTexture().GetInstanceID(), glow->GetInstanceID());
    EXPECT_EQ(flare->GetTextureLayout(), 1);
    EXPECT_FALSE(flare->GetUseFog());
    ASSERT_EQ(flare->GetElements().size(), 2u);
    EXPECT_EQ(flare->GetElements()[0].size, 20.0f);
    // What an element does not name keeps its default.
    EXPECT_TRUE(flare->GetElements()[0].useLightColor);
    EXPECT_TRUE(flare->GetElements()[0].fade);
    // The second element sets its flags against the defaults checked on the first one: fade and
    // useLightColor are true when unnamed and are turned off here.
    const FlareElement& second = flare->GetElements()[1];
    EXPECT_EQ(second.imageIndex, 2);
    EXPECT_EQ(second.position, 1.5f);
    EXPECT_EQ(second.color.g, 0.5f);
    EXPECT_TRUE(second.rotate && second.zoom);
    EXPECT_FALSE(second.fade || second.useLightColor);
    // Both scenes are dropped before the refused texts are tried. The flare pointer and the
    // reference to its second element are not used past this point.
    Clear();

    struct Case
    {
        const char* flare;
        const char* error;
    };
    // The flare field is the third line of the text built below, after "object" and "component",
    // hence the 3 in the messages. Layout 6 is the first value past the allowed 0 to 5. An unknown
    // field is answered with the list of known ones, so adding a flare field changes these texts
    // too.
    const Case cases[] = {
        {"{ layout = 1 }", "Lit.scene:3: flare needs a texture"},
        {"{ texture = @\"Textures/glow\", layout = 6 }", "Lit.scene:3: flare.layout needs a whole number from 0 to 5"},
        {"{ texture = @\"Textures/glow\", shine = 1 }", "Lit.scene:3: flare has no field 'shine' (texture, layout, useFog, elements = [...])"},
        {"{ texture = @\"Textures/glow\", elements = [{ glint = 1 }] }",
         "Lit.scene:3: a flare element has no field 'glint' (image, position, size, color, useLightColor, rotate, zoom, fade)"},
        {"{ texture = @\"Textures/glow\", elements = [{ size = -1 }] }", "Lit.scene:3: flare element size needs a number from 0 to 1000"},
        {"12", "Lit.scene:3: flare needs { texture = @\"Textures/...\", layout = n, useFog = b, elements = [{ ... }, ...] }"},
    };
    for (const Case& c : cases)
    {
        // The same error string serves all the cases. As the whole text is compared, a refused
        // build has to replace what the previous one left there and not append to it.
        EXPECT_FALSE(Build(std::string("object lamp \"Lamp\"\ncomponent Light\nflare = ") + c.flare + "\n", error)) << c.flare;
        EXPECT_EQ(error, c.error) << c.flare;
        Clear();
    }
    // This comes after the last Clear, when no scene that refers to the texture is in use any
    // more.
    DeleteObjectNow(glow);
}

// Two settings blocks follow each other in one scene. The second names no field at all and must
// still yield its RenderSettings object.
TEST_F(SceneSettingsObjectForm, ALightmapSettingsBlockWritesTheScenesLightmapSettings)
{
    std::string error;
    ASSERT_TRUE(Build("settings LightmapSettings\nlightmapsMode = 0\nuseShadowmask = false\nenableRealtimeLightmaps = false\nalbedoBoost = 2\n"
                      "settings RenderSettings\n",
                      error))
        << error;
    LightmapSettings* settings = Find<LightmapSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetLightmapsMode(), kLightmapsNonDirectional);
    EXPECT_FALSE(settings->GetUseShadowmask());
    EXPECT_FALSE(settings->GetGISettings().m_EnableRealtimeLightmaps);
    // The block turns off realtime lightmaps only, so baked lightmaps stay enabled. This guards
    // against one switch being written to both flags.
    EXPECT_TRUE(settings->GetGISettings().m_EnableBakedLightmaps);
    EXPECT_EQ(settings->GetGISettings().m_AlbedoBoost, 2.0f);
    EXPECT_NE(Find<RenderSettings>(), nullptr);
}

TEST_F(SceneSettingsObjectForm, BadSettingsBlocksFailNamingTheLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // The values sit just past a limit where the range allows it: fogMode 4 after 1 to 3,
    // lightmapsMode 2 after 0 to 1. ambientMode 2 lies in a gap between accepted values, so a
    // plain check for 0 to 4 would wrongly let it through.
    const Case cases[] = {
        {"settings RenderSettings\nfogMode = 4\n", "Lit.scene:2: fogMode needs a whole number from 1 to 3"},
        {"settings RenderSettings\nambientMode = 2\n", "Lit.scene:2: ambientMode needs 0 (skybox), 1 (trilight), 3 (flat) or 4 (custom)"},
        {"settings RenderSettings\nfogDensity = 2\n", "Lit.scene:2: fogDensity needs a number from 0 to 1"},
        {"settings RenderSettings\nfog = true\nfogMode = 1\nfogStart = 10\nfogEnd = 5\n", "Lit.scene:1: linear fog needs fogEnd at least 0.01 beyond fogStart"},
        {"settings RenderSettings\nsunny = true\n", nullptr},
        {"settings LightProbeSettings\n", "Lit.scene:1: unknown settings class 'LightProbeSettings' (the content knows RenderSettings and LightmapSettings)"},
        {"settings LightmapSettings\nlightmapsMode = 2\n", "Lit.scene:2: lightmapsMode needs a whole number from 0 to 1"},
        {"settings LightmapSettings\nalbedoBoost = -1\n", "Lit.scene:2: albedoBoost needs a number from 0 to 10"},
        {"settings LightmapSettings\nsettings LightmapSettings\n", "Lit.scene:2: a second 'settings LightmapSettings' (the first is on line 1)"},
        {"settings RenderSettings\nsettings RenderSettings\n", "Lit.scene:2: a second 'settings RenderSettings' (the first is on line 1)"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build(c.text, error)) << c.text;
        // A null error means that only the start of the message is compared. rfind with position 0
        // can match nowhere but at the beginning, so a result of 0 means "starts with", and the
        // list of fields after it may grow without touching this test.
        if (c.error != nullptr)
            EXPECT_EQ(error, c.error) << c.text;
        else
            EXPECT_EQ(error.rfind("Lit.scene:2: RenderSettings has no field 'sunny'", 0), 0u) << error;
        Clear();
    }
}

// The fixture's Build makes a scene, so this test goes one level lower and hands the parsed text
// to an assets target. Parsing must succeed first: the text is well formed, and only
// BuildObjectTree knows what kind of file it is going into.
TEST_F(SceneSettingsObjectForm, SettingsBelongInAScene)
{
    ObjectText parsed;
    std::string error;
    ASSERT_TRUE(ParseObjectText("settings RenderSettings\n", m_File, parsed, error)) << error;
    auto* preload = static_cast<PreloadData*>(Object::Produce(PreloadData::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    // The preload object joins m_Made, the list the target also receives for the objects it
    // builds, so the test does not delete it itself.
    m_Made.push_back(preload);
    ObjectTreeTarget assets{m_Writer, "sharedassets0.assets", preload, m_Made, m_Objects};
    EXPECT_FALSE(BuildObjectTree(parsed, m_File, m_Path, assets, error));
    EXPECT_EQ(error, "Lit.scene:1: 'settings' belongs in a scene");
}
}  // namespace

// A reflection probe takes its fields from the scene text; values outside a field's range fail naming the line, and
// a resolution outside 16..2048 is kept for the probe to clamp with its warning.
TEST_F(SceneSettingsObjectForm, AReflectionProbeTakesItsFieldsAndRefusesBadOnes)
{
    std::string error;
    ASSERT_TRUE(Build("object probe \"Probe\"\ncomponent ReflectionProbe\nmode = 1\nrefreshMode = 1\ntimeSlicing = 2\nresolution = 8\n"
                      "size = (4, -5, 8)\noffset = (0, 1, 0)\nimportance = 3\nhdr = false\nboxProjection = true\nclearFlags = 2\n"
                      "backgroundColor = (0.1, 0.2, 0.3, 1)\nintensity = 1.5\n",
                      error))
        << error;
    const ReflectionProbe* probe = Find<ReflectionProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->m_Mode, kReflectionProbeRealtime);
    EXPECT_EQ(probe->m_RefreshMode, kReflectionProbeEveryFrame);
    EXPECT_EQ(probe->m_TimeSlicingMode, kReflectionProbeNoTimeSlicing);
    EXPECT_EQ(probe->m_Resolution, 8);
    // The negative height is passed through as written, because the builder limits how far a size
    // component may be from 0 but not its sign.
    EXPECT_EQ(probe->m_BoxSize, Vector3f(4, -5, 8));
    EXPECT_EQ(probe->m_BoxOffset, Vector3f(0, 1, 0));
    EXPECT_EQ(probe->m_Importance, 3);
    EXPECT_FALSE(probe->m_HDR);
    EXPECT_TRUE(probe->m_BoxProjection);
    EXPECT_EQ(probe->m_ClearFlags, 2);
    EXPECT_EQ(probe->m_BackGroundColor.b, 0.3f);
    EXPECT_EQ(probe->m_IntensityMultiplier, 1.5f);
    // Fields it was not given keep the component's defaults.
    EXPECT_EQ(probe->m_FarClip, 1000.0f);
    Clear();
    struct Case
    {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"mode = 3", "Lit.scene:3: mode needs a whole number from 0 to 2"},
        {"resolution = 2.5", "Lit.scene:3: resolution needs a whole number from 1 to 8192"},
        {"size = (1, 2)", "Lit.scene:3: size needs a tuple of 3 numbers"},
        {"offset = (1e9, 0, 0)", "Lit.scene:3: offset needs numbers at most 1000000 from 0"},
        {"hdr = 1", "Lit.scene:3: hdr needs true or false"},
        {"glow = 1", "Lit.scene:3: a ReflectionProbe has no field 'glow'"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(std::string("object probe \"Probe\"\ncomponent ReflectionProbe\n") + c.line + "\n", error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
        Clear();
    }
}

namespace
{
// The renderers have no mesh; the GI test places them by their objects' positions, with the floor
// at the origin and the cube at (1, 2, 3). The lamp is there so that a system can name an object
// that has no renderer.
const char kGIObjects[] = "object floor \"Floor\"\ncomponent MeshRenderer\nobject cube \"Cube\"\nposition = (1, 2, 3)\ncomponent MeshRenderer\n"
                          "object lamp \"Lamp\"\ncomponent Light\n";
// Four probes at the corners of one tetrahedron, with the single cell listing their indices. The
// probe set made from them must count 4 probes.
const char kGIProbes[] = "lightProbes = { probes = [{ position = (0, 0, 0), color = (1, 1, 1) }, { position = (2, 0, 0), color = (1, 1, 1) }, "
                         "{ position = (0, 2, 0), color = (1, 1, 1) }, { position = (0, 0, 2), color = (1, 1, 1) }], cells = [(0, 1, 2, 3)] }\n";
}  // namespace

// One build has to fill several places that refer to each other: the scene mapping in the lightmap
// settings, the dynamic lightmap fields of the renderers, the probe sets of the light probes, and
// the data kept aside in m_Objects for the files. The checks follow these links one by one.
TEST_F(SceneSettingsObjectForm, RealtimeGIFillsTheMappingTheRenderersAndTheProbeSetsAndItsFilesAreWritten)
{
    std::string error;
    ASSERT_TRUE(Build(std::string("settings LightmapSettings\n") + kGIProbes +
                          "realtimeGI = { atlasSize = 32, systems = [{ renderers = [&floor], offset = (0, 0), size = (16, 8) }, "
                          "{ renderers = [&cube], offset = (16, 8), size = (8, 8) }], probeSet = true }\n" + kGIObjects,
                      error))
        << error;
    LightmapSettings* settings = Find<LightmapSettings>();
    ASSERT_NE(settings, nullptr);
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    ASSERT_EQ(1u, mapping.SystemAtlases().size());
    EXPECT_EQ(32, mapping.SystemAtlases()[0].atlasSize);
    ASSERT_EQ(2u, mapping.Systems().size());
    EXPECT_EQ(16, mapping.Systems()[1].atlasOffsetX);
    EXPECT_EQ(8, mapping.Systems()[1].atlasOffsetY);
    // rendererIndex points into the mapping's own renderer list. System 1 names the cube, which is
    // the second renderer there, and the entry is resolved through that list below.
    EXPECT_EQ(1u, mapping.Systems()[1].rendererIndex);
    // The systems cover different renderers and rectangles, so they must not end up with the same
    // hash.
    EXPECT_NE(Hash128(mapping.Systems()[0].radiositySystemHash), Hash128(mapping.Systems()[1].radiositySystemHash));
    ASSERT_EQ(2u, mapping.Renderers().size());
    // The cube's renderer draws atlas 0 from its system's first to its last texel centre.
    const Renderer* cube = static_cast<const Renderer*>(PPtrBase::Resolve(mapping.Renderers()[1].renderer.GetInstanceID()));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(1, mapping.FindRenderer(cube->GetInstanceID())->systemId);
    EXPECT_EQ(0, cube->GetLightmapIndexDynamic());
    // The cube's rectangle starts at (16, 8) and is 8 texels wide in an atlas of 32. The scale is
    // (8 - 1) / 32 and the offset (16 + 0.5) / 32, so uv 0 falls on 16.5 / 32, the centre of texel
    // 16, and uv 1 on 23.5 / 32, the centre of texel 23. No sample reaches into a neighbouring
    // system's texels.
    EXPECT_EQ(Vector4f(7.0f / 32, 7.0f / 32, 16.5f / 32, 8.5f / 32), cube->GetLightmapSTDynamic());
    ASSERT_EQ(1u, mapping.Probesets().size());
    ASSERT_NE(settings->GetLightProbes(), nullptr);
    ASSERT_EQ(1u, settings->GetLightProbes()->ProbeSets().size());
    EXPECT_EQ(4, settings->GetLightProbes()->ProbeSets()[0].probeCount);
    // The mapping and the light probes refer to the set by the same hash, so computing it
    // differently on either side would break the link.
    EXPECT_EQ(Hash128(mapping.Probesets()[0]), settings->GetLightProbes()->ProbeSets()[0].hash);

    // The build does not write these files itself. It leaves their content under the scene's path,
    // and WriteSceneGIData puts it on disk in a separate step.
    const SceneGIContent& content = m_Objects.SceneGI().at("Scenes/Lit");
    ASSERT_EQ(2u, content.systems.size());
    // The third coordinate of the cube's first point is the cube's z of 3, which shows that the
    // points are in world space and not relative to the object.
    EXPECT_EQ(3.0f, content.systems[1].points[0][2]);
    // The process id keeps test runs going on at the same time out of each other's folder.
    // Whatever an earlier process with the same id left behind is removed first, as it would spoil
    // the count.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("velmo-gi-content-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(WriteSceneGIData(folder.string(), content));
    size_t files = 0;
    // Directories are visited as well but add 0, so only regular files count: 2 systems with 6
    // files and 1 probe set with 2 make 14.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files += entry.is_regular_file();
    // Six files a system (input workspace, core, albedo, visibility, normals, texel ids), two a probe set.
    EXPECT_EQ(2u * 6u + 2u, files);
    std::filesystem::remove_all(folder);
    EXPECT_EQ("Data/Assets/Scenes/GI/Lit", SceneGIDataFolder("Data", "Lit"));
}

TEST_F(SceneSettingsObjectForm, RealtimeGIThatDoesNotFitFailsOnItsLine)
{
    // Each case breaks one rule. The system outside the atlas ends at 8 + 16 = 24 in an atlas of
    // 16, and the overlapping pair shares texels 8 to 15 both ways. A probe set without light
    // probes is refused even though the list of systems is empty.
    const struct
    {
        const char* what;
        std::string field;
        const char* message;
    } cases[] = {
        {"outside the atlas", "realtimeGI = { atlasSize = 16, systems = [{ renderers = [&floor], offset = (8, 0), size = (16, 8) }] }",
         "lies inside the atlas"},
        {"overlapping", "realtimeGI = { atlasSize = 32, systems = [{ renderers = [&floor], offset = (0, 0), size = (16, 16) }, "
                        "{ renderers = [&cube], offset = (8, 8), size = (8, 8) }] }",
         "overlap"},
        {"no renderer", "realtimeGI = { atlasSize = 32, systems = [{ renderers = [], offset = (0, 0), size = (8, 8) }] }", "names its renderers"},
        {"a light", "realtimeGI = { atlasSize = 32, systems = [{ renderers = [&lamp], offset = (0, 0), size = (8, 8) }] }", "with a MeshRenderer"},
        {"a renderer twice", "realtimeGI = { atlasSize = 32, systems = [{ renderers = [&floor, &floor], offset = (0, 0), size = (8, 8) }] }",
         "one realtime GI system"},
        {"probes missing", "realtimeGI = { atlasSize = 32, systems = [], probeSet = true }", "needs the scene's lightProbes"},
        {"no atlas size", "realtimeGI = { systems = [] }", "realtimeGI needs"},
        {"an unknown field", "realtimeGI = { atlasSize = 32, systems = [], bounce = 2 }", "realtimeGI needs"},
    };
    for (const auto& c : cases)
    {
        // The GI data is keyed by scene path and all the cases build the same scene, so an entry
        // from an earlier build must not remain under that key.
        m_Objects.SceneGI().clear();
        std::string error;
        EXPECT_FALSE(Build("settings LightmapSettings\n" + c.field + "\n" + kGIObjects, error)) << c.what;
        EXPECT_EQ(0u, error.find("Lit.scene:2: ")) << c.what << ": " << error;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.what << ": " << error;
        Clear();
    }
}

namespace
{
// A floor 4 wide (x) and 8 deep (z) whose uv1 runs along z and x from its (-2, -4) corner; a green lamp 1 above that
// corner, inactive (it lights the lightmap alone).
const char kBakedObjects[] =
    "object floor \"Floor\"\nscale = (4, 1, 8)\ncomponent MeshFilter\nmesh = @\"Meshes/LightmappedPlane\"\ncomponent MeshRenderer\n"
    "object lamp \"Lamp\"\nactive = false\nposition = (-2, 1, -4)\ncomponent Light\ntype = 2\ncolor = (0, 1, 0, 1)\nintensity = 1\nrange = 2\n"
    "object plain \"Plain\"\ncomponent MeshFilter\nmesh = @\"Meshes/Plane\"\ncomponent MeshRenderer\n";

// Adds the meshes a bake needs to the scene fixture: a plane with lightmap UVs, one without, and
// one whose lightmap UVs have no area. The scene texts refer to them by the paths registered here.
class BakedLightmapObjectForm : public SceneSettingsObjectForm
{
protected:
    void SetUp() override
    {
        SceneSettingsObjectForm::SetUp();
        // Both planes come from the same builder and differ only in uv1, so a refusal of
        // "Meshes/Plane" can only be due to the missing channel.
        for (bool lightmapUVs : {true, false})
        {
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
            BuildLitPlane(*mesh);
            if (lightmapUVs)
                AddQuadLightmapUVs(*mesh);
            m_Meshes.push_back(mesh);
            m_Objects.Add(lightmapUVs ? "Meshes/LightmappedPlane" : "Meshes/Plane", *mesh);
        }
        // A plane whose uv1 puts every corner on one point.
        Mesh* collapsed = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        BuildLitPlane(*collapsed);
        const float point[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        // Channel 1 gets 2 floats for each of the 4 vertices, which is why the array has 8 values.
        // The channel exists, so a check for its presence alone would accept this mesh.
        collapsed->SetUv(1, point, 2, 4);
        m_Meshes.push_back(collapsed);
        m_Objects.Add("Meshes/CollapsedPlane", *collapsed);
    }
    void TearDown() override
    {
        // The base goes first, so that the meshes still exist while it takes down what was built
        // with them.
        SceneSettingsObjectForm::TearDown();
        for (Mesh* mesh : m_Meshes)
            DeleteObjectNow(mesh);
    }
    // These meshes are made by the fixture and not by a build, so they are kept apart from m_Made
    // and deleted in TearDown.
    std::vector<Mesh*> m_Meshes;
};
}  // namespace

// The bake: each texel of the floor's rectangle holds the flat ambient light plus the lamp's diffuse light at the floor
// point of its uv1 (texel centres from edge to edge), texels outside it the ambient alone; the floor points at
// lightmap 0 with the rectangle's scale-offset and the settings list the texture.
TEST_F(BakedLightmapObjectForm, TheBakeHoldsTheAmbientAndTheNamedLightsAndTheRenderersPointAtIt)
{
    std::string error;
    ASSERT_TRUE(Build("settings RenderSettings\nambientMode = 3\nambientSkyColor = (0.2, 0.2, 0.2, 1)\nsettings LightmapSettings\n"
                      "bakedLightmaps = { size = 8, lights = [&lamp], renderers = [{ renderer = &floor, offset = (0, 0), size = (8, 4) }] }\n" +
                          std::string(kBakedObjects),
                      error))
        << error;
    LightmapSettings* settings = Find<LightmapSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->GetGISettings().m_EnableBakedLightmaps);
    ASSERT_EQ(1u, settings->GetLightmaps().size());
    const Texture2D* texture = settings->GetLightmaps()[0].m_Lightmap.Get();
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ("Lightmap-0", texture->GetObjectName());
    EXPECT_EQ(8, texture->GetDataWidth());
    EXPECT_EQ(8, texture->GetDataHeight());
    EXPECT_EQ(1, texture->GetSettings().m_FilterMode);
    const Renderer* floor = nullptr;
    // The scene has two renderers, Floor and Plain, so looking one up by type alone could return
    // the wrong one. The name of its game object decides.
    for (Object* object : m_Made)
        if (object->Is<Renderer>() && std::string(static_cast<Renderer*>(object)->GetGameObject()->GetObjectName()) == "Floor")
            floor = static_cast<Renderer*>(object);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(0, floor->GetLightmapIndex());
    // The rectangle is 8 x 4 at the origin of a lightmap of 8: the scale is (8 - 1) / 8 and (4 -
    // 1) / 8, and the offset is half a texel.
    EXPECT_EQ(Vector4f(7.0f / 8, 3.0f / 8, 0.5f / 8, 0.5f / 8), floor->GetLightmapST());

    struct Texel
    {
        int x, y;
        float worldX, worldZ;  // the floor point (uv1 u along z, v along x); NaN outside the rectangle
    };
    // Seven steps lead from column 0 to 7 over the depth of 8, and three from row 0 to 3 over the
    // width of 4. Texel (1, 0) therefore lies at z = -4 + 8/7 and texel (0, 1) at x = -2 + 4/3.
    // Texel (2, 6) is above the four rows of the rectangle.
    const Texel texels[] = {{0, 0, -2.0f, -4.0f}, {1, 0, -2.0f, -4.0f + 8.0f / 7}, {0, 1, -2.0f + 4.0f / 3, -4.0f}, {7, 3, 2.0f, 4.0f},
                            {2, 6, NAN, NAN}};
    for (const Texel& t : texels)
    {
        ColorRGBA32 got;
        ASSERT_TRUE(texture->GetPixels32(t.x, t.y, 1, 1, 0, &got, 0));
        // The ambient of 0.2 is the starting value, 0.2 * 255 = 51. Red and blue have to stay
        // there in all the samples because the lamp is pure green.
        float green = 0.2f;
        if (!std::isnan(t.worldX))
        {
            // The lamp's colour 1 (its intensity times its colour, decoded), its attenuation curve, N·L.
            const float dx = t.worldX + 2.0f, dz = t.worldZ + 4.0f, d2 = dx * dx + 1.0f + dz * dz, x = d2 / 4.0f;
            // x is the squared distance over the squared range, 2 * 2 = 4. Below the lamp d2 = 1
            // and x = 0.25, giving 1 / 7.25 = 0.138 and a green of 86. Texel (0, 1) has d2 = 2.78
            // and x = 0.694, in the part that fades towards 0 at the range, and gives 58. The far
            // corner with d2 = 81 gets nothing.
            const float attenuation = x > 1.0f ? 0.0f : (x < 0.64000005f ? 1.0f / (1.0f + 25.0f * x) : (1.0f + (x - 0.64000005f) / -0.35999995f) / (1.0f + 25.0f * x));
            // The lamp is 1 above the floor, so N·L is 1 over the distance, and dividing by the
            // square root of d2 applies it.
            green += attenuation / std::sqrt(d2);
        }
        EXPECT_EQ(51, got.r) << t.x << ", " << t.y;
        EXPECT_EQ(int(std::lround(green * 255.0f)), got.g) << t.x << ", " << t.y;
        EXPECT_EQ(51, got.b) << t.x << ", " << t.y;
    }
}

// The "overlapping" case uses the plane without uv1 and still expects the overlap message, so the
// rectangles have to be checked before the UVs. In "twice" the rectangles 0 to 3 and 4 to 7 do not
// touch, which leaves the repeated renderer as the only reason to refuse.
TEST_F(BakedLightmapObjectForm, BakesThatDoNotFitFailOnTheirLine)
{
    // A rectangle needs two texels each way because uv 0 and 1 land on its first and last texel
    // centre. With a width of 1 the scale would be (1 - 1) / 8 = 0, and the whole surface would
    // read one column.
    const struct
    {
        const char* what;
        std::string field;
        const char* message;
    } cases[] = {
        {"outside", "bakedLightmaps = { size = 8, renderers = [{ renderer = &floor, offset = (4, 0), size = (8, 4) }] }", "inside the lightmap"},
        {"one texel wide", "bakedLightmaps = { size = 8, renderers = [{ renderer = &floor, offset = (0, 0), size = (1, 4) }] }", "at least 2 x 2"},
        {"overlapping", "bakedLightmaps = { size = 8, renderers = [{ renderer = &floor, offset = (0, 0), size = (4, 4) }, "
                        "{ renderer = &plain, offset = (2, 2), size = (4, 4) }] }",
         "overlap"},
        {"twice", "bakedLightmaps = { size = 8, renderers = [{ renderer = &floor, offset = (0, 0), size = (4, 4) }, "
                  "{ renderer = &floor, offset = (4, 4), size = (4, 4) }] }",
         "baked twice"},
        {"no lightmap UVs", "bakedLightmaps = { size = 8, renderers = [{ renderer = &plain, offset = (0, 0), size = (4, 4) }] }", "uv1"},
        {"a light as renderer", "bakedLightmaps = { size = 8, renderers = [{ renderer = &lamp, offset = (0, 0), size = (4, 4) }] }",
         "with a MeshRenderer"},
        {"a renderer as light", "bakedLightmaps = { size = 8, lights = [&floor] }", "with a Light"},
        {"no size", "bakedLightmaps = { renderers = [] }", "bakedLightmaps needs"},
        {"an unknown field", "bakedLightmaps = { size = 8, bounce = 2 }", "bakedLightmaps needs"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build("settings LightmapSettings\n" + c.field + "\n" + kBakedObjects, error)) << c.what;
        EXPECT_EQ(0u, error.find("Lit.scene:2: ")) << c.what << ": " << error;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.what << ": " << error;
        Clear();
    }
}

namespace
{
// A floor 4 x 4 at height 0 (uv1 u along z, v along x from its (-2, -2) corner) and a wall of the same plane turned
// up at its +x edge, 2 high, facing the floor; a sun travelling along +x, which lights the wall face on and grazes the
// floor (no direct light there). Besides them: a spot lamp, a plane without uv1 and one whose uv1 collapses.
const char kSolvedObjects[] =
    "object floor \"Floor\"\nscale = (4, 1, 4)\ncomponent MeshFilter\nmesh = @\"Meshes/LightmappedPlane\"\ncomponent MeshRenderer\n"
    "object wall \"Wall\"\nposition = (2, 1, 0)\nrotation = (0, 0, 90)\nscale = (2, 1, 4)\ncomponent MeshFilter\nmesh = @\"Meshes/LightmappedPlane\"\n"
    "component MeshRenderer\n"
    "object sun \"Sun\"\nrotation = (0, 90, 0)\ncomponent Light\ntype = 1\ncolor = (1, 1, 1, 1)\nintensity = 1\n"
    "object spot \"Spot\"\nposition = (0, 2, 0)\ncomponent Light\ntype = 0\ncolor = (1, 1, 1, 1)\nrange = 3\n"
    "object plain \"Plain\"\ncomponent MeshFilter\nmesh = @\"Meshes/Plane\"\ncomponent MeshRenderer\n"
    "object collapsed \"Collapsed\"\nposition = (0, 0, 9)\ncomponent MeshFilter\nmesh = @\"Meshes/CollapsedPlane\"\ncomponent MeshRenderer\n";

// Ends inside the LightmapSettings block, so a bakedLightmaps line can be appended directly and
// belongs to it.
const char kAmbient[] = "settings RenderSettings\nambientMode = 3\nambientSkyColor = (0.2, 0.2, 0.2, 1)\nsettings LightmapSettings\n";
}  // namespace

// The kit's solve: an open floor under the flat ambient alone holds the ambient; with the wall and the sun, the floor
// the sun grazes (the direct bake gives it the ambient alone) takes the wall's bounce, most beside the wall, and the
// renderers point at their rectangles as the direct bake's do.
TEST_F(BakedLightmapObjectForm, TheSolvedBakeHoldsTheEnvironmentAndTheBounceOfTheNamedLights)
{
    // Builds one scene and returns the red values of a column of the floor. An ASSERT in here
    // leaves only the lambda, and red then stays empty or short, so the caller must check the
    // sizes before indexing.
    const auto floorTexels = [&](const std::string& field, std::vector<int>& red) {
        std::string error;
        if (!Build(kAmbient + field + "\n" + kSolvedObjects, error))
            return ADD_FAILURE() << error;
        LightmapSettings* settings = Find<LightmapSettings>();
        ASSERT_NE(settings, nullptr);
        ASSERT_EQ(1u, settings->GetLightmaps().size());
        const Texture2D* texture = settings->GetLightmaps()[0].m_Lightmap.Get();
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ("Lightmap-0", texture->GetObjectName());
        red.clear();
        // Row y of the floor's rectangle lies at world x = -2 + 4 y / 7; the middle column (z about 0).
        for (int y = 0; y < 8; ++y)
        {
            ColorRGBA32 got;
            // Column 3 of 8 lies at z = -2 + 4 * 3 / 7, about -0.29, close to the middle of the
            // wall. Light and surfaces are grey, so the three channels must agree and red can
            // stand for them all.
            ASSERT_TRUE(texture->GetPixels32(3, y, 1, 1, 0, &got, 0));
            EXPECT_EQ(got.r, got.g) << field << " row " << y;
            EXPECT_EQ(got.r, got.b) << field << " row " << y;
            red.push_back(got.r);
        }
        for (Object* object : m_Made)
            if (field.find("&wall") != std::string::npos && object->Is<Renderer>() &&
                std::string(static_cast<Renderer*>(object)->GetGameObject()->GetObjectName()) == "Wall")
            {
                EXPECT_EQ(0, static_cast<Renderer*>(object)->GetLightmapIndex());
                // The wall's rectangle starts at texel 8 of 16 and is 8 wide, which gives the
                // offset 8.5 / 16 and the scale 7 / 16. It must not depend on which solve was
                // chosen.
                EXPECT_EQ(Vector4f(7.0f / 16, 7.0f / 16, 8.5f / 16, 0.5f / 16), static_cast<Renderer*>(object)->GetLightmapST());
            }
        Clear();
    };
    const std::string floorOnly = "bakedLightmaps = { size = 16, solve = \"gi\", renderers = [{ renderer = &floor, offset = (0, 0), size = (8, 8) }] }";
    // The opening brace is missing on purpose: the calls below put it in front together with the
    // solve. Both bakes thus share the same light and rectangles, and any difference in the result
    // comes from the solve.
    const std::string both = "size = 16, lights = [&sun], renderers = [{ renderer = &floor, offset = (0, 0), size = (8, 8) }, "
                             "{ renderer = &wall, offset = (8, 0), size = (8, 8) }] }";
    std::vector<int> open, direct, solved;
    floorTexels(floorOnly, open);
    floorTexels("bakedLightmaps = { solve = \"direct\", " + both, direct);
    floorTexels("bakedLightmaps = { solve = \"gi\", " + both, solved);
    // These stop the test if a build failed inside the lambda, as the loops below index all 8
    // rows.
    ASSERT_EQ(8u, open.size());
    ASSERT_EQ(8u, direct.size());
    ASSERT_EQ(8u, solved.size());
    // The solver may round the plain ambient by one step around 51, while the direct bake must hit
    // it exactly. A bounce counts only above 56, well clear of that rounding.
    for (int y = 0; y < 8; ++y)
    {
        EXPECT_NEAR(open[size_t(y)], 51, 1) << "open floor row " << y;
        EXPECT_EQ(direct[size_t(y)], 51) << "direct bake row " << y;
        EXPECT_GT(solved[size_t(y)], 51 + 5) << "solved floor row " << y << ": the wall's bounce";
    }
    // Nearer the wall, more of its light (and the last row, at the wall's foot, the most).
    for (int y = 1; y < 8; ++y)
        EXPECT_GE(solved[size_t(y)], solved[size_t(y - 1)]) << "row " << y;
    // The steps between rows may be 0, so the loop alone would accept an even brightness. This
    // demands a real gradient of more than 30 from x = -2 to the wall at x = 2.
    EXPECT_GT(solved[7], solved[0] + 30);

    // Without renderers there is nothing to solve: the lightmap holds the ambient.
    std::string error;
    ASSERT_TRUE(Build(kAmbient + std::string("bakedLightmaps = { size = 4, solve = \"gi\", renderers = [] }\n") + kSolvedObjects, error)) << error;
    LightmapSettings* settings = Find<LightmapSettings>();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(1u, settings->GetLightmaps().size());
    ColorRGBA32 texel;
    // With no rectangle in the lightmap any texel will do. A column different from the row is read
    // inside the 4 x 4 texture.
    ASSERT_TRUE(settings->GetLightmaps()[0].m_Lightmap.Get()->GetPixels32(1, 2, 1, 1, 0, &texel, 0));
    EXPECT_EQ(51, texel.r);
}

// The solve has limits the checks on the field's form cannot see, and the message must name the
// scene object at fault, since one line can list several renderers and lights.
TEST_F(BakedLightmapObjectForm, SolvedBakesTheKitCannotTakeFailNamingTheObject)
{
    const std::string floor = "{ renderer = &floor, offset = (0, 0), size = (8, 8) }";
    // The message is a list of parts that must all occur, in any order. The floor covers texels 0
    // to 7 and the wall 4 to 11, so they share 4 to 7 and both names are expected. The planes with
    // bad UVs sit at column 8, clear of the floor, so that overlap is not the reason they fail.
    const struct
    {
        const char* what;
        std::string field;
        std::vector<const char*> message;
    } cases[] = {
        {"no lightmap UVs", "bakedLightmaps = { size = 16, solve = \"gi\", renderers = [" + floor + ", { renderer = &plain, offset = (8, 0), size = (4, 4) }] }",
         {"'Plain'", "uv1"}},
        {"collapsed UVs", "bakedLightmaps = { size = 16, solve = \"gi\", renderers = [{ renderer = &collapsed, offset = (8, 0), size = (4, 4) }] }",
         {"'Collapsed'", "collapse"}},
        {"overlapping systems", "bakedLightmaps = { size = 16, solve = \"gi\", renderers = [" + floor + ", { renderer = &wall, offset = (4, 4), size = (8, 8) }] }",
         {"overlap", "'Floor'", "'Wall'"}},
        {"a spot light", "bakedLightmaps = { size = 16, solve = \"gi\", lights = [&spot], renderers = [" + floor + "] }", {"'Spot'", "directional and point"}},
        {"an unknown solve", "bakedLightmaps = { size = 16, solve = \"radiosity\", renderers = [" + floor + "] }", {"bakedLightmaps needs"}},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build("settings LightmapSettings\n" + c.field + "\n" + kSolvedObjects, error)) << c.what;
        EXPECT_EQ(0u, error.find("Lit.scene:2: ")) << c.what << ": " << error;
        for (const char* part : c.message)
            EXPECT_NE(std::string::npos, error.find(part)) << c.what << ": " << error;
        Clear();
    }
}
