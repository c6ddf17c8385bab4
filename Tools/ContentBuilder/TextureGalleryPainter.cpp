/*
 * Paints small RGBA32 images in memory from the shared colour constants and writes each one out as
 * a PNG. The layered pictures go through one helper that makes a solid square per face or slice,
 * while the compressed formats' source pictures are painted in place at their own sizes. One
 * success flag runs through the whole sequence: after the first failed write no further file is
 * written, and the files already written stay.
 */
#include "Tools/ContentBuilder/TextureGalleryPainter.h"
#include <string>
#include <utility>
#include "Tools/ContentBuilder/TextureGalleryColours.h"
#include "Tools/ContentBuilder/TexturePainter.h"

namespace
{
using texture_gallery::Rgb;

// Columns [begin, end) of every row, opaque.
void FillColumns(Image& image, int32_t begin, int32_t end, const Rgb& colour)
{
    // Steps four bytes a pixel, so the image must be RGBA32, and the column range is not checked
    // against the width. An empty range paints nothing.
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = begin; x < end; ++x)
        {
            uint8_t* p = image.RowPointer(y) + size_t(x) * 4;
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = 255;
        }
}

bool WriteSolid(const Rgb& colour, const char* folder, const std::string& name)
{
    // The pixels are released by hand, after the write and whatever its result, which is why the
    // result is kept in a variable first.
    Image image(texture_gallery::kLayerSize, texture_gallery::kLayerSize, kTexFormatRGBA32);
    FillColumns(image, 0, image.width, colour);
    const bool written = WritePng(image, folder, name.c_str());
    image.FreePixels();
    return written;
}
}  // namespace

bool WriteTextureGalleryPNGs(const char* folder)
{
    // The flag stands on the left of each &&, so once it is false the write on the right is not
    // called.
    bool written = true;
    for (int face = 0; face < 6; ++face)
        written = written && WriteSolid(texture_gallery::kCubeFaces[face], folder, "gallery_cube_" + std::to_string(face) + ".png");
    for (int slice = 0; slice < texture_gallery::kArraySlices; ++slice)
        written = written && WriteSolid(texture_gallery::kArrayColours[slice], folder, "gallery_array_" + std::to_string(slice) + ".png");
    for (int slice = 0; slice < texture_gallery::kVolumeSlices; ++slice)
        written = written && WriteSolid(texture_gallery::kVolumeColours[slice], folder, "gallery_volume_" + std::to_string(slice) + ".png");
    // Numbers run on from one cube to the next: cube 1, face 2 is 6 * 1 + 2, file 8, and the last
    // file is 11.
    for (int cube = 0; cube < texture_gallery::kCubeArrayCubes; ++cube)
        for (int face = 0; face < 6; ++face)
            written = written && WriteSolid(texture_gallery::kCubeArrayFaces[cube][face], folder,
                                            "gallery_cubearray_" + std::to_string(6 * cube + face) + ".png");
    // Half of 32 is 16, so columns 0 to 15 are left and 16 to 31 right; the seam falls between two
    // 4-pixel blocks, and no block mixes the colours.
    Image pvrtc(texture_gallery::kPVRTCWidth, texture_gallery::kPVRTCHeight, kTexFormatRGBA32);
    FillColumns(pvrtc, 0, pvrtc.width / 2, texture_gallery::kPVRTCLeft);
    FillColumns(pvrtc, pvrtc.width / 2, pvrtc.width, texture_gallery::kPVRTCRight);
    written = written && WritePng(pvrtc, folder, "gallery_pvrtc.png");
    pvrtc.FreePixels();
    Image astc(texture_gallery::kASTCSize, texture_gallery::kASTCSize, kTexFormatRGBA32);
    FillColumns(astc, 0, astc.width, texture_gallery::kASTCColour);
    written = written && WritePng(astc, folder, "gallery_astc.png");
    astc.FreePixels();
    // The first element spells out the pair type, from which the list's type is deduced; the
    // second can then be plain braces.
    for (const auto& [colour, name] : {std::pair<Rgb, const char*>{texture_gallery::kEACRColour, "gallery_eac_r.png"},
                                       {texture_gallery::kEACRGColour, "gallery_eac_rg.png"}})
    {
        Image eac(texture_gallery::kEACSize, texture_gallery::kEACSize, kTexFormatRGBA32);
        FillColumns(eac, 0, eac.width, colour);
        written = written && WritePng(eac, folder, name);
        eac.FreePixels();
    }
    return written;
}
