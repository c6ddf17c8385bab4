// Test fixtures written by the test code itself through libpng and libjpeg: PNGs of every colour
// type, bit depth, transparency and interlacing the decoder handles, baseline and progressive JPEGs.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <vector>

// Describes a PNG for WritePngFixture. The rows must agree with the other fields, because the
// writer does not check them: at least height rows, each long enough for width, colour type and
// bit depth. 16-bit samples take two bytes, high byte first.
struct PngFixture
{
    int width = 4, height = 4;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> transparency;  // palette alphas, or one grey value for grey images
    // Zero leaves the gAMA chunk out of the file.
    double gamma = 0.0;
    // One row of samples per image row, top row first, in the file's layout.
    std::vector<std::vector<uint8_t>> rows;
};

// Passes null error handlers, so libpng prints its message and jumps to the setjmp branch; the
// caller then gets an empty vector.
inline std::vector<uint8_t> WritePngFixture(const PngFixture& f)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            std::vector<uint8_t>* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType, f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette, transparency and gamma all have to be set before png_write_info, which writes their
    // chunks ahead of the image data.
    if (!f.palette.empty())
        png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
    if (!f.transparency.empty())
    {
        if (f.colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, f.transparency.data(), static_cast<int>(f.transparency.size()), nullptr);
        else
        {
            // Outside palette images tRNS names one sample value that counts as transparent rather
            // than a list of alphas, so only the first entry is used.
            png_color_16 grey = {};
            grey.gray = f.transparency[0];
            png_set_tRNS(png, info, nullptr, 0, &grey);
        }
    }
    if (f.gamma > 0.0)
        png_set_gAMA(png, info, f.gamma);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const std::vector<uint8_t>& r : f.rows)
        rows.push_back(const_cast<png_bytep>(r.data()));
    // Takes the whole image at once, so libpng makes the seven Adam7 passes itself when
    // interlacing is on.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// RGB rows top first, width * 3 bytes each.
inline std::vector<uint8_t> WriteJpegFixture(int width, int height, const std::vector<uint8_t>& rgb, bool progressive, int quality = 95)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The standard error handler ends the process on a fatal error, so there is no failure result
    // to test for.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates and grows the memory with malloc. The buffer
    // and size variables hold their final values only after jpeg_finish_compress, and the caller
    // has to free the buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // The scan script depends on the colour space and component count, so this comes after the
    // defaults and before the start.
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y)
    {
        // Row 1 of a picture 5 wide starts at byte 15.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(y) * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

// A 5x3 RGB PNG and the JPEG of the same picture: the fuzz inputs.
inline PngFixture GradientPng(int colorType = PNG_COLOR_TYPE_RGB, bool interlaced = false)
{
    PngFixture f;
    f.width = 5;
    f.height = 3;
    f.colorType = colorType;
    f.interlaced = interlaced;
    // Any type other than RGBA gets three samples per pixel, so just RGB and RGBA produce matching
    // rows.
    const int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    for (int y = 0; y < f.height; ++y)
    {
        std::vector<uint8_t> row;
        for (int x = 0; x < f.width; ++x)
        {
            // Red runs from 0 to 200 across and green from 0 to 200 down, so swapped or flipped
            // axes show; alpha, when present, falls from 255 to 95.
            row.push_back(static_cast<uint8_t>(x * 50));
            row.push_back(static_cast<uint8_t>(y * 100));
            row.push_back(static_cast<uint8_t>(200));
            if (channels == 4)
                row.push_back(static_cast<uint8_t>(255 - x * 40));
        }
        f.rows.push_back(row);
    }
    return f;
}
