/*
 * Computes tile positions in three steps that share one BoardContent. ReadBoardContent fills it
 * from the scene and the tile prefab, PlaceBoard lays the tiles out around the holder in world
 * units, and WorldToPixel maps such a point to the screen. The last two must get the same pixel
 * size, since the fit depends on its aspect.
 */
#include "Tools/LevelTool/BoardPlacement.h"

#include "Tools/LevelTool/ContentSource.h"

#include <algorithm>
#include <cmath>

namespace board_placement
{
using content_source::Block;
using content_source::Component;
using content_source::ComponentOf;
using content_source::Number;
using content_source::ReadSource;

bool ReadBoardContent(const std::string& contentFolder, BoardContent& out, std::string& error)
{
    ObjectText scene, tile;
    if (!ReadSource(contentFolder, "Scenes/Board.scene", scene, error) || !ReadSource(contentFolder, "Prefabs/HexTile.prefab", tile, error))
        return false;
    const TextBlock* camera = ComponentOf(scene, "mainCamera", "Camera");
    const TextBlock* fit = ComponentOf(scene, "holder", "Game.FitToCamera");
    if (camera == nullptr || fit == nullptr || tile.blocks.empty())
    {
        error = contentFolder + ": the first scene has no main camera or no board fit, or the tile prefab is empty";
        return false;
    }
    const TextBlock* cameraObject = Block(scene, "mainCamera");
    const TextBlock* holder = Block(scene, "holder");
    const TextBlock* rotor = Block(tile, "rotor");
    out.cameraX = Component(cameraObject, "position", 0, 0);
    out.cameraY = Component(cameraObject, "position", 1, 0);
    // The fallbacks here and below stand in for fields the sources leave out.
    out.orthographicSize = Number(camera, "orthographicSize", 5);
    out.marginX = Number(fit, "marginX", 0);
    out.marginY = Number(fit, "marginY", 0);
    out.holderX = Component(holder, "position", 0, 0);
    out.holderY = Component(holder, "position", 1, 0);
    out.holderScale = Component(holder, "scale", 0, 1);
    out.tileScaleX = Component(&tile.blocks[0], "scale", 0, 1);
    out.tileScaleY = Component(&tile.blocks[0], "scale", 1, 1);
    out.rotorX = Component(rotor, "position", 0, 0);
    out.rotorY = Component(rotor, "position", 1, 0);
    return true;
}

PlacedBoard PlaceBoard(const BoardContent& content, const std::vector<GridTile>& tiles, int pixelWidth, int pixelHeight)
{
    PlacedBoard placed;
    placed.tileHeight = content.tileScaleY;
    // Without tiles or a usable screen the scales stay 1 and there are no centres.
    if (tiles.empty() || pixelWidth <= 0 || pixelHeight <= 0)
        return placed;
    int minX = tiles[0].x, maxX = minX, minY = tiles[0].y, maxY = minY;
    for (const GridTile& tile : tiles)
        minX = std::min(minX, tile.x), maxX = std::max(maxX, tile.x), minY = std::min(minY, tile.y), maxY = std::max(maxY, tile.y);
    const float s = content.tileScaleY;
    // A flat-topped regular hexagon of height s is 2s/√3 wide, about 1.155 for s = 1.
    const float cell = 2.0f * s / std::sqrt(3.0f);
    // Each column adds 0.75 of a cell and the last one a further 0.25, so two columns take 1.75
    // widths. The extra half row leaves room for the raised even columns.
    const float boardW = cell * (0.75f * float(maxX - minX + 1) + 0.25f), boardH = float(maxY - minY + 1) + 0.5f;
    const float viewH = 2.0f * content.orthographicSize;
    const float viewW = viewH * float(pixelWidth) / float(pixelHeight);
    const float roomX = viewW - content.marginX, roomY = viewH - content.marginY;
    // The fit only shrinks: a board 10 wide and 5 high in a room of 8 by 10 gets min(0.8, 2) =
    // 0.8, and one that fits keeps 1.
    placed.fitScale = boardW <= roomX && boardH <= roomY ? 1.0f : std::min(roomX / boardW, roomY / boardH);
    placed.toWorld = placed.fitScale * content.holderScale;
    for (const GridTile& tile : tiles)
    {
        const float lx = cell * float(tile.x - minX) * 0.75f - boardW / 2.0f;
        // The parity is that of the tile's own column, not its distance from minX, so a level
        // starting at an odd column keeps the right columns raised.
        const float ly = float(tile.y - minY) + (tile.x % 2 == 0 ? 0.5f : 0.0f) - boardH / 2.0f;
        // The rotor's offset is scaled by the tile first, then by the board along with the tile's
        // position.
        placed.centres.push_back({content.holderX + placed.toWorld * (lx + content.rotorX * content.tileScaleX),
                                  content.holderY + placed.toWorld * (ly + content.rotorY * s)});
    }
    return placed;
}

WorldPoint WorldToPixel(const BoardContent& content, WorldPoint world, int pixelWidth, int pixelHeight)
{
    // The orthographic size is half the view's height: with size 5 and 1000 pixels a unit is 100
    // pixels, and a point one unit above the camera lands at y = 400.
    const float pixelsPerUnit = float(pixelHeight) / (2.0f * content.orthographicSize);
    return {(world.x - content.cameraX) * pixelsPerUnit + float(pixelWidth) / 2.0f, float(pixelHeight) / 2.0f - (world.y - content.cameraY) * pixelsPerUnit};
}
} // namespace board_placement
