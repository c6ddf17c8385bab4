/*
 * Decodes ASTC blocks to RGBA8 in two passes: the codec library decodes the whole image into a
 * scratch buffer, then the texels of LDR blocks are recomputed so that 16-bit results are
 * truncated rather than rounded. The codec contexts live in one process-wide state, one per block
 * edge, built on the first decode and used under its mutex. The caller's destination is written
 * only by the final clipped copy, so a decode that returns false leaves it untouched.
 */
#include "Runtime/Graphics/Image/ASTCDecoder.h"
#include <astcenc.h>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"

namespace
{
// The block edges of the texture formats: 4x4, 5x5, 6x6, 8x8, 10x10, 12x12.
const int32_t kBlockEdges[6] = {4, 5, 6, 8, 10, 12};

// Entry i of contexts serves blocks of edge kBlockEdges[i]; it is null before set-up and stays
// null when set-up of that size fails.
struct CodecState
{
    std::recursive_mutex mutex;
    std::atomic<bool> initialised{false};
    astcenc_context* contexts[6] = {};
    ~CodecState()
    {
        for (astcenc_context*& context : contexts)
            if (context != nullptr)
                astcenc_context_free(context);
    }
};

CodecState& State()
{
    // Constructed on the first call; the language makes concurrent first callers wait until
    // construction ends.
    static CodecState state;
    return state;
}

// Maps a block edge to its index in contexts: 8 gives 3, while 7 gives -1, which makes the decoder
// return false.
int EdgeSlot(int32_t edge)
{
    for (int i = 0; i < 6; ++i)
        if (kBlockEdges[i] == edge)
            return i;
    return -1;
}
}  // namespace

void ReportASTCError(const char* errorText)
{
    ConsolePrintf("ASTCenc: Internal error: %s\n", errorText != nullptr ? errorText : "unknown");
}

void InitASTCCodecOnce()
{
    CodecState& state = State();
    // Pairs with the release store at the end: a thread that reads true here also sees the filled
    // contexts, without taking the lock.
    if (state.initialised.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // Another thread may have finished the set-up while this one waited for the mutex.
    if (state.initialised.load(std::memory_order_relaxed))
        return;
    for (int i = 0; i < 6; ++i)
    {
        astcenc_config config;
        astcenc_error error = astcenc_config_init(ASTCENC_PRF_LDR, unsigned(kBlockEdges[i]), unsigned(kBlockEdges[i]), 1, ASTCENC_PRE_FASTEST,
                                                  ASTCENC_FLG_DECOMPRESS_ONLY, &config);
        if (error == ASTCENC_SUCCESS)
            error = astcenc_context_alloc(&config, 1, &state.contexts[i]);
        if (error != ASTCENC_SUCCESS)
        {
            ReportASTCError(astcenc_get_error_string(error));
            state.contexts[i] = nullptr;
        }
    }
    // Set even when some sizes failed, so their slots stay null and set-up is not tried again.
    state.initialised.store(true, std::memory_order_release);
}

bool DecompressASTCImage(const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, int32_t destinationWidth,
                         int32_t destinationHeight, uint8_t* destination, int32_t blockWidth, int32_t blockHeight)
{
    const int slot = EdgeSlot(blockWidth);
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || destinationWidth <= 0 || destinationHeight <= 0 ||
        slot < 0 || blockHeight != blockWidth)
        return false;
    // Partial blocks at the right and bottom edges count as whole ones: 10 x 10 pixels in 4 x 4
    // blocks need 3 * 3 = 9 blocks, or 144 bytes.
    const size_t blocks = size_t((width + blockWidth - 1) / blockWidth) * size_t((height + blockHeight - 1) / blockHeight);
    if (sourceBytes / 16 < blocks)
        return false;
    InitASTCCodecOnce();
    CodecState& state = State();
    if (state.contexts[slot] == nullptr)
        return false;
    // Sized for the full image, not the destination, because the codec writes every texel of the
    // image it is given.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    void* slices[1] = {pixels.data()};
    astcenc_image image;
    image.dim_x = unsigned(width);
    image.dim_y = unsigned(height);
    image.dim_z = 1;
    image.data_type = ASTCENC_TYPE_U8;
    image.data = slices;
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    astcenc_error error;
    {
        // A single-thread context decodes one image at a time.
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        error = astcenc_decompress_image(state.contexts[slot], source, blocks * 16, &image, &swizzle, 0);
        // Runs after a failed decode too, and before the lock is released, so the next user of
        // this context starts from a reset state.
        astcenc_decompress_reset(state.contexts[slot]);
    }
    if (error != ASTCENC_SUCCESS)
    {
        ReportASTCError(astcenc_get_error_string(error));
        return false;
    }
    // The codec rounds 16-bit results to 8 bits; devices keep the top 8 bits of the 16-bit value. Blocks
    // whose endpoints and weights the codec reports are recomputed that way.
    const int32_t columns = (width + blockWidth - 1) / blockWidth;
    for (size_t i = 0; i < blocks; ++i)
    {
        astcenc_block_info info;
        {
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            if (astcenc_get_block_info(state.contexts[slot], source + i * 16, &info) != ASTCENC_SUCCESS)
                continue;
        }
        // These blocks keep the texels the codec wrote.
        if (info.is_error_block || info.is_hdr_block)
            continue;
        // Blocks run row by row: with 3 columns of 4 x 4 blocks, block 4 starts at pixel (4, 4).
        const int32_t bx = int32_t(i % size_t(columns)) * blockWidth, by = int32_t(i / size_t(columns)) * blockHeight;
        for (int32_t ty = 0; ty < blockHeight && by + ty < height; ++ty)
            for (int32_t tx = 0; tx < blockWidth && bx + tx < width; ++tx)
            {
                const int t = ty * blockWidth + tx;
                uint8_t* out = pixels.data() + (size_t(by + ty) * size_t(width) + size_t(bx + tx)) * 4;
                if (info.is_constant_block)
                {
                    // A constant block stores its 16-bit channels in its last 8 bytes, little-endian.
                    for (int c = 0; c < 4; ++c)
                        out[c] = source[i * 16 + 9 + size_t(2 * c)];
                    continue;
                }
                const int p = info.partition_assignment[t];
                for (int c = 0; c < 4; ++c)
                {
                    // LDR endpoints are 8-bit values widened by 257; the codec reports them as half-precision fractions.
                    const int e0 = int(std::lround(info.color_endpoints[p][0][c] * 255.0f)) * 257;
                    const int e1 = int(std::lround(info.color_endpoints[p][1][c] * 255.0f)) * 257;
                    const float* plane = info.is_dual_plane_block && int(info.dual_plane_component) == c ? info.weight_values_plane2
                                                                                                          : info.weight_values_plane1;
                    // Per-texel weights, in sixteenths of the 0..64 range.
                    const int w = int(std::lround(plane[t] * 16.0f));
                    // Interpolates in 16 bits with weight w out of 64. With e0 = 0, e1 = 514 and w
                    // = 63 this gives 506; the top 8 bits are 1, where rounding 506 / 257 would
                    // give 2.
                    const int v16 = (e0 * (64 - w) + e1 * w + 32) >> 6;
                    out[c] = uint8_t(std::clamp(v16 >> 8, 0, 255));
                }
            }
    }
    // Copies just the area common to image and destination; destination pixels beyond it keep
    // their old contents.
    const int32_t rows = std::min(height, destinationHeight), rowPixels = std::min(width, destinationWidth);
    for (int32_t y = 0; y < rows; ++y)
        std::copy_n(pixels.data() + size_t(y) * size_t(width) * 4, size_t(rowPixels) * 4, destination + size_t(y) * size_t(destinationWidth) * 4);
    return true;
}
