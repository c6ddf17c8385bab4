// In place of the application kit's image views and image lookups: a view showing a PNG file of the bundle, sized
// to the image when made with it, and the asset catalog's named images.
#pragma once

#include <string>

#include "Platform/Host/HostView.h"

// An image: its file and size in pixels; empty when none was found.
struct HostImage
{
    std::string path;
    int width = 0, height = 0;
    bool Empty() const { return path.empty(); }
};

// The PNG at path (its size read from the header); empty when the file is missing or not a PNG. `problem` says why
// a file that is there gave no image (it stays empty for a missing file, which is no fault of the file).
HostImage HostImageAtPath(const std::string& path, std::string& problem);
HostImage HostImageAtPath(const std::string& path);
// The asset catalog's image of that name in the bundle ("<bundle>/AssetCatalog/<name>.png"); empty without one.
HostImage HostImageNamed(const std::string& bundle, const std::string& name, std::string& problem);
HostImage HostImageNamed(const std::string& bundle, const std::string& name);

class HostImageView : public HostView
{
public:
    // Sized to the image (0 × 0 without one).
    explicit HostImageView(const HostImage& image);
    HostImage image;
};
