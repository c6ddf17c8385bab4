/*
 * Covers a texture's life between its CPU pixels and the device: creation checks, sampler
 * settings, size padding, upload, reload and unload. Each test first fixes the global graphics
 * caps, then mostly installs a recording device, creates textures and calls Apply to push them
 * out. The recorded uploads, deletions, names and sampler parameters are then compared with
 * worked-out values. Caps have to be set before InitTexture, since the device size follows from
 * them. The texture limit, anisotropic mode and reload hooks are shared by all textures, so tests
 * that touch them must mind what they leave behind.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureFormatMapping.h"

TEST(Texture, SettersReapplyOnlyOnChange)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    // Declared after the two scopes and so destroyed before them, while the caps and the device
    // are still in place.
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    // 1 is already the current filter, so no parameters are sent.
    t->AssignFilterMode(1);
    EXPECT_EQ(scope.device.params.size(), 0u);
    t->AssignFilterMode(0);
    EXPECT_EQ(scope.device.params.size(), 1u);
    t->GetSettingsForWrite().m_WrapU = 1;
    t->GetSettingsForWrite().m_WrapV = 1;
    // U and V already hold 1 and W does not, so a check of the first two axes alone would wrongly
    // skip this call. Writing the settings directly sent nothing, which is why the count rises by
    // just one.
    t->AssignWrapMode(1);
    ASSERT_EQ(scope.device.params.size(), 2u);
    EXPECT_EQ(t->GetSettings().m_WrapW, 1);
    // Both values are out of range, as damaged data could hold them. CheckConsistency brings the
    // filter down to 2 and the wrap up to 0.
    t->GetSettingsForWrite().m_FilterMode = 7;
    t->GetSettingsForWrite().m_WrapU = -1;
    t->CheckConsistency();
    EXPECT_EQ(t->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(t->GetSettings().m_WrapU, 0);
}

TEST(Texture, AnisotropicModesSetTheLimits)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    struct Case { int mode; int aniso; int expected; };
    // With a level of 4, mode 2 raises it to 9, mode 1 keeps it and mode 0 turns it into 1. A
    // level of 0 gives 1 even in mode 2, so a texture can opt out of the forced mode.
    const Case cases[] = {{2, 4, 9}, {1, 4, 4}, {0, 4, 1}, {2, 0, 1}, {1, 0, 1}};
    for (const Case& c : cases)
    {
        t->GetSettingsForWrite().m_Aniso = c.aniso;
        scope.device.params.clear();
        Texture::SetAnisotropicFilteringMode(c.mode, true);
        t->ApplySettings();
        ASSERT_FALSE(scope.device.params.empty());
        EXPECT_EQ(scope.device.params.back().desc.anisotropy, c.expected) << c.mode << " " << c.aniso;
    }
    // The mode is static and outlives this test, so it is set back for the ones that follow.
    Texture::SetAnisotropicFilteringMode(kAnisoEnabled, true);
}

TEST(Texture2D, CreationRefusesBadSizesAndFormats)
{
    TextureCapsScope caps;
    LogRecorder log;
    TexturePtr t = MakeTexture2D();
    // One more than 16384; the negative width below ends in the same message.
    EXPECT_FALSE(t->InitTexture(16385, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    EXPECT_FALSE(t->InitTexture(-1, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    EXPECT_EQ(log.Count("Texture has out of range width / height"), 2u);
    for (TextureFormat f : {28, 29, 37, 38, 39, 40})
        EXPECT_FALSE(t->InitTexture(4, 4, f, 0, 1, -1, 0)) << f;
    EXPECT_EQ(log.Count("TextureFormat is invalid!"), 6u);
    GraphicsCapsInstance().supportsTextureFormat[17] = false;
    EXPECT_FALSE(t->InitTexture(4, 4, kTexFormatRGBAHalf, 0, 1, -1, 0));
    EXPECT_TRUE(log.Contains("TextureFormat 17 is not supported on this platform"));
    // None of the refused calls left pixel storage behind.
    EXPECT_EQ(t->GetImageData(), nullptr);
}

TEST(Texture2D, SuitableTexturesUploadTheirCpuCopyWithoutACopy)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    ImageReference image;
    ASSERT_TRUE(t->GetWritableImage(image, 0, 0));
    std::memset(image.pixels, 7, 64);
    const uint8_t* cpu = t->GetImageData()->pixels.data();
    t->Apply(false, false);
    ASSERT_EQ(scope.device.uploads.size(), 1u);
    const TextureRecordingDevice::Upload& up = scope.device.uploads[0];
    // Equal pointers show that the device reads straight from the texture's own buffer, with no
    // staging copy in between.
    EXPECT_EQ(up.desc.data, cpu);
    EXPECT_EQ(up.desc.flags, kGfxUploadDataStaysValid | kGfxUploadReadable);
    EXPECT_EQ(up.desc.format, 8u);
    EXPECT_EQ(TextureObjectMap::Find(static_cast<uint32_t>(t->GetTextureID())), t.get());
    EXPECT_FALSE(t->IsUnscaledUploaded());
    EXPECT_EQ(t->GetImageData()->refCount.load(), 1);  // the device released its reference

    // The first write after a pending upload copies once; later writes reuse that copy.
    TextureImageData* shared = const_cast<TextureImageData*>(t->GetImageData());
    // The extra reference acts as an upload still in progress. With the buffer shared,
    // GetWritableImage must move the texture to a fresh copy, or writes would change pixels the
    // device is still reading.
    shared->AddRef();
    ASSERT_TRUE(t->GetWritableImage(image, 0, 0));
    const TextureImageData* copied = t->GetImageData();
    EXPECT_NE(copied, shared);
    ASSERT_TRUE(t->GetWritableImage(image, 0, 0));
    EXPECT_EQ(t->GetImageData(), copied);
    // Gives back the reference taken by AddRef; the texture itself has already moved on to its
    // copy.
    TextureImageData::Release(shared);
}

TEST(Texture2D, NpotTexturesWithMipsOnRestrictedDevicesUploadPaddedAndUnscaled)
{
    TextureCapsScope caps(1);
    ScopedTextureDevice scope;
    TexturePtr plain = MakeTexture2D();
    ASSERT_TRUE(plain->InitTexture(100, 60, kTexFormatRGBA32, 0, 1, -1, 0));
    // Without mipmaps the restricted device accepts 100 x 60 as it is. With them, below, each side
    // goes up to the next power of two: 100 to 128 and 60 to 64.
    EXPECT_EQ(plain->GetGPUWidth(), 100);
    EXPECT_EQ(plain->GetGPUHeight(), 60);

    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(100, 60, kTexFormatRGBA32, kTextureCreateMipMaps, 1, -1, 0));
    EXPECT_EQ(t->GetGPUWidth(), 128);
    EXPECT_EQ(t->GetGPUHeight(), 64);
    t->Apply(false, false);
    // The padded version goes to the base ID first and the unpadded one to a second ID.
    // GetTextureID then returns the second.
    ASSERT_EQ(scope.device.uploads.size(), 2u);
    EXPECT_EQ(scope.device.uploads[0].textureID, static_cast<int32_t>(t->GetBaseTextureID()));
    EXPECT_EQ(scope.device.uploads[0].desc.width, 128);
    EXPECT_EQ(scope.device.uploads[0].desc.height, 64);
    EXPECT_EQ(scope.device.uploads[1].textureID, static_cast<int32_t>(t->GetUnscaledTextureID()));
    EXPECT_TRUE(t->IsUnscaledUploaded());
    EXPECT_EQ(t->GetTextureID(), static_cast<int32_t>(t->GetUnscaledTextureID()));
    float x, y;
    t->GetTexelSize(x, y);
    // Derived from the data width of 100, not the padded 128, so that one step in texture
    // coordinates still moves one source pixel.
    EXPECT_FLOAT_EQ(x, 1.0f / 100.0f);
    EXPECT_EQ(TextureObjectMap::Find(t->GetUnscaledTextureID()), t.get());
}

TEST(Texture2D, OpenGLFamilyDevicesWithoutImmutableStorageGetEveryLevel)
{
    // 100 x 60 with three levels at restricted non-power-of-two support: padded to 128 x 64, whose
    // chain has eight levels.
    struct Case
    {
        int renderer;
        bool immutableStorage;
        uint32_t mipCount;
    };
    // Three levels are requested. Renderers 11 and 8 without immutable storage receive the whole
    // chain of 8, while renderer 11 with it, and renderer 16 regardless, keep the 3.
    const Case cases[] = {{11, false, 8}, {11, true, 3}, {8, false, 8}, {16, false, 3}};
    for (const Case& c : cases)
    {
        TextureCapsScope caps(1);
        GraphicsCapsInstance().hasImmutableTextureStorage = c.immutableStorage;
        ScopedTextureDevice scope;
        scope.device.SetRenderer(c.renderer);
        TexturePtr t = MakeTexture2D();
        ASSERT_TRUE(t->InitTexture(100, 60, kTexFormatRGBA32, kTextureCreateMipMaps, 1, 3, 0));
        t->Apply(false, false);
        ASSERT_FALSE(scope.device.uploads.empty());
        EXPECT_EQ(scope.device.uploads[0].desc.width, 128);
        EXPECT_EQ(scope.device.uploads[0].desc.mipCount, c.mipCount) << c.renderer << " " << c.immutableStorage;
    }
}

TEST(Texture2D, DevicesAskingForPowerOfTwoCompressedTexturesPadBlockFormats)
{
    TextureCapsScope caps(1);
    // 36 is a multiple of four but no power of two, which is enough for whole blocks until the
    // device asks for more.
    EXPECT_EQ(GetGPUTextureSize(36, false, kTexFormatDXT5), 36);
    TexturePtr plain = MakeTexture2D();
    ASSERT_TRUE(plain->InitTexture(36, 36, kTexFormatDXT5, 0, 1, -1, 0));
    EXPECT_TRUE(plain->CanUploadNonPowerOfTwo());

    GraphicsCapsInstance().requiresPowerOfTwoCompressedTextures = true;
    EXPECT_EQ(GetGPUTextureSize(36, false, kTexFormatDXT5), 64);
    EXPECT_EQ(GetGPUTextureSize(36, false, kTexFormatRGBA32), 36);
    // A new texture is made because the device size is worked out from the caps in force at
    // InitTexture.
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(36, 36, kTexFormatDXT5, 0, 1, -1, 0));
    EXPECT_EQ(t->GetGPUWidth(), 64);
    EXPECT_FALSE(t->CanUploadNonPowerOfTwo());
    TexturePtr rgba = MakeTexture2D();
    ASSERT_TRUE(rgba->InitTexture(36, 36, kTexFormatRGBA32, 0, 1, -1, 0));
    EXPECT_TRUE(rgba->CanUploadNonPowerOfTwo());
    // Full support takes block formats at any multiple of four.
    GraphicsCapsInstance().npotSupport = 2;
    EXPECT_EQ(GetGPUTextureSize(36, false, kTexFormatDXT5), 36);
}

TEST(Texture2D, DXT5AtAnUnalignedSizeGoesThroughTheConvertedPath)
{
    TextureCapsScope caps(2);
    ScopedTextureDevice scope;
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(30, 30, kTexFormatDXT5, 0, 1, -1, 0));
    // 30 is not a multiple of four, so the block grid rounds up to 32.
    EXPECT_EQ(t->GetGPUWidth(), 32);
    t->Apply(false, false);
    ASSERT_EQ(scope.device.uploads.size(), 2u);
    // Main: 30x30 RGBA32 (no decoder for DXT5 here, so its pixels keep the fill); unscaled: the
    // blocks in a 32x32 grid.
    EXPECT_EQ(scope.device.uploads[0].desc.width, 30);
    EXPECT_EQ(scope.device.uploads[0].desc.format, 8u);
    EXPECT_EQ(scope.device.uploads[1].desc.width, 32);
    EXPECT_EQ(scope.device.uploads[1].desc.format, 94u);
    // 32 / 4 = 8 blocks per side at 16 bytes each, 1024 bytes in total.
    EXPECT_EQ(scope.device.uploads[1].bytes.size(), 8u * 8u * 16u);
}

TEST(Texture2D, MasterLimitSkipsTopLevelsButNotBelowEight)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    Texture::SetMasterTextureLimit(2, false);
    TexturePtr big = MakeTexture2D();
    ASSERT_TRUE(big->InitTexture(64, 64, kTexFormatRGBA32, kTextureCreateMipMaps, 1, -1, 0));
    EXPECT_EQ(big->GetMipmapCount(), 7);
    big->Apply(false, false);
    ASSERT_EQ(scope.device.uploads.size(), 1u);
    // A limit of 2 halves 64 twice to 16 and leaves 7 - 2 = 5 levels.
    EXPECT_EQ(scope.device.uploads[0].desc.width, 16);
    EXPECT_EQ(scope.device.uploads[0].desc.mipCount, 5);
    // The upload starts inside the CPU copy, past the 64 x 64 and 32 x 32 levels: 16384 + 4096 =
    // 20480 bytes in.
    EXPECT_EQ(scope.device.uploads[0].desc.data, big->GetImageData()->pixels.data() + 64 * 64 * 4 + 32 * 32 * 4);
    TexturePtr small = MakeTexture2D();
    ASSERT_TRUE(small->InitTexture(16, 16, kTexFormatRGBA32, kTextureCreateMipMaps, 1, -1, 0));
    small->Apply(false, false);
    // Skipping two levels would give 4, below the floor of 8, so just one is skipped and 5 - 1 = 4
    // levels remain.
    EXPECT_EQ(scope.device.uploads[1].desc.width, 8);
    EXPECT_EQ(scope.device.uploads[1].desc.mipCount, 4);
}

TEST(Texture2D, TooLargeForTheDeviceUploadsTheFallbackTexel)
{
    // The second argument caps the device's texture size at 16, which the 64 x 64 texture exceeds.
    // Creation still succeeds, and the limit takes effect at upload.
    TextureCapsScope caps(2, 16);
    ScopedTextureDevice scope;
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(64, 64, kTexFormatRGBA32, 0, 1, -1, 0));
    t->Apply(false, false);
    ASSERT_EQ(scope.device.uploads.size(), 1u);
    EXPECT_EQ(scope.device.uploads[0].desc.width, 1);
    EXPECT_EQ(scope.device.uploads[0].desc.format, 81u);
    EXPECT_EQ(scope.device.uploads[0].bytes, std::vector<uint8_t>({0xFF, 0x80, 0x80, 0xFF}));
}

TEST(Texture2D, MadeUnreadableDropsItsCopyAndStaysOnTheDevice)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    LogRecorder log;
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    t->Apply(false, true);
    EXPECT_FALSE(t->IsReadable());
    EXPECT_FALSE(t->IsReloadable());
    EXPECT_EQ(t->GetImageData(), nullptr);
    // The readable flag is gone, but the data-stays-valid flag remains, although the texture lets
    // go of its copy.
    EXPECT_EQ(scope.device.uploads[0].desc.flags, kGfxUploadDataStaysValid);
    // With neither a CPU copy nor a file to read again, the device holds the last pixels. An
    // ordinary unload therefore keeps them, and the upload after it sends nothing; passing true
    // below deletes them anyway.
    t->UnloadFromGfxDevice(false);
    EXPECT_TRUE(scope.device.deleted.empty());
    t->UploadToGfxDevice();
    EXPECT_EQ(scope.device.uploads.size(), 1u);
    Image out(4, 4, kTexFormatRGBA32);
    EXPECT_FALSE(t->ExtractImage(out, 0, false, 0));
    EXPECT_TRUE(log.Contains("Texture is not accessible."));
    out.FreePixels();
    t->UnloadFromGfxDevice(true);
    EXPECT_EQ(scope.device.deleted.size(), 1u);
}

TEST(TextureFormatMapping, DevicePairsAndSizeRule)
{
    TextureCapsScope caps(0);
    // With a second argument of 1, RGBA32 maps to 4, while the uploads in the tests above carry 8
    // for the same texture format.
    EXPECT_EQ(TextureFormatToGfxFormat(kTexFormatRGBA32, 1), 4u);
    EXPECT_EQ(TextureFormatToGfxFormat(kTexFormatAlpha8, 1), 61u);
    // Support level 0 pads even without mipmaps, unlike level 1, where 100 stays 100.
    EXPECT_EQ(GetGPUTextureSize(100, false, kTexFormatRGBA32), 128);
    GraphicsCapsInstance().npotSupport = 2;
    EXPECT_EQ(GetGPUTextureSize(30, false, kTexFormatDXT5), 32);
    EXPECT_EQ(GetGPUTextureSize(30, true, kTexFormatRGBA32), 30);
    // 64 to 32 to 16 is two halvings, hence level 2.
    EXPECT_EQ(GetMipLevelForSize(64, 64, 16, 16), 2);
    uint8_t texels[4] = {1, 2, 3, 4};
    // RGB565 texels are 16 bits wide, so bytes swap in pairs: 1, 2, 3, 4 becomes 2, 1, 4, 3.
    ByteSwapTexelData(kTexFormatRGB565, texels, 4);
    EXPECT_EQ(texels[0], 2);
    EXPECT_EQ(texels[3], 3);
}

namespace
{
// Kept at namespace scope so that the captureless hook lambdas can reach them; the test using them
// resets both first.
int s_ProceduralReloads = 0;
int s_SpriteMarks = 0;
const TextureReloadHooks kCountingHooks = {[](bool, bool) { ++s_ProceduralReloads; }, [] { ++s_SpriteMarks; }};
}  // namespace

TEST(Texture, MasterLimitReloadsOnlyOnChangeAndTellsTheOtherSubsystems)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    SetTextureReloadHooks(&kCountingHooks);
    s_ProceduralReloads = s_SpriteMarks = 0;
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(64, 64, kTexFormatRGBA32, kTextureCreateMipMaps, 1, -1, 0));
    t->Apply(false, false);
    // 0 is the limit already in force, so even with reloading requested nothing is uploaded and no
    // hook runs.
    Texture::SetMasterTextureLimit(0, true);
    EXPECT_EQ(scope.device.uploads.size(), 1u);
    EXPECT_EQ(s_SpriteMarks, 0);
    Texture::SetMasterTextureLimit(1, true);
    // The new limit skips one level, 64 to 32. The old device texture is deleted once and the
    // smaller chain uploaded in its place.
    ASSERT_EQ(scope.device.uploads.size(), 2u);
    EXPECT_EQ(scope.device.uploads[1].desc.width, 32);
    EXPECT_EQ(scope.device.deleted.size(), 1u);
    EXPECT_EQ(s_ProceduralReloads, 1);
    EXPECT_EQ(s_SpriteMarks, 1);
    Texture::ReloadAll(true, true, false);
    EXPECT_EQ(scope.device.uploads.size(), 3u);
    EXPECT_EQ(s_SpriteMarks, 2);
    // The hooks stay registered until replaced, so they are removed before later tests can trigger
    // them.
    SetTextureReloadHooks(nullptr);
}

TEST(Texture, NewNamesReachTheDeviceOnce)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    TexturePtr t = MakeTexture2D();
    t->SetObjectName("tile");
    // Setting the same name again must not reach the device, which is why a single entry is
    // expected.
    t->SetObjectName("tile");
    ASSERT_EQ(scope.device.names.size(), 1u);
    EXPECT_EQ(scope.device.names[0], std::to_string(t->GetBaseTextureID()) + ":tile");
}
