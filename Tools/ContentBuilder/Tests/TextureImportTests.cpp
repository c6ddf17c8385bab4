/*
 * Checks the way from a source picture to a texture object. Most tests put PNGs and a "key =
 * value" sidecar into a temporary Folder, import them with ImportTexturePNG or
 * ImportTextureSource, and compare the object's format, settings and texels with the source.
 * Compressed textures are decoded again and compared with the colour that went in. Refused sources
 * must give null and an error naming the file. Two tests instead compare the painters' PNGs byte
 * for byte with the committed ones, and one inspects the glow's alpha. A Folder must exist before
 * an import, since its constructor also registers the native classes and sets the graphics caps.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/Image/ASTCDecoder.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Tools/ContentBuilder/LayeredTextureImport.h"
#include "Tools/ContentBuilder/TextureGalleryColours.h"
#include "Tools/ContentBuilder/TextureGalleryPainter.h"
#include "Tools/ContentBuilder/TextureImport.h"
#include "Tools/ContentBuilder/MenuIconPainter.h"
#include "Tools/ContentBuilder/TexturePainter.h"

namespace
{
// A temporary folder for one test or one case. The destructor also runs when an ASSERT returns
// early, so the files go away on failure too.
struct Folder
{
    Folder()
    {
        char pattern[] = "/tmp/velmo-textures-XXXXXX";
        path = mkdtemp(pattern);
        EnsureNativeClassesRegistered();
        TextureObjectMap::Create();
        // Formats such as DXT5, PVRTC, EAC and ASTC are marked as supported whatever the caps held
        // before, so the format checks below do not depend on the machine.
        for (bool& supported : GraphicsCapsInstance().supportsTextureFormat)
            supported = true;
        GraphicsCapsInstance().npotSupport = 2;
    }
    ~Folder()
    {
        const std::string command = "rm -rf '" + path + "'";
        (void)std::system(command.c_str());
    }
    // Opening the stream truncates an existing file, which lets a test replace a sidecar between
    // two imports. The stream closes at the end of the statement, so the text is on disk when the
    // import reads it.
    void Write(const char* name, const char* text) const
    {
        std::ofstream(path + "/" + name) << text;
    }
    std::string path;
};

// A solid width x height PNG of colour c (RGBA bytes) in the folder.
void WriteSolidPng(const std::string& folder, const char* name, int32_t width, int32_t height, uint32_t c)
{
    Image image(width, height, kTexFormatRGBA32);
    // Byte i of a pixel is taken from the top of c downwards, by shifts of 24, 16, 8 and 0. So
    // 0xFF8400FF is written as 255, 132, 0, 255, and the highest byte is red.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int i = 0; i < 4; ++i)
                image.RowPointer(y)[size_t(x) * 4 + size_t(i)] = uint8_t(c >> (24 - 8 * i));
    // A fatal assertion can only stand in a function returning void, and it leaves this helper,
    // not the calling test.
    ASSERT_TRUE(WritePng(image, folder.c_str(), name));
    image.FreePixels();
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so two missing
// files would compare equal.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(TextureImport, PaintedTexturesImportWithTheirSidecars)
{
    Folder folder;
    ASSERT_TRUE(WriteContentTexturePNGs(folder.path.c_str()));
    // The three sidecars differ on purpose: one sets each key checked below, one gives a format
    // alone, and one has a comment line.
    folder.Write("hex_tile.texture", "format = RGBA32\nmips = true\nreadable = false\nfilter = trilinear\nwrap = clamp\ncolorspace = srgb\n");
    folder.Write("gradient.texture", "format = DXT5\n");
    folder.Write("checker.texture", "# defaults but the format\nformat = RGB24\nreadable = true\n");
    const std::vector<std::string> pngs = ListTexturePNGs(folder.path);
    // The 3 are the pictures given sidecars above, and the 4 are glow, disc, square_tile and
    // flare. Adding a painted picture outside the two name lists changes this sum.
    ASSERT_EQ(pngs.size(), 3u + ConnectionTileNames().size() + 4u + MenuIconNames().size());

    std::string error;
    Texture2D* hex = ImportTexturePNG(folder.path + "/hex_tile.png", error);
    ASSERT_NE(hex, nullptr) << error;
    EXPECT_STREQ(hex->GetObjectName(), "hex_tile");
    EXPECT_EQ(hex->GetQueryFormat(), kTexFormatRGBA32);
    // A full chain for a side of 64 is 64, 32, 16, 8, 4, 2 and 1, which makes 7 levels.
    EXPECT_EQ(hex->GetMipmapCount(), 7);
    // The sidecar's words end up as numbers in the settings: trilinear is 2, clamp is 1 and,
    // below, srgb is 1.
    EXPECT_EQ(hex->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(hex->GetSettings().m_WrapV, 1);
    EXPECT_EQ(hex->GetStoredColorSpace(), 1);
    EXPECT_FALSE(hex->IsReadable());
    // Soft edges: the corner is transparent, the centre opaque, the rim in between somewhere.
    const uint8_t* pixels = hex->GetImageData()->pixels.data();
    EXPECT_EQ(pixels[3], 0);
    // Pixel (32, 32) of a 64-wide RGBA32 picture starts at byte (32 * 64 + 32) * 4 = 8320, and its
    // alpha is 3 bytes further. The first level is stored first, so no level offset is needed.
    EXPECT_EQ(pixels[(32 * 64 + 32) * 4 + 3], 255);

    Texture2D* gradient = ImportTexturePNG(folder.path + "/gradient.png", error);
    ASSERT_NE(gradient, nullptr) << error;
    EXPECT_EQ(gradient->GetQueryFormat(), kTexFormatDXT5);
    Texture2D* checker = ImportTexturePNG(folder.path + "/checker.png", error);
    ASSERT_NE(checker, nullptr) << error;
    EXPECT_EQ(checker->GetQueryFormat(), kTexFormatRGB24);
    EXPECT_TRUE(checker->IsReadable());
    for (Texture2D* t : {hex, gradient, checker})
        DestroyObjectChecked(t, false);
}

TEST(TextureImport, TheCommittedPNGsAreThePaintersOutput)
{
    Folder folder;
    ASSERT_TRUE(WriteContentTexturePNGs(folder.path.c_str()));
    const std::string committed = ::velmo_test_paths::TestPath("VELMO_CONTENT_TEXTURES");
    // These seven names are kept by hand, while the tiles and icons come from the same lists the
    // count above uses. A new picture outside those lists has to be added here to be compared.
    std::vector<std::string> names = {"hex_tile.png", "checker.png", "gradient.png", "glow.png", "disc.png", "square_tile.png", "flare.png"};
    for (const std::string& tile : ConnectionTileNames())
        names.push_back(tile);
    for (const std::string& icon : MenuIconNames())
        names.push_back(icon);
    for (const std::string& name : names)
    {
        const std::vector<uint8_t> painted = ReadFile(folder.path + "/" + name);
        // Without this check, a name that neither folder holds would pass, as ReadFile gives an
        // empty vector for both.
        EXPECT_FALSE(painted.empty()) << name;
        // Whole files are compared, not pixels, so a change in how the PNG is encoded fails here
        // even if the picture looks the same.
        EXPECT_EQ(painted, ReadFile(committed + "/" + name)) << name << ": run velmo-paint-textures Content/Textures";
    }
}

// The glow fades to nothing at its rim and stays clear beyond it: the corners of its square show no faint frame
// around the tiles it lights.
TEST(TextureImport, TheGlowIsClearOutsideItsCircle)
{
    Image glow = PaintGlow();
    const int32_t size = glow.width;
    // The radius is half the side. Distances are measured from pixel centres, hence the 0.5 added
    // to x and y below: in a picture 4 wide, pixel (0, 0) lies about 2.12 from the middle and
    // counts as outside the radius of 2.
    const float half = static_cast<float>(size) * 0.5f;
    int32_t outside = 0, lit = 0, largestOutside = 0;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            const uint8_t alpha = glow.RowPointer(y)[static_cast<size_t>(x) * 4 + 3];
            if (std::hypot(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half) >= half)
            {
                ++outside;
                // Keeping the largest alpha, not just a flag, lets the failure message show how
                // strong the frame is.
                largestOutside = std::max<int32_t>(largestOutside, alpha);
            }
            else
                lit += alpha > 0;
        }
    // If no pixel fell outside the circle, the zero below would prove nothing. The lit count
    // likewise rules out a picture that is entirely clear.
    EXPECT_GT(outside, 0);
    EXPECT_EQ(largestOutside, 0) << "the largest alpha outside the circle";
    EXPECT_GT(lit, 0);
    EXPECT_GT(glow.RowPointer(size / 2)[static_cast<size_t>(size / 2) * 4 + 3], 240) << "nearly opaque at the centre";
    glow.FreePixels();
}

TEST(TextureImport, SidecarAndFileErrorsNameTheFileAndLine)
{
    Folder folder;
    ASSERT_TRUE(WriteContentTexturePNGs(folder.path.c_str()));
    struct Case { const char* sidecar; const char* expected; };
    const Case cases[] = {
        {"format = RGBA32\nwrap = sideways\n", "checker.texture:2: cannot read \"wrap = sideways\""},
        {"\n\ncolour = red\n", "checker.texture:3: unknown key \"colour\""},
        {"mips\n", "checker.texture:1: cannot read \"mips\""},
    };
    for (const Case& c : cases)
    {
        folder.Write("checker.texture", c.sidecar);
        std::string error;
        EXPECT_EQ(ImportTexturePNG(folder.path + "/checker.png", error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // The text begins like a PNG signature but has no valid data after it, and there is no
    // sidecar, so the failure comes from decoding the picture.
    folder.Write("broken.png", "\x89PNG not really");
    std::string error;
    EXPECT_EQ(ImportTexturePNG(folder.path + "/broken.png", error), nullptr);
    EXPECT_NE(error.find("broken.png: not a PNG the decoder reads"), std::string::npos) << error;
}

TEST(TextureImport, LayeredSidecarsMakeCubesArraysAndVolumesFromTheirNumberedImages)
{
    Folder folder;
    // The face number goes into the top byte, so red runs from 0x10 for face 0 to 0x15 for face 5
    // while the other channels stay equal. Reading one red byte then tells which image a face came
    // from.
    for (int face = 0; face < 6; ++face)
        WriteSolidPng(folder.path, ("sky_" + std::to_string(face) + ".png").c_str(), 4, 4, 0x10203000u + uint32_t(face) * 0x01000000u + 0xFF);
    folder.Write("sky.texture", "dimension = cube\nfilter = point\nreadable = true\n");
    // Here red is the slice number itself. The array's images are 8x4 and the volume's 4x4, so
    // mixing up the two sets would also show in the sizes.
    for (int slice = 0; slice < 3; ++slice)
    {
        WriteSolidPng(folder.path, ("stack_" + std::to_string(slice) + ".png").c_str(), 8, 4, 0x00FF00FFu + uint32_t(slice) * 0x01000000u);
        WriteSolidPng(folder.path, ("fog_" + std::to_string(slice) + ".png").c_str(), 4, 4, 0x0000FFFFu + uint32_t(slice) * 0x01000000u);
    }
    // The volume gets a fourth image outside the loop, so its depth of 4 differs from the array's
    // 3.
    WriteSolidPng(folder.path, "fog_3.png", 4, 4, 0x0300FFFFu);
    folder.Write("stack.texture", "dimension = array\n");
    folder.Write("fog.texture", "dimension = 3d\nwrap = repeat\n");
    // A numbered PNG of no layered sidecar is a texture of its own.
    WriteSolidPng(folder.path, "tile_1.png", 4, 4, 0xFFFFFFFFu);
    // The 13 numbered images belonging to the three sidecars must not be listed on their own. Each
    // layered texture appears once, as its sidecar, and the expected list is in name order.
    const std::vector<std::string> sources = ListTextureSources(folder.path);
    std::vector<std::string> names;
    for (const std::string& source : sources)
        names.push_back(source.substr(folder.path.size() + 1));
    EXPECT_EQ(names, (std::vector<std::string>{"fog.texture", "sky.texture", "stack.texture", "tile_1.png"}));

    std::string error;
    Texture* sky = ImportTextureSource(folder.path + "/sky.texture", error);
    ASSERT_NE(sky, nullptr) << error;
    // The type is asserted before the static_cast below, which would not notice a wrong class
    // itself.
    ASSERT_TRUE(sky->Is<Cubemap>());
    EXPECT_STREQ(sky->GetObjectName(), "sky");
    EXPECT_TRUE(static_cast<Cubemap*>(sky)->IsReadable());
    EXPECT_EQ(sky->GetSettings().m_FilterMode, 0);
    const TextureImageData* faces = static_cast<Cubemap*>(sky)->GetImageData();
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->imageCount, 6);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(faces->ImagePixels(face)[0], 0x10 + face) << "face " << face;

    Texture* stack = ImportTextureSource(folder.path + "/stack.texture", error);
    ASSERT_NE(stack, nullptr) << error;
    ASSERT_TRUE(stack->Is<Texture2DArray>());
    Texture2DArray& array = *static_cast<Texture2DArray*>(stack);
    EXPECT_EQ(array.GetDepth(), 3);
    EXPECT_EQ(array.GetDataWidth(), 8);
    // Slices lie one after another, so slice times the slice size reaches a slice's first texel,
    // whose first byte is the red value written above.
    for (int slice = 0; slice < 3; ++slice)
        EXPECT_EQ(array.GetTexels()[size_t(slice) * size_t(array.GetSliceSize())], slice) << "slice " << slice;

    Texture* fog = ImportTextureSource(folder.path + "/fog.texture", error);
    ASSERT_NE(fog, nullptr) << error;
    ASSERT_TRUE(fog->Is<Texture3D>());
    Texture3D& volume = *static_cast<Texture3D*>(fog);
    EXPECT_EQ(volume.GetDepth(), 4);
    // Repeat is stored as 0. The W axis is checked because it is the one that only a volume has.
    EXPECT_EQ(volume.GetSettings().m_WrapW, 0);
    // A 4x4 slice of RGBA32 takes 4 * 4 * 4 = 64 bytes, so slice 3 begins at byte 192.
    for (int slice = 0; slice < 4; ++slice)
        EXPECT_EQ(volume.GetTexels()[size_t(slice) * 4 * 4 * 4], slice) << "slice " << slice;
    for (Texture* t : {sky, stack, fog})
        DestroyObjectChecked(t, false);
}

// Twelve faces make two cubes, with images 0 to 5 in the first and 6 to 11 in the second. Red
// holds the face number, so a swapped face or a wrong stride shows up.
TEST(TextureImport, ACubeArraySidecarMakesWholeCubesFromItsNumberedFaces)
{
    Folder folder;
    for (int face = 0; face < 12; ++face)
        WriteSolidPng(folder.path, ("skies_" + std::to_string(face) + ".png").c_str(), 4, 4, uint32_t(face) * 0x01000000u + 0xFF);
    folder.Write("skies.texture", "dimension = cubearray\nmips = true\n");
    std::string error;
    Texture* skies = ImportTextureSource(folder.path + "/skies.texture", error);
    ASSERT_NE(skies, nullptr) << error;
    ASSERT_TRUE(skies->Is<CubemapArray>());
    CubemapArray& cubes = *static_cast<CubemapArray*>(skies);
    EXPECT_EQ(cubes.GetCubemapCount(), 2);
    EXPECT_EQ(cubes.GetDataWidth(), 4);
    EXPECT_EQ(cubes.GetMipmapCount(), 3);
    // 4 x 4, 2 x 2 and 1 x 1 levels of RGBA32 a face; every level of a face keeps its solid colour.
    ASSERT_EQ(cubes.GetFaceSize(), (16 + 4 + 1) * 4);
    for (int face = 0; face < 12; ++face)
    {
        // A face's levels are stored together before the next face begins. With 84 bytes a face,
        // face 7 starts at byte 588, and its 1x1 level lies 80 bytes further on.
        const uint8_t* texels = cubes.GetTexels() + size_t(face) * size_t(cubes.GetFaceSize());
        EXPECT_EQ(texels[0], face) << "face " << face;
        EXPECT_EQ(texels[(16 + 4) * 4], face) << "last level of face " << face;
    }
    DestroyObjectChecked(skies, false);
}

TEST(TextureImport, LayeredSourcesThatDoNotFitAreRefusedNamingTheFile)
{
    // One refused source: a sidecar, the number and size of the images written for it, and text
    // its error must contain.
    struct Case
    {
        const char* sidecar;
        int images;
        int32_t width, height;  // of each image
        // A value of 0 leaves the last image the same size as the others. Any other value makes it
        // a square of that side.
        int32_t lastSide;       // the last image's sides
        const char* expected;
    };
    // For a cube array the message names the next whole number of cubes: 7 images ask for 12, and
    // none at all ask for 6. A plain cube asks for 6 whether there is one image too few or one too
    // many.
    const Case cases[] = {
        {"dimension = cube\n", 5, 4, 4, 4, "box.texture: 6 images "},
        {"dimension = cube\n", 7, 4, 4, 4, "box.texture: 6 images "},
        {"dimension = array\n", 0, 4, 4, 4, "box.texture: 1 images "},
        {"dimension = 3d\n", 3, 4, 4, 8, "box_2.png: 8x8 differs from the first image's 4x4"},
        {"dimension = array\nformat = DXT5\n", 2, 4, 4, 4, "box.texture: a cube, array or volume is stored as RGBA32"},
        {"dimension = sphere\n", 2, 4, 4, 4, "box.texture:1: cannot read \"dimension = sphere\""},
        // A cube's faces must be square: the runtime's own check refuses it, the builder names the source.
        {"dimension = cube\n", 6, 8, 4, 0, "box.texture: the texture cannot be made from its 8x4 images"},
        // A cube array takes whole cubes of square faces.
        {"dimension = cubearray\n", 7, 4, 4, 4, "box.texture: 12 images "},
        {"dimension = cubearray\n", 0, 4, 4, 4, "box.texture: 6 images "},
        {"dimension = cubearray\n", 6, 8, 4, 0, "box.texture: a cube array's faces are square, its images are 8x4"},
        // A sidecar without its PNG is not a texture of its own.
        {"format = RGBA32\n", 0, 4, 4, 4, "box.texture: a 2D texture is made from"},
    };
    for (const Case& c : cases)
    {
        // A new folder per case keeps one case's numbered images from being counted in the next.
        Folder folder;
        for (int i = 0; i < c.images; ++i)
        {
            // In the volume case with 3 images this picks box_2.png, which becomes 8x8 beside two
            // 4x4 images.
            const bool last = i + 1 == c.images && c.lastSide != 0;
            WriteSolidPng(folder.path, ("box_" + std::to_string(i) + ".png").c_str(), last ? c.lastSide : c.width, last ? c.lastSide : c.height,
                          0x80808080u);
        }
        folder.Write("box.texture", c.sidecar);
        std::string error;
        EXPECT_EQ(ImportTextureSource(folder.path + "/box.texture", error), nullptr) << c.sidecar;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.sidecar << ": " << error;
    }
}

TEST(TextureImport, Pvrtc4StoresOneColourABlockThatTheDecoderGivesBack)
{
    Folder folder;
    // The colour is chosen to survive 5-bit channels: 255 and 0 are their ends, and 132 is 16
    // widened back to 8 bits (10000 becomes 10000100). That is why the decoded pixels can be
    // compared exactly.
    WriteSolidPng(folder.path, "plate.png", 16, 8, 0xFF8400FFu);
    folder.Write("plate.texture", "format = pvrtc4\n");
    std::string error;
    Texture2D* plate = ImportTexturePNG(folder.path + "/plate.png", error);
    ASSERT_NE(plate, nullptr) << error;
    EXPECT_EQ(plate->GetQueryFormat(), kTexFormatPVRTCRGB4);
    const TextureImageData* data = plate->GetImageData();
    ASSERT_NE(data, nullptr);
    // At 4 bits a pixel, 16x8 pixels take 64 bytes.
    ASSERT_EQ(data->imageSize, PVRTCImageBytes(16, 8, false));
    std::vector<uint8_t> decoded(16 * 8 * 4, 0);
    ASSERT_TRUE(DecodePVRTC(data->ImagePixels(0), size_t(data->imageSize), 16, 8, false, decoded.data(), 16, 8));
    // The assertion stops at the first wrong pixel, so a bad decode reports one position and not
    // 128.
    for (size_t pixel = 0; pixel < 16 * 8; ++pixel)
        ASSERT_EQ(std::vector<uint8_t>(decoded.begin() + std::ptrdiff_t(pixel * 4), decoded.begin() + std::ptrdiff_t(pixel * 4 + 4)),
                  (std::vector<uint8_t>{255, 132, 0, 255}))
            << "pixel " << pixel;
    DestroyObjectChecked(plate, false);
    // The block grid needs power-of-two sides.
    WriteSolidPng(folder.path, "odd.png", 12, 8, 0xFFFFFFFFu);
    // Only the width of 12 breaks the rule here, as a side of 8 is both a power of two and the
    // smallest size allowed.
    folder.Write("odd.texture", "format = pvrtc4\n");
    EXPECT_EQ(ImportTexturePNG(folder.path + "/odd.png", error), nullptr);
    EXPECT_NE(error.find("odd.png: a pvrtc4 texture needs power-of-two sides of at least 8 pixels (this one is 12x8)"), std::string::npos) << error;
    // The 16x8 picture from before is still in the folder and fits the format, so asking for mips
    // is the only reason left to refuse it.
    folder.Write("plate.texture", "format = pvrtc4\nmips = true\n");
    EXPECT_EQ(ImportTexturePNG(folder.path + "/plate.png", error), nullptr);
    EXPECT_NE(error.find("plate.texture: a pvrtc4, eac or astc texture is stored without mips"), std::string::npos) << error;
}

// Both formats run through the same steps, differing in the stored format, the block size and the
// channels that survive.
TEST(TextureImport, EacStoresOneValueABlockAndChannelThatTheDecoderGivesBack)
{
    struct Case
    {
        const char* format;
        TextureFormat stored;
        size_t blockBytes;
        std::vector<uint8_t> pixel;  // what the decoder gives for every pixel of the 0xC85A3CFF picture
    };
    // Red 0xC8 is 200 and green 0x5A is 90. A channel the format does not store comes back as 0
    // and alpha as 255, so blue 0x3C is lost in both cases and green in the first.
    const Case cases[] = {{"eac_r", kTexFormatEACR, 8, {200, 0, 0, 255}}, {"eac_rg", kTexFormatEACRG, 16, {200, 90, 0, 255}}};
    for (const Case& c : cases)
    {
        // Names the format in each failure message below, including the ones that add no text of
        // their own.
        SCOPED_TRACE(c.format);
        Folder folder;
        WriteSolidPng(folder.path, "plate.png", 16, 8, 0xC85A3CFFu);
        folder.Write("plate.texture", (std::string("format = ") + c.format + "\n").c_str());
        std::string error;
        Texture2D* plate = ImportTexturePNG(folder.path + "/plate.png", error);
        ASSERT_NE(plate, nullptr) << error;
        EXPECT_EQ(plate->GetQueryFormat(), c.stored);
        const TextureImageData* data = plate->GetImageData();
        ASSERT_NE(data, nullptr);
        // Blocks cover 4x4 pixels, so 16x8 makes 4 * 2 = 8 blocks: 64 bytes for one channel and
        // 128 for two.
        ASSERT_EQ(size_t(data->imageSize), 4 * 2 * c.blockBytes);
        std::vector<uint8_t> decoded(16 * 8 * 4, 0);
        ASSERT_TRUE(DecompressTextureImage(c.stored, 16, 8, data->ImagePixels(0), size_t(data->imageSize), 16, 8, decoded.data()));
        for (size_t pixel = 0; pixel < 16 * 8; ++pixel)
            ASSERT_EQ(std::vector<uint8_t>(decoded.begin() + std::ptrdiff_t(pixel * 4), decoded.begin() + std::ptrdiff_t(pixel * 4 + 4)), c.pixel)
                << "pixel " << pixel;
        DestroyObjectChecked(plate, false);
        // The block grid needs sides that are multiples of 4.
        WriteSolidPng(folder.path, "odd.png", 6, 8, 0xFFFFFFFFu);
        // A width of 6 is not a multiple of 4 while the height of 8 is, so the width alone causes
        // the refusal.
        folder.Write("odd.texture", (std::string("format = ") + c.format + "\n").c_str());
        EXPECT_EQ(ImportTexturePNG(folder.path + "/odd.png", error), nullptr);
        EXPECT_NE(error.find("odd.png: an eac_r or eac_rg texture needs sides that are multiples of 4 (this one is 6x8)"), std::string::npos) << error;
    }
}

TEST(TextureImport, TheCommittedGalleryPicturesAreThePaintersOutput)
{
    Folder folder;
    ASSERT_TRUE(WriteTextureGalleryPNGs(folder.path.c_str()));
    // The gallery's pictures are reached from the content texture folder by a relative path, so
    // moving either folder breaks this test.
    const std::string committed = std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_TEXTURES")) + "/../Tests/Textures";
    const std::vector<std::string> painted = ListTexturePNGs(folder.path);
    // + PVRTC, ASTC, the two EAC and the cube array's faces
    EXPECT_EQ(painted.size(), 6u + size_t(texture_gallery::kArraySlices) + size_t(texture_gallery::kVolumeSlices) + 4u +
                                  6u * size_t(texture_gallery::kCubeArrayCubes));
    // The loop follows the painted files, so a committed picture that is missing reads as empty
    // and fails, while an extra committed picture goes unnoticed.
    for (const std::string& path : painted)
    {
        const std::string name = path.substr(folder.path.size() + 1);
        EXPECT_EQ(ReadFile(path), ReadFile(committed + "/" + name)) << name << ": run velmo-paint-textures --tests Content/Tests/Textures";
    }
}

TEST(TextureImport, AstcFormatsEncodeWithTheCodecAndDecodeBackToThePicture)
{
    struct Case
    {
        // The edge is the block's side in pixels and must match the format's name, since it sets
        // the expected size and is passed to the decoder.
        const char* format;
        int32_t edge, width, height;
    };
    // Whole blocks, a partial block column and row, and the largest block over a smaller picture.
    const Case cases[] = {{"astc4x4", 4, 8, 8}, {"astc5x5", 5, 7, 12}, {"astc6x6", 6, 12, 6}, {"astc8x8", 8, 16, 8},
                          {"astc10x10", 10, 10, 10}, {"astc12x12", 12, 8, 8}};
    for (const Case& c : cases)
    {
        Folder folder;
        WriteSolidPng(folder.path, "plate.png", c.width, c.height, 0x3C82DCFFu);
        folder.Write("plate.texture", (std::string("format = ") + c.format + "\n").c_str());
        std::string error;
        Texture2D* plate = ImportTexturePNG(folder.path + "/plate.png", error);
        ASSERT_NE(plate, nullptr) << c.format << ": " << error;
        // The expected format is the 4x4 one plus the case's position in the table, so astc8x8 at
        // index 3 is expected three values later. The cases must stay in the order of the enum,
        // without gaps.
        EXPECT_EQ(plate->GetQueryFormat(), kTexFormatASTCRGBA4x4 + int32_t(&c - cases)) << c.format;
        const TextureImageData* data = plate->GetImageData();
        ASSERT_NE(data, nullptr);
        // Partial blocks are stored whole, so the division rounds up and each block takes 16
        // bytes. A 7x12 picture in 5x5 blocks needs 2 * 3 = 6 blocks, or 96 bytes, and 8x8 in
        // 12x12 needs a single block.
        EXPECT_EQ(size_t(data->imageSize), size_t((c.width + c.edge - 1) / c.edge) * size_t((c.height + c.edge - 1) / c.edge) * 16) << c.format;
        // The decoder's output covers the picture's own size, without the padding that fills up
        // partial blocks.
        std::vector<uint8_t> decoded(size_t(c.width) * size_t(c.height) * 4, 0);
        ASSERT_TRUE(DecompressASTCImage(data->ImagePixels(0), size_t(data->imageSize), c.width, c.height, c.width, c.height, decoded.data(), c.edge,
                                        c.edge))
            << c.format;
        const uint8_t want[4] = {0x3C, 0x82, 0xDC, 0xFF};
        // The encoding is lossy, so each byte may be off by 1. Taking i modulo 4 steps through the
        // four wanted channels pixel after pixel.
        for (size_t i = 0; i < decoded.size(); ++i)
            ASSERT_NEAR(decoded[i], want[i % 4], 1) << c.format << " byte " << i;
        DestroyObjectChecked(plate, false);
    }
}
