// Texture copies: the checks in their order with their exact messages, the readable texels kept in step (whole
// textures, cube faces, array and volume slices, rectangles), the compressed-region warnings, depth sources and the
// device copies each operation asks for.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureCopy.h"

namespace
{
// The pointer owns the object through ObjectDeleter. Textures held in a test body are destroyed
// before the fixture's members, so the recording device and the caps are still there when they go.
template<class T>
std::unique_ptr<T, ObjectDeleter> NewOwnedTexture()
{
    return MakeObject<T>();
}

// The base scope is constructed first, so these settings are laid over the ones it makes.
struct CopyCaps : TextureCapsScope
{
    CopyCaps()
    {
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.has3DTextures = true;
        caps.has2DArrayAnd3DTextures = true;
        caps.hasCubeArrayTextures = true;
        caps.maxTextureArrayLayers = 256;
        caps.maxRenderbufferSize = 1024;
        caps.hasDepthTextures = true;
        // The loop variable must be a reference, or the table itself would stay unchanged.
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
    }
};

class TextureCopyTest : public ::testing::Test
{
protected:
    // Declaration order matters here. The caps are in place before the device is made and outlast
    // it, and the device reference must come after scoped, which it binds to.
    CopyCaps caps;
    ScopedTextureDevice scoped;
    TextureRecordingDevice& device = scoped.device;

    // Asking for more than one level also sets the mipmap flag. EXPECT is used because ASSERT
    // cannot return from a function that gives back a value.
    std::unique_ptr<Texture2D, ObjectDeleter> Flat(int w, int h, TextureFormat format, int mips)
    {
        auto texture = NewOwnedTexture<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(w, h, format, mips > 1 ? uint32_t(kTextureCreateMipMaps) : 0u, 1, mips, 0));
        return texture;
    }
    // A render texture of the size and colour format, flags as given.
    static std::unique_ptr<RenderTexture, ObjectDeleter> Target(int w, int h, int format, bool generatedMips)
    {
        // One argument drives both having mips and generating them, so a target made here has
        // either both or neither.
        auto texture = NewOwnedTexture<RenderTexture>();
        texture->AssignWidth(w);
        texture->AssignHeight(h);
        texture->AssignColorFormat(format);
        texture->AssignMipMap(generatedMips);
        texture->AssignGenerateMips(generatedMips);
        return texture;
    }
    // Casts away const so that tests can write texels directly. The texture must still have its
    // readable image data, as the pointer is used without a check.
    static uint8_t* Pixels(Texture2D& texture, int image = 0) { return const_cast<TextureImageData*>(texture.GetImageData())->ImagePixels(image); }
};

// The one logged message, without the line ends the log adds.
std::string Said(const LogRecorder& log)
{
    std::string text = log.text();
    // Removes line ends at the back only. Two messages would keep the one between them and fail an
    // exact comparison, so those comparisons also show that just one message was logged.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Values wrap after 255, so bytes 256 apart are equal. Starting at 0 over 256 bytes, each byte
// holds its own offset, which the region test uses.
void Fill(uint8_t* bytes, size_t count, uint8_t first)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(first + i);
}
}  // namespace

// The shared checks, first failure first, each naming the copy and its numbers.
TEST_F(TextureCopyTest, ValidationRefusesInOrderWithItsMessages)
{
    auto a = Flat(16, 16, kTexFormatRGBA32, 1);
    auto b = Flat(16, 16, kTexFormatRGBA32, 1);
    struct Case
    {
        Texture* source;
        int sourceElement, sourceMip;
        Texture* destination;
        int destinationElement, destinationMip;
        const char* message;
    };
    // Both textures have one level and one element, so valid indices are 0. The third row breaks
    // two rules at once, source mip 1 and destination element 5, and expects the mip message,
    // which fixes the order of those checks.
    const Case cases[] = {
        {nullptr, 0, 0, b.get(), 0, 0, "Graphics.CopyTexture called with null source texture"},
        {a.get(), 0, 0, nullptr, 0, 0, "Graphics.CopyTexture called with null destination texture"},
        {a.get(), 0, 1, b.get(), 5, 0, "Graphics.CopyTexture called with invalid source mip level (got 1, have 1 mips)"},
        {a.get(), 0, 0, b.get(), 0, -1, "Graphics.CopyTexture called with invalid destination mip level (got -1, have 1 mips)"},
        {a.get(), 1, 0, b.get(), 0, 0, "Graphics.CopyTexture called with invalid source element index (got 1, have 1 elements/layers)"},
        {a.get(), 0, 0, b.get(), 2, 0, "Graphics.CopyTexture called with invalid destination element index (got 2, have 1 elements/layers)"},
        {a.get(), 0, 0, a.get(), 0, 0,
         "Graphics.CopyTexture called with identical source and destination element (srcElement 0, srcMip 0, dstElement 0, dstMip 0)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        LogRecorder log;
        EXPECT_FALSE(CopyTextureMip(c.source, c.sourceElement, c.sourceMip, c.destination, c.destinationElement, c.destinationMip));
        EXPECT_EQ(Said(log), c.message);
    }
    // A refused copy must not reach the device, and this covers all the rows together.
    EXPECT_TRUE(device.copies.empty());
}

TEST_F(TextureCopyTest, WholeCopiesNeedOneShapeAndCopyTheReadableTexels)
{
    // Nine levels is the full chain for 256, as 2 to the power 8 is 256. The 128 x 256 texture
    // also has nine because the longer side decides, so it differs in size but not in mip count.
    auto source = Flat(256, 256, kTexFormatRGBA32, 9);
    auto single = Flat(256, 256, kTexFormatRGBA32, 1);
    auto twin = Flat(256, 256, kTexFormatRGBA32, 9);
    auto small = Flat(128, 256, kTexFormatRGBA32, 9);
    LogRecorder log;
    EXPECT_FALSE(CopyTexture(source.get(), source.get()));
    EXPECT_EQ(Said(log), "Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.");
    log.Clear();
    EXPECT_FALSE(CopyTexture(source.get(), small.get()));
    EXPECT_EQ(Said(log), "Graphics.CopyTexture called with mismatching texture sizes (src 256x256x1 dst 128x256x1)");
    log.Clear();
    EXPECT_FALSE(CopyTexture(source.get(), single.get()));
    EXPECT_EQ(Said(log), "Graphics.CopyTexture called with mismatching mip counts (src 9 dst 1)");
    log.Clear();
    EXPECT_FALSE(CopyTextureElement(source.get(), 0, single.get(), 0));
    EXPECT_EQ(Said(log), "Graphics.CopyTexture called with mismatching mip counts (src 9 dst 1)");
    EXPECT_TRUE(device.copies.empty());
    // Copying one level ignores the mip counts that stopped the two copies above, since both
    // textures have a 256 x 256 level 0.
    EXPECT_TRUE(CopyTextureMip(source.get(), 0, 0, single.get(), 0, 0));
    ASSERT_EQ(device.copies.size(), 1u);
    // The recorded kind is 0 for a whole texture, 1 for one level and 2 for a region, as the tests
    // in this fixture show.
    EXPECT_EQ(device.copies[0].kind, 1);

    // imageSize takes in all nine levels, so the fill and the comparison reach the smallest one.
    const uint64_t bytes = source->GetImageData()->imageSize;
    Fill(Pixels(*source), bytes, 3);
    log.Clear();
    EXPECT_TRUE(CopyTexture(source.get(), twin.get()));
    EXPECT_EQ(Said(log), "");
    EXPECT_EQ(memcmp(Pixels(*source), Pixels(*twin), bytes), 0);
    // The whole copy adds one device call, not one for each level.
    ASSERT_EQ(device.copies.size(), 2u);
    EXPECT_EQ(device.copies[1].kind, 0);
    EXPECT_EQ(device.copies[1].source, source->GetTextureID());
    EXPECT_EQ(device.copies[1].destination, twin->GetTextureID());

    auto other = NewOwnedTexture<Texture2DArray>();
    // One slice of the same size with mips, so the texture type is the difference this refusal is
    // about.
    ASSERT_TRUE(other->InitTexture(256, 256, 1, kTexFormatRGBA32, true));
    log.Clear();
    EXPECT_FALSE(CopyTexture(source.get(), other.get()));
    EXPECT_EQ(Said(log), "Graphics.CopyTexture called with mismatching texture types (src=2 dst=5)");
}

TEST_F(TextureCopyTest, MipCopiesCompareTheMipSizesAndTheirDataSizes)
{
    auto odd = Flat(100, 60, kTexFormatRGBA32, 7);
    auto square = Flat(16, 16, kTexFormatRGBA32, 1);
    LogRecorder log;
    // Level 3 of 100 x 60 is 12 x 7, as each side is halved three times and rounded down.
    EXPECT_FALSE(CopyTextureMip(odd.get(), 0, 3, square.get(), 0, 0));
    EXPECT_EQ(Said(log), "Graphics.CopyTexture called with mismatching sizes (src 12x7 dst 16x16)");

    auto rgba = Flat(8, 8, kTexFormatRGBA32, 1);
    auto rgb = Flat(8, 8, kTexFormatRGB24, 1);
    log.Clear();
    // The sizes agree at 8 x 8, so the check goes on to the bytes: 64 texels take 256 bytes at 4
    // each and 192 at 3 each.
    EXPECT_FALSE(CopyTextureMip(rgba.get(), 0, 0, rgb.get(), 0, 0));
    EXPECT_EQ(Said(log), "Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are incompatible? (srcsize=256 dstsize=192)");
    EXPECT_TRUE(device.copies.empty());

    // Mip 2 of an 8x8 level lands at the end of the 64 + 16 bytes before it.
    auto from = Flat(8, 8, kTexFormatAlpha8, 4);
    auto to = Flat(8, 8, kTexFormatAlpha8, 4);
    Fill(Pixels(*from), from->GetImageData()->imageSize, 1);
    memset(Pixels(*to), 0, to->GetImageData()->imageSize);
    EXPECT_TRUE(CopyTextureMip(from.get(), 0, 2, to.get(), 0, 2));
    EXPECT_EQ(memcmp(Pixels(*to) + 80, Pixels(*from) + 80, 4), 0);
    // Byte 79 is the last of level 1 and byte 84 is the single byte of level 3. Both staying 0
    // shows that the copy kept to the four bytes of its own level.
    EXPECT_EQ(Pixels(*to)[79], 0);
    EXPECT_EQ(Pixels(*to)[84], 0);
}

// DXT5 and Alpha8 levels are the same size down to 4x4, not at 2x2 (a block stays 16 bytes).
TEST_F(TextureCopyTest, AnElementCopyStopsAtTheFirstMipThatFails)
{
    // In DXT5 the 8 x 8 level is four blocks, 64 bytes, and the 4 x 4 level is one block, 16
    // bytes. Alpha8 needs 64 and 16 as well, but just 4 at 2 x 2.
    auto blocks = Flat(8, 8, kTexFormatDXT5, 4);
    auto bytes = Flat(8, 8, kTexFormatAlpha8, 4);
    LogRecorder log;
    EXPECT_FALSE(CopyTextureElement(blocks.get(), 0, bytes.get(), 0));
    EXPECT_EQ(Said(log), "Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are incompatible? (srcsize=16 dstsize=4)");
    // Levels 0 and 1 went to the device before level 2 was refused, and they are not taken back. A
    // false result can therefore leave a partly copied element.
    ASSERT_EQ(device.copies.size(), 2u);
    EXPECT_EQ(device.copies[0].sourceMip, 0);
    EXPECT_EQ(device.copies[1].sourceMip, 1);
}

TEST_F(TextureCopyTest, RegionCopiesCheckTheRectangleAndBlitReadableTexels)
{
    auto source = Flat(8, 8, kTexFormatRGBA32, 1);
    auto destination = Flat(8, 8, kTexFormatRGBA32, 1);
    Fill(Pixels(*source), 256, 0);
    memset(Pixels(*destination), 0xEE, 256);
    struct Case
    {
        int sx, sy, w, h, dx, dy;
        const char* message;
    };
    // In the second row 7 + 2 = 9 passes the width of 8. The third row fits the source and fails
    // on the destination. In the last row y + height would overflow an int, and the copy must
    // still be refused.
    const Case refused[] = {
        {-1, 0, 2, 2, 0, 0, "Graphics.CopyTexture called with negative region coordinate or size (srcX -1, srcY 0, srcWidth 2, srcHeight 2, dstX 0, dstY 0)"},
        {7, 0, 2, 2, 0, 0, "Graphics.CopyTexture called with region not fitting in source element (srcX 7, srcY 0, srcWidth 2, srcHeight 2, srcMip 0)"},
        {0, 0, 2, 2, 0, 7, "Graphics.CopyTexture called with region not fitting in destination element (dstX 0, dstY 7, srcWidth 2, srcHeight 2, dstMip 0)"},
        {0, 2147483647, 1, 1, 0, 0,
         "Graphics.CopyTexture called with region not fitting in source element (srcX 0, srcY 2147483647, srcWidth 1, srcHeight 1, srcMip 0)"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.message);
        LogRecorder log;
        EXPECT_FALSE(CopyTextureRegion(source.get(), 0, 0, c.sx, c.sy, c.w, c.h, destination.get(), 0, 0, c.dx, c.dy));
        EXPECT_EQ(Said(log), c.message);
    }
    EXPECT_TRUE(device.copies.empty());

    // An empty rectangle passes and still asks the device.
    EXPECT_TRUE(CopyTextureRegion(source.get(), 0, 0, 8, 8, 0, 0, destination.get(), 0, 0, 8, 8));
    // An empty rectangle at (8, 8) ends at 8 + 0, exactly on the edge, so it counts as fitting.
    ASSERT_EQ(device.copies.size(), 1u);
    EXPECT_EQ(device.copies[0].kind, 2);

    // (1, 2) 3x2 of the source lands at (4, 5) of the destination; nothing else changes.
    EXPECT_TRUE(CopyTextureRegion(source.get(), 0, 0, 1, 2, 3, 2, destination.get(), 0, 0, 4, 5));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 4 && x < 7 && y >= 5 && y < 7;
            const uint8_t* pixel = Pixels(*destination) + (y * 8 + x) * 4;
            // Texel (4, 5) comes from source texel (1, 2), whose first byte is (2 * 8 + 1) * 4 =
            // 68. Outside the rectangle the 0xEE fill must remain.
            const uint8_t expected = inside ? uint8_t(((y - 3) * 8 + (x - 3)) * 4) : uint8_t(0xEE);
            EXPECT_EQ(pixel[0], expected) << x << "," << y;
        }
    ASSERT_EQ(device.copies.size(), 2u);
    // Entry 0 is the empty copy above, so this one is entry 1. The recorded region is the source
    // rectangle, and the destination is kept as a corner alone.
    EXPECT_EQ(device.copies[1].region, (RectInt{1, 2, 3, 2}));
    EXPECT_EQ(device.copies[1].destinationX, 4);
    EXPECT_EQ(device.copies[1].destinationY, 5);
}

TEST_F(TextureCopyTest, CompressedRegionsWarnAndStillCopyOnTheDevice)
{
    auto source = Flat(8, 8, kTexFormatDXT5, 1);
    auto destination = Flat(8, 8, kTexFormatDXT5, 1);
    Fill(Pixels(*source), 64, 9);
    memset(Pixels(*destination), 0, 64);
    LogRecorder log;
    // The 4 x 4 rectangle is one whole DXT5 block, and both corners lie on block edges.
    EXPECT_TRUE(CopyTextureRegion(source.get(), 0, 0, 0, 0, 4, 4, destination.get(), 0, 0, 4, 4));
    // Both textures are compressed here, yet one warning is expected, and it names the source.
    EXPECT_EQ(Said(log), "Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source texture format 12)");
    EXPECT_EQ(Pixels(*destination)[0], 0);
    EXPECT_EQ(device.copies.size(), 1u);

    auto plain = Flat(8, 8, kTexFormatRGBA32, 1);
    log.Clear();
    // With an uncompressed source the warning names the destination, so a compressed format on
    // either side is enough to leave the readable texels out.
    EXPECT_TRUE(CopyTextureRegion(plain.get(), 0, 0, 0, 0, 4, 4, destination.get(), 0, 0, 4, 4));
    EXPECT_EQ(Said(log),
              "Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (destination texture format 12)");
}

TEST_F(TextureCopyTest, ADepthSourceCopiesOnlyWholeLevels)
{
    auto depth = Target(64, 32, kRTFormatDepth, false);
    auto target = Target(64, 32, kRTFormatDepth, false);
    LogRecorder log;
    // 32 x 32 covers half of the 64 x 32 level, which a depth source does not allow.
    EXPECT_FALSE(CopyTextureRegion(depth.get(), 0, 0, 0, 0, 32, 32, target.get(), 0, 0, 0, 0));
    EXPECT_EQ(Said(log), "Graphics.CopyTexture called with depth resource with region not fitting whole subresource");
    EXPECT_TRUE(device.copies.empty());
    EXPECT_TRUE(CopyTextureRegion(depth.get(), 0, 0, 0, 0, 64, 32, target.get(), 0, 0, 0, 0));
    ASSERT_EQ(device.copies.size(), 1u);
    // A region that covers the full level is sent as a level copy, kind 1, and not as a region
    // copy, kind 2.
    EXPECT_EQ(device.copies[0].kind, 1);
}

// A render texture that makes its own mips copies without asking for a manual mip generation.
TEST_F(TextureCopyTest, AnAutoMipRenderTextureCopiesWithoutAMipError)
{
    auto source = Target(32, 32, 0, true);
    auto destination = Target(32, 32, 0, false);
    LogRecorder log;
    EXPECT_TRUE(CopyTextureMip(source.get(), 0, 0, destination.get(), 0, 0));
    EXPECT_EQ(Said(log), "");
}

// All six faces' readable texels follow a whole copy of a cube, not only the first.
TEST_F(TextureCopyTest, AWholeCubeCopyKeepsEveryFaceInStep)
{
    auto source = NewOwnedTexture<Cubemap>();
    auto destination = NewOwnedTexture<Cubemap>();
    ASSERT_TRUE(source->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0));
    ASSERT_TRUE(destination->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0));
    const uint64_t face = source->GetImageData()->imageSize;
    for (int f = 0; f < 6; ++f)
    {
        // Each source face gets its own value, 10 to 15, so a copy that mixed up faces would show.
        // The check after the copy reads the last byte of each face.
        memset(Pixels(*source, f), 10 + f, face);
        memset(Pixels(*destination, f), 0, face);
    }
    EXPECT_TRUE(CopyTexture(source.get(), destination.get()));
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(Pixels(*destination, f)[face - 1], 10 + f) << "face " << f;

    // A face copy reaches that face only.
    memset(Pixels(*source, 2), 99, face);
    // For a cube the element index is the face. Source face 2 goes to destination face 4, while
    // faces 2 and 5 keep 12 and 15 from the whole copy.
    EXPECT_TRUE(CopyTextureMip(source.get(), 2, 0, destination.get(), 4, 0));
    EXPECT_EQ(Pixels(*destination, 4)[0], 99);
    EXPECT_EQ(Pixels(*destination, 2)[0], 12);
    EXPECT_EQ(Pixels(*destination, 5)[0], 15);
}

TEST_F(TextureCopyTest, ArraySlicesAndVolumeSlicesCopyTheirOwnBytes)
{
    auto array = NewOwnedTexture<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    const int64_t slice = array->GetSliceSize();
    memset(array->GetTexels(), 7, size_t(slice));
    memset(array->GetTexels() + slice, 0, size_t(slice));
    LogRecorder log;
    // The same texture may be both source and destination as long as the elements differ: slice 0
    // onto itself is refused, slice 0 onto slice 1 is accepted.
    EXPECT_FALSE(CopyTextureMip(array.get(), 0, 0, array.get(), 0, 0));
    EXPECT_TRUE(log.Contains("identical source and destination element"));
    EXPECT_TRUE(CopyTextureMip(array.get(), 0, 0, array.get(), 1, 0));
    // Slices lie one after the other, so this is the last byte of slice 1.
    EXPECT_EQ(array->GetTexels()[2 * slice - 1], 7);

    // Slice 1 of a 4x4x4 volume's first level is bytes 16..31 (Alpha8).
    auto from = NewOwnedTexture<Texture3D>();
    auto to = NewOwnedTexture<Texture3D>();
    ASSERT_TRUE(from->InitTexture(4, 4, 4, kTexFormatAlpha8, true));
    ASSERT_TRUE(to->InitTexture(4, 4, 4, kTexFormatAlpha8, true));
    Fill(from->GetTexels(), size_t(from->GetDataSize()), 1);
    memset(to->GetTexels(), 0, size_t(to->GetDataSize()));
    // The element copy goes through the mip levels and still succeeds when a smaller level has no
    // such slice, so missing slices are passed over and not reported as failures.
    EXPECT_TRUE(CopyTextureElement(from.get(), 1, to.get(), 1));
    EXPECT_EQ(memcmp(to->GetTexels() + 16, from->GetTexels() + 16, 16), 0);
    // Bytes 15 and 32 are the neighbours of slice 1 in level 0 and must stay 0.
    EXPECT_EQ(to->GetTexels()[15], 0);
    EXPECT_EQ(to->GetTexels()[32], 0);
    // Level 1 (2x2x2) starts at byte 64; its slice 1 is bytes 68..71. Level 2 (1x1x1) has no slice 1.
    EXPECT_EQ(memcmp(to->GetTexels() + 68, from->GetTexels() + 68, 4), 0);
    EXPECT_EQ(to->GetTexels()[64], 0);
    // Byte 72 is the one texel of level 2, after 64 + 8 bytes. It belongs to slice 0, so this copy
    // must leave it alone.
    EXPECT_EQ(to->GetTexels()[72], 0);
}

TEST_F(TextureCopyTest, AWholeCubeArrayCopyCopiesOnlyOnTheDevice)
{
    std::unique_ptr<CubemapArray, ObjectDeleter> source(CubemapArray::Create());
    std::unique_ptr<CubemapArray, ObjectDeleter> destination(CubemapArray::Create());
    ASSERT_TRUE(source->InitTexture(4, 4, 1, kTexFormatRGBA32, false));
    ASSERT_TRUE(destination->InitTexture(4, 4, 1, kTexFormatRGBA32, false));
    memset(source->GetTexels(), 5, size_t(source->GetDataSize()));
    memset(destination->GetTexels(), 0, size_t(destination->GetDataSize()));
    EXPECT_TRUE(CopyTexture(source.get(), destination.get()));
    // Unlike the plain cube above, the readable texels here do not follow the copy: the source
    // holds 5 and the destination still reads 0.
    EXPECT_EQ(destination->GetTexels()[0], 0);
    ASSERT_EQ(device.copies.size(), 1u);
    // The device is still asked for one whole-texture copy.
    EXPECT_EQ(device.copies[0].kind, 0);
}
