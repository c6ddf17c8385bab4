// Whether shared bytes are a picture: a PNG or JPEG whose header the engine's decoders read.
#include "Plugins/NativeShare/NativeShare.h"

#include "Runtime/Graphics/ImageConversion/ImageDecoder.h"

#include <cstring>
#include <memory>

namespace native_share
{
bool ReadImageSize(const std::string& bytes, int& width, int& height)
{
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
    // The signature first, so that text files and other data never reach a decoder (which logs its failures).
    std::unique_ptr<ImageDecoder> decoder;
    if (bytes.size() >= sizeof(kPng) && std::memcmp(bytes.data(), kPng, sizeof(kPng)) == 0)
        decoder = std::make_unique<PngDecoder>();
    else if (bytes.size() >= sizeof(kJpeg) && std::memcmp(bytes.data(), kJpeg, sizeof(kJpeg)) == 0)
        decoder = std::make_unique<JpegDecoder>();
    else
        return false;
    // Opening reads the header.
    decoder->OpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (decoder->Failed() || decoder->Width() == 0 || decoder->Height() == 0)
        return false;
    width = static_cast<int>(decoder->Width());
    height = static_cast<int>(decoder->Height());
    return true;
}
} // namespace native_share
