// The final blit and the copies between pixel formats it carries: one pipeline per destination format, every face
// of a cube drawn into its own face, requests a draw cannot do refused with a message, and nothing drawn where the
// device has no slice-and-level views.
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/GfxDevice/Metal/MetalFinalBlit.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
using metal_device_test::Console;
using metal_device_test::MetalDeviceTest;

const int kSide = 8;
// Numbers that CreateRenderColorSurface takes. Uploads count their formats separately, so RGBA8 is
// 7 here but 8 in Upload().
const int kFormatBGRA8 = 0;  // render-texture formats
const int kFormatRGBA8 = 7;

// The result only points at the caller's bytes, so the vector must live until the upload call has
// returned. A temporary written inside that same call is fine, as it lasts to the end of the full
// expression.
GfxTextureUpload Upload(int width, int height, const std::vector<uint8_t>& bytes)
{
    GfxTextureUpload upload;
    upload.data = bytes.data();
    upload.dataSize = bytes.size();
    upload.format = 8;  // RGBA8
    upload.width = width;
    upload.height = height;
    upload.mipCount = 1;
    return upload;
}

// Values climb by 13 and wrap at 256, so a flipped image or swapped channels would show. Seed 1
// starts with the pixel 60, 73, 86, 99.
std::vector<uint8_t> Pattern(size_t size, int seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 13 + size_t(seed) * 57 + 3);
    return bytes;
}

// Assumes four bytes per texel and tightly packed rows. Callers run FinishRendering() after
// drawing, since this does not wait for the GPU. A failed read is reported but still returns the
// zero-filled bytes, so the test goes on.
std::vector<uint8_t> Read(const MTKTexture* texture, uint32_t slice, uint32_t level = 0)
{
    const uint32_t w = texture->levelWidth(level), h = texture->levelHeight(level);
    std::vector<uint8_t> bytes(size_t(w) * h * 4);
    EXPECT_TRUE(texture->getBytes(bytes.data(), w * 4, MTKRegion::Make2D(0, 0, w, h), level, slice));
    return bytes;
}

// RGBA bytes as a BGRA texture holds them.
std::vector<uint8_t> AsBGRA(std::vector<uint8_t> rgba)
{
    // Testing i + 3 rather than size() - 3 keeps an empty vector from wrapping around. The pixel
    // 60, 73, 86, 99 becomes 86, 73, 60, 99.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        std::swap(rgba[i], rgba[i + 2]);
    return rgba;
}

// The largest difference of two byte images of one size (256 when the sizes differ).
int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Two bytes differ by 255 at most, so 256 fails whatever tolerance the caller allows.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

class MetalFinalBlit : public MetalDeviceTest
{
protected:
    // Dimension 2 gives a 2D texture and 4 a cube with six slices. The id is the one the copy
    // calls later use to name this surface.
    RenderSurfaceMetal* Surface(int32_t id, int format, int dimension = 2, int depth = 1)
    {
        RenderSurfaceMetal* surface =
            static_cast<RenderSurfaceMetal*>(device->CreateRenderColorSurface(id, kSide, kSide, 1, depth, dimension, format, 0));
        m_Surfaces.push_back(surface);
        return surface;
    }
    // Surfaces go back to the device first, while it still exists; the base TearDown() comes last.
    // Without a device the list is just emptied.
    void TearDown() override
    {
        for (RenderSurfaceMetal* surface : m_Surfaces)
        {
            RenderSurfaceHandle handle = surface;
            if (device != nullptr)
                device->DestroyRenderSurface(handle);
        }
        m_Surfaces.clear();
        MetalDeviceTest::TearDown();
    }

private:
    std::vector<RenderSurfaceMetal*> m_Surfaces;
};

TEST_F(MetalFinalBlit, DestinationsOfOneFormatShareOnePipelineAndTheSourceIsDrawnWhole)
{
    const std::vector<uint8_t> pixels = Pattern(kSide * kSide * 4, 1);
    device->UploadTexture2D(1, Upload(kSide, kSide, pixels));
    RenderSurfaceMetal* first = Surface(10, kFormatBGRA8);
    RenderSurfaceMetal* second = Surface(11, kFormatBGRA8);
    RenderSurfaceMetal* other = Surface(12, kFormatRGBA8);
    ASSERT_NE(first->texture, nullptr);
    MTKTexture* source = device->FindTexture(1)->texture;
    // Only growth from this count is tested, so pipelines made earlier do not matter.
    const uint32_t before = FinalBlitPipelinesMade();
    Console().clear();

    // DrawFinalBlit() is given no destination: it draws into the texture prepared before it, so
    // the two calls must keep this order.
    ASSERT_TRUE(PrepareFinalBlit(first->texture));
    DrawFinalBlit(*device, source, 0, 0, 0, 0);
    ASSERT_TRUE(PrepareFinalBlit(second->texture));
    DrawFinalBlit(*device, source, 0, 0, 0, 0);
    EXPECT_EQ(FinalBlitPipelinesMade() - before, 1u) << "two final blits of one format";
    ASSERT_TRUE(PrepareFinalBlit(other->texture));
    DrawFinalBlit(*device, source, 0, 0, 0, 0);
    EXPECT_EQ(FinalBlitPipelinesMade() - before, 2u) << "another format needs its own pipeline";
    device->FinishRendering();

    // Texels pass through a shader as fractions and are rounded back to bytes, hence the tolerance
    // of 1.
    EXPECT_LE(LargestDifference(Read(first->texture, 0), AsBGRA(pixels)), 1) << "top row stays the top row, channels converted";
    EXPECT_LE(LargestDifference(Read(second->texture, 0), AsBGRA(pixels)), 1);
    EXPECT_LE(LargestDifference(Read(other->texture, 0), pixels), 1);
    // No destination is a quiet refusal: false comes back and the console stays empty.
    EXPECT_FALSE(PrepareFinalBlit(nullptr));
    EXPECT_EQ(Console(), "");
}

TEST_F(MetalFinalBlit, ByIdDrawsTheIdsTextureAndAnUnknownIdDrawsNothing)
{
    const std::vector<uint8_t> pixels = Pattern(kSide * kSide * 4, 2);
    device->UploadTexture2D(1, Upload(kSide, kSide, pixels));
    RenderSurfaceMetal* target = Surface(10, kFormatRGBA8);
    const std::vector<uint8_t> untouched = Read(target->texture, 0);
    ASSERT_TRUE(PrepareFinalBlit(target->texture));
    DrawFinalBlitById(77);
    device->FinishRendering();
    EXPECT_EQ(Read(target->texture, 0), untouched);
    // The preparation above still holds, though a draw with an unknown id and a FinishRendering()
    // came between.
    DrawFinalBlitById(1);
    device->FinishRendering();
    EXPECT_LE(LargestDifference(Read(target->texture, 0), pixels), 1);
}

TEST_F(MetalFinalBlit, CopiesBetweenFormatsDrawEveryFaceAndRefuseWhatADrawCannotDo)
{
    const size_t face = size_t(kSide) * kSide * 4;
    const std::vector<uint8_t> cubeBytes = Pattern(face * 6, 3);
    GfxTextureUpload cube = Upload(kSide, kSide, cubeBytes);
    device->UploadTextureCube(1, cube);
    device->UploadTexture2D(2, Upload(kSide, kSide, Pattern(face, 4)));
    device->UploadTexture2D(3, Upload(kSide, kSide, std::vector<uint8_t>(face, 0)));  // sampled only
    RenderSurfaceMetal* cubeTarget = Surface(10, kFormatBGRA8, 4);
    RenderSurfaceMetal* flat = Surface(11, kFormatBGRA8);
    ASSERT_NE(cubeTarget->texture, nullptr);
    ASSERT_EQ(cubeTarget->texture->sliceCount(), 6u);
    Console().clear();

    // RGBA8 to BGRA8 cannot be a plain copy of bits, so the faces are drawn.
    device->CopyTexture(1, 10);
    device->CopyTextureElement(1, 4, 0, 11, 0, 0);  // face 4 into a 2D texture
    device->FinishRendering();
    EXPECT_EQ(Console(), "");
    for (uint32_t slice = 0; slice < 6; ++slice)
    {
        // A face is 8 * 8 * 4 = 256 bytes, so slice 2 is compared with bytes 512 to 767.
        const std::vector<uint8_t> expected(cubeBytes.begin() + long(face * slice), cubeBytes.begin() + long(face * (slice + 1)));
        EXPECT_LE(LargestDifference(Read(cubeTarget->texture, slice), AsBGRA(expected)), 1) << "face " << slice;
    }
    const std::vector<uint8_t> face4(cubeBytes.begin() + long(face * 4), cubeBytes.begin() + long(face * 5));
    EXPECT_LE(LargestDifference(Read(flat->texture, 0), AsBGRA(face4)), 1);
    // A texture that is only sampled is not drawn into: one of the same texel size takes the bits unconverted.
    Console().clear();
    device->CopyTextureElement(11, 0, 0, 3, 0, 0);
    device->FinishRendering();
    EXPECT_EQ(Console(), "");
    // No shader rounds anything here, so the match is exact. The destination is RGBA8 and the
    // bytes are BGRA, so read as colours red and blue have changed places.
    EXPECT_EQ(Read(device->FindTexture(3)->texture, 0), Read(flat->texture, 0)) << "the same bytes, in the destination's format";

    // Both rows go from the RGBA8 texture 2 to the BGRA8 surface 11. The region flag picks the
    // call, and message is a fragment looked for in the console.
    struct Bad
    {
        const char* what;
        int32_t source, destination;
        bool region;
        int sourceElement;
        const char* message;
    } bad[] = {
        {"a rectangle between formats", 2, 11, true, 0, "a rectangle between formats"},
        {"a face the source lacks", 2, 11, false, 1, "leaves a texture"},
    };
    // The surface now holds face 4; one comparison after the loop covers both refusals.
    const std::vector<uint8_t> before = Read(flat->texture, 0);
    for (const Bad& b : bad)
    {
        // Cleared per row, or the first row's output could satisfy the second.
        Console().clear();
        if (b.region)
            device->CopyTextureRegion(b.source, 0, 0, RectInt{0, 0, 2, 2}, b.destination, 0, 0, 1, 1);
        else
            device->CopyTextureElement(b.source, b.sourceElement, 0, b.destination, 0, 0);
        device->FinishRendering();
        EXPECT_NE(Console().find(b.message), std::string::npos) << b.what << ": " << Console();
        EXPECT_NE(Console().find("nothing copied"), std::string::npos) << b.what;
    }
    EXPECT_EQ(Read(flat->texture, 0), before) << "a refused copy draws nothing";
}

class MetalFinalBlitWithoutViews : public MetalFinalBlit
{
protected:
    // Only this one capability differs from the default profile, so a change in behaviour here
    // comes from it alone.
    MTKDeviceProfile Profile() const override
    {
        MTKDeviceProfile profile;
        profile.hasTextureViewSliceLevel = false;
        return profile;
    }
};

// Picking one face out of a cube takes a view of that slice, which this device cannot make, so the
// copy is dropped and reported. A 2D texture with a single level can be sampled directly and needs
// no view.
TEST_F(MetalFinalBlitWithoutViews, ACubeFaceIsSkippedWithTheMessageAndAWhole2DSourceStillDraws)
{
    const size_t face = size_t(kSide) * kSide * 4;
    device->UploadTextureCube(1, Upload(kSide, kSide, Pattern(face * 6, 5)));
    const std::vector<uint8_t> flatBytes = Pattern(face, 6);
    device->UploadTexture2D(2, Upload(kSide, kSide, flatBytes));
    RenderSurfaceMetal* target = Surface(10, kFormatBGRA8);
    const std::vector<uint8_t> untouched = Read(target->texture, 0);
    Console().clear();
    device->CopyTextureElement(1, 2, 0, 10, 0, 0);
    device->FinishRendering();
    EXPECT_NE(Console().find("Metal: device doesn't support creating texture view with specific slice and level, skipping blit\n"), std::string::npos)
        << Console();
    EXPECT_EQ(Read(target->texture, 0), untouched);
    Console().clear();
    device->CopyTexture(2, 10);
    device->FinishRendering();
    EXPECT_EQ(Console(), "");
    EXPECT_LE(LargestDifference(Read(target->texture, 0), AsBGRA(flatBytes)), 1);
}
}  // namespace
