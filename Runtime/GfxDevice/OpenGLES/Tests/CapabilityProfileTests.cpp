// Capability rules on scripted driver profiles: the clamped switch, render-target limits, vendor
// families and the program types of each level.
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/OpenGLES/GLCapabilityRulesGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/ScriptedGLTest.h"

namespace
{
// Queried searches the scripted driver's log of integer queries, which lets a test tell a limit
// that was read from the driver from one that was assumed.
class CapabilityProfileTest : public ScriptedGLTest
{
protected:
    void Start(int32_t level) { LoadScripted(level); }
    bool Queried(GLenum name)
    {
        const std::vector<GLenum>& q = recgl::S().integerQueries;
        return std::find(q.begin(), q.end(), name) != q.end();
    }
};
}  // namespace

TEST_F(CapabilityProfileTest, ClampedLevelOneMakesNoSampleQuery)
{
    recgl::S().version = "OpenGL ES 2.0 scripted";
    recgl::S().extensionString = "GL_APPLE_framebuffer_multisample GL_EXT_texture_filter_anisotropic";
    // The driver offers 4 samples and 16 times anisotropy, so the values of 1 expected below can
    // come only from the clamping.
    recgl::S().integers[GL_MAX_SAMPLES] = 4;
    recgl::S().integers[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = 16;
    const char* argv[] = {"player", "-force-clamped"};
    // The switch has to be on the command line before the detection runs. The count covers the
    // program name, hence 2.
    CommandLine::Initialize(2, argv);
    Start(kGLES20);
    GraphicsCaps& caps = GraphicsCapsInstance();
    // Passed by reference: the detection may lower the level or set it to kGLLevelNone, so it
    // needs a variable and not the constant.
    int32_t level = kGLES20;
    DetectCapabilitiesGLES(gl, caps, level);
    EXPECT_TRUE(caps.gles.forceClamped);
    EXPECT_FALSE(Queried(GL_MAX_SAMPLES));
    EXPECT_EQ(caps.gles.maxMSAASamples, 1);
    EXPECT_FALSE(caps.hasMSAARenderbuffers);
    EXPECT_EQ(caps.maxAnisotropy, 1);  // extensions are not consulted

    // Open, the same driver answers the extension's multisampling and filtering.
    CommandLine::Initialize(0, nullptr);
    // The caps are one shared instance that still holds the clamped results. Clearing the query
    // log as well makes the next Queried speak of the second run alone.
    ResetGraphicsCaps();
    recgl::S().integerQueries.clear();
    Start(kGLES20);
    DetectCapabilitiesGLES(gl, caps, level);
    EXPECT_TRUE(Queried(GL_MAX_SAMPLES));
    EXPECT_EQ(caps.gles.maxMSAASamples, 4);
    EXPECT_TRUE(caps.hasMSAARenderbuffers);
    EXPECT_EQ(caps.maxAnisotropy, 16);
    EXPECT_TRUE(caps.hasAnisoFilter);
}

TEST_F(CapabilityProfileTest, ColourAttachmentsGiveRenderTargetsAndMRTBits)
{
    struct Case
    {
        int32_t level;
        GLint attachments;
        int32_t targets;
        bool mrt4, mrt8;
    };
    // 12 attachments are cut to 8 targets and 0 is raised to 1. With 3 neither bit survives, with
    // 4 only the bit for four targets does, and at kGLES20 the 8 attachments count for nothing.
    const Case cases[] = {{kGLES30, 12, 8, true, true}, {kGLES30, 3, 3, false, false}, {kGLES30, 4, 4, true, false},
                          {kGLES30, 0, 1, false, false}, {kGLES20, 8, 1, false, false}};
    for (const Case& c : cases)
    {
        Start(c.level);
        recgl::S().integers[GL_MAX_COLOR_ATTACHMENTS] = c.attachments;
        GraphicsCaps caps;
        // Both bits start set, so the false cases pass only if the detection clears them.
        caps.shaderCaps = kShaderCapsMRT4 | kShaderCapsMRT8;
        DetectRenderTargetLimitsGLES(gl, caps, c.level);
        EXPECT_EQ(caps.maxRenderTargets, c.targets) << c.attachments;
        EXPECT_EQ((caps.shaderCaps & kShaderCapsMRT4) != 0, c.mrt4) << c.attachments;
        EXPECT_EQ((caps.shaderCaps & kShaderCapsMRT8) != 0, c.mrt8) << c.attachments;
    }
}

TEST(CapabilityRules, VendorFamiliesFromTheDriverStrings)
{
    // One record goes through all the calls below, so the detection has to clear flags as well as
    // set them: isES2EraGpu is true after the first call and false after the second, with the same
    // strings.
    GraphicsCaps caps;
    caps.rendererString = "Mali-400 MP";
    DetectVendorFlagsGLES(caps, kGLES20);
    EXPECT_TRUE(caps.gles.isMali && caps.gles.isMali2 && caps.gles.isES2EraGpu);
    EXPECT_TRUE(caps.gles.isPowerVR && caps.gles.isPowerVROrMali);  // set for every GPU
    DetectVendorFlagsGLES(caps, kGLES30);
    EXPECT_FALSE(caps.gles.isES2EraGpu);  // only judged at level 1

    caps.rendererString = "Adreno (TM) 330";
    // The families are judged separately and can overlap: the renderer string makes this GPU an
    // Adreno while the vendor string makes it a Vivante.
    caps.vendorString = "Vivante Corporation";
    DetectVendorFlagsGLES(caps, kGLES30);
    EXPECT_TRUE(caps.gles.isAdreno && caps.gles.isAdreno2 && caps.gles.isVivante && caps.gles.isVivante2);
    EXPECT_FALSE(caps.gles.isMali || caps.gles.isAMD);
    caps.rendererString = "ATI Radeon";
    DetectVendorFlagsGLES(caps, kGLCore33);
    EXPECT_TRUE(caps.gles.isAMD);
}

TEST(CapabilityRules, ProgramTypesPerLevel)
{
    struct Case
    {
        int32_t level;
        std::vector<int32_t> types;
    };
    // The order inside each list counts, since the vectors are compared element by element. The ES
    // lists put the newest type first, {4, 3, 2}, while the desktop ones grow upwards, {6, 7, 8}.
    // No level means no types.
    const Case cases[] = {{kGLES20, {5}}, {kGLES30, {4}}, {kGLES31, {4, 3}}, {kGLES31AEP, {4, 3, 2}},
                          {kGLCore32, {6}}, {kGLCore41, {6, 7}}, {kGLCore45, {6, 7, 8}}, {kGLLevelNone, {}}};
    for (const Case& c : cases)
    {
        GraphicsCapsGLES gles = {};
        FillProgramTypesGLES(gles, c.level);
        // The array and its count are turned into a vector, so a wrong count fails just like a
        // wrong type.
        EXPECT_EQ(std::vector<int32_t>(gles.supportedShaderTypes, gles.supportedShaderTypes + gles.supportedShaderTypeCount), c.types)
            << c.level;
    }
}

TEST_F(CapabilityProfileTest, HalfFloatRenderTargetsFollowTheGpuAndExtensions)
{
    struct Case
    {
        const char* renderer;
        const char* extensions;
        bool clamped;
        bool renderR16F;
    };
    // The two Adreno rows differ only in the model, so the GPU alone decides there. The last row
    // has a float extension but is clamped, which leaves R16F unrendered.
    const Case cases[] = {
        {"Adreno (TM) 330", "GL_EXT_color_buffer_float", false, false},
        {"Adreno (TM) 540", "GL_EXT_color_buffer_float", false, true},
        {"Mali-T880", "GL_EXT_color_buffer_half_float", false, true},
        {"Mali-T880", "", false, false},
        {"Mali-T880", "GL_EXT_color_buffer_float", true, false},
    };
    for (const Case& c : cases)
    {
        ResetGraphicsCaps();
        recgl::S().renderer = c.renderer;
        recgl::S().extensionString = c.extensions;
        // The script holds the extensions both as one string and as a list, and the two have to
        // agree. With no extension the list must be empty, not hold one empty name.
        recgl::S().extensions = c.extensions[0] ? std::vector<std::string>{c.extensions} : std::vector<std::string>{};
        const char* argv[] = {"player", "-force-clamped"};
        CommandLine::Initialize(c.clamped ? 2 : 0, c.clamped ? argv : nullptr);
        Start(kGLES30);
        GraphicsCaps& caps = GraphicsCapsInstance();
        int32_t level = kGLES30;
        DetectCapabilitiesGLES(gl, caps, level);
        // In formatCaps, bit 2 means sampled, 4 written by compute and 8 rendered. Only bit 8 of
        // R16F varies between the cases; sampling stays on in all of them.
        EXPECT_EQ((caps.formatCaps[45] & 8) != 0, c.renderR16F) << c.renderer << " " << c.extensions;
        EXPECT_TRUE(caps.formatCaps[45] & 2) << "R16F is sampled at level 2";
        EXPECT_EQ(caps.formatCaps[8], 2u | 8u) << "RGBA8 without compute has no random write";
    }
}

// The texture fields render textures are checked against: full non-power-of-two support from 3.0 or
// the 2.0 extension (restricted otherwise, and when clamped), array textures from 3.0, depth-stencil
// textures only with packed depth-stencil and, on 2.0 Adreno drivers, depth cube maps.
TEST_F(CapabilityProfileTest, RenderTextureFieldsFollowTheLevelAndExtensions)
{
    struct Case
    {
        int32_t level;
        const char* renderer;
        std::vector<std::string> extensions;
        bool clamped;
        int32_t npot;
        bool arrays, depthStencil;
    };
    const std::vector<std::string> depthES2 = {"GL_OES_texture_npot", "GL_OES_depth_texture", "GL_OES_packed_depth_stencil"};
    std::vector<std::string> depthCubeES2 = depthES2;
    depthCubeES2.push_back("GL_OES_depth_texture_cube_map");
    // Clamping takes full non-power-of-two support away only at 2.0, where 2 drops to 1; at 3.0 it
    // stays 2. The same extensions that give Mesa depth-stencil textures at 2.0 do not give them
    // to the Adreno 205 until the cube map extension joins them.
    const Case cases[] = {
        {kGLES30, "Mesa", {}, false, 2, true, true},
        {kGLES30, "Mesa", {}, true, 2, true, true},
        {kGLES20, "Mesa", {}, false, 1, false, false},
        {kGLES20, "Mesa", depthES2, false, 2, false, true},
        {kGLES20, "Mesa", depthES2, true, 1, false, true},
        {kGLES20, "Adreno (TM) 205", depthES2, false, 2, false, false},
        {kGLES20, "Adreno (TM) 205", depthCubeES2, false, 2, false, true},
    };
    for (const Case& c : cases)
    {
        ResetGraphicsCaps();
        recgl::S().version = c.level == kGLES20 ? "OpenGL ES 2.0 scripted" : "OpenGL ES 3.0 scripted";
        recgl::S().renderer = c.renderer;
        recgl::S().extensions = c.extensions;
        recgl::S().extensionString.clear();
        // Set at both levels, so the single layer expected at 2.0 shows that the driver's limit is
        // not taken over where array textures are absent.
        recgl::S().integers[GL_MAX_ARRAY_TEXTURE_LAYERS] = 256;
        for (const std::string& name : c.extensions)
            recgl::S().extensionString += name + " ";
        const char* argv[] = {"player", "-force-clamped"};
        CommandLine::Initialize(c.clamped ? 2 : 0, c.clamped ? argv : nullptr);
        Start(c.level);
        GraphicsCaps& caps = GraphicsCapsInstance();
        int32_t level = c.level;
        // Runs last, once the strings, extensions, limits and command line of this case are all in
        // place.
        DetectCapabilitiesGLES(gl, caps, level);
        const std::string name = std::string(c.renderer) + " level " + std::to_string(c.level) + " extensions " +
                                 std::to_string(c.extensions.size()) + (c.clamped ? " clamped" : "");
        EXPECT_EQ(caps.npotSupport, c.npot) << name;
        EXPECT_EQ(caps.npotSupport2, c.npot) << name;
        EXPECT_EQ(caps.has2DArrayAnd3DTextures, c.arrays) << name;
        // Array textures take the driver's layer limit; without them one layer, what a plain texture has.
        EXPECT_EQ(caps.maxTextureArrayLayers, c.arrays ? 256 : 1) << name;
        EXPECT_EQ(caps.hasDepthStencilTextures, c.depthStencil) << name;
    }
}

TEST_F(CapabilityProfileTest, AVersionNoLevelRunsOnFailsTheDetectionWithItsNumbers)
{
    recgl::S().version = "OpenGL ES 3.2 scripted";
    // The integers contradict the version string, which says 3.2. The message expected below says
    // 3.-1, so the numbers come from the integer queries.
    recgl::S().integers[GL_MAJOR_VERSION] = 3;
    recgl::S().integers[GL_MINOR_VERSION] = -1;
    Start(kGLES31AEP);
    int32_t level = kGLES31AEP;
    DetectCapabilitiesGLES(gl, GraphicsCapsInstance(), level);
    // The failure comes back through the level argument, so a caller has to test it after the
    // call.
    EXPECT_EQ(level, kGLLevelNone);
    ASSERT_EQ(LogCapture::Log().size(), 1u);
    EXPECT_EQ(LogCapture::Log()[0], "OpenGL: the driver reports version 3.-1, which no graphics level runs on");
}

TEST_F(CapabilityProfileTest, AnAbsurdExtensionCountIsBoundedWithOneWarning)
{
    recgl::S().version = "OpenGL ES 3.2 scripted";
    recgl::S().extensions = {"GL_EXT_one", "GL_EXT_two"};
    // The driver claims 2147483647 names while the script holds two, so a loop up to the raw count
    // would practically never end. The bound of 4096 has to apply wherever the count is used.
    recgl::S().integers[GL_NUM_EXTENSIONS] = INT_MAX;
    Start(kGLES31AEP);
    EXPECT_EQ(gl.ExtensionCount(), GLInterfaceGLES::kMostGLExtensions);
    EXPECT_TRUE(gl.QueryExtension("GL_EXT_two"));
    EXPECT_FALSE(gl.QueryExtension("GL_EXT_missing"));
    const core::string all = gl.GetExtensionString();
    // One space goes with each entry read, so the string has 4096 of them although only two names
    // exist.
    EXPECT_EQ(size_t(std::count(all.begin(), all.end(), ' ')), size_t(GLInterfaceGLES::kMostGLExtensions));
    // The count is needed by all three calls above, yet the warning may appear only once.
    EXPECT_EQ(std::count(LogCapture::Log().begin(), LogCapture::Log().end(),
                         std::string("OpenGL: the driver reports 2147483647 extensions; only the first 4096 are read")),
              1);
    // A negative count has to become 0; as an unsigned loop bound it would be huge.
    recgl::S().integers[GL_NUM_EXTENSIONS] = -5;
    EXPECT_EQ(gl.ExtensionCount(), 0);
}

// Random driver answers (versions, counts, limits) through the capability detection: a level in range or none,
// never a fault.
TEST_F(CapabilityProfileTest, RandomDriverAnswersGiveALevelInRangeOrNone)
{
    // With a fixed seed the generator gives the same sequence everywhere, so a failing round can
    // be repeated.
    std::mt19937 random(5);
    const GLint extremes[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 9, 100, 65536, INT_MAX};
    // About half of the answers are extremes and the rest lie from 0 to 7, where believable
    // version numbers are. Purely extreme values would seldom get past the version check to the
    // limits behind it.
    auto answer = [&] { return random() % 2 ? extremes[random() % (sizeof(extremes) / sizeof(extremes[0]))] : GLint(random() % 8); };
    const GLenum queried[] = {GL_MAJOR_VERSION, GL_MINOR_VERSION, GL_NUM_EXTENSIONS, GL_MAX_SAMPLES, GL_MAX_TEXTURE_SIZE,
                              GL_MAX_COLOR_ATTACHMENTS, GL_MAX_DRAW_BUFFERS, GL_MAX_VERTEX_ATTRIBS, GL_MAX_TEXTURE_IMAGE_UNITS};
    const int32_t levels[] = {kGLES30, kGLES31, kGLES31AEP, kGLCore32, kGLCore45};
    for (int round = 0; round < 200; ++round)
    {
        // The whole script is replaced in each round, so no answer or log entry carries over from
        // the round before.
        recgl::S() = recgl::Script();
        recgl::S().version = "OpenGL ES 3.2 scripted";
        for (GLenum name : queried)
            recgl::S().integers[name] = answer();
        ResetGraphicsCaps();
        // The rounds take the five levels in turn, 40 rounds each.
        int32_t level = levels[round % 5];
        Start(level);
        DetectCapabilitiesGLES(gl, GraphicsCapsInstance(), level);
        // The range test relies on the level constants being numbered in order from kGLES20 to
        // kGLCore45; no level is accepted separately.
        EXPECT_TRUE(level == kGLLevelNone || (level >= kGLES20 && level <= kGLCore45)) << level;
        if (level != kGLLevelNone)
        {
            EXPECT_LE(gl.ExtensionCount(), GLInterfaceGLES::kMostGLExtensions);
        }
    }
}
