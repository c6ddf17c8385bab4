// Resampling one image into another of another size and the same format (blit mode 3): cubic
// B-spline when enlarging an axis, Mitchell-Netravali when shrinking it, and for the high-range
// formats a non-negative variant of it so that non-negative data stay non-negative.
#pragma once
#include "Runtime/Graphics/Image/ImageReference.h"

// Filters by the resampler's numbering.
enum ImageResizeFilter
{
    kResizeFilterCubicBSpline = 3,
    kResizeFilterMitchell = 5,
    kResizeFilterMitchellNonNegative = 6,
};

// The filter an axis uses: shrinking picks 6 for formats 6, 20, 23 and 5 otherwise; else 3.
int ChooseResizeFilter(TextureFormat format, int32_t sourceSize, int32_t destinationSize);
// Filter 6's kernel: (m(x) + 2/27) * 27/35 inside |x| < 2, m being the Mitchell kernel.
float NonNegativeMitchellKernel(float x);

// quality != 0 resamples 8-bit colour in sRGB space. Formats outside 1, 3, 4, 5, 6, 8, 14, 20, 23
// leave the destination as it was.
void ResizeImage(const ImageReference& source, ImageReference& destination, int quality);
