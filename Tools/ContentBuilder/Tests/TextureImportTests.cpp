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
#include "Tools/ContentBuilder/TextureImport.h"
#include "Tools/ContentBuilder/MenuIconPainter.h"
#include "Tools/ContentBuilder/TexturePainter.h"

namespace
{
struct Folder
{
    Folder()
    {
        char pattern[] = "/tmp/velmo-textures-XXXXXX";
        path = mkdtemp(pattern);
        EnsureNativeClassesRegistered();
        TextureObjectMap::Create();
        for (bool& supported : GraphicsCapsInstance().supportsTextureFormat)
            supported = true;
        GraphicsCapsInstance().npotSupport = 2;
    }
    ~Folder()
    {
        const std::string command = "rm -rf '" + path + "'";
        (void)std::system(command.c_str());
    }
    void Write(const char* name, const char* text) const
    {
        std::ofstream(path + "/" + name) << text;
    }
    std::string path;
};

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
    folder.Write("hex_tile.texture", "format = RGBA32\nmips = true\nreadable = false\nfilter = trilinear\nwrap = clamp\ncolorspace = srgb\n");
    folder.Write("gradient.texture", "format = DXT5\n");
    folder.Write("checker.texture", "# defaults but the format\nformat = RGB24\nreadable = true\n");
    const std::vector<std::string> pngs = ListTexturePNGs(folder.path);
    ASSERT_EQ(pngs.size(), 3u + ConnectionTileNames().size() + 3u + MenuIconNames().size());

    std::string error;
    Texture2D* hex = ImportTexturePNG(folder.path + "/hex_tile.png", error);
    ASSERT_NE(hex, nullptr) << error;
    EXPECT_STREQ(hex->GetObjectName(), "hex_tile");
    EXPECT_EQ(hex->GetQueryFormat(), kTexFormatRGBA32);
    EXPECT_EQ(hex->GetMipmapCount(), 7);
    EXPECT_EQ(hex->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(hex->GetSettings().m_WrapV, 1);
    EXPECT_EQ(hex->GetStoredColorSpace(), 1);
    EXPECT_FALSE(hex->IsReadable());
    // Soft edges: the corner is transparent, the centre opaque, the rim in between somewhere.
    const uint8_t* pixels = hex->GetImageData()->pixels.data();
    EXPECT_EQ(pixels[3], 0);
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
    std::vector<std::string> names = {"hex_tile.png", "checker.png", "gradient.png", "glow.png", "disc.png", "square_tile.png"};
    for (const std::string& tile : ConnectionTileNames())
        names.push_back(tile);
    for (const std::string& icon : MenuIconNames())
        names.push_back(icon);
    for (const std::string& name : names)
    {
        const std::vector<uint8_t> painted = ReadFile(folder.path + "/" + name);
        EXPECT_FALSE(painted.empty()) << name;
        EXPECT_EQ(painted, ReadFile(committed + "/" + name)) << name << ": run velmo-paint-textures Content/Textures";
    }
}

// The glow fades to nothing at its rim and stays clear beyond it: the corners of its square show no faint frame
// around the tiles it lights.
TEST(TextureImport, TheGlowIsClearOutsideItsCircle)
{
    Image glow = PaintGlow();
    const int32_t size = glow.width;
    const float half = static_cast<float>(size) * 0.5f;
    int32_t outside = 0, lit = 0, largestOutside = 0;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            const uint8_t alpha = glow.RowPointer(y)[static_cast<size_t>(x) * 4 + 3];
            if (std::hypot(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half) >= half)
            {
                ++outside;
                largestOutside = std::max<int32_t>(largestOutside, alpha);
            }
            else
                lit += alpha > 0;
        }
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
    folder.Write("broken.png", "\x89PNG not really");
    std::string error;
    EXPECT_EQ(ImportTexturePNG(folder.path + "/broken.png", error), nullptr);
    EXPECT_NE(error.find("broken.png: not a PNG the decoder reads"), std::string::npos) << error;
}
