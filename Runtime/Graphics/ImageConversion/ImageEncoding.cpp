/*
 * Turns images into PNG or JPEG bytes appended to a caller's array. The image-level functions
 * first bring the pixels into RGB24 or RGBA32, borrowing them when the format already fits and
 * otherwise using a temporary that lives until encoding ends. The drivers then feed rows to libpng
 * or libjpeg, whose callbacks hand the compressed bytes to the append function. A fatal library
 * error jumps back into the driver, which releases the library state and cuts the array back to
 * its starting length.
 */
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"
#include "Runtime/Graphics/ImageConversion/CodecErrors.h"
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"

// Growing by at least half the capacity keeps many small appends from reallocating each time: with
// size 4000, capacity 4096 and length 200 it reserves max(4200, 6144) = 6144. The data must not
// point into output, because the reserve may move the storage before the copy.
void AppendEncodedBytes(dynamic_array<uint8_t>& output, const void* data, size_t length)
{
    const size_t size = output.size();
    if (output.capacity() < size + length)
        output.reserve(std::max(size + length, output.capacity() + output.capacity() / 2));
    output.resize_uninitialized(size + length);
    std::memcpy(output.data() + size, data, length);
}

namespace
{
// Sits on WritePNG's stack and reaches the callback as libpng's io pointer, so it has to stay in
// scope until png_write_end returns.
struct PngWriteTarget
{
    dynamic_array<uint8_t>* output;
    EncodedBytesAppend append;
};

void PngWriteCallback(png_structp png, png_bytep data, png_size_t length)
{
    PngWriteTarget* target = static_cast<PngWriteTarget*>(png_get_io_ptr(png));
    target->append(*target->output, data, length);
}

// Nothing is buffered on this side. The empty function is still needed, because for a null flush
// callback libpng installs its default, which treats the io pointer as a FILE.
void PngFlushCallback(png_structp)
{
}

// A copy of the image in the encoder's format, or the image itself when it already is.
struct EncodeSource
{
    // A constructor cannot report a failed conversion, so the callers test view.HasPixels()
    // afterwards. The view is valid no longer than this object and the source image.
    EncodeSource(const ImageReference& image, TextureFormat format)
    {
        if (image.format == format)
            view = image;
        else
        {
            converted.Reformat(image.width, image.height, format, true);
            BlitImageFrom(converted, image, kImageBlitCopy);
            view = converted;
        }
    }
    ~EncodeSource() { converted.FreePixels(); }
    ImageReference view;
    Image converted;
};
}  // namespace

bool WritePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, dynamic_array<uint8_t>& output,
              EncodedBytesAppend append, int compressionLevel)
{
    if (pixels == nullptr || width < 1 || height < 1 || (format != kTexFormatRGB24 && format != kTexFormatRGBA32))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngLogErrorAndJump, &PngIgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const size_t startSize = output.size();
    // png, info and startSize are set before setjmp and not changed later, so they still hold
    // defined values after a jump.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        output.resize_uninitialized(startSize);
        return false;
    }
    PngWriteTarget target{&output, append};
    png_set_write_fn(png, &target, &PngWriteCallback, &PngFlushCallback);
    png_set_compression_level(png, compressionLevel);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Stored rows run bottom-up, so a height of 3 sends rows 2, 1, 0. The ptrdiff_t cast keeps row
    // * rowBytes from overflowing 32 bits on large images.
    for (int32_t row = height - 1; row >= 0; --row)
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<ptrdiff_t>(row) * rowBytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& output, int compressionLevel)
{
    if (!image.HasPixels())
        return false;
    const TextureFormat format = HasAlphaTextureFormat(image.format) ? kTexFormatRGBA32 : kTexFormatRGB24;
    EncodeSource source(image, format);
    if (!source.view.HasPixels())
        return false;
    output.reserve(output.size() + 4096);
    if (!WritePNG(source.view.pixels, source.view.width, source.view.height, source.view.rowBytes, format, output, &AppendEncodedBytes,
                  compressionLevel))
        return false;
    return !output.empty();
}

bool EncodeImageToPNGFile(const ImageReference& image, const core::string& path)
{
    // The file is written from a finished buffer, so a failed encode never touches the path.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!EncodeImageToPNG(image, bytes))
        return false;
    return WriteBufferToFile(bytes.data(), bytes.size(), path);
}

namespace
{
const size_t kJpegWriteBlock = 65535;

// manager must stay the first member: libjpeg stores a pointer to it, and the callbacks cast that
// pointer back to the whole struct.
struct JpegMemoryDestination
{
    jpeg_destination_mgr manager;
    uint8_t* buffer;
    uint32_t bufferSize;
    uint64_t bytesInLastBuffer;
    dynamic_array<uint8_t>* output;
    EncodedBytesAppend append;
};

void JpegInitDestination(j_compress_ptr info)
{
    JpegMemoryDestination* d = reinterpret_cast<JpegMemoryDestination*>(info->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = d->bufferSize;
    d->bytesInLastBuffer = 0;
}

// libjpeg calls this when the block is full, and then the whole block counts, whatever
// free_in_buffer says. TRUE tells it that the space is available again.
boolean JpegEmptyOutputBuffer(j_compress_ptr info)
{
    JpegMemoryDestination* d = reinterpret_cast<JpegMemoryDestination*>(info->dest);
    d->append(*d->output, d->buffer, d->bufferSize);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = d->bufferSize;
    return TRUE;
}

// Runs inside jpeg_finish_compress and records the partly filled block: with 60000 of 65535 bytes
// free, 5535 remain for WriteJPEG to append.
void JpegTermDestination(j_compress_ptr info)
{
    JpegMemoryDestination* d = reinterpret_cast<JpegMemoryDestination*>(info->dest);
    d->bytesInLastBuffer = d->bufferSize - d->manager.free_in_buffer;
}
}  // namespace

bool WriteJPEG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int quality, dynamic_array<uint8_t>& output,
               EncodedBytesAppend append)
{
    if (pixels == nullptr || width < 1 || height < 1)
        return false;
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof(info));  // a destroy after an early error finds no pools
    JpegErrorBlock error;
    info.err = InitJpegErrorBlock(error);
    uint8_t* buffer = static_cast<uint8_t*>(VELMO_MALLOC(kMemTempAlloc, kJpegWriteBlock));
    const size_t startSize = output.size();
    if (setjmp(error.jump))
    {
        // The library's fatal errors end here rather than in the process's exit.
        jpeg_destroy_compress(&info);
        VELMO_FREE(kMemTempAlloc, buffer);
        output.resize_uninitialized(startSize);
        return false;
    }
    jpeg_create_compress(&info);
    // The permanent pool belongs to info, so jpeg_destroy_compress frees this struct too and d
    // must not be read after it.
    JpegMemoryDestination* d = static_cast<JpegMemoryDestination*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(JpegMemoryDestination)));
    d->manager.init_destination = &JpegInitDestination;
    d->manager.empty_output_buffer = &JpegEmptyOutputBuffer;
    d->manager.term_destination = &JpegTermDestination;
    d->buffer = buffer;
    d->bufferSize = kJpegWriteBlock;
    d->bytesInLastBuffer = 0;
    d->output = &output;
    d->append = append;
    info.dest = &d->manager;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // FALSE leaves quantisation values above 255 possible at low qualities instead of clamping
    // them to the baseline range.
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    for (int32_t row = height - 1; row >= 0; --row)
    {
        JSAMPROW line = const_cast<JSAMPROW>(pixels + static_cast<ptrdiff_t>(row) * rowBytes);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    // The last block never passes through JpegEmptyOutputBuffer, so it is appended here, before
    // the destroy call frees d.
    if (d->bytesInLastBuffer != 0)
        append(output, buffer, static_cast<size_t>(d->bytesInLastBuffer));
    jpeg_destroy_compress(&info);
    VELMO_FREE(kMemTempAlloc, buffer);
    return true;
}

bool EncodeImageToJPG(const ImageReference& image, dynamic_array<uint8_t>& output, int quality)
{
    if (!image.HasPixels())
        return false;
    // JPEG has no alpha channel, so any alpha is dropped by this conversion.
    EncodeSource source(image, kTexFormatRGB24);
    if (!source.view.HasPixels())
        return false;
    if (!WriteJPEG(source.view.pixels, source.view.width, source.view.height, source.view.rowBytes, quality, output, &AppendEncodedBytes))
        return false;
    return !output.empty();
}
