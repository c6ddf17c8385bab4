// Where the game's first scene puts each tile of a level on screen, worked out from the content sources the bundle
// is built from (the scene's main camera, the holder's fit margins, position and scale; the tile prefab's scale and
// rotor) and the board layout the game's code applies: flat-topped cells one tile height apart in a column, columns
// 0.75 of a cell's width apart, even columns half a cell higher, the tiles' bounding box centred on the holder, then
// the fit to the camera's view. The level tool's touch scripts and the board's frame test both read it.
#pragma once

#include <string>
#include <vector>

namespace board_placement
{
struct BoardContent
{
    float cameraX = 0, cameraY = 0;
    float orthographicSize = 5;
    float marginX = 0, marginY = 0;
    float holderX = 0, holderY = 0, holderScale = 1;
    float tileScaleX = 1, tileScaleY = 1;
    float rotorX = 0, rotorY = 0;
};

// Reads Scenes/Board.scene and Prefabs/HexTile.prefab under `contentFolder`; false with `error` naming the file when
// one is missing or not in the object form, or lacks the camera or the fit.
bool ReadBoardContent(const std::string& contentFolder, BoardContent& out, std::string& error);

struct GridTile
{
    int x = 0, y = 0;
};

struct WorldPoint
{
    float x = 0, y = 0;
};

struct PlacedBoard
{
    float fitScale = 1;       // the fit's scale of the board (the player prints it)
    float toWorld = 1;        // board units to world units: the fit's scale times the holder's
    float tileHeight = 1;     // one tile's height in board units (the prefab's y scale)
    std::vector<WorldPoint> centres;  // each tile's turning centre, in the order given
};

// The placement on a screen of `pixelWidth` x `pixelHeight` pixels (only the aspect matters to the fit).
PlacedBoard PlaceBoard(const BoardContent& content, const std::vector<GridTile>& tiles, int pixelWidth, int pixelHeight);

// A world point's pixel on that screen, x to the right and y down from the top-left corner.
WorldPoint WorldToPixel(const BoardContent& content, WorldPoint world, int pixelWidth, int pixelHeight);
} // namespace board_placement
