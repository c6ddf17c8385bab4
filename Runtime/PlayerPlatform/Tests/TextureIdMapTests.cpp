/*
 * Checks how the texture map grows and treats its reserved keys, how its spin lock admits readers
 * and writers, how the surface sample count is clamped, and what the surface calls answer without
 * a device. The map and the surface settings are process-wide, so MapScope creates and destroys
 * the map around a test, and the settings are saved and put back. The lock test runs a second
 * thread and sleeps to give it time to block.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include "Runtime/PlayerPlatform/RenderSurfaces.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
struct MapScope
{
    MapScope() { TextureIdMap::Initialize(); }
    ~MapScope() { TextureIdMap::Cleanup(); }
};

void* Record(intptr_t n)
{
    return reinterpret_cast<void*>(n);
}
}

TEST(TextureIdMap, SeventeenthInsertGrowsThirtyTwoBucketsToSixtyFourAndReassignKeepsTheSize)
{
    MapScope map;
    EXPECT_EQ(TextureIdMap::BucketCount(), 32u);
    // Sixteen entries fill half of the 32 buckets and still fit; the next new id doubles the
    // table.
    for (int id = 11; id < 11 + 16; ++id)
        TextureIdMap::Assign(id, Record(id));
    EXPECT_EQ(TextureIdMap::BucketCount(), 32u);
    TextureIdMap::Assign(5, Record(99));  // a new id, not a replacement: the 17th entry
    EXPECT_EQ(TextureIdMap::BucketCount(), 64u);

    // Id 11 is already present, so its record changes while the count stays at 17.
    TextureIdMap::Assign(11, Record(1234));
    EXPECT_EQ(TextureIdMap::Count(), 17u);
    EXPECT_EQ(TextureIdMap::BucketCount(), 64u);
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(11), Record(1234));
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(12), Record(12));

    TextureIdMap::Erase(12);
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(12), nullptr);
    // The markers never become keys.
    TextureIdMap::Assign(TextureIdMap::kEmptyKey, Record(1));
    TextureIdMap::Assign(TextureIdMap::kDeletedKey, Record(1));
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(-1), nullptr);
    EXPECT_EQ(TextureIdMap::Count(), 16u);
}

TEST(SharedSpinLock, ReaderSpinsWhileTheWriterHoldsTheWordThenEnters)
{
    SharedSpinLock lock;
    lock.LockExclusive();
    EXPECT_EQ(lock.word.load(), SharedSpinLock::kExclusive);

    std::atomic<bool> entered{false};
    std::thread reader([&] {
        lock.LockShared();
        entered = true;
        lock.UnlockShared();
    });
    // The sleep gives the reader time to reach the lock. A slow thread start cannot fail the test,
    // because the reader cannot enter before the unlock.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(entered.load());
    lock.UnlockExclusive();
    reader.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(lock.word.load(), 0u);

    // Readers share: two holders count 2, and a writer waits for both.
    lock.LockShared();
    lock.LockShared();
    EXPECT_EQ(lock.word.load(), 2u);
    std::atomic<bool> wrote{false};
    std::thread writer([&] {
        lock.LockExclusive();
        wrote = true;
        lock.UnlockExclusive();
    });
    // One shared hold is left, and it must keep the writer out just as two did.
    lock.UnlockShared();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(wrote.load());
    lock.UnlockShared();
    writer.join();
    EXPECT_TRUE(wrote.load());
}

TEST(RenderSurfaces, MsaaSampleCountIsTheQualityValueClampedToZeroToFour)
{
    RenderSurfaceSettings& settings = GetRenderSurfaceSettings();
    const RenderSurfaceSettings saved = settings;
    settings.hasQualitySettings = true;
    const struct { int quality; int expected; } cases[] = {{8, 4}, {-1, 0}, {2, 2}, {4, 4}, {0, 0}};
    for (const auto& c : cases)
    {
        settings.qualityAntiAliasing = c.quality;
        // The quality value overrides the argument 1. The argument counts once hasQualitySettings
        // is false: 3 stays 3 and 16 becomes 4.
        EXPECT_EQ(SurfaceMsaaSampleCount(1), c.expected) << c.quality;
    }
    settings.hasQualitySettings = false;
    EXPECT_EQ(SurfaceMsaaSampleCount(3), 3);
    EXPECT_EQ(SurfaceMsaaSampleCount(16), 4);
    settings = saved;
}

TEST(RenderSurfaces, WithoutARunningDeviceAPlaceholderIsNone)
{
    InstallGlesDeviceHooks(nullptr);
    RenderSurfaceDesc desc = {4, 4, 1, 1, true};
    EXPECT_EQ(ResetSurfaceAsPlaceholder(nullptr, false, desc), nullptr);
    EXPECT_FALSE(GlesHasExtension("GL_EXT_discard_framebuffer"));
    EXPECT_FALSE(IsScreenshotPending());
}
