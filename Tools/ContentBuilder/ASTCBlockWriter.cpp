/*
 * Encodes one RGBA image with astcenc on a single thread. Configuring, allocating the context and
 * compressing each run only if the stage before succeeded, so any failure reaches the one place at
 * the end that frees the context and reports the error.
 */
#include "Tools/ContentBuilder/ASTCBlockWriter.h"
#include <astcenc.h>

bool WriteASTCBlocks(const uint8_t* rgba, int32_t width, int32_t height, int32_t blockEdge, uint8_t* out, size_t outBytes, std::string& error)
{
    if (rgba == nullptr || out == nullptr || width <= 0 || height <= 0 || blockEdge <= 0)
    {
        error = "no image to encode";
        return false;
    }
    // Partial blocks count as whole ones: 10 x 5 pixels with edge 4 need 3 x 2 blocks, 96 bytes.
    const size_t needed = size_t((width + blockEdge - 1) / blockEdge) * size_t((height + blockEdge - 1) / blockEdge) * 16;
    if (outBytes < needed)
    {
        error = "the destination holds " + std::to_string(outBytes) + " bytes of the " + std::to_string(needed) + " the blocks need";
        return false;
    }
    astcenc_config config;
    astcenc_error status = astcenc_config_init(ASTCENC_PRF_LDR, unsigned(blockEdge), unsigned(blockEdge), 1, ASTCENC_PRE_MEDIUM, 0, &config);
    astcenc_context* context = nullptr;
    if (status == ASTCENC_SUCCESS)
        status = astcenc_context_alloc(&config, 1, &context);
    if (status == ASTCENC_SUCCESS)
    {
        // The codec reads the pixels but takes them through a non-const slice pointer.
        void* slices[1] = {const_cast<uint8_t*>(rgba)};
        astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
        const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
        // The codec is told of the needed bytes, not of outBytes. Thread index 0 fits the context
        // allocated for one thread.
        status = astcenc_compress_image(context, &image, &swizzle, out, needed, 0);
    }
    if (context != nullptr)
        astcenc_context_free(context);
    if (status != ASTCENC_SUCCESS)
        error = astcenc_get_error_string(status);
    return status == ASTCENC_SUCCESS;
}
