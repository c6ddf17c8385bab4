/*
 * Resamples an image into a destination of another size, choosing the filter of each axis
 * separately. ResizeImage looks up the channel layout, picks two filters and takes one of two
 * routes: stb_image_resize, or a separable pass written here for the float formats when an axis
 * shrinks. That pass builds a table of taps per axis, filters rows into a temporary and then
 * filters columns out of it. Both routes take the channel layout from the source format, so the
 * destination must already be allocated in that same format.
 */
#include "Runtime/Graphics/Image/ImageResize.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// The resampler's working memory comes from the temporary allocator.
#define STBIR_MALLOC(size, context) ((void)(context), VELMO_MALLOC_ALIGNED(kMemTempAlloc, (size), 16))
#define STBIR_FREE(pointer, context) ((void)(context), VELMO_FREE(kMemTempAlloc, (pointer)))
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace
{
struct ResizeParams
{
    int channels;
    int alphaChannel;  // STBIR_ALPHA_CHANNEL_NONE when none
    bool isFloat;
};

// False means the format cannot be resampled, and ResizeImage then leaves the destination
// untouched. The alpha index is the position within the pixel: 0 for 5 and 6, whose alpha comes
// first, 3 for 4, 14 and 20.
bool GetResizeParams(TextureFormat format, ResizeParams& out)
{
    switch (format)
    {
    // Alpha8's single channel is resampled as a colour channel.
    case 1: out = {1, STBIR_ALPHA_CHANNEL_NONE, false}; return true;
    case 3: case 8: out = {3, STBIR_ALPHA_CHANNEL_NONE, false}; return true;
    case 4: case 14: out = {4, 3, false}; return true;
    case 5: out = {4, 0, false}; return true;
    case 6: out = {4, 0, true}; return true;
    case 20: out = {4, 3, true}; return true;
    case 23: out = {3, STBIR_ALPHA_CHANNEL_NONE, true}; return true;
    default: return false;
    }
}

float MitchellKernel(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (21.0f * x * x * x - 36.0f * x * x + 16.0f) / 18.0f;
    if (x < 2.0f)
        return (-7.0f * x * x * x + 36.0f * x * x - 60.0f * x + 32.0f) / 18.0f;
    return 0.0f;
}

float BSplineKernel(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (4.0f + x * x * (3.0f * x - 6.0f)) / 6.0f;
    if (x < 2.0f)
        return (8.0f + x * (-12.0f + x * (6.0f - x))) / 6.0f;
    return 0.0f;
}

// One axis of our own separable pass: for every output sample, clamped source taps and their
// normalised weights.
struct AxisTaps
{
    dynamic_array<int32_t> first{kMemTempAlloc};
    dynamic_array<int32_t> count{kMemTempAlloc};
    dynamic_array<float> weights{kMemTempAlloc};
    int32_t maxTaps = 0;
};

void BuildAxisTaps(int32_t source, int32_t destination, int filter, AxisTaps& taps)
{
    const float scale = static_cast<float>(destination) / static_cast<float>(source);
    // When shrinking, the kernel is stretched over the source pixels that merge into one output: 8
    // to 4 gives scale 0.5, widen 2, support 4 and 9 taps. When enlarging it keeps its own width
    // and has 5 taps.
    const float widen = scale < 1.0f ? 1.0f / scale : 1.0f;
    const float support = 2.0f * widen;
    taps.maxTaps = static_cast<int32_t>(std::ceil(support * 2.0f)) + 1;
    taps.first.resize_uninitialized(destination);
    taps.count.resize_uninitialized(destination);
    taps.weights.resize_initialized(static_cast<size_t>(destination) * taps.maxTaps, 0.0f);
    for (int32_t i = 0; i < destination; ++i)
    {
        // Pixel centres lie at half positions: for 8 to 4, output 0 has its centre at 0.5, midway
        // between source pixels 0 and 1, and its taps start at -3.
        const float center = (static_cast<float>(i) + 0.5f) / scale - 0.5f;
        const int32_t lo = static_cast<int32_t>(std::floor(center - support)) + 1;
        float* w = &taps.weights[static_cast<size_t>(i) * taps.maxTaps];
        float sum = 0.0f;
        int32_t n = 0;
        for (int32_t j = lo; j < lo + taps.maxTaps; ++j, ++n)
        {
            const float x = (static_cast<float>(j) - center) / widen;
            // Any filter but 6 becomes the B-spline here, which holds because ChooseResizeFilter
            // gives the float formats either 6 or 3.
            w[n] = filter == kResizeFilterMitchellNonNegative ? NonNegativeMitchellKernel(x) : BSplineKernel(x);
            sum += w[n];
        }
        // The kernel is sampled at discrete points, so the raw weights need not add up to 1;
        // dividing by their sum keeps a flat image flat.
        if (sum > 0.0f)
            for (int32_t k = 0; k < n; ++k)
                w[k] /= sum;
        taps.first[i] = lo;
        taps.count[i] = n;
    }
}

// Float images: horizontal pass into a temporary, then the vertical pass.
void ResizeFloatSeparable(const ImageReference& source, ImageReference& destination, int channels, int filterX, int filterY)
{
    AxisTaps tx, ty;
    BuildAxisTaps(source.width, destination.width, filterX, tx);
    BuildAxisTaps(source.height, destination.height, filterY, ty);
    dynamic_array<float> rows(kMemTempAlloc);
    const size_t rowFloats = static_cast<size_t>(destination.width) * channels;
    rows.resize_initialized(rowFloats * source.height, 0.0f);
    for (int32_t y = 0; y < source.height; ++y)
    {
        const float* in = reinterpret_cast<const float*>(source.RowPointer(y));
        float* out = &rows[rowFloats * y];
        for (int32_t x = 0; x < destination.width; ++x)
        {
            const float* w = &tx.weights[static_cast<size_t>(x) * tx.maxTaps];
            for (int32_t k = 0; k < tx.count[x]; ++k)
            {
                // Taps may lie outside the image. Clamping repeats the edge pixel, and the weights
                // still add up to 1 because no tap is dropped.
                const int32_t sx = std::clamp(tx.first[x] + k, 0, source.width - 1);
                for (int c = 0; c < channels; ++c)
                    out[x * channels + c] += w[k] * in[sx * channels + c];
            }
        }
    }
    for (int32_t y = 0; y < destination.height; ++y)
    {
        float* out = reinterpret_cast<float*>(destination.RowPointer(y));
        std::fill(out, out + rowFloats, 0.0f);
        const float* w = &ty.weights[static_cast<size_t>(y) * ty.maxTaps];
        for (int32_t k = 0; k < ty.count[y]; ++k)
        {
            const int32_t sy = std::clamp(ty.first[y] + k, 0, source.height - 1);
            const float* in = &rows[rowFloats * sy];
            for (size_t i = 0; i < rowFloats; ++i)
                out[i] += w[k] * in[i];
        }
    }
}
}  // namespace

int ChooseResizeFilter(TextureFormat format, int32_t sourceSize, int32_t destinationSize)
{
    // An axis of unchanged size counts as enlarging. The B-spline then weighs the neighbours 1/6,
    // 2/3, 1/6, so that axis is still smoothed slightly.
    if (destinationSize < sourceSize)
        return (format == 6 || format == 20 || format == 23) ? kResizeFilterMitchellNonNegative : kResizeFilterMitchell;
    return kResizeFilterCubicBSpline;
}

float NonNegativeMitchellKernel(float x)
{
    if (std::fabs(x) >= 2.0f)
        return 0.0f;
    // The Mitchell kernel dips to about -0.036 near |x| = 1.43. Adding 2/27 lifts it above zero,
    // and 27/35 brings the area back to 1, since over a width of 4 it has grown to 1 + 4 * 2/27 =
    // 35/27.
    return (MitchellKernel(x) + 2.0f / 27.0f) * 27.0f / 35.0f;
}

void ResizeImage(const ImageReference& source, ImageReference& destination, int quality)
{
    ResizeParams params;
    if (!source.HasPixels() || !destination.HasPixels() || !GetResizeParams(source.format, params))
        return;
    const int filterX = ChooseResizeFilter(source.format, source.width, destination.width);
    const int filterY = ChooseResizeFilter(source.format, source.height, destination.height);
    if (filterX == kResizeFilterMitchellNonNegative || filterY == kResizeFilterMitchellNonNegative)
    {
        // The library's table lacks filter 6: the float formats that need it take our own pass.
        ResizeFloatSeparable(source, destination, params.channels, filterX, filterY);
        return;
    }
    // The premultiplied flag makes the library filter colour as it stands, without weighting it by
    // alpha. Edges are clamped as in the separable pass, so both routes treat borders alike.
    stbir_resize(source.pixels, source.width, source.height, source.rowBytes, destination.pixels, destination.width, destination.height,
                 destination.rowBytes, params.isFloat ? STBIR_TYPE_FLOAT : STBIR_TYPE_UINT8, params.channels, params.alphaChannel,
                 STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, static_cast<stbir_filter>(filterX),
                 static_cast<stbir_filter>(filterY), quality != 0 ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr);
}
