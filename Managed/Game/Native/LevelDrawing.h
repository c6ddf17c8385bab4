// The drawing of a level's text form, from the tiles' positions and ids alone (no managed runtime): two text lines
// per grid row, the top row (largest y) first, even columns half a row higher. Each cell is as wide as the largest
// id on the map needs, at least three characters, and one space apart from the next, so no two ids ever read alike;
// an empty cell is a right-aligned ".". Trailing spaces are left out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace game_host
{
struct DrawnTile
{
    int32_t x = 0, y = 0, id = 0;
};

inline size_t DrawingCellWidth(const std::vector<DrawnTile>& tiles)
{
    size_t width = 3;
    for (const DrawnTile& tile : tiles)
        width = std::max(width, std::to_string(tile.id).size());
    return width;
}

inline std::string DrawLevel(int32_t width, int32_t height, const std::vector<DrawnTile>& tiles)
{
    const size_t cell = DrawingCellWidth(tiles);
    const size_t stride = cell + 1;
    const size_t w = static_cast<size_t>(std::max(width, 0));
    const size_t h = static_cast<size_t>(std::max(height, 0));
    std::vector<std::string> lines(2 * h, std::string(stride * w, ' '));
    auto place = [&](int32_t x, int32_t y, const std::string& text) {
        if (x < 0 || y < 0 || static_cast<size_t>(x) >= w || static_cast<size_t>(y) >= h)
            return;
        const size_t line = 2 * (h - 1 - static_cast<size_t>(y)) + (x % 2 == 0 ? 0 : 1);
        lines[line].replace(stride * static_cast<size_t>(x), cell, std::string(cell - text.size(), ' ') + text);
    };
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y)
            place(x, y, ".");
    for (const DrawnTile& tile : tiles)
        place(tile.x, tile.y, std::to_string(tile.id));
    std::string text;
    for (std::string& line : lines)
    {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line + "\n";
    }
    return text;
}
} // namespace game_host
