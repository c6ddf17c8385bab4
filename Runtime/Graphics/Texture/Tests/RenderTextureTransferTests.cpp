/*
 * Stores render textures as bytes, compares the layout with one built by hand, and reads the bytes
 * back in native and swapped byte order. Damaged streams are then loaded to check that PostLoad
 * turns whatever was read into usable sizes. Reading fills in only the descriptor and settings,
 * and no surfaces are created at any point.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
struct RenderTextureDeleter
{
    void operator()(RenderTexture* texture) const { DestroyObjectChecked(texture, false); }
};
typedef std::unique_ptr<RenderTexture, RenderTextureDeleter> RenderTexturePtr;

// Registration has to come before Produce, and the smart pointer's deleter ends the object through
// DestroyObjectChecked.
RenderTexturePtr MakeRenderTexture()
{
    EnsureNativeClassesRegistered();
    return RenderTexturePtr(
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register)));
}

// Appends the value in the machine's own byte order, which is also the order the unswapped stream
// is expected to have.
void Put32(std::vector<uint8_t>& out, int32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}
}  // namespace

TEST(RenderTextureTransfer, BytesRoundTripAndBothByteOrders)
{
    TextureCapsScope caps;
    RenderTexturePtr source = MakeRenderTexture();
    source->SetObjectName("RT");
    // The sizes differ from each other, and most other values differ from what construction gives,
    // so a field that was skipped or stored in the wrong place shows up.
    source->AssignWidth(320);
    source->AssignHeight(200);
    source->AssignAntiAliasing(4);
    source->AssignDepthFormat(1);
    source->AssignColorFormat(2);
    source->AssignMipMap(true);
    source->AssignSRGB(true);
    source->AssignDimension(kRTDimension2DArray);
    source->AssignVolumeDepth(3);
    source->GetSettingsForWrite().m_FilterMode = 2;
    dynamic_array<uint8_t> bytes = WriteObjectBytes(*source);

    // Name ("RT", aligned), five ints, three flag bytes and padding, the sampler settings, two ints.
    std::vector<uint8_t> expected;
    // A string is stored as its length, then its characters, then zeros up to a multiple of four:
    // two letters take two bytes of padding.
    Put32(expected, 2);
    expected.insert(expected.end(), {'R', 'T', 0, 0});
    // The order is width, height, anti-aliasing, depth format, colour format.
    for (int32_t v : {320, 200, 4, 1, 2})
        Put32(expected, v);
    expected.insert(expected.end(), {1, 1, 1, 0});
    const GLTextureSettings& s = source->GetSettings();
    for (int32_t v : {s.m_FilterMode, s.m_Aniso})
        Put32(expected, v);
    uint8_t bias[4];
    // The bias is copied as raw bytes, because passing it to Put32 would convert it to an integer.
    std::memcpy(bias, &s.m_MipBias, 4);
    expected.insert(expected.end(), bias, bias + 4);
    for (int32_t v : {s.m_WrapU, s.m_WrapV, s.m_WrapW, int32_t(kRTDimension2DArray), 3})
        Put32(expected, v);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

    for (bool swapped : {false, true})
    {
        // The swap works in place, so each pass takes its own copy and leaves the original bytes
        // untouched.
        dynamic_array<uint8_t> stream = bytes;
        if (swapped)
        {
            // Swapping needs the layout of the fields, because the integers must be reversed while
            // the name's letters and the flag bytes stay put. The tree generated from the source
            // object supplies it.
            TypeTree tree;
            GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
            ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), stream.data(), stream.size()));
        }
        RenderTexturePtr copy = MakeRenderTexture();
        ASSERT_TRUE(ReadObjectBytes(*copy, stream, swapped ? uint32_t(kTransferSwapEndianess) : 0u)) << swapped;
        const RenderTextureDesc& d = copy->GetDescriptor();
        EXPECT_EQ(d.width, 320);
        EXPECT_EQ(d.antiAliasing, 4);
        EXPECT_EQ(d.colorFormat, 2);
        EXPECT_EQ(d.dimension, kRTDimension2DArray);
        EXPECT_EQ(d.volumeDepth, 3);
        // The three stored bits come back; the class's own bits (7) stay as constructed.
        EXPECT_EQ(d.flags, kRTMipMap | kRTGenerateMips | kRTSRGB | kRTFlipOnBottomOrigin);
        EXPECT_EQ(copy->GetSettings().m_FilterMode, 2);
    }
}

TEST(RenderTextureTransfer, DamagedStreamsFailOrLoadMendedValues)
{
    TextureCapsScope caps;
    RenderTexturePtr source = MakeRenderTexture();
    dynamic_array<uint8_t> bytes = WriteObjectBytes(*source);
    // Tries every shorter length, from an empty stream to one byte short of the whole.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        dynamic_array<uint8_t> truncated(kMemTempAlloc);
        truncated.resize_uninitialized(cut);
        if (cut != 0)
            std::memcpy(truncated.data(), bytes.data(), cut);
        RenderTexturePtr copy = MakeRenderTexture();
        // The result is not checked, since what matters is the state left behind: after PostLoad
        // the width must be at least 1 and nothing may have been created.
        ReadObjectBytes(*copy, truncated);
        copy->PostLoad(0);
        EXPECT_GE(copy->GetWidth(), 1) << cut;
        EXPECT_FALSE(copy->IsCreated());
    }
    // Stored values outside the setters' ranges are kept as read, and post-load mends the sizes.
    RenderTexturePtr bad = MakeRenderTexture();
    // Offset 4 steps over the length of the name, which was never set, so the twelve bytes are
    // width, height and anti-aliasing. All bits set makes each of them -1, and post-load raises
    // each to 1.
    std::memset(bytes.data() + 4, 0xFF, 12);
    ASSERT_TRUE(ReadObjectBytes(*bad, bytes));
    bad->PostLoad(0);
    EXPECT_EQ(bad->GetWidth(), 1);
    EXPECT_EQ(bad->GetHeight(), 1);
    EXPECT_EQ(bad->GetAntiAliasing(), 1);
}
