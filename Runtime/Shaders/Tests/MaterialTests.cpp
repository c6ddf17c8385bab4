/*
 * Checks a material's values, keywords, hashes, checksum, stored form and pass preparation against
 * small shaders built from JSON text. Most tests make a material for such a shader, write through
 * its setters, then look both at what the getters answer and at the saved maps or the shared data
 * behind them, since the two can differ. The serialization tests turn objects into bytes and
 * search those or read them back. Property ids come from a process-wide name table, so an id is
 * valid just until that table is cleaned up, and one test does that on purpose.
 */
#include <gtest/gtest.h>
#include <zlib.h>
#include <cstring>
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
class MaterialTest : public ShaderRuntimeTest
{
protected:
    // The pass takes its depth test from the float _ZTest through the bracketed name, while _Gloss
    // feeds no render state. The hash test relies on that difference. The name is pasted into the
    // JSON unescaped, so it must hold no quotes or backslashes.
    Shader* PropertyShader(const std::string& name)
    {
        return MakeShader("{\"name\":\"" + name +
                          "\",\"properties\":[{\"name\":\"_Color\",\"type\":\"color\",\"value\":[1,1,1,1]},"
                          "{\"name\":\"_Gloss\",\"type\":\"float\",\"value\":0.5},{\"name\":\"_ZTest\",\"type\":\"float\",\"value\":4},"
                          "{\"name\":\"_MainTex\",\"type\":\"texture\",\"default\":\"white\"}],"
                          "\"subshaders\":[{\"passes\":[{\"glsl\":\"M\",\"state\":{\"zTest\":\"[_ZTest]\"}}]}]}");
    }
    static int32_t Id(const char* name) { return ShaderPropertyIdForName(name); }
    static dynamic_array<uint8_t> Bytes(Object& object)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        WriteObjectToCache(object, cache, 0);
        return bytes;
    }
    // A raw byte search, because serialized data holds zero bytes that would end a C string early.
    // Adding the length to i, instead of subtracting it from the size, keeps the unsigned bound
    // right for short data: with 3 bytes and a 6-letter text, 0 + 6 <= 3 fails at once and the
    // answer is false.
    static bool Contains(const dynamic_array<uint8_t>& bytes, const char* text)
    {
        const size_t length = strlen(text);
        for (size_t i = 0; i + length <= bytes.size(); ++i)
            if (memcmp(bytes.data() + i, text, length) == 0)
                return true;
        return false;
    }
};

TEST_F(MaterialTest, SavedValuesLayOverTheShaderDefaults)
{
    Material* material = MakeMaterial(PropertyShader("Tests/Defaults"));
    EXPECT_EQ(material->GetFloat(Id("_Gloss")), 0.5f);
    // Nothing has been assigned yet: building the material has already put the shader's default
    // into the saved map.
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(Id("_Gloss")), 1u);
    material->AssignColor(Id("_Color"), ColorRGBAf(1.0f, 0.6f, 0.2f, 1.0f));
    EXPECT_EQ(material->GetColor(Id("_Color")).g, 0.6f);
    EXPECT_EQ(material->GetSavedProperties().m_Colors[Id("_Color")].b, 0.2f);
    // A value the shader does not declare is seen until the next build and never saved.
    material->AssignFloat(Id("_Stray"), 3.0f);
    EXPECT_EQ(material->GetFloat(Id("_Stray")), 3.0f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(Id("_Stray")), 0u);
    // The rebuild starts from the shader's defaults and lays the saved maps over them. The
    // assigned _Color is in those maps and survives; _Stray is in neither place, so it reads as 0
    // afterwards.
    material->BuildPropertiesFromShader();
    EXPECT_EQ(material->GetFloat(Id("_Stray")), 0.0f);
    EXPECT_EQ(material->GetColor(Id("_Color")).g, 0.6f);
}

TEST_F(MaterialTest, ACopyTakesValuesKeywordsAndFlagsAndTexturesAnswerTheirScaleAndOffset)
{
    Material* source = MakeMaterial(PropertyShader("Tests/Copy"));
    source->AssignFloat(Id("_Gloss"), 0.75f);
    source->EnableKeyword("FOG_LINEAR");
    source->SetCustomRenderQueue(2500);
    source->AssignTextureScaleOffset(Id("_MainTex"), Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    Material* copy = Material::NewCopyOf(*source);
    made.push_back(copy);
    EXPECT_EQ(copy->GetShader(), source->GetShader());
    EXPECT_EQ(copy->GetFloat(Id("_Gloss")), 0.75f);
    EXPECT_STREQ(copy->GetShaderKeywords().c_str(), "FOG_LINEAR");
    EXPECT_EQ(copy->GetCustomRenderQueue(), 2500);
    // Scale fills x and y, offset fills z and w, so this is (2, 3, 0.5, 0.25). A name the material
    // does not know answers the neutral scale 1 and offset 0.
    const Vector4f st = copy->GetTextureScaleAndOffset(Id("_MainTex"));
    EXPECT_EQ(st.x, 2.0f);
    EXPECT_EQ(st.w, 0.25f);
    const Vector4f unknown = copy->GetTextureScaleAndOffset(Id("_Unknown"));
    EXPECT_EQ(unknown.x, 1.0f);
    EXPECT_EQ(unknown.z, 0.0f);
    // The "white" default is not reported as a texture: with none assigned the getter answers
    // null.
    EXPECT_EQ(copy->GetTexture(Id("_MainTex")), nullptr);
}

// Shared data is copied on write: while someone else holds a reference, an assignment gives the
// material a new block and leaves the held one as it was. Code that keeps a reference, such as a
// draw in progress, can go on reading it without seeing later changes.
TEST_F(MaterialTest, WritesCopyTheDataAHeldReferenceStillReads)
{
    Material* material = MakeMaterial(PropertyShader("Tests/Shared"));
    SharedMaterialData* held = material->AcquireSharedData();
    material->AssignFloat(Id("_Gloss"), 0.9f);
    EXPECT_NE(material->GetSharedData(), held);
    EXPECT_EQ(held->m_Properties.FetchFloat(held->m_Properties.FindProperty(Id("_Gloss"), kShaderPropFloat)), 0.5f);
    // The material gave up its reference when it moved to the copy, so the one left is the test's
    // own. The Release below is the last, and held must not be read after it.
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();
    EXPECT_EQ(material->GetFloat(Id("_Gloss")), 0.9f);
}

TEST_F(MaterialTest, KeywordsAreKeptAsASortedString)
{
    Material* material = MakeMaterial(PropertyShader("Tests/Keywords"));
    // Only spaces separate keywords. The tab stays inside its word, so "ZED_ON\tX" is one keyword,
    // while leading, trailing and doubled spaces disappear.
    material->SetShaderKeywords("  ZED_ON\tX  ALPHA_ON ");
    EXPECT_STREQ(material->GetShaderKeywords().c_str(), "ALPHA_ON ZED_ON\tX");
    material->EnableKeyword("MIDDLE_ON");
    EXPECT_STREQ(material->GetShaderKeywords().c_str(), "ALPHA_ON MIDDLE_ON ZED_ON\tX");
    material->DisableKeyword("ALPHA_ON");
    EXPECT_STREQ(material->GetShaderKeywords().c_str(), "MIDDLE_ON ZED_ON\tX");
}

TEST_F(MaterialTest, OnlyStatePropertiesMakeTheHashesStale)
{
    Material* material = MakeMaterial(PropertyShader("Tests/Hashes"));
    // The hash as built, before any assignment, to compare with after the depth test has changed.
    const int32_t key = material->GetSharedData()->m_StateHash;
    material->AssignFloat(Id("_Gloss"), 0.1f);
    EXPECT_EQ(material->GetSharedData()->m_Flags & kMaterialStateStale, 0);
    material->AssignFloat(Id("_ZTest"), 7.0f);
    EXPECT_NE(material->GetSharedData()->m_Flags & kMaterialStateStale, 0);
    // Acquiring the data brings stale hashes up to date, so the new _ZTest value shows in the hash
    // here. The flags above are read through GetSharedData, which leaves them as they are.
    SharedMaterialData* data = material->AcquireSharedData();
    EXPECT_NE(data->m_StateHash, key);
    data->Release();
    // Enabling an enabled keyword changes nothing.
    material->EnableKeyword("FOG_LINEAR");
    // Acquired and released just for the refresh: it clears any stale mark left by the first
    // enable, so a mark found at the end could come from the second one alone.
    data = material->AcquireSharedData();
    data->Release();
    material->EnableKeyword("FOG_LINEAR");
    EXPECT_EQ(material->GetSharedData()->m_Flags & kMaterialStateStale, 0);
}

// A custom queue and a RenderType override belong to the shader they were set for, so changing the
// shader drops both, the queue going back to -1. Overrides of other tags stay.
TEST_F(MaterialTest, ANewShaderResetsTheQueueAndTheRenderTypeOverride)
{
    Material* material = MakeMaterial(PropertyShader("Tests/First"));
    const int32_t renderType = ShaderTagNames::IdForName("RenderType");
    const int32_t other = ShaderTagNames::IdForName("Other");
    material->SetCustomRenderQueue(3100);
    material->SetTagOverride(renderType, ShaderTagNames::IdForName("Opaque"));
    material->SetTagOverride(other, ShaderTagNames::IdForName("Kept"));
    material->SetShader(PropertyShader("Tests/Second"));
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    EXPECT_FALSE(material->GetSharedData()->m_TagOverrides.Has(renderType));
    EXPECT_TRUE(material->GetSharedData()->m_TagOverrides.Has(other));
}

// Rebuilds the checksum's input by hand, so the order and width of each part are fixed here:
// shader instance ID, keyword bits, then textures, floats and colours. With one texture, two
// floats and one colour saved that is 4 + 32 + 24 + 16 + 20 = 96 bytes. Keys go in as ids, not
// names, so the result depends on the ids of the current run.
TEST_F(MaterialTest, TheChecksumIsTheIeeeCrcOfShaderKeywordsAndSavedValues)
{
    Material* material = MakeMaterial(PropertyShader("Tests/Crc"));
    material->EnableKeyword("FOG_LINEAR");
    std::vector<uint8_t> bytes;
    auto put = [&](const void* data, size_t size) { bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size); };
    const int32_t shaderID = material->GetShader()->GetInstanceID();
    put(&shaderID, 4);
    put(material->GetSharedData()->m_Keywords.words, 32);
    for (const auto& entry : material->GetSavedProperties().m_TexEnvs)
    {
        const int32_t texture = entry.second.m_Texture.GetInstanceID();
        put(&entry.first, 4);
        put(&entry.second.m_Scale, 8);
        put(&entry.second.m_Offset, 8);
        put(&texture, 4);
    }
    for (const auto& entry : material->GetSavedProperties().m_Floats)
    {
        put(&entry.first, 4);
        put(&entry.second, 4);
    }
    for (const auto& entry : material->GetSavedProperties().m_Colors)
    {
        put(&entry.first, 4);
        put(&entry.second, 16);
    }
    EXPECT_EQ(material->ComputeCRC(), uint32_t(crc32(0, bytes.data(), uInt(bytes.size()))));
}

// Ids follow the order in which names are registered, so a map walked by id would be written
// differently from run to run. Writing by name keeps the bytes equal for equal content.
TEST_F(MaterialTest, SavedMapsAreWrittenByNameWhateverTheIds)
{
    auto write = [](const std::vector<const char*>& registrationOrder) {
        for (const char* name : registrationOrder)
            ShaderPropertyIdForName(name);
        // The sheet lives inside the lambda, so no map keyed by the first table's ids outlasts the
        // cleanup between the two calls.
        VelmoPropertySheet sheet;
        sheet.m_Floats[Id("_Shininess")] = 0.25f;
        sheet.m_Floats[Id("_Color")] = 1.0f;
        sheet.m_Floats[Id("_MainTex")] = 2.0f;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        EXPECT_TRUE(WriteToMemory(sheet, bytes));
        return bytes;
    };
    const dynamic_array<uint8_t> first = write({"_Shininess", "_MainTex", "_Color"});
    ShaderPropertyNames::Cleanup();
    ShaderPropertyNames::Initialize();
    // The reversed order and the extra _Decoy give the three names other ids than in the first
    // round.
    const dynamic_array<uint8_t> second = write({"_Color", "_Decoy", "_MainTex", "_Shininess"});
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(memcmp(first.data(), second.data(), first.size()), 0);
    // Built with an explicit length, since the bytes contain zeros.
    const std::string text(reinterpret_cast<const char*>(first.data()), first.size());
    EXPECT_LT(text.find("_Color"), text.find("_MainTex"));
    EXPECT_LT(text.find("_MainTex"), text.find("_Shininess"));
}

// The version-2 layout: keys stored as records holding the name.
struct StoredKey
{
    core::string name;
    // The type strings stand in for the C++ struct names in the generated type tree, so the data
    // describes itself as the older layout did.
    static const char* GetTypeString() { return "FastPropertyName"; }
    template<class TF>
    void Transfer(TF& transfer) { TransferField(transfer, "name", name); }
};
struct StoredFloatEntry
{
    StoredKey first;
    float second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferField(transfer, "first", first);
        TransferField(transfer, "second", second);
    }
};
struct StoredSheetVersion2
{
    // An array instead of a map, so that one key can be stored twice.
    dynamic_array<StoredFloatEntry> floats{kMemTempAlloc};
    static const char* GetTypeString() { return "VelmoPropertySheet"; }
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        // The array is labelled as a map. Its body is transferred only if the field was opened,
        // but EndField is called either way.
        if (transfer.BeginField("m_Floats", "map", &floats, 0) != 0)
            TransferArrayBody(transfer, floats);
        transfer.EndField();
    }
};

// Writes a sheet in the older layout with its own type tree, then reads it by field name into the
// current one. Record keys must arrive as the ids of the names they hold.
TEST_F(MaterialTest, VersionTwoKeysReadLikeNames)
{
    StoredSheetVersion2 old;
    for (const char* name : {"_Gloss", "_Gloss", "_Alpha"})
    {
        StoredFloatEntry entry;
        entry.first.name = name;
        // Values count up from 1: _Gloss gets 1, then 2, and _Alpha gets 3, so the value read back
        // tells which duplicate won.
        entry.second = float(old.floats.size() + 1);
        old.floats.push_back(entry);
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(old, bytes));
    TypeTree tree;
    GenerateTypeTree(old, tree);
    VelmoPropertySheet sheet;
    sheet.m_Colors[Id("_Kept")] = ColorRGBAf();
    MemoryCacheReader cache(bytes);
    ASSERT_TRUE(ReadByName(sheet, tree.Root(), cache, 0, bytes.size()));
    ASSERT_EQ(sheet.m_Floats.size(), 2u);
    EXPECT_EQ(sheet.m_Floats[Id("_Gloss")], 1.0f);   // the first of two entries stays
    EXPECT_EQ(sheet.m_Floats[Id("_Alpha")], 3.0f);
    EXPECT_EQ(sheet.m_Colors.size(), 1u);   // a map missing from the data is left alone
}

TEST_F(MaterialTest, AnUnbuiltMaterialWritesEveryShaderDefault)
{
    Shader* shader = PropertyShader("Tests/Unbuilt");
    Material* built = MakeMaterial(shader);
    // Emptying the saved floats yields stored data that knows nothing of _Gloss, like a material
    // saved before its shader gained the property.
    built->GetSavedProperties().m_Floats.clear();
    const dynamic_array<uint8_t> stored = Bytes(*built);
    EXPECT_FALSE(Contains(stored, "_Gloss"));
    // Produced and read directly, this material has never had its properties built from the
    // shader. Writing it must still fill in the defaults that its saved maps lack, or they would
    // be missing from the output.
    Material* unbuilt = static_cast<Material*>(Object::Produce(Material::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    made.push_back(unbuilt);
    MemoryCacheReader cache(stored);
    ASSERT_TRUE(ReadObjectFromCache(*unbuilt, cache, 0, stored.size(), 0, kMemBaseObject));
    EXPECT_TRUE(Contains(Bytes(*unbuilt), "_Gloss"));
}

TEST_F(MaterialTest, PreparingAPassAppliesWithTheMaterialKeywordsAndRestoresTheGlobalOnes)
{
    Material* material = MakeMaterial(MakeShader(FlatShader("Tests/Prepare", "CODE", {{}, {"ETC1_EXTERNAL_ALPHA"}})));
    // The return value is the mask of vertex channels the pass reads: 13 is 1 + 4 + 8, bits 0, 2
    // and 3.
    EXPECT_EQ(material->PreparePass(0, *gPassShaderState), 13);
    EXPECT_EQ(device->BoundCode(kShaderStageVertex).find("ETC1_EXTERNAL_ALPHA"), std::string::npos);
    material->EnableKeyword("ETC1_EXTERNAL_ALPHA");
    EXPECT_EQ(material->PreparePass(0, *gPassShaderState), 13);
    EXPECT_NE(device->BoundCode(kShaderStageVertex).find("ETC1_EXTERNAL_ALPHA"), std::string::npos);
    // The material's keywords join the global ones just while the variant is chosen. Left in the
    // global state, they would pick the wrong variant for whatever is drawn next.
    EXPECT_TRUE(gPassShaderState->m_Keywords.IsEmpty());
    // Without a shader the material draws with the error shader.
    MakeErrorShader();
    // The error shader has to exist before this material is prepared, as there is no other shader
    // to take the pass from.
    Material* none = Material::CreateEmpty();
    made.push_back(none);
    EXPECT_EQ(none->PreparePass(0, *gPassShaderState), 13);
    EXPECT_NE(device->BoundCode(kShaderStageVertex).find("ERROR"), std::string::npos);
}
}  // namespace
