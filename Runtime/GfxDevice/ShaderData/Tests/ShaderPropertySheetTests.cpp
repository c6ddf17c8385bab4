/*
 * Tests a ShaderPropertySheet through its public calls: values go in by property id and are read
 * back by index, byte offset or raw pointer. The fixture brings up the name table before a test
 * and installs a colour-space query that reads s_ColorSpace, so a test switches conversion by
 * assigning that variable. Tests that expect warnings create a RecordedLogEntries before the
 * stores that log. Later tests cover hashing, flattening into a byte block, copying, reference
 * counts and offset lookups.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
// At file scope because the query lambda captures nothing. In these tests 1 turns on the
// conversion of colour values and -1 leaves them as given.
int32_t s_ColorSpace = -1;

class ShaderPropertySheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShaderPropertyNames::Initialize();
        s_ColorSpace = 0;
        SetActiveColorSpaceQuery([] { return s_ColorSpace; });
    }
    void TearDown() override
    {
        SetActiveColorSpaceQuery(nullptr);
        ShaderPropertyNames::Cleanup();
    }
    int32_t Id(const char* name) { return ShaderPropertyIdForName(name); }
    // Constructed before SetUp and destroyed after TearDown, so neither its constructor nor its
    // destructor runs while the name table is up.
    ShaderPropertySheet sheet{kMemShader};
};

TEST_F(ShaderPropertySheetTest, ColourValuesConvertInLinearSpace)
{
    s_ColorSpace = 1;
    // The sRGB curve takes 0.5 to ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.2140. The sheet keeps the
    // converted value and FetchFloat converts it back, hence the tolerance there.
    sheet.StoreFloat(Id("_A"), kShaderPropStoreColor, 0.5f);
    int index = sheet.FindProperty(Id("_A"), kShaderPropFloat);
    EXPECT_FLOAT_EQ(0.21404114f, *sheet.GetValuePtr(index));
    EXPECT_NEAR(0.5f, sheet.FetchFloat(index), 1e-6f);
    sheet.StoreFloat(Id("_A"), 0, 2.0f);   // the flag stays
    // Above 1 the expected value is 2 to the power 2.2, about 4.5948; the sRGB curve would give
    // about 4.95.
    EXPECT_FLOAT_EQ(4.5947938f, *sheet.GetValuePtr(index));
    sheet.StoreFloat(Id("_One"), kShaderPropStoreColor, 1.0f);
    EXPECT_EQ(1.0f, *sheet.GetValuePtr(sheet.FindProperty(Id("_One"), kShaderPropFloat)));

    sheet.StoreVector(Id("_V"), Vector4f(0.5f, 0.5f, 0.5f, 0.5f), kShaderPropStoreColor);
    const float* v = sheet.GetValuePtr(sheet.FindProperty(Id("_V"), kShaderPropVector));
    EXPECT_FLOAT_EQ(0.21404114f, v[0]);
    // A whole-vector colour store converts x, y and z but keeps the fourth component linear.
    EXPECT_EQ(0.5f, v[3]);
    // Written on its own, component 3 is converted too. The flags argument is 0, so the colour
    // flag comes from the earlier StoreVector.
    sheet.StoreVectorComponent(Id("_V"), 3, 0.5f, Vector4f(), 0);
    EXPECT_FLOAT_EQ(0.21404114f, sheet.GetValuePtr(sheet.FindProperty(Id("_V"), kShaderPropVector))[3]);

    s_ColorSpace = -1;
    sheet.StoreFloat(Id("_B"), kShaderPropStoreColor, 0.5f);
    EXPECT_EQ(0.5f, *sheet.GetValuePtr(sheet.FindProperty(Id("_B"), kShaderPropFloat)));
}

TEST_F(ShaderPropertySheetTest, ArraysAreCappedWithWarnings)
{
    RecordedLogEntries log;
    std::vector<float> values(2000, 1.0f);
    int index = sheet.StoreArray(Id("_Arr"), kShaderPropFloat, values.data(), 2000);
    EXPECT_EQ(1023, sheet.GetArraySize(index));
    EXPECT_TRUE(log.Contains("Property (_Arr) exceeds maximum allowed array size (2000). Cap to (1023)."));
    size_t before = log.Count();
    // The array already holds 1023 elements; storing 1500 must log exactly one more message, not
    // one for the maximum and another for the previous size.
    sheet.StoreArray(Id("_Arr"), kShaderPropFloat, values.data(), 1500);
    EXPECT_EQ(before + 1, log.Count());

    // Null values still create the array and fix its size at 10 vectors. The next store offers 20
    // vectors (80 floats) and is cut to those 10.
    sheet.StoreArray(Id("_Short"), kShaderPropVector, nullptr, 10);
    sheet.StoreArray(Id("_Short"), kShaderPropVector, values.data(), 20);
    EXPECT_TRUE(log.Contains("Property (_Short) exceeds previous array size (20 vs 10). Cap to previous size."));
    // A count of zero returns -1 and must not leave an empty property behind.
    EXPECT_EQ(-1, sheet.StoreArray(Id("_None"), kShaderPropFloat, values.data(), 0));
    EXPECT_FALSE(sheet.HasProperty(Id("_None")));
}

TEST_F(ShaderPropertySheetTest, TexturesCarryDerivedVectors)
{
    RecordedLogEntries log;
    TexturePropertyNames names(Id("_MainTex"));
    // Both scales differ from 1 by a few float steps and must be snapped to exactly 1, which is
    // why the checks below use EXPECT_EQ. Storing only the scale and offset also creates the texel
    // size and HDR vectors.
    sheet.StoreTextureScaleOffset(names, 1.0000005f, 0.9999995f, 0.5f, 0.0f);
    EXPECT_TRUE(sheet.HasProperty(Id("_MainTex_ST")));
    EXPECT_TRUE(sheet.HasProperty(Id("_MainTex_TexelSize")));
    EXPECT_TRUE(sheet.HasProperty(Id("_MainTex_HDR")));
    int st = sheet.FindProperty(Id("_MainTex_ST"), kShaderPropVector);
    EXPECT_NE(0u, sheet.GetDescriptor(st) & kPropertyDescAuxiliaryBit);
    EXPECT_EQ(1.0f, sheet.GetValuePtr(st)[0]);
    EXPECT_EQ(1.0f, sheet.GetValuePtr(st)[1]);
    EXPECT_EQ(0.5f, sheet.GetValuePtr(st)[2]);

    sheet.StoreTextureId(names, 42, 256, 128, 1.0f / 256, 1.0f / 128);
    int offset = sheet.FindTextureOffset(Id("_MainTex"));
    EXPECT_EQ(42, sheet.GetTextureRecordAt(offset).textureID);
    EXPECT_EQ(2, sheet.GetTextureRecordAt(offset).dimension);
    EXPECT_EQ(256.0f, sheet.GetValuePtr(sheet.FindProperty(Id("_MainTex_TexelSize"), kShaderPropVector))[2]);
    // A null binding resets the texture id to 0 but leaves the scale and offset set earlier.
    sheet.StoreTextureBinding(names, nullptr);
    EXPECT_EQ(0, sheet.GetTextureRecordAt(sheet.FindTextureOffset(Id("_MainTex"))).textureID);
    EXPECT_EQ(0.5f, sheet.GetValuePtr(sheet.FindProperty(Id("_MainTex_ST"), kShaderPropVector))[2]);   // kept

    TexturePropertyNames cube(Id("_Cube"));
    sheet.AddTexture(cube, 4, -1);
    // The property was added with dimension 4, the cubemap, and this call assigns a 2D texture.
    // The mismatch is only logged: id 7 is stored all the same.
    sheet.StoreTextureId(cube, 7, 4, 4, 0.25f, 0.25f);
    EXPECT_TRUE(log.Contains("Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match"));
    EXPECT_EQ(7, sheet.GetTextureRecordAt(sheet.FindTextureOffset(Id("_Cube"))).textureID);
}

TEST_F(ShaderPropertySheetTest, HashFlattenAttachAndCopies)
{
    EXPECT_EQ(0u, sheet.ComputeHash());
    sheet.StoreFloat(Id("_F"), 0, 3.0f);
    sheet.StoreVector(Id("_F"), Vector4f(1, 2, 3, 4), 0);   // same id, another type
    sheet.StoreMatrix(Id("_M"), Matrix4x4f::identity, 0);
    sheet.StoreBuffer(Id("_Buf"), 9, 0);
    sheet.StoreTextureId(TexturePropertyNames(Id("_T")), 5, 1, 1, 1, 1);
    // Properties are indexed by type, floats ahead of vectors, so one id can hold both and the
    // type chooses between them.
    EXPECT_EQ(0, sheet.FindProperty(Id("_F"), kShaderPropFloat));
    EXPECT_EQ(1, sheet.FindProperty(Id("_F"), kShaderPropVector));
    uint32_t hash = sheet.ComputeHash();
    EXPECT_NE(0u, hash);

    std::vector<uint8_t> block(sheet.FlattenedSize());
    // The block holds the value bytes, 8 bytes for each property and 32 fixed bytes. For example,
    // 100 value bytes and 5 properties take 100 + 40 + 32 = 172.
    EXPECT_EQ(sheet.GetValueSize() + 8 * size_t(sheet.GetPropertyCount()) + 32, block.size());
    sheet.Flatten(block.data());
    // Declared after block, so the view is destroyed first and the bytes it was attached to
    // outlive it.
    ShaderPropertySheet view(kMemShader);
    ASSERT_TRUE(view.AttachFlattened(block.data(), block.size()));
    EXPECT_EQ(sheet.GetPropertyCount(), view.GetPropertyCount());
    EXPECT_EQ(hash, view.GetHash());
    EXPECT_EQ(sheet.GetLayoutHash(), view.GetLayoutHash());
    EXPECT_EQ(0, std::memcmp(sheet.GetValueData(), view.GetValueData(), sheet.GetValueSize()));
    // The bounds have one entry more than there are types, the last being the closing bound, so
    // the loop includes the count itself.
    for (int t = 0; t <= kShaderPropTypeCount; ++t)
        EXPECT_EQ(sheet.GetBounds()[t], view.GetBounds()[t]);
    // 16 bytes cannot hold even the 32 fixed ones. The failed attach also drops what the view held
    // from the successful one.
    EXPECT_FALSE(view.AttachFlattened(block.data(), 16));
    EXPECT_EQ(0, view.GetPropertyCount());

    ShaderPropertySheet copy(kMemShader, sheet);
    EXPECT_EQ(hash, copy.ComputeHash());
    ShaderPropertySheet textures(kMemShader);
    textures.CopyTextureFrom(TexturePropertyNames(Id("_T")), sheet);
    EXPECT_EQ(5, textures.GetTextureRecordAt(textures.FindTextureOffset(Id("_T"))).textureID);
    EXPECT_TRUE(textures.HasProperty(Id("_T_ST")));
}

TEST_F(ShaderPropertySheetTest, ReferenceCountFreesOnLastRelease)
{
    ShaderPropertySheet* shared = VELMO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    shared->AddRef();
    EXPECT_EQ(2, shared->GetRefCount());
    shared->Release();
    EXPECT_EQ(1, shared->GetRefCount());
    // Drops the last reference, so shared must not be used after this line.
    shared->Release();
}
TEST_F(ShaderPropertySheetTest, OffsetLookupsSearchOnlyTheirKind)
{
    // Without floats the float range is empty.
    sheet.StoreVector(9, Vector4f(1, 2, 3, 4), 0);
    // The only property with id 9 is a vector; a search running past the empty float range would
    // find it and return its offset.
    EXPECT_EQ(sheet.FindFloatOffset(9), -1);

    sheet.StoreFloat(5, 0, 0.5f);
    sheet.StoreFloat(9, 0, 0.25f);
    sheet.StoreVector(7, Vector4f(5, 6, 7, 8), 0);
    sheet.AddProperty(9, kShaderPropFloat, 1);  // a later float of the same id: the first one wins
    const int floatNine = sheet.FindProperty(9, kShaderPropFloat);
    ASSERT_GE(floatNine, 0);
    struct Case
    {
        int32_t id;
        int floatOffset;
        int vectorOffset;
    };
    // Expected offsets are read after the last addition, so they describe the same layout that the
    // lookups search.
    const int vectorNine = int(PropertyDescOffset(sheet.GetDescriptor(sheet.FindProperty(9, kShaderPropVector))));
    const int vectorSeven = int(PropertyDescOffset(sheet.GetDescriptor(sheet.FindProperty(7, kShaderPropVector))));
    const Case cases[] = {
        {9, int(PropertyDescOffset(sheet.GetDescriptor(floatNine))), vectorNine},
        {5, int(PropertyDescOffset(sheet.GetDescriptor(sheet.FindProperty(5, kShaderPropFloat)))), -1},
        {7, -1, vectorSeven},
        {11, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(sheet.FindFloatOffset(c.id), c.floatOffset);
        EXPECT_EQ(sheet.FindVectorOffset(c.id), c.vectorOffset);
    }
    float stored;
    // Copying the bytes avoids reading through a cast pointer. The result 0.25 belongs to the
    // stored float 9, not to the one added later under the same id.
    memcpy(&stored, sheet.GetValueData() + sheet.FindFloatOffset(9), sizeof stored);
    EXPECT_EQ(stored, 0.25f);
}
}  // namespace
