// 1024x1024 PNG and JPEG decoding into a texture against the libraries' own simplest reads into a
// buffer, and PNG encoding at zlib level 1 against the library's default level.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"
#include "Runtime/Graphics/ImageConversion/TextureImageLoading.h"
#include "Runtime/Graphics/ImageConversion/Tests/ImageFixtures.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
// Every buffer and row step below derives from this side. A 1024 x 1024 picture takes 3145728
// bytes as RGB and 4194304 at four bytes per pixel.
const int kSide = 1024;

// A picture with gradients and noise, so that both codecs have real work.
std::vector<uint8_t> Picture()
{
    std::vector<uint8_t> rgb(static_cast<size_t>(kSide) * kSide * 3);
    // The fixed seed gives the same picture on every run, so timings and encoded sizes stay
    // comparable between runs.
    uint32_t noise = 12345;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * kSide + x) * 3];
            // Red climbs by one every four columns and takes 0 to 7 of noise from the top three
            // bits. The cast wraps large sums: column 1020 with noise 7 gives 255 + 7 = 262,
            // stored as 6.
            p[0] = static_cast<uint8_t>(x / 4 + (noise >> 29));
            p[1] = static_cast<uint8_t>(y / 4);
            p[2] = static_cast<uint8_t>((x + y) / 8 + (noise >> 30));
        }
    return rgb;
}

// The picture is encoded on the first call and kept for the whole process, so both PNG decoders
// read identical bytes.
const std::vector<uint8_t>& PngBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        PngFixture f;
        f.width = f.height = kSide;
        const std::vector<uint8_t> rgb = Picture();
        // Each fixture row is a copy of 3072 bytes, kSide pixels of three bytes.
        for (int y = 0; y < kSide; ++y)
            f.rows.emplace_back(rgb.begin() + static_cast<ptrdiff_t>(y) * kSide * 3, rgb.begin() + static_cast<ptrdiff_t>(y + 1) * kSide * 3);
        return WritePngFixture(f);
    }();
    return bytes;
}

const std::vector<uint8_t>& JpegBytes()
{
    static const std::vector<uint8_t> bytes = WriteJpegFixture(kSide, kSide, Picture(), false, 90);
    return bytes;
}

void BM_DecodePngIntoTexture(benchmark::State& state)
{
    // Caps, texture and encoded bytes are set up before the loop, so only the decode call is
    // timed.
    TextureCapsScope caps;
    TexturePtr texture = MakeTexture2D();
    const std::vector<uint8_t>& png = PngBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeImageIntoTexture2D(*texture, png.data(), png.size(), 0, false));
}

void BM_PngImageFinishRead(benchmark::State& state)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(kSide) * kSide * 4);
    // This call builds the cached file outside the timed loop. Without it the first iteration
    // could include making and encoding the picture.
    PngBytes();
    for (auto _ : state)
    {
        png_image image;
        // libpng's simplified reader needs a zeroed structure with its version set before the
        // begin call.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, PngBytes().data(), PngBytes().size());
        // The begin call fills in the file's own format, so the wanted output format has to be set
        // between begin and finish. A row stride of 0 then means tightly packed rows.
        image.format = PNG_FORMAT_ARGB;
        benchmark::DoNotOptimize(png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr));
    }
}

void BM_DecodeJpegIntoTexture(benchmark::State& state)
{
    TextureCapsScope caps;
    TexturePtr texture = MakeTexture2D();
    const std::vector<uint8_t>& jpeg = JpegBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeImageIntoTexture2D(*texture, jpeg.data(), jpeg.size(), 0, false));
}

void BM_JpegReadScanlines(benchmark::State& state)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(kSide) * kSide * 3);
    // As in the PNG baseline, the file is encoded before timing starts.
    JpegBytes();
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        // The error manager has to be in place before the decompressor is created, because
        // creation can already report errors.
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, JpegBytes().data(), JpegBytes().size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            // jpeg_read_scanlines advances output_scanline, which both picks the next row and ends
            // the loop. The step of three bytes per pixel matches the default RGB output of a
            // colour JPEG.
            JSAMPROW row = buffer.data() + static_cast<size_t>(info.output_scanline) * kSide * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(buffer[0]);
    }
}

void EncodePng(benchmark::State& state, int level)
{
    Image image(kSide, kSide, kTexFormatRGB24);
    const std::vector<uint8_t> rgb = Picture();
    // One block copy is enough because both sides hold 3072-byte rows without padding.
    std::memcpy(image.pixels, rgb.data(), rgb.size());
    size_t bytes = 0;
    for (auto _ : state)
    {
        // A new array per iteration keeps the output from growing across iterations, and its
        // allocation is part of the measured time.
        dynamic_array<uint8_t> out(kMemTempAlloc);
        EncodeImageToPNG(image, out, level);
        bytes = out.size();
    }
    // The size from the last iteration is reported beside the time, so a faster level can be
    // weighed against its larger or smaller output.
    state.counters["bytes"] = static_cast<double>(bytes);
    image.FreePixels();
}

void BM_EncodePngLevel1(benchmark::State& state)
{
    EncodePng(state, 1);
}

void BM_EncodePngDefaultLevel(benchmark::State& state)
{
    EncodePng(state, 6);
}
}  // namespace

BENCHMARK(BM_DecodePngIntoTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngImageFinishRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpegIntoTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegReadScanlines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngLevel1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngDefaultLevel)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
