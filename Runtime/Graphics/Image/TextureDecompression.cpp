/*
 * Block-compressed textures are turned into plain pixels on the CPU. DecompressTextureImage picks
 * a decoder from the format number and passes its result back. DecompressTextureImageToRGBA32
 * wraps such a decoder, passed in as a function pointer, so that one writing whole blocks cannot
 * run past a destination with a partial block at its edge. The warning function just prints and
 * does not affect decoding.
 */
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Graphics/Image/ASTCDecoder.h"
#include "Runtime/Graphics/Image/ETCBlockDecoder.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"

bool DecompressTextureImage(TextureFormat format, int32_t width, int32_t height, const uint8_t* source, size_t sourceBytes,
                            int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination)
{
    switch (format)
    {
    // The true flag goes with 30 and 31, which ComputeTextureImageSize counts at 2 bits per pixel;
    // 32 and 33 are counted at 4.
    case 30: case 31:
        return DecodePVRTC(source, sourceBytes, width, height, true, destination, destinationWidth, destinationHeight);
    case 32: case 33:
        return DecodePVRTC(source, sourceBytes, width, height, false, destination, destinationWidth, destinationHeight);
    case 34: case 45:
        return DecodeETCRGB(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight);
    case 46:
        return DecodeETC2PunchThrough(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight);
    case 47:
        return DecodeETC2RGBA(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight);
    case 41: case 42: case 43: case 44:
        // The last argument is 1 for 41 and 42 and 2 for 43 and 44, in step with their 8-byte and
        // 16-byte blocks.
        return DecodeEAC(destination, source, sourceBytes, width, height, destinationWidth, destinationHeight, format == 42 || format == 44,
                         format >= 43 ? 2 : 1);
    default:
        break;
    }
    if (format >= 48 && format <= 59)
    {
        static const int32_t kEdges[6] = {4, 5, 6, 8, 10, 12};
        // 48 to 53 and 54 to 59 use the same six block sizes in the same order, so format 55 gives
        // 7 % 6 = 1 and an edge of 5.
        const int32_t edge = kEdges[(format - 48) % 6];
        return DecompressASTCImage(source, sourceBytes, width, height, destinationWidth, destinationHeight, destination, edge, edge);
    }
    return false;
}

void WarnTextureFormatDecompressed(TextureFormat format)
{
    const char* family = nullptr;
    if (format >= 10 && format <= 12)
        family = "DXT";
    else if (format >= 30 && format <= 33)
        family = "PVRTC";
    else if (format == 34)
        family = "ETC";
    else if (format == 35 || format == 36)
        family = "ATC";
    else if (format >= 41 && format <= 44)
        family = "EAC";
    else if (format >= 45 && format <= 47)
        family = "ETC2";
    else if (format >= 48 && format <= 59)
        family = "ASTC";
    else if (format == 24 || format == 25)
        family = "BC6H/BC7";
    else if (format == 26 || format == 27)
        family = "BC4/BC5";
    else if (format == 28 || format == 29)
        family = "Crunch";
    // Formats outside the listed families are reported by number.
    if (family != nullptr)
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", int(format));
}

bool DecompressTextureImageToRGBA32(TextureFormat sourceFormat, int32_t blockSize, int32_t width, int32_t height, const uint8_t* source,
                                    size_t sourceBytes, uint8_t* destination, TextureImageDecoder decode)
{
    // A block size of zero or less counts as 1, which avoids a division by zero and makes any size
    // a whole number of blocks.
    const int32_t b = blockSize > 0 ? blockSize : 1;
    if (width % b == 0 && height % b == 0)
        return decode(sourceFormat, width, height, source, sourceBytes, width, height, destination);
    // With blocks of 4, a side of 6 becomes (6 + 3) / 4 * 4 = 8. The block count does not change,
    // so source and sourceBytes are passed on as they are.
    const int32_t roundedWidth = (width + b - 1) / b * b, roundedHeight = (height + b - 1) / b * b;
    Image whole(roundedWidth, roundedHeight, kTexFormatRGBA32);
    // The decoder is told the row length in pixels, not bytes, so the temporary image must have no
    // gap between rows. A missing pixel block counts as a failed decode.
    const bool decoded = whole.HasPixels() && whole.rowBytes == roundedWidth * 4 &&
                         decode(sourceFormat, roundedWidth, roundedHeight, source, sourceBytes, roundedWidth, roundedHeight, whole.pixels);
    if (decoded)
    {
        ImageReference target(width, height, width * 4, kTexFormatRGBA32, destination);
        // The cropped view has exactly the target's size, so a plain copy suffices. It runs only
        // after a successful decode, which leaves the destination untouched on failure in this
        // path.
        BlitImageFrom(target, whole.SubRect(0, 0, width, height), kImageBlitCopy);
    }
    // Released on success and failure alike, and after the blit, because the cropped view points
    // into this block.
    whole.FreePixels();
    return decoded;
}
