/*
 * Fills a settings object with recognisable values, writes it to bytes and checks what comes back
 * from them. The round trip reads the bytes directly in both byte orders, while the version test
 * reads the same bytes by name through a type tree whose root version is changed. Sample supplies
 * the filled object and Write its bytes, and each object is made by NewSettings, which also puts
 * it in the fixture's object list. The remaining tests cover what a reset keeps, how platform
 * defines are selected, and how a built-in shader with too few passes is reported.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
class GraphicsSettingsTest : public CameraTest
{
protected:
    GraphicsSettings* NewSettings()
    {
        GraphicsSettings* settings = static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Objects.push_back(settings);
        return settings;
    }
    static dynamic_array<uint8_t> Write(GraphicsSettings& settings)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter writer(bytes);
        // The ASSERT macros need a function returning void, so a failed write is only recorded
        // here and the bytes are still returned.
        EXPECT_GE(WriteObjectToCache(settings, writer, 0), 0);
        return bytes;
    }
    GraphicsSettings* Sample()
    {
        GraphicsSettings* settings = NewSettings();
        // Every mode names its type, so type 3 holds 13, and a record that ends up in another
        // place can be recognised by its mode.
        for (int type = 0; type < GraphicsSettings::kBuiltinShaderCount; ++type)
            settings->GetBuiltinShaderSettings(type).m_Mode = 10 + type;
        settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>());
        settings->GetPreloadedShaders().push_back(ShaderVariantCollectionReference());
        settings->GetTierSettings(1).renderingPath = 3;
        settings->GetTierSettings(1).useHDR = true;
        settings->GetTierSettings(2).realtimeGICPUUsage = 25;
        // Both entries are for platform 9 and differ only in defines[2]. Each push stores a copy,
        // so changing the local to 7 leaves the first entry at 0x80000001. That value also reads
        // differently with its bytes reversed (0x01000080), which would expose a missed swap.
        PlatformShaderDefines defines;
        defines.shaderPlatform = 9;
        defines.defines[2] = 0x80000001u;
        settings->GetShaderDefinesPerShaderCompiler().push_back(defines);
        defines.defines[2] = 7;
        settings->GetShaderDefinesPerShaderCompiler().push_back(defines);
        settings->SetLightsUseLinearIntensity(true);
        settings->SetLightsUseColorTemperature(true);
        return settings;
    }
};

TEST_F(GraphicsSettingsTest, BuiltinRecordsByTypeAndInTheirStoredOrder)
{
    GraphicsSettings* settings = Sample();
    EXPECT_EQ(&settings->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred), &settings->GetBuiltinShaderSettings(2));
    EXPECT_EQ(12, settings->GetBuiltinShaderSettings(2).m_Mode);
    EXPECT_EQ(13, settings->GetBuiltinShaderSettings(3).m_Mode);
    EXPECT_EQ(&settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredShading), &settings->GetBuiltinShaderSettings(8));

    // Each record is a mode and a reference (16 bytes): the fifth is the depth-normals record, the sixth
    // the motion vectors'.
    dynamic_array<uint8_t> bytes = Write(*settings);
    int32_t modes[8];
    for (int i = 0; i < 8; ++i)
        std::memcpy(&modes[i], bytes.data() + 16 * i, 4);
    // Types 2 and 3 are stored the other way round: the mode at byte 32 is type 3's 13 and the one
    // at byte 48 is type 2's 12. The other six follow their type numbers.
    const int32_t expected[8] = {10, 11, 13, 12, 14, 15, 16, 17};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], modes[i]) << i;

    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*settings), tree, 0);
    EXPECT_EQ(12, tree.Root().Node().m_Version);
    for (bool bigEndian : {false, true})
    {
        // The swap works in place, so each pass takes its own copy and leaves the original bytes
        // as they were written.
        dynamic_array<uint8_t> stream = bytes;
        if (bigEndian)
        {
            // The tree gives the width of each field, which the swap needs to reverse the right
            // groups of bytes.
            ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), stream.data(), stream.size()));
        }
        GraphicsSettings* read = NewSettings();
        MemoryCacheReader reader(stream);
        // The flag has to match the stream: it is set only for the swapped copy, so both passes
        // must give the same values.
        ASSERT_TRUE(ReadObjectFromCache(*read, reader, 0, stream.size(), bigEndian ? uint32_t(kTransferSwapEndianess) : 0u, kMemBaseObject));
        EXPECT_EQ(14, read->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals).m_Mode);
        EXPECT_EQ(15, read->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Mode);
        EXPECT_EQ(3, read->GetTierSettings(1).renderingPath);
        EXPECT_TRUE(read->GetTierSettings(1).useHDR);
        EXPECT_EQ(25, read->GetTierSettings(2).realtimeGICPUUsage);
        ASSERT_EQ(2u, read->GetShaderDefinesPerShaderCompiler().size());
        EXPECT_EQ(0x80000001u, read->GetShaderDefinesPerShaderCompiler()[0].defines[2]);
        EXPECT_TRUE(read->GetLightsUseLinearIntensity());
        EXPECT_TRUE(read->GetLightsUseColorTemperature());
        // Both flags changed from the defaults: two refreshes of every light.
        EXPECT_EQ(2, read->GetLightRefreshCount());
        // Reading the same values again refreshes nothing.
        MemoryCacheReader again(stream);
        ASSERT_TRUE(ReadObjectFromCache(*read, again, 0, stream.size(), bigEndian ? uint32_t(kTransferSwapEndianess) : 0u, kMemBaseObject));
        EXPECT_EQ(2, read->GetLightRefreshCount());
    }
}

TEST_F(GraphicsSettingsTest, OldVersionsClearTheLightingFlags)
{
    GraphicsSettings* settings = Sample();
    dynamic_array<uint8_t> bytes = Write(*settings);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*settings), tree, 0);
    // The bytes are the same in every pass and only the root's version changes, so a difference
    // can only come from how the version is handled. Versions 12 and 11 keep both light flags and
    // 10 clears them, while the tier's rendering path survives all three.
    for (int version : {12, 11, 10})
    {
        tree.GetNode(tree.Root()).m_Version = int16_t(version);
        GraphicsSettings* read = NewSettings();
        MemoryCacheReader reader(bytes);
        ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), 0, kMemBaseObject);
        EXPECT_EQ(version > 10, read->GetLightsUseLinearIntensity()) << version;
        EXPECT_EQ(version > 10, read->GetLightsUseColorTemperature()) << version;
        EXPECT_EQ(3, read->GetTierSettings(1).renderingPath) << version;
    }
}

TEST_F(GraphicsSettingsTest, ResetSpriteMaterialKindsAndPlatformDefines)
{
    GraphicsSettings* settings = Sample();
    settings->SetSpritesDefaultMaterial(1234);
    // The two kinds are stored apart: setting the material leaves kind 1 at 0.
    EXPECT_EQ(1234, settings->GetSpritesDefaultMaterial(0));
    EXPECT_EQ(0, settings->GetSpritesDefaultMaterial(1));

    // With two entries of one platform the first is taken; an unknown platform keeps the current ones.
    settings->SelectPlatformShaderDefines(9);
    EXPECT_EQ(0x80000001u, settings->GetCurrentPlatformDefines().defines[2]);
    settings->SelectPlatformShaderDefines(4);
    EXPECT_EQ(0x80000001u, settings->GetCurrentPlatformDefines().defines[2]);

    // A reset does not touch everything. The tiers, the light flags and the preloaded shaders
    // return to their defaults, but the sprite material and the two platform define entries stay.
    settings->RestoreDefaults();
    EXPECT_EQ(1u, settings->GetAlwaysIncludedShaders().size());
    EXPECT_TRUE(settings->GetPreloadedShaders().empty());
    EXPECT_EQ(1, settings->GetBuiltinShaderSettings(kBuiltinShaderLensFlare).m_Mode);
    EXPECT_EQ(0, settings->GetTierSettings(1).renderingPath);
    EXPECT_FALSE(settings->GetLightsUseLinearIntensity());
    EXPECT_EQ(1234, settings->GetSpritesDefaultMaterial(0));
    EXPECT_EQ(2u, settings->GetShaderDefinesPerShaderCompiler().size());
}

TEST_F(GraphicsSettingsTest, ABuiltinShaderWithoutEnoughPassesIsReportedEveryCall)
{
    // The shader is produced without loading any data into it, so it cannot meet the demand for
    // two passes below.
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(shader);
    BuiltinShaderSettings settings;
    settings.m_Shader.SetInstanceID(shader->GetInstanceID());
    Material* material = nullptr;
    LogCapture log;
    EnsureBuiltinShaderMaterial(settings, material, 2);
    EnsureBuiltinShaderMaterial(settings, material, 2);
    EXPECT_EQ(2u, log.Count("This custom render path shader needs to have at least 2 passes."));
    EXPECT_EQ(nullptr, material);
    // No shader at all: nothing to report, nothing made.
    settings.m_Shader.SetInstanceID(0);
    EnsureBuiltinShaderMaterial(settings, material, 1);
    // This counts every captured line whatever its text, so the total staying at 2 shows that the
    // call without a shader logged nothing at all.
    EXPECT_EQ(2u, log.Lines().size());
}
}  // namespace
