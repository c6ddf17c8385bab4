/*
 * Saves two textures to a serialized file, loads them back through the persistent manager and
 * follows their pixels to a recording device. Both are uploaded on load, but the non-readable one
 * then gives up its CPU copy. Unloading and uploading that one again shows that its pixels can
 * come from the file a second time. The pixel patterns differ by one per texture, so a recorded
 * upload can be traced to its source.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"

namespace
{
class Texture2DLoadingTest : public PersistenceTest
{
protected:
    // "sharedassets0.assets" with a readable texture at 1 and a non-readable one at 2.
    void WriteTextures()
    {
        BuildSetWriter writer;
        TexturePtr textures[2];
        for (int i = 0; i < 2; ++i)
        {
            TexturePtr& t = textures[i] = MakeTexture2D();
            ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
            ImageReference image;
            ASSERT_TRUE(t->GetWritableImage(image, 0, 0));
            // 4 x 4 texels of 4 bytes make 64 bytes. Byte k holds k + i, so byte 5 is 5 in the
            // readable texture and 6 in the locked one.
            for (int32_t k = 0; k < 64; ++k)
                image.pixels[k] = static_cast<uint8_t>(k + i);
            t->SetIsReadable(i == 0);
            t->SetObjectName(i == 0 ? "readable" : "locked");
            writer.Add("sharedassets0.assets", *t, i + 1);
        }
        ASSERT_TRUE(WriteSet(writer, {"sharedassets0.assets"}));
    }
    // Gives null when the identifier resolves to nothing or to another type, so callers check the
    // result before using it.
    Texture2D* Loaded(int64_t localIdentifier)
    {
        return dynamic_cast<Texture2D*>(PPtrBase::Resolve(manager->InstanceIdForFileObject("sharedassets0.assets", localIdentifier)));
    }
};
}  // namespace

TEST_F(Texture2DLoadingTest, LoadedTexturesUploadAtPostLoadAndUnreadableOnesDropTheirCopy)
{
    TextureCapsScope caps;
    WriteTextures();
    // Created after the file is written, so its upload list starts with the loads.
    ScopedTextureDevice scope;
    // False is the result expected from a load that works.
    ASSERT_FALSE(manager->LoadFileCompletely("sharedassets0.assets"));
    Texture2D* readable = Loaded(1);
    Texture2D* locked = Loaded(2);
    ASSERT_NE(readable, nullptr);
    ASSERT_NE(locked, nullptr);
    ASSERT_EQ(scope.device.uploads.size(), 2u);
    ASSERT_NE(readable->GetImageData(), nullptr);
    EXPECT_EQ(readable->GetImageData()->pixels[5], 5);
    EXPECT_EQ(locked->GetImageData(), nullptr);
    EXPECT_TRUE(locked->IsUploaded());
    EXPECT_EQ(scope.device.uploads[1].bytes[5], 6);

    // A device reset: the unreadable texture has no copy and is read again from its file.
    locked->UnloadFromGfxDevice(false);
    EXPECT_FALSE(locked->IsUploaded());
    locked->UploadToGfxDevice();
    EXPECT_TRUE(locked->IsUploaded());
    ASSERT_EQ(scope.device.uploads.size(), 3u);
    EXPECT_EQ(scope.device.uploads[2].bytes[5], 6);
    EXPECT_EQ(locked->GetImageData(), nullptr);
}
