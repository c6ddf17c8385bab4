// A scene's baked lightmap as the tests' bundle stores it, read from the data folder's files without the engine: the
// build settings in "globalgamemanagers" list the scenes ("Assets/Scenes/<name>.velmo") in build order, scene i is
// the file "level<i>", and its lightmap is the texture named "Lightmap-0" (RGBA32: its name, width, height, then
// later its image data, the byte count w x h x 4 followed by the texels, each with alpha 255).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"

namespace stored_lightmap
{
struct Lightmap
{
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t Texel(int x, int y, int c) const
    {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
    }
    // The bilinear filter's value (0..1) at texel coordinates where texel centre i lies at i, clamped at the edges.
    float At(float fx, float fy, int c) const
    {
        const int x = int(std::floor(fx)), y = int(std::floor(fy));
        const float ax = fx - float(x), ay = fy - float(y);
        const float top = Texel(x, y, c) * (1.0f - ax) + Texel(x + 1, y, c) * ax;
        const float bottom = Texel(x, y + 1, c) * (1.0f - ax) + Texel(x + 1, y + 1, c) * ax;
        return (top * (1.0f - ay) + bottom * ay) / 255.0f;
    }
};

inline int32_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// False with `why` when the scene, its file or its lightmap's record is not found.
inline bool ReadSceneLightmap(const std::string& dataFolder, const std::string& scene, Lightmap& out, std::string& why)
{
    const std::vector<uint8_t> managers = ReadFileBytes(dataFolder + "/globalgamemanagers");
    const std::string text(managers.begin(), managers.end());
    const std::regex path("Assets/Scenes/([A-Za-z0-9_]+)\\.velmo");
    int index = 0, found = -1;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), path); it != std::sregex_iterator() && found < 0; ++it, ++index)
        if ((*it)[1] == scene)
            found = index;
    if (found < 0)
    {
        why = "the build settings do not list the scene " + scene;
        return false;
    }
    const std::vector<uint8_t> level = ReadFileBytes(dataFolder + "/level" + std::to_string(found));
    const std::string name = "Lightmap-0";
    const std::string bytes(level.begin(), level.end());
    const size_t at = bytes.find(std::string("\x0a\0\0\0", 4) + name);
    if (at == std::string::npos || at + 24 > level.size())
    {
        why = "level" + std::to_string(found) + " holds no texture named " + name;
        return false;
    }
    const size_t afterName = at + 4 + ((name.size() + 3) / 4) * 4;
    out.width = Word(level, afterName);
    out.height = Word(level, afterName + 4);
    if (out.width <= 0 || out.height <= 0 || out.width > 4096 || out.height > 4096)
    {
        why = "the lightmap's sides are not sides";
        return false;
    }
    const size_t count = size_t(out.width) * size_t(out.height) * 4;
    for (size_t p = afterName + 8; p + 4 + count <= level.size(); ++p)
    {
        if (Word(level, p) != int32_t(count))
            continue;
        bool opaque = true;
        for (size_t i = 3; i < count && opaque; i += 4)
            opaque = level[p + 4 + i] == 255;
        if (!opaque)
            continue;
        out.rgba.assign(level.begin() + std::ptrdiff_t(p + 4), level.begin() + std::ptrdiff_t(p + 4 + count));
        return true;
    }
    why = "the lightmap's texels are not found after its sides";
    return false;
}
}  // namespace stored_lightmap
