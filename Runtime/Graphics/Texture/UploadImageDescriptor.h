// A run of images with their mip levels in plain memory: where they start, bytes from one image to the
// next, the size of level 0, format and levels. Uploads and their conversions read and fill these.
#pragma once
#include <cstdint>

struct UploadImageDescriptor
{
    uint8_t* data = nullptr;
    int64_t imageStride = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    int32_t format = 0;
    int32_t mipCount = 0;
};
