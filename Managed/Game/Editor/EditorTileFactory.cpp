// Bodies of Game.EditorTileFactory: editor tiles placed by the board's layout over the full grid size (no occupied
// bounds: every cell of the editor board has a tile).
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

using namespace corvan::vm;

namespace
{
// Passes the tile on without a null check, so callers must rule out null first, as both create
// methods do.
VelmoEngine_Transform* TransformOf(Game_EditorTileView* tile)
{
    return VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(tile), nullptr);
}
} // namespace

// tile = Instantiate(hexTilePrefab, parent); s = tile.transform.localScale.y; c = 2s / 1.7320508;
// tile.transform.localPosition = (pos.x * 1.5c * 0.5 - (size.x * 0.75 + 0.25) * c * 0.5,
//                                 pos.y + (pos.x even ? 0.5 : 0) - (size.y + 0.5) * 0.5, 0); tile.position = pos;
Game_EditorTileView* Game_EditorTileFactory_CreateHexTile(Game_EditorTileFactory* receiver, Game_GridCoord pos, VelmoEngine_Transform* parent,
                                                          Game_GridCoord size, const VmMethodRecord*)
{
    Game_EditorTileView* tile = Game_EditorTileFactory_Instantiate(receiver, CodegenNullCheck(receiver)->hexTilePrefab, parent, nullptr);
    // A null goes back to OnBuildBoard, which stores nothing for the cell but still counts its
    // index.
    if (tile == nullptr)
        return nullptr;
    VelmoEngine_Transform* placed = TransformOf(tile);
    const float s = VelmoEngine_Transform_get_localScale(placed, nullptr).y;
    // Corner-to-corner width of a regular hexagon of height s, the divisor being the square root
    // of 3: s = 1 gives c = 1.1547.
    const float c = 2.0f * s / 1.7320508f;
    // Columns are 0.75c apart, since neighbouring hexagons overlap by a quarter of their width,
    // and the start is moved left by half the board's width. With s = 1 and three columns, x is
    // -1.443, -0.577 and 0.289.
    const float x = float(pos.x) * 1.5f * c * 0.5f - (float(size.x) * 0.75f + 0.25f) * c * 0.5f;
    // Even columns stand half a row higher, which adds 0.5 to the board's height. With three rows,
    // column 0 has y = -1.25, -0.25, 0.75 and column 1 has -1.75, -0.75, 0.25.
    const float y = float(pos.y) + (pos.x % 2 == 0 ? 0.5f : 0.0f) - (float(size.y) + 0.5f) * 0.5f;
    VelmoEngine_Transform_set_localPosition(placed, VelmoEngine_Vector3{x, y, 0.0f}, nullptr);
    // Lookup by cell, saving and keeping connections over a rebuild all go by this field, not by
    // the transform.
    tile->position = pos;
    return tile;
}

// tile = Instantiate(squareTilePrefab, parent); tile.transform.localPosition = (pos.x - 0.5 size.x, pos.y - 0.5 size.y, 0);
// tile.position = pos;
Game_EditorTileView* Game_EditorTileFactory_CreateSquareTile(Game_EditorTileFactory* receiver, Game_GridCoord pos, VelmoEngine_Transform* parent,
                                                             Game_GridCoord size, const VmMethodRecord*)
{
    Game_EditorTileView* tile = Game_EditorTileFactory_Instantiate(receiver, CodegenNullCheck(receiver)->squareTilePrefab, parent, nullptr);
    if (tile == nullptr)
        return nullptr;
    // Cells are one unit apart whatever the prefab's scale: four columns give x = -2, -1, 0, 1.
    const float x = float(pos.x) - 0.5f * float(size.x);
    const float y = float(pos.y) - 0.5f * float(size.y);
    VelmoEngine_Transform_set_localPosition(TransformOf(tile), VelmoEngine_Vector3{x, y, 0.0f}, nullptr);
    tile->position = pos;
    return tile;
}

// Shared by both grid kinds; it neither places the copy nor sets its cell, which is left to the
// caller.
Game_EditorTileView* Game_EditorTileFactory_Instantiate(Game_EditorTileFactory*, Game_EditorTileView* prefab, VelmoEngine_Transform* parent,
                                                        const VmMethodRecord*)
{
    const auto uses = Game_EditorTileFactory_Instantiate_Uses();
    // Tested for each cell, so a 5 by 5 board without a prefab logs this 25 times and the build
    // still runs to its end.
    if (!game::board::Alive(prefab))
    {
        game::LogText(true, "EditorTileFactory: no editor tile prefab is set; the cell gets no tile");
        return nullptr;
    }
    VelmoEngine_Object* copy = VelmoEngine_Object_CloneUnder(AsBase<VelmoEngine_Object>(prefab), parent, nullptr);
    // The clone comes back as a plain engine object; the checked cast gives null if it is not an
    // editor tile.
    auto* tile = reinterpret_cast<Game_EditorTileView*>(IsInstClass(&CodegenNullCheck(copy)->object, uses.EditorTileView));
    if (tile == nullptr)
        game::LogText(true, "EditorTileFactory: the editor tile prefab's copy is no editor tile; the cell gets no tile");
    return tile;
}
