// The scoped stereo pair: one pooled texture for both eyes or one per eye, misuse logged and harmless.
#include <gtest/gtest.h>
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TempStereoTextures.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
// The base constructor has already run when this constructor's body starts, so the values written
// here override what the base left in the global caps.
struct StereoCaps : TextureCapsScope
{
    StereoCaps()
    {
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.maxRenderbufferSize = 1024;
        caps.npotSupport2 = 1;
        caps.hasDepthTextures = true;
        // Iterating by reference writes into the caps table itself; iterating by value would leave
        // every entry unchanged.
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
    }
};

// Describes a 64 x 64 eye, well under the 1024 limit set above. A vrUsage of 0 leads to one
// texture for both eyes, 1 to a texture per eye; the remaining fields keep their defaults.
RenderTextureDesc EyeDesc(int vrUsage)
{
    RenderTextureDesc desc;
    desc.width = desc.height = 64;
    desc.vrUsage = vrUsage;
    return desc;
}
}  // namespace

TEST(TempStereoTextures, OneTextureServesBothEyesAndOnePerEyeGivesTwo)
{
    StereoCaps caps;
    ScopedTextureDevice scope;
    EnsureNativeClassesRegistered();
    LogRecorder log;
    TempRenderTexturePool& pool = TempRenderTexturePool::Instance();
    {
        TempStereoTextures shared;
        EXPECT_TRUE(shared.IsEmpty());
        shared.Allocate(EyeDesc(0));
        ASSERT_FALSE(shared.IsEmpty());
        EXPECT_EQ(shared.Get(1), shared.Get(0));
        EXPECT_EQ(pool.GetInUseCount(), 1u);

        TempStereoTextures perEye;
        perEye.Allocate(EyeDesc(1));
        ASSERT_NE(perEye.Get(1), nullptr);
        EXPECT_NE(perEye.Get(1), perEye.Get(0));
        // The shared holder is still alive, so its one texture and the two per-eye ones add up to
        // 3.
        EXPECT_EQ(pool.GetInUseCount(), 3u);
    }
    // Both holders gave their textures back as they went.
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    EXPECT_EQ(log.text(), "");
    pool.DestroyAll();
}

TEST(TempStereoTextures, MisuseIsLoggedAndKeepsWhatTheHolderHas)
{
    StereoCaps caps;
    ScopedTextureDevice scope;
    EnsureNativeClassesRegistered();
    LogRecorder log;
    TempRenderTexturePool& pool = TempRenderTexturePool::Instance();
    {
        TempStereoTextures holder;
        holder.Allocate(EyeDesc(1));
        RenderTexture* first = holder.Get(0);
        RenderTexture* second = holder.Get(1);
        // Asks for the other layout on purpose: had it replaced the pair, Get(1) would equal
        // Get(0) and the pool would count 1 in use instead of 2.
        holder.Allocate(EyeDesc(0));
        EXPECT_EQ(log.Count("StereoRenderTexture already allocated."), 1u);
        EXPECT_EQ(holder.Get(0), first);
        EXPECT_EQ(holder.Get(1), second);
        EXPECT_EQ(pool.GetInUseCount(), 2u);
        holder.Release();
        EXPECT_TRUE(holder.IsEmpty());
        // The holder is already empty here, so this second release must log and leave the pool
        // count alone.
        holder.Release();
        EXPECT_EQ(log.Count("Can't release a temp StereoRenderTexture that is not allocated."), 1u);
    }
    {
        // An unallocated holder goes away silently.
        log.Clear();
        TempStereoTextures never;
    }
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    // Both tests use the same pool instance, so it is emptied while this test's device scope is
    // still alive.
    pool.DestroyAll();
}
