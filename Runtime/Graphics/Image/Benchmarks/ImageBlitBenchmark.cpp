// Converting 1024x1024 images between byte formats: the blitter's row functions against a loop that
// unpacks and packs every pixel through the per-format pixel access (the obvious baseline) and a
// hand-written loop for the one pair.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/PixelAccess.h"

namespace
{
const int kSide = 1024;

// Owns the two images of one benchmark for its whole run; the destructor frees both pixel buffers
// explicitly.
struct Images
{
    Images(TextureFormat from, TextureFormat to) : source(kSide, kSide, from), destination(kSide, kSide, to)
    {
        // Because 31 is odd, the low byte of i * 31 takes all 256 values before it repeats, and
        // each run converts the same input.
        for (int32_t i = 0; i < source.rowBytes * kSide; ++i)
            source.pixels[i] = static_cast<uint8_t>(i * 31);
    }
    ~Images()
    {
        source.FreePixels();
        destination.FreePixels();
    }
    Image source, destination;
};

// Goes through ColorRGBA32 for each pixel and hands over the format again every time. Source and
// destination offsets are scaled separately since pixel sizes can differ: for RGB24 to RGBA32,
// pixel 10 is read at byte 30 and written at byte 40.
void PerPixelLoop(const Images& images)
{
    const int32_t sb = GetBytesPerPixel(images.source.format), db = GetBytesPerPixel(images.destination.format);
    for (int32_t y = 0; y < kSide; ++y)
    {
        const uint8_t* s = images.source.RowPointer(y);
        uint8_t* d = images.destination.RowPointer(y);
        for (int32_t x = 0; x < kSide; ++x)
        {
            ColorRGBA32 c;
            UnpackPixelColor32(s + x * sb, images.source.format, c);
            PackPixelColor32(d + x * db, c, images.destination.format);
        }
    }
}

void BM_Blit(benchmark::State& state, TextureFormat from, TextureFormat to)
{
    // Built before the timed loop, so allocation and filling are not measured.
    Images images(from, to);
    for (auto _ : state)
    {
        BlitImagePixels(images.source, images.destination, kImageBlitCopy);
        // Makes the result count as used, so the compiler cannot drop the conversion as dead work.
        benchmark::DoNotOptimize(images.destination.pixels[0]);
    }
}

// Same set-up and loop as BM_Blit, so the two times for a format pair differ by the conversion
// alone.
void BM_PerPixel(benchmark::State& state, TextureFormat from, TextureFormat to)
{
    Images images(from, to);
    for (auto _ : state)
    {
        PerPixelLoop(images);
        benchmark::DoNotOptimize(images.destination.pixels[0]);
    }
}

void BM_HandWritten_RGBA32_to_ARGB32(benchmark::State& state)
{
    Images images(kTexFormatRGBA32, kTexFormatARGB32);
    for (auto _ : state)
    {
        for (int32_t y = 0; y < kSide; ++y)
        {
            const uint8_t* s = images.source.RowPointer(y);
            uint8_t* d = images.destination.RowPointer(y);
            for (int32_t x = 0; x < kSide; ++x)
            {
                uint32_t v;
                std::memcpy(&v, s + x * 4, 4);
                // Rotates the word left by one byte. On a little-endian machine the bytes 11 22 33
                // 44 load as 0x44332211 and become 0x33221144, stored as 44 11 22 33: alpha moves
                // to the front.
                v = (v << 8) | (v >> 24);
                std::memcpy(d + x * 4, &v, 4);
            }
        }
        benchmark::DoNotOptimize(images.destination.pixels[0]);
    }
}

void BM_HandWritten_RGB24_to_RGBA32(benchmark::State& state)
{
    Images images(kTexFormatRGB24, kTexFormatRGBA32);
    for (auto _ : state)
    {
        for (int32_t y = 0; y < kSide; ++y)
        {
            const uint8_t* s = images.source.RowPointer(y);
            uint8_t* d = images.destination.RowPointer(y);
            // The pointers advance by 3 and 4 bytes, so no offset is multiplied out per pixel.
            for (int32_t x = 0; x < kSide; ++x, s += 3, d += 4)
            {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            }
        }
        benchmark::DoNotOptimize(images.destination.pixels[0]);
    }
}
}  // namespace

// The second argument only names the case; the two formats after it are passed on as from and to.
// Each format pair has three entries, blitter, per-pixel and hand-written, in the same time unit.
BENCHMARK_CAPTURE(BM_Blit, RGBA32_to_ARGB32, kTexFormatRGBA32, kTexFormatARGB32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PerPixel, RGBA32_to_ARGB32, kTexFormatRGBA32, kTexFormatARGB32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWritten_RGBA32_to_ARGB32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Blit, RGB24_to_RGBA32, kTexFormatRGB24, kTexFormatRGBA32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PerPixel, RGB24_to_RGBA32, kTexFormatRGB24, kTexFormatRGBA32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWritten_RGB24_to_RGBA32)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
