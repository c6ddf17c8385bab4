/*
 * Reads PNG and JPEG data through one caller-supplied read function and writes the pixels into a
 * caller-owned block. Opening stores the stream and runs the codec's ReadHeader, which sets the
 * size the caller needs to allocate for; Decode then continues with the same library state.
 * Library errors arrive as long jumps, so ReadHeader and Decode each set their own recovery point,
 * where the state is released and the decoder marked failed. A failed decode may already have
 * written some rows.
 */
#include "Runtime/Graphics/ImageConversion/ImageDecoder.h"
#include "Runtime/Graphics/ImageConversion/CodecErrors.h"
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

size_t ReadImageBytesFromMemory(void* user, uint8_t* buffer, size_t size)
{
    MemoryImageSource* source = static_cast<MemoryImageSource*>(user);
    // With 10 bytes left, a request for 16 returns 10 and the next one returns 0, which readers
    // take as the end of the data.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, source->remaining));
    if (n != 0)
        std::memcpy(buffer, source->data, n);
    source->data += n;
    source->remaining -= n;
    return n;
}

void ImageDecoder::Open(void* user, ImageReadFunction read)
{
    m_Stream.user = user;
    m_Stream.read = read;
    ReadHeader();
}

// The stream points at this object's own m_Memory, so the decoder must stay at its address, and
// the caller's bytes must stay alive, until decoding is done.
void ImageDecoder::OpenMemory(const uint8_t* data, size_t size)
{
    m_Memory.data = data;
    m_Memory.remaining = size;
    Open(&m_Memory, &ReadImageBytesFromMemory);
}

// ---- PNG -------------------------------------------------------------------------------------

namespace
{
void PngReadCallback(png_structp png, png_bytep data, png_size_t length)
{
    ImageReadStream* stream = static_cast<ImageReadStream*>(png_get_io_ptr(png));
    // libpng has no notion of a short read, so missing bytes become an error, and png_error jumps
    // instead of returning.
    if (stream->read(stream->user, data, length) < length)
        png_error(png, "Read Error");
}

bool SizeAcceptable(uint32_t w, uint32_t h)
{
    // The limit is inclusive: 16384 passes and 16385 is refused.
    return w >= 1 && h >= 1 && w <= kMaxDecodedImageDimension && h <= kMaxDecodedImageDimension;
}
}  // namespace

PngDecoder::~PngDecoder()
{
    Release();
}

void PngDecoder::Release()
{
    if (m_Read != nullptr)
    {
        png_structp png = static_cast<png_structp>(m_Read);
        png_infop info = static_cast<png_infop>(m_Info);
        // The info pointer is null when its creation failed, and then only the read structure is
        // destroyed.
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    m_Read = m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    if (m_Failed)
        return;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngLogErrorAndJump, &PngIgnoreWarning);
    if (png == nullptr)
    {
        Fail();
        return;
    }
    m_Read = png;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        Release();
        Fail();
        return;
    }
    m_Info = info;
    // Set after both pointers are stored in members, so that Release finds them whichever later
    // call jumps here.
    if (setjmp(png_jmpbuf(png)))
    {
        Release();
        Fail();
        return;
    }
    // Refuse absurd headers before libpng or we allocate for them.
    png_set_user_limits(png, kMaxDecodedImageDimension, kMaxDecodedImageDimension);
    // Chunks whose checksum does not match are used without a warning, both critical and ancillary
    // ones.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_read_fn(png, &m_Stream, &PngReadCallback);
    png_read_info(png, info);
    m_Width = png_get_image_width(png, info);
    m_Height = png_get_image_height(png, info);
    if (!SizeAcceptable(m_Width, m_Height))
    {
        // Logged before Fail, which zeroes the size being printed.
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "PNG: image size %ux%u is not supported", m_Width, m_Height);
        Release();
        Fail();
    }
}

void PngDecoder::Decode(uint8_t* pixels, int32_t rowBytes, bool flip, TextureFormat format)
{
    if (m_Failed || m_Read == nullptr)
        return;
    png_structp png = static_cast<png_structp>(m_Read);
    png_infop info = static_cast<png_infop>(m_Info);
    png_bytep* rows = nullptr;
    // The recovery point from ReadHeader belongs to a call that has returned, so a new one is
    // needed before any libpng call that can fail.
    if (setjmp(png_jmpbuf(png)))
    {
        if (rows != nullptr)
            VELMO_FREE(kMemTempAlloc, rows);
        Release();
        Fail();
        return;
    }
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    // A tRNS chunk counts as alpha because it is expanded to a full channel below; adding a filler
    // as well would be wrong for such files.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    switch (format)
    {
    case kTexFormatBGRA32:
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        break;
    case kTexFormatARGB32:
        // A filler placed before the colour already stands where ARGB wants its alpha.
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        else
            png_set_swap_alpha(png);
        break;
    case kTexFormatRGBA32:
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        break;
    default:
        Release();
        Fail();
        return;
    }
    // From here the file's layout is brought to 8 bits per channel and colour, whatever it stored:
    // 16-bit samples lose their low byte and packed samples get a byte each.
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Low-depth gray is scaled as well as unpacked, so a 1-bit sample of 1 becomes 255 and not 1.
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth <= 7)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    // Has to follow all the transform requests, since it makes the row size below describe the
    // converted output.
    png_read_update_info(png, info);
    // A 100-pixel row needs 400 bytes in each accepted format. The error jumps to the recovery
    // point while rows is still null.
    if (png_get_rowbytes(png, info) > static_cast<size_t>(rowBytes))
        png_error(png, "row does not fit the destination");
    rows = static_cast<png_bytep*>(VELMO_MALLOC(kMemTempAlloc, sizeof(png_bytep) * m_Height));
    // With flip and a height of 4, file row 0 goes to destination row 3 and file row 3 to row 0.
    for (uint32_t i = 0; i < m_Height; ++i)
        rows[i] = pixels + static_cast<ptrdiff_t>(flip ? m_Height - 1 - i : i) * rowBytes;
    // An interlaced file takes several passes over the same rows, each adding pixels to what the
    // earlier ones left there, so the rows must stay untouched between passes.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, m_Height);
    png_read_end(png, nullptr);
    VELMO_FREE(kMemTempAlloc, rows);
}

// ---- JPEG ------------------------------------------------------------------------------------

namespace
{
const size_t kJpegReadBlock = 65536;

// The source manager: reads 64 KB blocks through the stream; a short block gets the
// end-of-image marker after it (hence two more bytes of room than a block).
struct JpegStreamSource
{
    jpeg_source_mgr manager;
    ImageReadStream* stream;
    uint8_t buffer[kJpegReadBlock + 2];
};

void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

boolean JpegFillInputBuffer(j_decompress_ptr info)
{
    JpegStreamSource* source = reinterpret_cast<JpegStreamSource*>(info->src);
    size_t n = source->stream->read(source->stream->user, source->buffer, kJpegReadBlock);
    // A final read of 100 bytes puts the marker at 100 and 101 and hands over 102 bytes. A read of
    // nothing still yields two, so a truncated file ends instead of starving the decoder.
    if (n < kJpegReadBlock)
    {
        source->buffer[n++] = 0xFF;
        source->buffer[n++] = 0xD9;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = n;
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    JpegStreamSource* source = reinterpret_cast<JpegStreamSource*>(info->src);
    // Skipping 70000 with 1000 buffered leaves 69000, then 3464 after one full block, which is
    // taken from the next. Past the end of the data each refill still supplies two bytes, so the
    // loop finishes.
    while (static_cast<size_t>(count) > source->manager.bytes_in_buffer)
    {
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        JpegFillInputBuffer(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= static_cast<size_t>(count);
}

void SetJpegStreamSource(j_decompress_ptr info, ImageReadStream* stream)
{
    // The permanent pool keeps the source alive until the decompressor is destroyed. That pool
    // exists only after jpeg_create_decompress, which must therefore run first.
    if (info->src == nullptr)
        info->src = static_cast<jpeg_source_mgr*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegStreamSource)));
    JpegStreamSource* source = reinterpret_cast<JpegStreamSource*>(info->src);
    source->stream = stream;
    source->manager.init_source = &JpegInitSource;
    source->manager.fill_input_buffer = &JpegFillInputBuffer;
    source->manager.skip_input_data = &JpegSkipInputData;
    source->manager.resync_to_restart = &jpeg_resync_to_restart;
    source->manager.term_source = &JpegTermSource;
    JpegFillInputBuffer(info);
}
}  // namespace

// Kept on the heap between ReadHeader and Decode, since the decompressor holds pointers into the
// error block.
struct JpegDecoder::State
{
    jpeg_decompress_struct info;
    JpegErrorBlock error;
};

JpegDecoder::~JpegDecoder()
{
    Release();
}

void JpegDecoder::Release()
{
    if (m_State != nullptr)
    {
        jpeg_destroy_decompress(&m_State->info);
        VELMO_DELETE(m_State, kMemTempAlloc);
    }
    m_State = nullptr;
}

void JpegDecoder::ReadHeader()
{
    if (m_Failed)
        return;
    m_State = VELMO_NEW(State, kMemTempAlloc)();
    // Zeroed so that Release can destroy the decompressor even if creating it jumps out early.
    std::memset(m_State, 0, sizeof(State));
    m_State->info.err = InitJpegErrorBlock(m_State->error);
    if (setjmp(m_State->error.jump))
    {
        Release();
        Fail();
        return;
    }
    jpeg_create_decompress(&m_State->info);
    SetJpegStreamSource(&m_State->info, &m_Stream);
    const int result = jpeg_read_header(&m_State->info, TRUE);
    if (result != JPEG_HEADER_OK || m_State->info.image_height < 1 ||
        !SizeAcceptable(m_State->info.image_width, m_State->info.image_height))
    {
        // The size is logged before Release, because it is read from the state being deleted.
        if (result == JPEG_HEADER_OK)
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "JPEG: image size %ux%u is not supported", m_State->info.image_width,
                                   m_State->info.image_height);
        Release();
        Fail();
        return;
    }
    m_Width = m_State->info.image_width;
    m_Height = m_State->info.image_height;
}

void JpegDecoder::Decode(uint8_t* pixels, int32_t rowBytes, bool flip, TextureFormat format)
{
    if (m_Failed || m_State == nullptr)
        return;
    jpeg_decompress_struct& info = m_State->info;
    // Renews the jump target, as the one set in ReadHeader ended with that call.
    if (setjmp(m_State->error.jump))
    {
        Release();
        Fail();
        return;
    }
    // The output layout must be chosen between reading the header and starting decompression. For
    // the layouts with alpha, libjpeg-turbo writes it as opaque.
    switch (format)
    {
    case kTexFormatRGB24: info.out_color_space = JCS_RGB; break;
    case kTexFormatRGBA32: info.out_color_space = JCS_EXT_RGBA; break;
    case kTexFormatARGB32: info.out_color_space = JCS_EXT_ARGB; break;
    case kTexFormatBGR24: info.out_color_space = JCS_EXT_BGR; break;
    case kTexFormatBGRA32: info.out_color_space = JCS_EXT_BGRA; break;
    default:
        Release();
        Fail();
        return;
    }
    if (!jpeg_start_decompress(&info))
    {
        Release();
        Fail();
        return;
    }
    // Checked after the start, when the output size is final, and before the first row is written:
    // 100 pixels of 4 components need rowBytes of at least 400.
    if (static_cast<size_t>(info.output_width) * info.output_components > static_cast<size_t>(rowBytes) || info.output_height > m_Height)
    {
        Release();
        Fail();
        return;
    }
    while (info.output_scanline < info.output_height)
    {
        const uint32_t row = info.output_scanline;
        // The row is taken from output_scanline before the read advances it; flip mirrors it as in
        // the PNG decoder.
        JSAMPROW line = pixels + static_cast<ptrdiff_t>(flip ? m_Height - 1 - row : row) * rowBytes;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    // The state goes away on success too, so a second Decode returns at the top without writing or
    // failing, while the width and height stay readable.
    Release();
}
