#include "Platform/Host/HostImageView.h"

#include <cstdint>
#include <cstring>
#include <fstream>

HostImage HostImageAtPath(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header)))
        return HostImage{};
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return HostImage{};
    const auto be32 = [&](int at) {
        return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) | (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]);
    };
    const uint32_t width = be32(16), height = be32(20);
    // The format allows up to 2^31 - 1; a zero side is no image.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return HostImage{};
    return HostImage{path, static_cast<int>(width), static_cast<int>(height)};
}

HostImage HostImageNamed(const std::string& bundle, const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return HostImage{};
    return HostImageAtPath(bundle + "/AssetCatalog/" + name + ".png");
}

HostImageView::HostImageView(const HostImage& image) : HostView(image.width, image.height), image(image)
{
}
