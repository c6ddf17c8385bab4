// The texel identifier map ("ecm"): one 4-byte identifier per texel, rows in texture order.
#pragma once
#include <cstdint>
#include "Platform/GIKit/GeoStream.h"

struct GIImage
{
    uint32_t* values = nullptr;  // label "GI", alignment 16
    int32_t width = 0;
    int32_t height = 0;
};

GIImage* CreateGIImage(int32_t width, int32_t height);
void DestroyGIImage(GIImage* image);
bool ReadGIImage(GIImage& image, Geo::IGeoInputStream& stream);
