#include "Runtime/GI/Enlighten/GIImage.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
uint32_t* AllocateValues(uint64_t count)
{
    return static_cast<uint32_t*>(AllocateWithLabel(static_cast<size_t>(count * 4), 16, kMemGI,
                                                    kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}
} // namespace

GIImage* CreateGIImage(int32_t width, int32_t height)
{
    GIImage* image = new (AllocateWithLabel(sizeof(GIImage), 16, kMemGI, kAllocateOptionNone, __FILE__, __LINE__)) GIImage();
    image->width = width;
    image->height = height;
    if (width > 0 && height > 0)
        image->values = AllocateValues(static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
    return image;
}

void DestroyGIImage(GIImage* image)
{
    if (image == nullptr)
        return;
    FreeWithLabel(image->values, kMemGI);
    image->~GIImage();
    FreeWithLabel(image, kMemGI);
}

bool ReadGIImage(GIImage& image, Geo::IGeoInputStream& stream)
{
    int32_t size[2] = {0, 0};
    if (stream.Read(size, 4, 2) != 2)
        return false;
    image.width = size[0];
    image.height = size[1];
    const int64_t count = static_cast<int64_t>(size[0]) * size[1];
    if (count <= 0)
        return true;
    // Two negative sides multiply to a positive count, but no such map exists.
    if (size[0] < 0)
        return false;
    FreeWithLabel(image.values, kMemGI);
    image.values = nullptr;
    // The size is the file's word: a map bigger than the rest of the file is refused before allocating.
    if (static_cast<uint64_t>(count) * 4u > Geo::BytesLeft(stream))
        return false;
    image.values = AllocateValues(static_cast<uint64_t>(count));
    if (image.values == nullptr)
        return false;
    return stream.Read(image.values, 4, static_cast<size_t>(count)) == static_cast<size_t>(count);
}
