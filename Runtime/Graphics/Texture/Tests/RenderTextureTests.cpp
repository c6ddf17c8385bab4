/*
 * Drives render textures and their temporary pool against a test device whose abilities are set
 * through the global graphics caps. Each test opens the caps scope first and the device scope
 * second, then configures textures, creates them and checks their surfaces, log messages and
 * state. Descriptor changes belong before Create, since a created texture refuses them until it is
 * released. Caps, hooks, the active target and the memory total are shared across textures, so
 * tests set them explicitly, put hooks back to null and compare memory as a difference.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
// Render-texture capabilities of a device that takes every format up to 1024 pixels.
struct RenderTextureCaps : TextureCapsScope
{
    // The base scope is constructed first, so the values written here win over any it sets.
    RenderTextureCaps()
    {
        GraphicsCaps& caps = GraphicsCapsInstance();
        // This limit is what the size cases work against: 1500 is refused and 2048 is halved once
        // to reach it.
        caps.maxRenderbufferSize = 1024;
        caps.npotSupport2 = 1;
        caps.hasDepthTextures = true;
        // Every entry is switched on by reference, and a test that needs an unsupported format
        // turns a single entry off afterwards.
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
    }
};

// Hands back a registered texture that has a size but no surfaces; those come with Create. The
// pointer is bare, so the caller must end its life with DestroyObjectChecked.
RenderTexture* NewRenderTexture(int width = 256, int height = 256)
{
    EnsureNativeClassesRegistered();
    RenderTexture* texture =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    texture->AssignWidth(width);
    texture->AssignHeight(height);
    return texture;
}

// Gathers what the release hooks report. The functions are static so they can be installed without
// an instance, and the lists therefore outlive a test and must be cleared before use.
struct ReleaseRecord
{
    static std::vector<RenderSurfaceBase*>& Surfaces()
    {
        static std::vector<RenderSurfaceBase*> s;
        return s;
    }
    static std::vector<RenderTexture*>& Textures()
    {
        static std::vector<RenderTexture*> t;
        return t;
    }
    // Only addresses are stored, and they are compared but not followed, because the surface may
    // be gone by the time a test looks at the list.
    static void Buffer(RenderSurfaceBase* surface, RenderTexture*) { Surfaces().push_back(surface); }
    static void Texture(RenderTexture* texture) { Textures().push_back(texture); }
};
}  // namespace

TEST(RenderTexture, CreationRefusesWhatTheDeviceCannotMake)
{
    RenderTextureCaps caps;
    ScopedTextureDevice scope;
    LogRecorder log;
    struct Case
    {
        int width, height, dimension, format;
        const char* message;
    };
    // Each row breaks one rule. 256 x 128 has power-of-two sides that differ, while 200 x 200 is
    // square but no power of two, and both earn the same cube message. 1500 is over the limit of
    // 1024 and is not a power of two, so it is refused and not shrunk.
    const Case cases[] = {
        {0, 256, kRTDimension2D, 0, "RenderTexture.Create failed: width & height must be larger than 0"},
        {256, 128, kRTDimensionCube, 0, "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {200, 200, kRTDimensionCube, 0, "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {1500, 1500, kRTDimension2D, 0, "RenderTexture.Create failed: requested size is too large."},
        {64, 64, kRTDimensionCube, kRTFormatDepth, "RenderTexture.Create failed: cubemap not supported."},
        {64, 64, kRTDimensionCubeArray, 0, "RenderTexture.Create failed: CubeArray textures are not supported."},
    };
    for (const Case& c : cases)
    {
        // Two neighbouring rows expect the same text, so without clearing, the first one's message
        // would pass for the second's.
        log.Clear();
        RenderTexture* texture = NewRenderTexture(c.width, c.height);
        texture->AssignDimension(c.dimension);
        texture->AssignColorFormat(c.format);
        EXPECT_FALSE(texture->Create()) << c.message;
        EXPECT_FALSE(texture->IsCreated());
        EXPECT_TRUE(log.Contains(c.message)) << log.text();
        DestroyObjectChecked(texture, false);
    }
    // Post-load mends the zero width; the texture is then made.
    RenderTexture* texture = NewRenderTexture(0, 256);
    texture->PostLoad(0);
    // The mended width of 1 is what lets Create succeed here, where the same 0 x 256 request
    // failed in the first row of the table.
    EXPECT_EQ(texture->GetWidth(), 1);
    EXPECT_TRUE(texture->Create());
    DestroyObjectChecked(texture, false);

    // Format 2 stays unsupported for the rest of this test. The textures made later keep the
    // format they were constructed with, so they are not affected.
    GraphicsCapsInstance().supportsRenderTextureFormat[2] = false;
    texture = NewRenderTexture(64, 64);
    texture->AssignColorFormat(2);
    log.Clear();
    EXPECT_FALSE(texture->Create());
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: format unsupported - 2."));
    DestroyObjectChecked(texture, false);

    // A power-of-two size too large for the device is halved until it fits.
    texture = NewRenderTexture(2048, 2048);
    EXPECT_TRUE(texture->Create());
    // The reduced size is written back to the texture itself, so callers see the size they really
    // got and not the 2048 they asked for.
    EXPECT_EQ(texture->GetWidth(), 1024);
    EXPECT_EQ(texture->GetHeight(), 1024);
    EXPECT_EQ(texture->GetColorSurface()->width, 1024);
    DestroyObjectChecked(texture, false);

    // Surfaces the platform could not make fail the whole creation and are given back.
    scope.device.platformSurfacesSucceed = false;
    // This case comes last because the device keeps failing its surfaces from here on.
    texture = NewRenderTexture(64, 64);
    log.Clear();
    EXPECT_FALSE(texture->Create());
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed"));
    // A failed creation must not leave the texture holding a surface that was already given back.
    EXPECT_EQ(texture->GetColorSurface(), nullptr);
    DestroyObjectChecked(texture, false);
}

TEST(RenderTexture, SettersRefuseChangesOnceCreated)
{
    RenderTextureCaps caps;
    ScopedTextureDevice scope;
    LogRecorder log;
    RenderTexture* texture = NewRenderTexture(64, 32);
    // The values 26, 3, 7 and 0 are each refused by their setter even before creation. A refused
    // value is dropped and not clamped, so colour format 0 and depth format 2 from construction
    // are still there below.
    texture->AssignColorFormat(26);
    texture->AssignDepthFormat(3);
    texture->AssignDimension(7);
    texture->AssignAntiAliasing(0);
    EXPECT_TRUE(log.Contains("Invalid RenderTextureFormat!"));
    EXPECT_TRUE(log.Contains("Invalid DepthBufferFormat!"));
    EXPECT_TRUE(log.Contains("Setting unsupported RenderTexture dimension 7 (only 2D, Cube, 3D, 2DArray, CubeArray are supported)"));
    EXPECT_TRUE(log.Contains("Invalid antiAliasing value (must be at least 1)"));
    EXPECT_EQ(texture->GetColorFormat(), 0);
    EXPECT_EQ(texture->GetDepthFormat(), 2);

    ASSERT_TRUE(texture->Create());
    // The log starts again here so that the counts below cover only the calls made on the created
    // texture.
    log.Clear();
    // Unchanged values: width, height, colour format and mip mode still report; the others do not.
    texture->AssignWidth(64);
    texture->AssignHeight(32);
    texture->AssignColorFormat(0);
    texture->AssignMipMap(false);
    texture->AssignDepthFormat(2);
    texture->AssignDimension(kRTDimension2D);
    texture->AssignAntiAliasing(1);
    texture->AssignSRGB(false);
    const char* const reported[] = {"Setting width of already created render texture is not supported!",
                                    "Setting height of already created render texture is not supported!",
                                    "Setting color format of already created render texture is not supported!",
                                    "Setting mipmap mode of already created render texture is not supported!"};
    // An exact count of one also catches a setter that reports twice for a single call.
    for (const char* message : reported)
        EXPECT_EQ(log.Count(message), 1u) << message;
    // Fragments are searched for and not whole messages, so any wording of a depth or dimension
    // refusal would be noticed.
    EXPECT_FALSE(log.Contains("depth format"));
    EXPECT_FALSE(log.Contains("dimension"));
    // These three calls do try to change something, so now the depth setter reports too. The
    // checks after them show that the texture kept its width of 64 and depth format 2.
    texture->AssignDepthFormat(0);
    texture->AssignWidth(8);
    texture->SetDescriptor(RenderTextureDesc());
    EXPECT_TRUE(log.Contains("Setting depth format of already created render texture is not supported!"));
    EXPECT_TRUE(log.Contains("Setting render texture desc of already created render texture is not supported!"));
    EXPECT_EQ(texture->GetWidth(), 64);
    EXPECT_EQ(texture->GetDepthFormat(), 2);

    // Released, the descriptor may change again.
    texture->Release();
    texture->AssignWidth(8);
    EXPECT_EQ(texture->GetWidth(), 8);
    DestroyObjectChecked(texture, false);
}

TEST(RenderTexture, MemoryIsCountedWhileSurfacesExistAndCamerasHearOfReleases)
{
    RenderTextureCaps caps;
    ScopedTextureDevice scope;
    LogRecorder log;
    RenderTextureHooks hooks = {&ReleaseRecord::Buffer, &ReleaseRecord::Texture, nullptr};
    // The hooks live on this stack frame, so they are taken out again before the test returns.
    // That happens after the texture is destroyed, because the destruction must still be
    // announced.
    SetRenderTextureHooks(&hooks);
    ReleaseRecord::Surfaces().clear();
    ReleaseRecord::Textures().clear();

    // The total is shared by all render textures of the process, so only the change from this
    // starting value means anything.
    const int64_t before = RenderTexture::DeviceMemoryTotal();
    RenderTexture* texture = NewRenderTexture(64, 32);
    texture->PostLoad(0);
    texture->AssignAntiAliasing(2);
    // 64 x 32 x (4 colour + 4 depth) x 2 samples.
    EXPECT_EQ(texture->GetMemorySize(), 64 * 32 * 8 * 2);
    ASSERT_TRUE(texture->Create());
    // Two samples bring a separate resolved colour surface. It is not part of the count: the total
    // grows by 64 x 32 x 8 x 2 = 32768 bytes, the figure GetMemorySize gave before creation.
    ASSERT_NE(texture->GetResolvedColorSurface(), nullptr);
    EXPECT_EQ(RenderTexture::DeviceMemoryTotal() - before, 64 * 32 * 8 * 2);

    // Bound, then released: the message, the back buffer active again, every surface announced.
    RenderTexture::MakeActiveTarget(texture);
    EXPECT_EQ(RenderTexture::FindActive(0), texture);
    // The addresses are collected before Release because they are compared with the hook's list
    // afterwards. Their order matters too: colour, resolved colour, then depth is the order in
    // which the hook must hear of them.
    RenderSurfaceBase* const surfaces[] = {texture->GetColorSurface(), texture->GetResolvedColorSurface(), texture->GetDepthSurface()};
    texture->Release();
    EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(RenderTexture::FindActive(0), nullptr);
    EXPECT_EQ(scope.device.GetActiveRenderColorSurface(0), scope.device.GetBackBufferColorSurface());
    EXPECT_EQ(ReleaseRecord::Surfaces(), std::vector<RenderSurfaceBase*>(std::begin(surfaces), std::end(surfaces)));
    EXPECT_EQ(RenderTexture::DeviceMemoryTotal(), before);
    // Releasing the surfaces is not the end of the texture. The texture hook fires only when the
    // object itself is destroyed, as the next step shows.
    EXPECT_TRUE(ReleaseRecord::Textures().empty());

    DestroyObjectChecked(texture, false);
    // The object is gone by now, and its pointer serves only as an address to compare.
    EXPECT_EQ(ReleaseRecord::Textures(), std::vector<RenderTexture*>{texture});
    SetRenderTextureHooks(nullptr);
}

// The random-write flag reaches the colour surfaces the kernels write (the resolved one when multisampled) as
// surface flag 0x10, and never the depth surface.
TEST(RenderTexture, RandomWriteReachesTheColourSurfaces)
{
    RenderTextureCaps caps;
    ScopedTextureDevice scope;
    struct Case
    {
        bool randomWrite;
        int antiAliasing;
    };
    // Both flag settings are tried with and without multisampling, so the rows with the flag off
    // show that surface bit 0x10 is not simply always set.
    const Case cases[] = {{true, 1}, {false, 1}, {true, 2}, {false, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "random write " << c.randomWrite << ", anti-aliasing " << c.antiAliasing);
        RenderTexture* texture = NewRenderTexture(32, 32);
        // Starting from the texture's own descriptor keeps its size and constructed flags, so only
        // the random-write bit and the sample count change.
        RenderTextureDesc desc = texture->GetDescriptor();
        desc.flags = c.randomWrite ? (desc.flags | kRTRandomWrite) : (desc.flags & ~uint32_t(kRTRandomWrite));
        desc.antiAliasing = c.antiAliasing;
        texture->SetDescriptor(desc);
        ASSERT_TRUE(texture->Create());
        const uint32_t expected = c.randomWrite ? 0x10u : 0u;
        EXPECT_EQ(texture->GetColorSurface()->flags & 0x10u, expected);
        if (c.antiAliasing > 1)
        {
            ASSERT_NE(texture->GetResolvedColorSurface(), nullptr);
            EXPECT_EQ(texture->GetResolvedColorSurface()->flags & 0x10u, expected);
        }
        if (texture->GetDepthSurface() != nullptr)
        {
            EXPECT_EQ(texture->GetDepthSurface()->flags & 0x10u, 0u);
        }
        DestroyObjectChecked(texture, false);
    }
}

// A device that binds random-write targets refuses a random-write texture in a format shaders cannot write; a
// device without them is not asked. Random write also drops memoryless colour, as a shader needs real memory.
TEST(RenderTexture, RandomWriteChecksFormatAndMemorylessColour)
{
    RenderTextureCaps caps;
    ScopedTextureDevice scope;
    LogRecorder log;
    // The number at the end of the message is the colour format, which each row sets to 2.
    const char* const kRefused = "RenderTexture.Create failed: format unsupported for random writes - 2.";
    const char* const kExcluded =
        "RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not compatible, excluding RenderTextureMemoryles.Color.";
    // The first four fields are the request and the device's abilities, and the last four are what
    // Create must do with them.
    struct Case
    {
        bool randomWrite;
        int imageUnits;
        bool formatWritable;
        uint32_t memoryless;
        bool created;
        bool refused;
        bool excluded;
        uint32_t memorylessAfter;
    };
    // The memoryless mode is a bit set in which bit 0 stands for colour. Random write clears that
    // bit alone, so mode 3 becomes 2 and mode 1 becomes 0. The first and third rows differ only in
    // image units: with 8 the unwritable format is refused, with 0 it passes unchecked.
    const Case cases[] = {
        {true, 8, false, 0, false, true, false, 0},
        {true, 8, true, 0, true, false, false, 0},
        {true, 0, false, 0, true, false, false, 0},
        {false, 8, false, 0, true, false, false, 0},
        {true, 8, true, 1, true, false, true, 0},
        {true, 8, true, 3, true, false, true, 2},
        {false, 8, true, 1, true, false, false, 1},
        // The format refusal comes first: the memoryless mode is left as it was.
        {true, 8, false, 1, false, true, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "random write " << c.randomWrite << ", image units " << c.imageUnits << ", writable "
                                        << c.formatWritable << ", memoryless " << c.memoryless);
        // Both abilities are set again for each row, since the caps are global and would otherwise
        // carry over from the row before. Index 2 matches the colour format chosen below.
        GraphicsCapsInstance().maxImageUnits = c.imageUnits;
        GraphicsCapsInstance().supportsRenderTextureFormatFlag2[2] = c.formatWritable;
        log.Clear();
        RenderTexture* texture = NewRenderTexture(32, 32);
        RenderTextureDesc desc = texture->GetDescriptor();
        desc.colorFormat = 2;
        desc.flags = c.randomWrite ? (desc.flags | kRTRandomWrite) : (desc.flags & ~uint32_t(kRTRandomWrite));
        desc.memorylessMode = c.memoryless;
        texture->SetDescriptor(desc);
        EXPECT_EQ(texture->Create(), c.created);
        EXPECT_EQ(texture->IsCreated(), c.created);
        EXPECT_EQ(log.Contains(kRefused), c.refused) << log.text();
        EXPECT_EQ(log.Contains(kExcluded), c.excluded) << log.text();
        // Create writes its adjustment back into the descriptor, so the stored mode is read after
        // the call and not taken from the request.
        EXPECT_EQ(texture->GetDescriptor().memorylessMode, c.memorylessAfter);
        EXPECT_EQ(texture->IsColorMemoryless(), (c.memorylessAfter & 1) != 0);
        if (c.created)
        {
            ASSERT_NE(texture->GetColorSurface(), nullptr);
            // The colour surface is made as the adjusted mode says: never memoryless beside random write.
            EXPECT_EQ((texture->GetColorSurface()->flags & 0x2000u) != 0, (c.memorylessAfter & 1) != 0);
        }
        else
        {
            EXPECT_EQ(texture->GetColorSurface(), nullptr);
            EXPECT_EQ(texture->GetDepthSurface(), nullptr);
        }
        DestroyObjectChecked(texture, false);
    }
}

TEST(RenderTexture, BindingSetsTheWholeMipLevelAsViewport)
{
    RenderTextureCaps caps;
    ScopedTextureDevice scope;
    RenderTexture* texture = NewRenderTexture(128, 64);
    texture->AssignMipMap(true);
    texture->PostLoad(0);
    // The larger side decides the count: 128 halves down to 1 in eight levels.
    EXPECT_EQ(texture->GetMipmapCount(), 8);
    // The texture was never created explicitly, so binding has to create it. Level 2 divides each
    // side by four: 128 x 64 becomes 32 x 16.
    RenderTexture::MakeActiveTarget(texture, 2);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(scope.device.GetViewport(), (RectInt{0, 0, 32, 16}));
    // Level 40 lies far beyond the eight that exist, and the viewport stops at 1 x 1 instead of
    // shrinking to zero.
    RenderTexture::MakeActiveTarget(texture, 40);
    EXPECT_EQ(scope.device.GetViewport(), (RectInt{0, 0, 1, 1}));
    // Null binds the back buffer again, which restores its own viewport and means the texture is
    // no longer active when it is destroyed.
    RenderTexture::MakeActiveTarget(nullptr);
    EXPECT_EQ(scope.device.GetViewport(), (RectInt{0, 0, 640, 480}));
    DestroyObjectChecked(texture, false);
}

TEST(TempRenderTexturePool, ReusesMatchingTexturesOldestFirst)
{
    RenderTextureCaps caps;
    ScopedTextureDevice scope;
    LogRecorder log;
    TempRenderTexturePool pool;
    RenderTexture* a = pool.Acquire(256, 256, 2, 0);
    ASSERT_NE(a, nullptr);
    // The name holds a running number and the size, so the second texture shows that a new one was
    // made while the first was still in use.
    EXPECT_STREQ(a->GetObjectName(), "TempBuffer 1 256x256");
    EXPECT_TRUE(a->IsCreated());
    RenderTexture* b = pool.Acquire(256, 256, 2, 0);
    EXPECT_STREQ(b->GetObjectName(), "TempBuffer 2 256x256");
    pool.Release(a);
    pool.Release(b);
    // Both textures are free and equal in shape, and the one released first is handed out first.
    // The created count of 2 proves that nothing new was made.
    EXPECT_EQ(pool.Acquire(256, 256, 2, 0), a);
    EXPECT_EQ(pool.GetCreatedCount(), 2);
    pool.Release(a);

    // A request differing only in mip generation takes a free texture.
    RenderTextureDesc desc = a->GetDescriptor();
    desc.flags &= ~uint32_t(kRTGenerateMips);
    // By now b has been free longer than a, which was released again just above, so oldest first
    // picks b despite the missing mip-generation flag.
    EXPECT_EQ(pool.AcquireByDesc(desc), b);
    pool.Release(b);

    // This second release finds b no longer in use, so it is reported. The count of one also shows
    // that the proper releases before it were silent.
    pool.Release(b);
    EXPECT_EQ(log.Count("Attempting to release RenderTexture that were not gotten as a temp buffer"), 1u);

    // Cubes need a square power-of-two size; camera sizes need a camera.
    EXPECT_EQ(pool.Acquire(256, 128, 2, 0, kTempRTCube), nullptr);
    EXPECT_EQ(pool.Acquire(0, 0, 2, 0, kTempRTCube), nullptr);
    // No hooks are installed in this test, so a zero size has no camera to take its value from.
    EXPECT_EQ(pool.Acquire(0, 0, 2, 0), nullptr);
    EXPECT_EQ(pool.Acquire(16, 16, 2, 0, 0, 0, 0), nullptr);
    pool.DestroyAll();
}

TEST(TempRenderTexturePool, CameraSizedRequestsAndAgeing)
{
    RenderTextureCaps caps;
    ScopedTextureDevice scope;
    // Stands in for a camera of 640 x 480: the hook fills in the rectangle and returns true to say
    // there is one. The two release hooks are left null.
    RenderTextureHooks hooks = {nullptr, nullptr, [](RectInt& rect, bool) {
                                    rect = RectInt{0, 0, 640, 480};
                                    return true;
                                }};
    SetRenderTextureHooks(&hooks);
    TempRenderTexturePool pool;
    RenderTexture* full = pool.Acquire(0, 0, 2, 0);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetWidth(), 640);
    EXPECT_EQ(full->GetHeight(), 480);
    // Negative sizes divide the camera's size: 640 / 2 gives 320 and 480 / 4 gives 120.
    RenderTexture* part = pool.Acquire(-2, -4, 2, 0);
    EXPECT_EQ(part->GetWidth(), 320);
    EXPECT_EQ(part->GetHeight(), 120);
    // One zero is enough to make the whole request camera sized, so the explicit 512 gives way to
    // 640.
    RenderTexture* wide = pool.Acquire(512, 0, 2, 0);
    EXPECT_EQ(wide->GetWidth(), 640);
    SetRenderTextureHooks(nullptr);

    // The number is taken while the object still lives. Ageing will destroy it, and only a lookup
    // by number can then show that it is gone.
    const int32_t id = full->GetInstanceID();
    pool.Release(full);
    // Fifteen rounds with a limit of 15 keep the texture, and the sixteenth call, just below,
    // frees it: the age has to pass the limit and not merely reach it. The other two textures are
    // still in use and are not counted as free.
    for (int frame = 0; frame < 15; ++frame)
        pool.Age(15);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    pool.Age(15);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    EXPECT_EQ(PPtrBase::Resolve(id), nullptr);

    pool.Release(part);
    pool.Release(wide);
    // With a limit of 0 a single round is enough to free both textures.
    pool.Age(0);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    EXPECT_EQ(pool.GetInUseCount(), 0u);
}
