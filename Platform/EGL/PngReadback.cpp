#include "Platform/EGL/PngReadback.h"
#include <GLES3/gl3.h>
#include <png.h>
#include <cstdio>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"

bool WritePngRGBA(const char* path, uint32_t width, uint32_t height, const uint8_t* pixels)
{
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path, 0, pixels, static_cast<png_int_32>(width * 4), nullptr))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Cannot write the screenshot \"%s\": %s", path, image.message);
        remove(path);
        return false;
    }
    return true;
}

bool ReadBoundFramebufferRGBA(uint32_t width, uint32_t height, uint8_t* pixels)
{
    if (width == 0 || height == 0)
        return false;
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR)
    {
        VELMO_LOG_ERROR("Cannot read the framebuffer back");
        return false;
    }
    return true;
}

bool WriteReadFramebufferToPng(const char* path, uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return false;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    pixels.resize_uninitialized(static_cast<size_t>(width) * height * 4);
    if (!ReadBoundFramebufferRGBA(width, height, pixels.data()))
        return false;
    // GL rows start at the bottom; the file's at the top.
    const size_t stride = static_cast<size_t>(width) * 4;
    dynamic_array<uint8_t> row(kMemTempAlloc);
    row.resize_uninitialized(stride);
    for (uint32_t y = 0; y < height / 2; ++y)
    {
        uint8_t* top = pixels.data() + y * stride;
        uint8_t* bottom = pixels.data() + (height - 1 - y) * stride;
        memcpy(row.data(), top, stride);
        memcpy(top, bottom, stride);
        memcpy(bottom, row.data(), stride);
    }
    return WritePngRGBA(path, width, height, pixels.data());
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
