/*
 * Finds PNG files and reads their pixel size from the first 24 bytes, without decoding any pixels.
 * A lookup by name builds a path in the catalog and goes through the lookup by path, which answers
 * an empty image at the first check that fails. The overloads without a problem argument drop the
 * reason.
 */
#include "Platform/Host/HostImageView.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

HostImage HostImageAtPath(const std::string& path, std::string& problem)
{
    problem.clear();
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
    {
        if (errno != ENOENT)  // no image there is no fault: the caller's lookup goes on
            problem = std::string("it cannot be read: ") + std::strerror(errno);
        return HostImage{};
    }
    if (!S_ISREG(info.st_mode))
    {
        problem = "it is no file";
        return HostImage{};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        problem = std::string("it cannot be opened: ") + std::strerror(errno);
        return HostImage{};
    }
    // Eight signature bytes, a four-byte chunk length, the four-byte chunk type at 12, then width
    // at 16 and height at 20: 24 bytes hold all that is read here.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof(header));
    if (in.gcount() != static_cast<std::streamsize>(sizeof(header)))
    {
        problem = "it ends after " + std::to_string(in.gcount()) + " bytes, inside the PNG header";
        return HostImage{};
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(header, kSignature, 8) != 0)
    {
        problem = "it does not start with the PNG signature";
        return HostImage{};
    }
    if (std::memcmp(header + 12, "IHDR", 4) != 0)
    {
        problem = "its first chunk is not the image header (IHDR)";
        return HostImage{};
    }
    // PNG stores integers with the high byte first: 00 00 01 80 gives 0x180, which is 384. Each
    // byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    const auto be32 = [&](int at) {
        return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) | (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]);
    };
    const uint32_t width = be32(16), height = be32(20);
    // The format allows up to 2^31 - 1; a zero side is no image.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
    {
        problem = "its size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1 to 2147483647 pixels a side";
        return HostImage{};
    }
    return HostImage{path, static_cast<int>(width), static_cast<int>(height)};
}

HostImage HostImageAtPath(const std::string& path)
{
    std::string problem;
    return HostImageAtPath(path, problem);
}

HostImage HostImageNamed(const std::string& bundle, const std::string& name, std::string& problem)
{
    problem.clear();
    // A name holding a slash or ".." could point outside the catalog folder. Such a name gets the
    // same answer as a missing file: an empty image and no problem.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return HostImage{};
    return HostImageAtPath(bundle + "/AssetCatalog/" + name + ".png", problem);
}

HostImage HostImageNamed(const std::string& bundle, const std::string& name)
{
    std::string problem;
    return HostImageNamed(bundle, name, problem);
}

HostImageView::HostImageView(const HostImage& image) : HostView(image.width, image.height), image(image)
{
}
