// The managed texture classes' internal calls, through the generated wrappers: creation and its refusal, pixel
// access behind the readable check, render texture sizes, PNG encoding and loading, and screenshot requests.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Graphics/ScreenCapture/ScreenCapture.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kTextureBindingsInstalled = InstallTextureBindings();

// Creates textures through the managed internal calls and keeps their wrappers in made. TearDown
// goes from each wrapper to its native texture and destroys that.
class TextureBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kTextureBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        // Runs after the base set-up and before any test creates a texture.
        TextureObjectMap::Create();
    }
    void TearDown() override
    {
        // A wrapper has no native texture once that has been destroyed, so null results are
        // skipped. The wrappers themselves are managed objects and are not freed here.
        for (VelmoEngine_Texture2D* managed : made)
            if (Texture2D* texture = TextureOf(managed))
                DestroyObjectChecked(texture, false);
    }
    VelmoEngine_Texture2D* NewTexture(int32_t w, int32_t h, int32_t format, bool linear = false)
    {
        auto* managed = reinterpret_cast<VelmoEngine_Texture2D*>(ScriptingObjectNew(FindEngineClassByName("Texture2D")));
        // The managed constructor is not run; the internal call creates the native texture and
        // ties it to the wrapper. The wrapper enters the clean-up list after this has succeeded.
        VelmoEngine_Texture2D_Internal_Create(managed, w, h, VelmoEngine_TextureFormat(format), false, linear, 0, nullptr);
        made.push_back(managed);
        return managed;
    }
    // Returns the native texture tied to a wrapper, or null when there is none. The static casts
    // check nothing, so the wrapper must really be that of a Texture2D.
    static Texture2D* TextureOf(VelmoEngine_Texture2D* managed)
    {
        return static_cast<Texture2D*>(static_cast<Object*>(ScriptingObjectToNative(&managed->object)));
    }
    // The generated structures do not derive from each other in C++, so a call declared on the
    // base class needs its argument reinterpreted.
    static VelmoEngine_Texture* Base(VelmoEngine_Texture2D* managed) { return reinterpret_cast<VelmoEngine_Texture*>(managed); }
    std::vector<VelmoEngine_Texture2D*> made;
};

TEST_F(TextureBindingsTest, CreationSetsTheColourSpaceAndRefusedParametersLeaveNoTexture)
{
    VelmoEngine_Texture2D* srgb = NewTexture(8, 4, 4);
    VelmoEngine_Texture2D* linear = NewTexture(8, 4, 4, true);
    ASSERT_NE(TextureOf(srgb), nullptr);
    // The default request stores colour space 1 and the linear one stores 0; size and format are
    // the same for both.
    EXPECT_EQ(TextureOf(srgb)->GetStoredColorSpace(), 1);
    EXPECT_EQ(TextureOf(linear)->GetStoredColorSpace(), 0);
    EXPECT_EQ(VelmoEngine_Texture_Internal_GetWidth(Base(srgb), nullptr), 8);
    EXPECT_EQ(VelmoEngine_Texture_Internal_GetHeight(Base(srgb), nullptr), 4);
    VelmoEngine_Vector2 texel{};
    VelmoEngine_Texture_INTERNAL_get_texelSize(Base(srgb), &texel, nullptr);
    // The texel size is one over each dimension: 1/8 = 0.125 across and 1/4 = 0.25 down. The
    // differing sides would reveal swapped axes.
    EXPECT_FLOAT_EQ(texel.x, 0.125f);
    EXPECT_FLOAT_EQ(texel.y, 0.25f);
    VelmoEngine_Texture_set_filterMode(Base(srgb), VelmoEngine_FilterMode_Point, nullptr);
    EXPECT_EQ(TextureOf(srgb)->GetSettings().m_FilterMode, 0);
    // The native settings hold a wrap mode per axis, and the single managed property reads the one
    // for U.
    EXPECT_EQ(VelmoEngine_Texture_get_wrapMode(Base(srgb), nullptr), TextureOf(srgb)->GetSettings().m_WrapU);

    // Made by hand and kept out of the clean-up list, since its creation is meant to fail and
    // leave nothing to destroy.
    auto* refused = reinterpret_cast<VelmoEngine_Texture2D*>(ScriptingObjectNew(FindEngineClassByName("Texture2D")));
    CapturedLog log;
    EXPECT_EQ(Raised([&] { VelmoEngine_Texture2D_Internal_Create(refused, 20000, 4, VelmoEngine_TextureFormat_RGBA32, false, false, 0, nullptr); }),
              "VelmoException: Failed to create texture because of invalid parameters.");
    // The refusal must not leave a half-made texture tied to the wrapper.
    EXPECT_EQ(ScriptingObjectToNative(&refused->object), nullptr);
    EXPECT_EQ(Raised([] { VelmoEngine_Texture_Internal_GetWidth(nullptr, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(TextureBindingsTest, RenderTextureSizeIsItsDescriptorsBeforeAnySurfaceExists)
{
    auto* managed = reinterpret_cast<VelmoEngine_RenderTexture*>(ScriptingObjectNew(FindEngineClassByName("RenderTexture")));
    // The native texture is made directly and bound to the wrapper by hand, so its size can be set
    // without anything asking for a surface.
    auto* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    texture->AssignWidth(96);
    texture->AssignHeight(40);
    ScriptingBindWrapper(&managed->object, texture);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(VelmoEngine_RenderTexture_Internal_GetWidth(managed, nullptr), 96);
    EXPECT_EQ(VelmoEngine_RenderTexture_Internal_GetHeight(managed, nullptr), 40);
    // Destroying the native side leaves the managed wrapper in existence without a target, which
    // is the case the loop below tries next to a plain null.
    DestroyObjectChecked(texture, false);
    // A destroyed texture's wrapper, like a null one, raises.
    for (VelmoEngine_RenderTexture* gone : {managed, static_cast<VelmoEngine_RenderTexture*>(nullptr)})
        EXPECT_EQ(Raised([&] { VelmoEngine_RenderTexture_Internal_GetHeight(gone, nullptr); }),
                  "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(TextureBindingsTest, PixelAccessNeedsAReadableTextureAndEncodedPngLoadsBack)
{
    VelmoEngine_Texture2D* managed = NewTexture(2, 2, 4);
    // Every texel red through SetPixels, then one green through SetPixel: a sample there is green.
    VelmoEngine_Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    ScriptingArrayPtr colors = ScriptingArrayNew(FindEngineClassByName("Color"), sizeof(VelmoEngine_Color), 4);
    for (int i = 0; i < 4; ++i)
        std::memcpy(ScriptingArrayElementAddress(colors, size_t(i), sizeof(VelmoEngine_Color)), &red, sizeof(red));
    VelmoEngine_Texture2D_SetPixels(managed, 0, 0, 2, 2, colors, 0, nullptr);
    VelmoEngine_Texture2D_INTERNAL_CALL_SetPixel(managed, 1, 1, &green, nullptr);
    VelmoEngine_Texture2D_Apply(managed, false, false, nullptr);
    // The sample is the engine's bilinear filter at that place, with the green texel in it.
    VelmoEngine_Color sampled{};
    // The position lies between texel centres, so the sample mixes red and green. That is why the
    // checks ask for some green and for less than full red, and take the exact values from the
    // native call.
    VelmoEngine_Texture2D_INTERNAL_CALL_GetPixelBilinear(managed, 0.6f, 0.7f, &sampled, nullptr);
    const ColorRGBAf engine = TextureOf(managed)->GetPixelBilinear(0, 0.6f, 0.7f);
    EXPECT_FLOAT_EQ(sampled.r, engine.r);
    EXPECT_FLOAT_EQ(sampled.g, engine.g);
    EXPECT_GT(sampled.g, 0.0f);
    EXPECT_LT(sampled.r, 1.0f);

    ScriptingArrayPtr png = VelmoEngine_ImageConversion_EncodeToPNG(managed, nullptr);
    ASSERT_NE(png, nullptr);
    // A PNG signature is eight bytes long, so anything useful has to be longer. Being an ASSERT,
    // this also guards the read of the first four bytes.
    ASSERT_GT(ScriptingArrayLength(png), 8);
    EXPECT_EQ(std::memcmp(ScriptingArrayElementAddress(png, 0, 1), "\x89PNG", 4), 0);
    // Starts at 1 × 1 so that the width of 2 after loading proves that the texture took on the
    // picture's size.
    VelmoEngine_Texture2D* loaded = NewTexture(1, 1, 4);
    EXPECT_TRUE(VelmoEngine_ImageConversion_LoadImage(loaded, png, false, nullptr));
    EXPECT_EQ(TextureOf(loaded)->GetDataWidth(), 2);
    // The PNG kept every texel: the loaded texture samples as the source does.
    VelmoEngine_Color back{};
    VelmoEngine_Texture2D_INTERNAL_CALL_GetPixelBilinear(loaded, 0.6f, 0.7f, &back, nullptr);
    EXPECT_FLOAT_EQ(back.r, sampled.r);
    EXPECT_FLOAT_EQ(back.g, sampled.g);

    // Not readable: every pixel call raises and changes nothing.
    TextureOf(managed)->SetIsReadable(false);
    // The error quotes the texture's name, so a known one makes the whole message predictable.
    TextureOf(managed)->SetObjectName("locked");
    const std::string notReadable = "VelmoException: Texture 'locked' is not readable, the texture memory can not be accessed from scripts. You can make "
                                    "the texture readable in the Texture Import Settings.";
    EXPECT_EQ(Raised([&] { VelmoEngine_Texture2D_INTERNAL_CALL_SetPixel(managed, 0, 0, &red, nullptr); }), notReadable);
    EXPECT_EQ(Raised([&] { VelmoEngine_Texture2D_Apply(managed, false, false, nullptr); }), notReadable);
    EXPECT_EQ(Raised([&] { VelmoEngine_ImageConversion_EncodeToPNG(managed, nullptr); }), notReadable);
    // Loading needs no readable texture.
    EXPECT_EQ(Raised([&] { VelmoEngine_ImageConversion_LoadImage(managed, png, false, nullptr); }), "");
}

TEST_F(TextureBindingsTest, CompressedTexturesAreNotEncodedAndUndecodableBytesFail)
{
    VelmoEngine_Texture2D* compressed = NewTexture(4, 4, 10);
    CapturedLog log;
    // An unsupported format is reported by a null result and one log entry; no exception is
    // raised.
    EXPECT_EQ(VelmoEngine_ImageConversion_EncodeToPNG(compressed, nullptr), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "Unsupported texture format - Texture2D::EncodeTo functions do not support compressed texture formats.");
    // The entry carries the texture's instance ID, which links the message to the object it is
    // about.
    EXPECT_EQ(log.entries[0].instanceID, TextureOf(compressed)->GetInstanceID());

    VelmoEngine_Texture2D* target = NewTexture(4, 4, 4);
    ScriptingArrayPtr junk = ScriptingArrayNew(FindClassInAssembly("mscorlib.dll", "System", "Byte"), 1, 16);
    // Sixteen equal bytes match no image signature, so decoding has to fail.
    std::memset(ScriptingArrayElementAddress(junk, 0, 1), 0x42, 16);
    // A failed load still changes the target: it was made 4 wide and is 8 wide afterwards.
    EXPECT_FALSE(VelmoEngine_ImageConversion_LoadImage(target, junk, false, nullptr));
    // The question mark stands in.
    EXPECT_EQ(TextureOf(target)->GetDataWidth(), 8);
}

TEST_F(TextureBindingsTest, CaptureScreenshotWritesIntoTheDocumentsFolderWithTheSuperSizeClamped)
{
    // mkdtemp writes the generated name over the X characters, so the pattern must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/velmo-shot-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    SetDocumentsDirectory(core::string(folder.c_str()));
    // The capture code is given this object's address, so it is static and does not go away with
    // the function's frame. The first function reports a 2 × 2 screen, the second fills the
    // requested area.
    static const ScreenCaptureSource source = {[](int32_t& w, int32_t& h) { w = h = 2; },
                                               [](int32_t, int32_t, int32_t w, int32_t h, uint8_t* rgba) {
                                                   // Four bytes per pixel. The cast comes first so that
                                                   // the product is worked out in size_t rather than in
                                                   // int.
                                                   std::memset(rgba, 0x80, size_t(w) * h * 4);
                                                   return true;
                                               }};
    SetScreenCaptureSource(&source);
    VelmoEngine_ScreenCapture_CaptureScreenshot(ScriptingStringFromUtf8("/shot.png"), 40, nullptr);
    // The managed call has merely recorded a request; the picture is taken by the explicit call
    // that follows.
    EXPECT_TRUE(IsScreenshotRequested());
    CaptureScreenshotNow();
    // The file is written separately from the capture, so the test has to wait here before it
    // opens the file.
    EXPECT_TRUE(WaitForScreenshotWrite());
    SetScreenCaptureSource(nullptr);
    const std::string path = folder + "/shot.png";
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    uint8_t header[24] = {};
    // Twenty-four bytes reach to the end of the height field: 8 of signature, 4 of chunk length, 4
    // of chunk type, then 4 each for width and height. The width is at bytes 16 to 19, highest
    // byte first.
    EXPECT_EQ(std::fread(header, 1, sizeof(header), file), sizeof(header));
    std::fclose(file);
    // 2 x 2 at super size 16: the picture's width in the header is 32.
    EXPECT_EQ((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19], 32);
    std::filesystem::remove_all(folder);
}
}  // namespace

TEST_F(TextureBindingsTest, PixelListsCopyIntoManagedArraysOfTheirElementClass)
{
    dynamic_array<ColorRGBA32> texels(kMemTempAlloc);
    // The texels become (0, 1, 2), (10, 11, 12) and (20, 21, 22), all opaque. Every colour byte is
    // different, so a swapped channel or a shifted element would show.
    for (uint8_t i = 0; i < 3; ++i)
        texels.push_back(ColorRGBA32(uint8_t(10 * i), uint8_t(10 * i + 1), uint8_t(10 * i + 2), 255));
    ScriptingClassPtr color32 = FindEngineClassByName("Color32");
    ScriptingArrayPtr array = CopyToManagedArray(texels, color32);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(ScriptingArrayLength(array), 3);
    // Three elements of four bytes make 12, compared in one go because native and managed colours
    // share the same layout.
    EXPECT_EQ(std::memcmp(ScriptingArrayElementAddress(array, 0, 4), texels.data(), 12), 0);
    // The array's class must be the one-dimensional array of the element class that was passed in,
    // or managed code could not treat it as a Color32 array.
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(array)), ScriptingArrayClass(color32, 1));
    dynamic_array<ColorRGBA32> none(kMemTempAlloc);
    ScriptingArrayPtr empty = CopyToManagedArray(none, color32);
    // An empty list gives an array of length 0 and not null, so managed callers can read its
    // length without a check.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ScriptingArrayLength(empty), 0);
}
