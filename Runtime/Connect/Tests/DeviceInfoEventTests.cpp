// The full deviceInfo event: its members in order, the fixed and derived bits, and the graphics members read from
// the device's capability record.
#include <gtest/gtest.h>
#include <cstring>
#include <rapidjson/document.h>
#include <string>
#include <vector>
#include "Runtime/Connect/ConnectAppEvents.h"
#include "Runtime/Connect/GraphicsFacts.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

using namespace VelmoEngine::Connect;

namespace
{
// The event's body ("msg" of a version-1 envelope) parsed.
rapidjson::Document Body(const DeviceInfoEvent& event, std::vector<std::string>* keys = nullptr)
{
    core::string text;
    CloudServiceEvent::WriteEnvelope(event, text, 1, "analytics");
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text.c_str();
    rapidjson::Document body;
    body.CopyFrom(document["msg"], body.GetAllocator());
    // Through the const document: C++20 finds the non-const member iterators' comparison ambiguous.
    const rapidjson::Document& fields = body;
    if (keys != nullptr)
        for (auto member = fields.MemberBegin(); member != fields.MemberEnd(); ++member)
            keys->push_back(member->name.GetString());
    return body;
}

GraphicsCaps& BlankCaps()
{
    static GraphicsCaps caps;
    std::memset(static_cast<void*>(&caps.gles), 0, sizeof(caps.gles));
    caps.shaderCaps = 0;
    caps.isGLES20 = false;
    for (bool& flag : caps.supportsTextureFormat)
        flag = false;
    for (bool& flag : caps.supportsRenderTextureFormat)
        flag = false;
    caps.usesReversedZ = false;
    return caps;
}
} // namespace

TEST(DeviceInfoEventTest, TheFullFormWritesEveryMemberInOrderWithTheFixedBits)
{
    DeviceFacts facts;
    facts.osVersion = "iOS 11.2";
    facts.appVersion = "1.4";
    facts.buildTags.push_back(core::string("beta"));
    facts.model = "iPhone10,3";
    facts.multiTouch = true;
    facts.graphics.version = "OpenGL ES 3.0 Mesa 22.3.6";
    facts.graphics.driver = "Mesa 22.3.6";
    facts.graphics.flag25 = true;
    facts.graphics.vramMB = 512;
    DeviceInfoEvent event(facts);
    event.Fill();
    std::vector<std::string> keys;
    rapidjson::Document body = Body(event, &keys);
    const std::vector<std::string> expected = {
        "ts", "os_ver", "app_ver", "debug_build", "build_tags", "device_info_hash", "make", "model", "device_name", "cpu",
        "cpu_count", "cpu_freq", "ram", "vram", "screen", "dpi", "lang", "sensors", "flags", "app_name", "app_install_mode",
        "app_install_store", "app_build_ver", "gfx_device_id", "gfx_device_vendor_id", "gfx_name", "gfx_vendor", "gfx_ver",
        "gfx_driver", "gfx_shader", "gfx_api", "gfx_tex", "gfx_rt", "gfx_flags", "max_texture_size", "copy_texture_support",
        "max_cubemap_size", "render_target_count"};
    EXPECT_EQ(keys, expected);
    EXPECT_STREQ(body["build_tags"][0].GetString(), "beta");
    // Bits 1, 2, 7 always; 4 multi-touch; 5 the "iPhone" model.
    EXPECT_EQ(body["sensors"].GetUint(), (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 7));
    EXPECT_EQ(body["flags"].GetUint(), (1u << 6) | (1u << 11) | (1u << 25) | (1u << 30) | (1u << 31));
    EXPECT_STREQ(body["gfx_ver"].GetString(), "OpenGL ES 3.0");
    EXPECT_EQ(body["vram"].GetUint(), 512u);

    DeviceFacts ipad;
    ipad.model = "iPad7,1";
    EXPECT_EQ(SensorBits(ipad), (1u << 1) | (1u << 2) | (1u << 7));
}

// With an active headset its name and model follow the debug flag and join the identifying hash; the screen and
// dpi read as given.
TEST(DeviceInfoEventTest, TheHeadsetsNameAndModelAndTheScreenAreReported)
{
    DeviceFacts facts;
    facts.osVersion = "iOS 11.2";
    facts.appVersion = "1.4";
    facts.screenWidth = 750;
    facts.screenHeight = 1334;
    facts.dpi = 326;
    const uint32_t withoutHeadset = DeviceInfoHash(facts);
    facts.vrDeviceName = "cardboard";
    facts.vrDeviceModel = "Test Viewer";
    DeviceInfoEvent event(facts);
    event.Fill();
    std::vector<std::string> keys;
    rapidjson::Document body = Body(event, &keys);
    ASSERT_GE(keys.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 7),
              (std::vector<std::string>{"ts", "os_ver", "app_ver", "debug_build", "vr_device_name", "vr_device_model", "device_info_hash"}));
    EXPECT_STREQ(body["vr_device_name"].GetString(), "cardboard");
    EXPECT_STREQ(body["vr_device_model"].GetString(), "Test Viewer");
    EXPECT_STREQ(body["screen"].GetString(), "750 x 1334");
    EXPECT_EQ(body["dpi"].GetUint(), 326u);
    EXPECT_NE(DeviceInfoHash(facts), withoutHeadset);
    EXPECT_EQ(body["device_info_hash"].GetUint(), DeviceInfoHash(facts));
}

TEST(DeviceInfoEventTest, TheDriverTextLeavesTheVersionOnlyAtPositionTwoOrLater)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* expected;
    };
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6", "OpenGL ES 3.2"},
        {"OpenGL ES 3.0 V@415.0 (GIT@abc) build", "V@415.0", "OpenGL ES 3.0 (GIT@abc) build"},
        {"X 1.2", "X 1.2", "X 1.2"},       // at 0: kept
        {"aX 1.2", "X 1.2", "aX 1.2"},     // at 1: kept
        {"ab1.2", "1.2", "a"},             // at 2: the character before goes too
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0", "Mesa", "OpenGL ES 3.0"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GraphicsVersionWithoutDriver(core::string(c.version), core::string(c.driver)).c_str(), c.expected) << c.version;
}

TEST(DeviceInfoEventTest, TheGraphicsMembersComeFromTheCapabilityRecord)
{
    GraphicsCaps& caps = BlankCaps();
    caps.rendererString = "llvmpipe";
    caps.vendorString = "Mesa";
    caps.rendererID = 7;
    caps.vendorID = 0x10de;
    caps.videoMemoryMB = 256.5f;
    caps.maxTextureSize = 8192;
    caps.maxCubeMapSize = 4096;
    caps.maxRenderTargets = 8;
    caps.copyTextureSupport = 31;
    caps.supportsTextureFormat[4] = true;       // RGBA32: bit 4
    caps.supportsRenderTextureFormat[0] = true;  // bit 1
    caps.supportsRenderTextureFormat[7] = true;  // bit 8
    caps.gles.atLeastGLES30 = true;
    caps.usesReversedZ = true;
    GraphicsFacts facts = ReadGraphicsFacts(caps, 11);
    EXPECT_STREQ(facts.name.c_str(), "llvmpipe");
    EXPECT_EQ(facts.deviceId, 7);
    EXPECT_EQ(facts.vendorId, 0x10de);
    EXPECT_EQ(facts.vramMB, 256u);
    EXPECT_EQ(facts.api, 11u);
    EXPECT_EQ(facts.textureBits, 1u | 1u << 4);
    EXPECT_EQ(facts.renderTargetBits, 1u | 1u << 1 | 1u << 8);
    EXPECT_EQ(facts.capabilityBits & (1u << 14), 1u << 14);
    EXPECT_EQ(facts.capabilityBits & ~((1u << 23) - 1), 0u);
    EXPECT_TRUE(facts.flag24);
    EXPECT_EQ(facts.maxTextureSize, 8192);
    EXPECT_EQ(facts.copyTextureSupport, 31u);
    EXPECT_EQ(facts.maxCubemapSize, 4096);
    EXPECT_EQ(facts.renderTargetCount, 8);
    EXPECT_EQ(ReadGraphicsFacts(caps, 4).api, 0u);  // the null device
    EXPECT_EQ(ReadGraphicsFacts(caps, 0).api, 0u);

    struct ShaderCase
    {
        uint32_t shaderCaps;
        bool tessellation, gles30, gles20;
        uint32_t expected;
    };
    const ShaderCase shaderCases[] = {
        {kShaderCapsCompute | kShaderCapsGeometry, true, true, false, 50},
        {kShaderCapsCompute | kShaderCapsGeometry, false, true, false, 46},
        {kShaderCapsCompute, false, true, false, 45},
        {kShaderCapsGeometry, false, true, false, 40},
        {kShaderCapsInstancing | kShaderCapsMRT4, false, true, false, 35},
        {0, false, true, false, 30},
        {0, false, false, true, 25},
        {0, false, false, false, 20},
    };
    for (const ShaderCase& c : shaderCases)
    {
        caps.shaderCaps = c.shaderCaps;
        caps.gles.hasTessellationShaders = c.tessellation;
        caps.gles.atLeastGLES30 = c.gles30;
        caps.isGLES20 = c.gles20;
        EXPECT_EQ(ShaderModelOf(caps), c.expected) << c.shaderCaps;
    }
}
