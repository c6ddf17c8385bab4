/*
 * Brings pixels into memory as RGBA8 from two sources, the bound framebuffer and a PNG file, so
 * that they can be compared. The two differ in row order: GL delivers the bottom row first, the
 * PNG reader the top row.
 */
#include "Platform/EGL/PngReadback.h"
#include <GLES3/gl3.h>
#include <png.h>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"

bool ReadBoundFramebufferRGBA(uint32_t width, uint32_t height, uint8_t* pixels)
{
    if (width == 0 || height == 0)
        return false;
    // Clears errors left by earlier calls, so the check after the read reports on this read alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // RGBA rows are always a multiple of four bytes, so this alignment adds no padding and pixels
    // needs width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR)
    {
        VELMO_LOG_ERROR("Cannot read the framebuffer back");
        return false;
    }
    return true;
}

bool ReadPngRGBA(const char* path, uint32_t* width, uint32_t* height, dynamic_array<uint8_t>& pixels)
{
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Cannot read the PNG \"%s\": %s", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // The size macro depends on the format set above: 2x3 pixels at four bytes each give 24.
    pixels.resize_uninitialized(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Cannot decode the PNG \"%s\": %s", path, image.message);
        png_image_free(&image);
        return false;
    }
    *width = image.width;
    *height = image.height;
    return true;
}
