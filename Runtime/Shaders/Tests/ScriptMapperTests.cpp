/*
 * Checks how a shader is found by name: directly, through the table of legacy names, and among
 * several shaders that share a name. Find asks whichever mapper sits in the manager slot, so
 * emptying the slot changes its answers. The last tests look at the mapper's stored form, one from
 * bytes built by hand with PutWord and PutEntry, the other from the sizes of what the writer
 * produces.
 */
#include <gtest/gtest.h>
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Shaders/LegacyShaderNames.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
class ScriptMapperTest : public ShaderRuntimeTest
{
protected:
    Shader* Named(const char* name) { return MakeShader(FlatShader(name, "CODE")); }
    Shader* Find(const char* name) { return ScriptMapper::FindShaderNamed(ScriptMapperInstance(), core::string(name)); }
    static void PutWord(dynamic_array<uint8_t>& out, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    }
    // The padding is counted from the start of the buffer, so an entry has to begin at a multiple
    // of four. After the count word and the four words here, "First" ends at byte 25 and gets
    // three zeros, up to 28.
    static void PutEntry(dynamic_array<uint8_t>& out, int32_t instanceID, const std::string& name)
    {
        PutWord(out, uint32_t(instanceID));
        PutWord(out, 0);
        PutWord(out, 0);
        PutWord(out, uint32_t(name.size()));
        for (char c : name)
            out.push_back(uint8_t(c));
        while (out.size() % 4 != 0)
            out.push_back(0);
    }
};

TEST_F(ScriptMapperTest, LegacyNamesFindTheirNewNamesOnce)
{
    Shader* diffuse = Named("Legacy Shaders/Diffuse");
    Shader* skybox = Named("Skybox/6 Sided");
    EXPECT_EQ(Find("Diffuse"), diffuse);
    EXPECT_EQ(Find(" Diffuse"), diffuse);
    EXPECT_EQ(Find("diffuse"), nullptr);
    EXPECT_EQ(Find("RenderFX/Skybox"), skybox);
    EXPECT_EQ(Find("Bumped Diffuse"), nullptr);
    EXPECT_STREQ(LegacyShaderNames::NewNameFor("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"), "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass");
    EXPECT_EQ(LegacyShaderNames::NewNameFor("Skybox/6 Sided"), nullptr);
    // A held name is answered without the table.
    Shader* old = Named("Diffuse");
    EXPECT_EQ(Find("Diffuse"), old);
}

TEST_F(ScriptMapperTest, AmongShadersOfOneNameTheLastVisibleWins)
{
    // Entries are taken in rising instance id order: the larger id is the later one.
    Shader* first = Named("Tests/Same");
    Shader* second = Named("Tests/Same");
    Shader* larger = first->GetInstanceID() > second->GetInstanceID() ? first : second;
    EXPECT_EQ(Find("Tests/Same"), larger);
    larger->ApplyHideFlags(61);
    EXPECT_EQ(Find("Tests/Same"), larger == first ? second : first);
    Shader* alone = Named("Tests/Alone");
    alone->ApplyHideFlags(61);
    // Hiding only lowers a shader's rank: with no visible shader of that name, the hidden one is
    // still returned.
    EXPECT_EQ(Find("Tests/Alone"), alone);
}

TEST_F(ScriptMapperTest, NoMapperFindsNothing)
{
    Named("Tests/Anything");
    SetGameManagerInSlot(kScriptMapperSlot, nullptr);
    EXPECT_EQ(ScriptMapperInstance(), nullptr);
    EXPECT_EQ(Find("Tests/Anything"), nullptr);
    EXPECT_EQ(FindShaderByName("Tests/Anything"), nullptr);
}

TEST_F(ScriptMapperTest, AReferenceStoredTwiceKeepsItsFirstName)
{
    Shader* shader = MakeShader(FlatShader("Tests/Twice", "CODE"), false);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    PutWord(bytes, 2);
    PutEntry(bytes, shader->GetInstanceID(), "First");
    PutEntry(bytes, shader->GetInstanceID(), "Second");
    // The byte after the entries is the preload flag, checked at the end through
    // GetPreloadShaders.
    bytes.push_back(1);
    MemoryCacheReader cache(bytes);
    ASSERT_TRUE(ReadObjectFromCache(*mapper, cache, 0, bytes.size(), 0, kMemBaseObject));
    EXPECT_EQ(Find("First"), shader);
    EXPECT_EQ(Find("Second"), nullptr);
    EXPECT_TRUE(mapper->GetPreloadShaders());
}

TEST_F(ScriptMapperTest, TheUnusedAssetSweepSkipsShadersUnlessPreloaded)
{
    Named("Tests/Swept");
    dynamic_array<uint8_t> plain(kMemTempAlloc), swept(kMemTempAlloc);
    {
        MemoryCacheWriter cache(plain);
        WriteObjectToCache(*mapper, cache, 0);
    }
    {
        MemoryCacheWriter cache(swept);
        WriteObjectToCache(*mapper, cache, 0x02000000u);
    }
    // One byte cannot hold even the entry count, so under this flag no shader reference is
    // written.
    EXPECT_EQ(swept.size(), 1u);
    EXPECT_GT(plain.size(), swept.size());
}
}  // namespace
