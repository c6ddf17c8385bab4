/*
 * Sends shader records through the serializers and checks that every way of reading gives back the
 * same values: by position, by the field names of a type tree, and from bytes in the other byte
 * order. MakeRecords and ExpectSame belong together, so a value changed in the first must be
 * changed in the second. Further tests read an older layout of the state record, store values that
 * have no name, and fill the keyword registry. The last two compare the layout of the content
 * tools with the engine's and look at what the engine itself writes for a loaded shader.
 */
#include <gtest/gtest.h>
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
class SerializedShaderTest : public ShaderRuntimeTest
{
protected:
    // A shader with one pass that exercises names, tags, keywords, bound state values and parameters.
    SerializedShader MakeRecords()
    {
        SerializedShader shader;
        shader.m_Name = "Tests/Records";
        shader.m_FallbackName = "Tests/Other";
        SerializedProperty color;
        color.m_Name = "_Color";
        color.m_Type = kSerializedPropColor;
        color.m_DefValue[0] = 0.25f;
        color.m_Attributes.push_back(core::string("HDR"));
        shader.m_PropInfo.m_Props.push_back(color);
        SerializedSubShader subShader;
        subShader.m_LOD = 150;
        subShader.m_Tags.tags.Set(ShaderTagNames::IdForName("Queue"), ShaderTagNames::IdForName("Transparent"));
        SerializedPass pass;
        pass.m_State.m_Name = "MAIN";
        // Binds the state value to a property. zWrite is left alone on purpose, and ExpectSame
        // wants -1 there, so both the bound and the unbound form go through the stream.
        pass.m_State.zTest.name = ShaderPropertyIdForName("_ZTest");
        pass.m_State.rtBlend[0].srcBlend.val = 5;
        pass.m_State.stencilRef.name = ShaderPropertyIdForName("");
        pass.m_State.m_Tags.tags.Set(ShaderTagNames::IdForName("LightMode"), ShaderTagNames::IdForName("ForwardBase"));
        // Bit 1 of the mask stands for programs[1], the slot that gets the variant below.
        pass.m_ProgramMask = 1u << 1;
        SerializedSubProgram variant;
        variant.m_BlobIndex = 3;
        variant.m_ShaderHardwareTier = 1;
        variant.m_Keywords.Enable(ShaderKeywordNames::IndexForName("FOG_LINEAR"));
        variant.m_Keywords.Enable(ShaderKeywordNames::IndexForName("LIGHTMAP_ON"));
        variant.AddVectorParam("_Color", 4, 0, 0, 4);
        variant.AddTextureParam("_MainTex", 0, -1, 2);
        // The order of these calls matters. The vector and the texture added before this line
        // belong to the variant itself, while the matrix added after it lands inside this buffer,
        // where ExpectSame looks for it.
        variant.AddConstantBuffer("Globals", 20);
        variant.AddMatrixParam("_Color", 0, 0, 0, 4);   // a repeated name shares one table index
        // Each binding sets the bit of its first argument in m_SourceMap: 0, 3 and 2 give 1 + 8 +
        // 4 = 13. The second argument does not count towards the map.
        variant.m_Channels.AddBinding(0, 0);
        variant.m_Channels.AddBinding(3, 12);
        variant.m_Channels.AddBinding(2, 2);
        pass.programs[1].m_SubPrograms.push_back(variant);
        subShader.m_Passes.push_back(pass);
        shader.m_SubShaders.push_back(subShader);
        return shader;
    }

    void ExpectSame(const SerializedShader& read)
    {
        // The indexing below needs this size. A fatal failure here leaves only ExpectSame, and the
        // calling test goes on with its next reader.
        ASSERT_EQ(read.m_SubShaders.size(), 1u);
        EXPECT_STREQ(read.m_Name.c_str(), "Tests/Records");
        EXPECT_STREQ(read.m_FallbackName.c_str(), "Tests/Other");
        ASSERT_EQ(read.m_PropInfo.m_Props.size(), 1u);
        EXPECT_EQ(read.m_PropInfo.m_Props[0].m_DefValue[0], 0.25f);
        EXPECT_STREQ(read.m_PropInfo.m_Props[0].m_Attributes[0].c_str(), "HDR");
        const SerializedSubShader& subShader = read.m_SubShaders[0];
        EXPECT_EQ(subShader.m_LOD, 150);
        // The tag was set as "Queue" and "Transparent". Asking in another letter case shows that
        // tag ids do not depend on case.
        EXPECT_EQ(subShader.m_Tags.tags.Find(ShaderTagNames::IdForName("QUEUE")), ShaderTagNames::IdForName("transparent"));
        const SerializedPass& pass = subShader.m_Passes[0];
        EXPECT_EQ(pass.m_State.zTest.name, ShaderPropertyIdForName("_ZTest"));
        EXPECT_EQ(pass.m_State.zWrite.name, -1);
        EXPECT_EQ(pass.m_State.stencilRef.name, ShaderPropertyIdForName(""));
        EXPECT_EQ(pass.m_State.rtBlend[0].srcBlend.val, 5.0f);
        const SerializedSubProgram& variant = pass.programs[1].m_SubPrograms[0];
        EXPECT_EQ(variant.m_BlobIndex, 3u);
        EXPECT_EQ(variant.m_ShaderHardwareTier, 1);
        EXPECT_TRUE(variant.m_Keywords.IsEnabled(ShaderKeywordNames::IndexForName("FOG_LINEAR")));
        EXPECT_TRUE(variant.m_Keywords.IsEnabled(ShaderKeywordNames::IndexForName("LIGHTMAP_ON")));
        EXPECT_STREQ(variant.m_VectorParams[0].name.c_str(), "_Color");
        EXPECT_STREQ(variant.m_TextureParams[0].name.c_str(), "_MainTex");
        EXPECT_EQ(variant.m_TextureParams[0].m_SamplerIndex, -1);
        EXPECT_STREQ(variant.m_ConstantBuffers[0].name.c_str(), "Globals");
        EXPECT_STREQ(variant.m_ConstantBuffers[0].m_MatrixParams[0].name.c_str(), "_Color");
        EXPECT_EQ(variant.m_Channels.m_Channels.size(), 3u);
        EXPECT_EQ(variant.m_Channels.m_SourceMap, 13);
    }
};

TEST_F(SerializedShaderTest, RoundTripsThroughTheWriterAndEveryReader)
{
    SerializedShader records = MakeRecords();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // Once written, the pass in records holds its name table too: _Color, _MainTex, Globals,
    // FOG_LINEAR and LIGHTMAP_ON. That makes five, because _Color is used by both a vector and a
    // matrix.
    ASSERT_TRUE(WriteToMemory(records, bytes));
    // Names of the pass's table: one index per distinct name, keywords after the parameters.
    EXPECT_EQ(records.m_SubShaders[0].m_Passes[0].m_NameIndices.size(), 5u);

    SerializedShader plain;
    ASSERT_TRUE(ReadFromMemory(plain, bytes));
    ExpectSame(plain);

    TypeTree tree;
    GenerateTypeTree(records, tree);
    SerializedShader byName;
    MemoryCacheReader cache(bytes);
    // Fields are matched here by the names in the type tree and not by their position, so the tree
    // must describe exactly the bytes it is read with.
    ASSERT_TRUE(ReadByName(byName, tree.Root(), cache, 0, bytes.size()));
    ExpectSame(byName);

    // The swap works in place and follows the type tree, which tells how wide each value is. It
    // gets a copy, so the bytes in host order stay as they were.
    dynamic_array<uint8_t> swapped(kMemTempAlloc);
    swapped.resize_uninitialized(bytes.size());
    memcpy(swapped.data(), bytes.data(), bytes.size());
    ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), swapped.data(), swapped.size()));
    SerializedShader other;
    ASSERT_TRUE(ReadFromMemory(other, swapped, kTransferSwapEndianess));
    ExpectSame(other);
}

// The state record as older data stored it: one blend state in the record itself.
struct StoredStateVersion1
{
    core::string m_Name;
    bool rtSeparateBlend = true;
    // These values differ from what a fresh state holds in the fields checked below, such as 5
    // against 1 for srcBlend and 7 against 15 for colMask, so a value that was not carried over
    // shows up.
    SerializedShaderFloatValue srcBlend{5}, destBlend{10}, srcBlendAlpha{1}, destBlendAlpha{0}, blendOp{2}, blendOpAlpha{0}, colMask{7};
    SerializedShaderFloatValue zTest{3};
    // Carries the name of the current record, so the tree made from this struct passes for an
    // older SerializedShaderState.
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(1);
        TransferField(transfer, "m_Name", m_Name);
        TransferField(transfer, "rtSeparateBlend", rtSeparateBlend);
        // Pads after the one-byte bool. Without it the blend values that follow would sit at other
        // offsets.
        transfer.Align();
        TransferField(transfer, "srcBlend", srcBlend);
        TransferField(transfer, "destBlend", destBlend);
        TransferField(transfer, "srcBlendAlpha", srcBlendAlpha);
        TransferField(transfer, "destBlendAlpha", destBlendAlpha);
        TransferField(transfer, "blendOp", blendOp);
        TransferField(transfer, "blendOpAlpha", blendOpAlpha);
        TransferField(transfer, "colMask", colMask);
        TransferField(transfer, "zTest", zTest);
    }
};

TEST_F(SerializedShaderTest, AVersionOneStateFillsTheFirstBlendTarget)
{
    StoredStateVersion1 old;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(old, bytes));
    TypeTree tree;
    GenerateTypeTree(old, tree);
    SerializedShaderState state;
    // Set before the read, so the last check can tell an untouched map from one that was cleared.
    state.m_Tags.tags.Set(7, 9);
    MemoryCacheReader cache(bytes);
    ASSERT_TRUE(ReadByName(state, tree.Root(), cache, 0, bytes.size()));
    EXPECT_EQ(state.rtBlend[0].srcBlend.val, 5.0f);
    EXPECT_EQ(state.rtBlend[0].destBlend.val, 10.0f);
    EXPECT_EQ(state.rtBlend[0].blendOp.val, 2.0f);
    EXPECT_EQ(state.rtBlend[0].colMask.val, 7.0f);
    // The old record stored true, yet the result is false: with a single blend state stored there
    // is nothing to separate.
    EXPECT_FALSE(state.rtSeparateBlend);
    // The second target takes nothing from the old data. It keeps 1 and 15, not the stored 5 and
    // 7.
    EXPECT_EQ(state.rtBlend[1].srcBlend.val, 1.0f);
    EXPECT_EQ(state.rtBlend[1].colMask.val, 15.0f);
    EXPECT_EQ(state.zTest.val, 3.0f);
    // Data without a "tags" field leave the tag map as it was.
    EXPECT_EQ(state.m_Tags.tags.Find(7), 9);
}

TEST_F(SerializedShaderTest, NoPropertyIsStoredAsNoninitAndUnknownTagsByTheirPlaceholder)
{
    SerializedShaderFloatValue value;
    value.val = 2.0f;
    SerializedTagMap tags;
    // 987654 serves as an id without a name. The writer stores a placeholder text for it, and
    // reading turns that text into an ordinary tag id, so the original number is lost.
    tags.tags.Set(ShaderTagNames::IdForName("RenderType"), 987654);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(value, bytes));
    // The float and the length of the text take four bytes each and "<noninit>" has nine
    // characters: 8 + 9 = 17.
    ASSERT_GE(bytes.size(), 17u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 8, 9), "<noninit>");
    SerializedShaderFloatValue back;
    // Starts from a bound name, so the -1 below must come from the stream and not from the
    // default.
    back.name = 5;
    ASSERT_TRUE(ReadFromMemory(back, bytes));
    EXPECT_EQ(back.name, -1);
    ASSERT_TRUE(WriteToMemory(tags, bytes));
    SerializedTagMap readTags;
    ASSERT_TRUE(ReadFromMemory(readTags, bytes));
    EXPECT_EQ(ShaderTagNames::NameForId(readTags.tags.Find(ShaderTagNames::IdForName("RenderType"))), core::string("<unknown tag>"));
}

TEST_F(SerializedShaderTest, AKeywordPastTheRegistryLimitHasNoBit)
{
    // Begins at the current count, because names may be registered already. Each round adds one
    // new name until the registry is full.
    for (int i = ShaderKeywordNames::Count(); i < kMaxShaderKeywords; ++i)
        ShaderKeywordNames::IndexForName(("FILL_" + std::to_string(i)).c_str());
    SerializedPass pass;
    pass.m_ProgramMask = 1u << 1;
    // The variant stores index 0, the table turns 0 into this name, and the full registry has no
    // bit to give for it. Resolving must then drop the keyword and leave the set empty.
    pass.m_NameIndices.push_back(StoredNameIndex{core::string("ONE_TOO_MANY"), 0});
    SerializedSubProgram variant;
    variant.m_KeywordIndices.push_back(0);
    pass.programs[1].m_SubPrograms.push_back(variant);
    pass.ResolveNameIndices();
    EXPECT_TRUE(pass.programs[1].m_SubPrograms[0].m_Keywords.IsEmpty());
}
}  // namespace

namespace
{
TEST_F(SerializedShaderTest, TheContentToolsWriteTheShadersOwnLayout)
{
    ShaderAssetData asset;
    BuildAsset(FlatShader("Tests/Layout", "CODE"), asset);
    TypeTree written;
    GenerateTypeTree(asset, written);
    // This shader is produced without any data read into it, while the asset is filled. The trees
    // can still be equal because a layout follows from the types and not from the values.
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    made.push_back(shader);
    TypeTree engine;
    GenerateTypeTree(static_cast<Object&>(*shader), engine, 0u);
    EXPECT_TRUE(IsEqualTypeTree(written.Root(), engine.Root()));
}

TEST_F(SerializedShaderTest, TheEngineWriterStoresNoProgramsAndSaysBaked)
{
    Shader* loaded = MakeShader(FlatShader("Tests/Rewritten", "CODE"));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter cache(bytes);
        WriteObjectToCache(*loaded, cache, 0);
    }
    // The stream ends with five empty arrays, an empty dependency list and the baked byte.
    ASSERT_GE(bytes.size(), 28u);
    // Six counts of four bytes make the 24 zeros, the baked byte follows at offset 24, and three
    // bytes of padding complete 28. The padding is not checked.
    const uint8_t* tail = bytes.data() + bytes.size() - 28;
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(tail[i], 0) << i;
    EXPECT_EQ(tail[24], 1);
    Shader* again = ReadShader(bytes, nullptr);
    EXPECT_TRUE(again->GetCompiledPrograms().empty());
    EXPECT_TRUE(again->IsBaked());
}
}  // namespace
