// A render texture's mipmaps made on the device, and the debug names the device gives layer objects.
#include <cstdlib>
#include <vector>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/GfxDevice/Metal/BufferMetal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
using metal_device_test::Console;
using metal_device_test::MetalDeviceTest;

class MetalMipsAndNames : public MetalDeviceTest
{
protected:
    RenderSurfaceBase* Color(int32_t id, int side, int samples, uint32_t flags)
    {
        RenderSurfaceBase* surface = device->CreateRenderColorSurface(id, side, side, samples, 1, 2, 7, flags);
        m_Surfaces.push_back(surface);
        return surface;
    }
    // Kind 2 gives a surface with a separate stencil texture, which the naming test relies on.
    RenderSurfaceBase* Depth(int32_t id, int kind)
    {
        RenderSurfaceBase* surface = device->CreateRenderDepthSurface(id, 8, 8, 1, 1, 2, kind, 0);
        m_Surfaces.push_back(surface);
        return surface;
    }
    // The surfaces need the device for their destruction, so the base TearDown() runs after them.
    void TearDown() override
    {
        for (RenderSurfaceBase* surface : m_Surfaces)
            if (device != nullptr)
                device->DestroyRenderSurface(surface);
        m_Surfaces.clear();
        MetalDeviceTest::TearDown();
    }

private:
    std::vector<RenderSurfaceBase*> m_Surfaces;
};

TEST_F(MetalMipsAndNames, GenerateMipsAveragesTheFirstLevelIntoEveryOtherOnlyForSurfacesWithMips)
{
    RenderSurfaceMetal* mipped = static_cast<RenderSurfaceMetal*>(Color(1, 8, 1, kMetalSurfaceHasMips));
    RenderSurfaceMetal* plain = static_cast<RenderSurfaceMetal*>(Color(2, 8, 1, 0));
    ASSERT_NE(mipped->texture, nullptr);
    // Sides 8, 4, 2 and 1 make four levels.
    ASSERT_EQ(mipped->texture->mipmapLevelCount(), 4u);
    // Columns alternate black and (200, 100, 40, 255): every smaller level is their average.
    std::vector<uint8_t> level0(8 * 8 * 4);
    // Even numbers, so halving is exact: the smaller levels should hold 100, 50, 20, 127.
    const uint8_t colour[4] = {200, 100, 40, 254};
    // i / 4 is the pixel's index, and because a row has an even 8 pixels its parity is that of the
    // column: pixel 9 is column 1 of row 1 and gets the colour.
    for (size_t i = 0; i < level0.size(); ++i)
        level0[i] = (i / 4) % 2 == 0 ? 0 : colour[i % 4];
    ASSERT_TRUE(mipped->texture->replaceRegion(MTKRegion::Make2D(0, 0, 8, 8), 0, 0, level0.data(), 8 * 4));
    ASSERT_TRUE(plain->texture->replaceRegion(MTKRegion::Make2D(0, 0, 8, 8), 0, 0, level0.data(), 8 * 4));
    Console().clear();
    // Only the first of these calls has work to do; a surface without the mip flag and a null one
    // are passed over without a message.
    device->GenerateMips(mipped);
    device->GenerateMips(plain);
    device->GenerateMips(nullptr);
    device->FinishRendering();
    EXPECT_EQ(Console(), "");
    // A 2 by 2 block of level 0 spans one black and one coloured column, so level 1 is already
    // uniform and averaging it again changes nothing. Rounding may cost 1.
    for (uint32_t level = 1; level < 4; ++level)
    {
        const uint32_t side = 8 >> level;
        std::vector<uint8_t> bytes(size_t(side) * side * 4);
        ASSERT_TRUE(mipped->texture->getBytes(bytes.data(), side * 4, MTKRegion::Make2D(0, 0, side, side), level));
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_NEAR(int(bytes[i]), colour[i % 4] / 2, 1) << "level " << level << " byte " << i;
    }
    std::vector<uint8_t> kept(level0.size());
    ASSERT_TRUE(plain->texture->getBytes(kept.data(), 8 * 4, MTKRegion::Make2D(0, 0, 8, 8), 0));
    EXPECT_EQ(kept, level0) << "a surface without mipmaps is left alone";
}

TEST_F(MetalMipsAndNames, NamesBecomeTheLabelsOfEveryTextureOfTheObject)
{
    // The upload keeps only a pointer, so the bytes are static and outlive the lambda that returns
    // it.
    device->UploadTexture2D(5, [] {
        static const std::vector<uint8_t> bytes(4 * 4 * 4, 9);
        GfxTextureUpload upload;
        upload.data = bytes.data();
        upload.dataSize = bytes.size();
        upload.format = 8;
        upload.width = upload.height = 4;
        upload.mipCount = 1;
        return upload;
    }());
    // With 4 samples the surface has two textures, the multisampled one and the one it resolves
    // into, and both must carry the name.
    RenderSurfaceMetal* msaa = static_cast<RenderSurfaceMetal*>(Color(6, 8, 4, 0));
    RenderSurfaceMetal* depthStencil = static_cast<RenderSurfaceMetal*>(Depth(7, 2));
    ASSERT_NE(device->FindTexture(5), nullptr);
    device->SetTextureName(5, "Board tiles");
    device->SetTextureName(99, "nothing");  // an id without a record names nothing
    device->SetRenderSurfaceName(msaa, "Scene colour");
    device->SetRenderSurfaceName(depthStencil, "Scene depth");
    EXPECT_STREQ(device->FindTexture(5)->texture->label(), "Board tiles");
    EXPECT_STREQ(msaa->texture->label(), "Scene colour");
    ASSERT_NE(msaa->resolveTexture, nullptr) << "4 samples are rendered here";
    EXPECT_STREQ(msaa->resolveTexture->label(), "Scene colour");
    EXPECT_STREQ(depthStencil->texture->label(), "Scene depth");
    ASSERT_NE(depthStencil->stencilTexture, nullptr);
    EXPECT_STREQ(depthStencil->stencilTexture->label(), "Scene depth");

    GfxBufferDesc desc;
    desc.size = 64;
    desc.usage = 1;  // dynamic: the name must follow the data to a fresh region
    // No data is given, yet an allocation must exist after the naming, as its label is what gets
    // checked.
    GfxBuffer* buffer = device->CreateBuffer(desc, nullptr, 0);
    device->SetBufferName(buffer, "Board vertices");
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    ASSERT_NE(metal->Allocation().buffer, nullptr);
    EXPECT_STREQ(metal->Allocation().buffer->label(), "Board vertices");
    device->DeleteBuffer(buffer);

    // The 12 is the length of the source text. No usable shader is needed, only a program object
    // to hold the name, which is read back from the program itself.
    GpuProgramMetal* program = GpuProgramMetal::CreateFromSource(layerDevice, kMetalStageVertex, "unregistered", 12, "main0");
    Console().clear();
    device->SetGpuProgramName(program, "Sprites/Default");
    EXPECT_EQ(program->Name(), "Sprites/Default");
    device->DestroyGpuProgram(program);
}
}  // namespace
