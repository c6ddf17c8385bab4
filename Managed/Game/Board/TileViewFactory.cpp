// Bodies of Game.TileViewFactory: one tile view per tile, placed by the board layout. A prefab copy without one of
// the references a view needs would fail at its first use (a null reference in the middle of the board's build):
// it is reported and skipped here instead, so the rest of the board is still built.
#include "Managed/Game/Board/BoardSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

using namespace corvan::vm;

namespace
{
using game::board::Alive;

// The first reference a view needs that the copy lacks, or null when it has them all.
const char* MissingReference(Game_TileView* view)
{
    const std::pair<void*, const char*> references[] = {
        {view->spriteHolder, "spriteHolder"},       {view->overlayHolder, "overlayHolder"}, {view->rotor, "rotor"},
        {view->mainRenderer, "mainRenderer"},       {view->overlayRenderer, "overlayRenderer"},
        {view->glowRenderer, "glowRenderer"}};
    for (const auto& [reference, name] : references)
        if (!Alive(reference))
            return name;
    return nullptr;
}

void LogError(const std::string& text)
{
    VelmoEngine_Debug_LogErrorMessage(&NewStringFromUtf8(text.c_str())->object, nullptr);
}
} // namespace

Game_TileView* Game_TileViewFactory_CreateTileView(Game_TileViewFactory* receiver, Game_Tile* tile, VelmoEngine_Transform* parent, Game_HexMap* map,
                                                   bool highlight, const VmMethodRecord*)
{
    switch (CodegenNullCheck(tile)->m_DirectionType)
    {
    case Game_DirectionType_Square:
        return Game_TileViewFactory_CreateSquareTileView(receiver, tile, parent, map, nullptr);
    case Game_DirectionType_Hex:
        return Game_TileViewFactory_CreateHexTileView(receiver, tile, parent, map, highlight, nullptr);
    default:
        return nullptr;
    }
}

// view = Instantiate(squareTilePrefab, parent); view.localPosition = SquareTilePosition(tile, map);
// view.Setup(tile.id, null, 0, false, black); view.SetRotation(tile.rotation, true);
Game_TileView* Game_TileViewFactory_CreateSquareTileView(Game_TileViewFactory* receiver, Game_Tile* tile, VelmoEngine_Transform* parent,
                                                         Game_HexMap* map, const VmMethodRecord*)
{
    Game_TileView* view = Game_TileViewFactory_Instantiate(receiver, receiver->squareTilePrefab, parent, nullptr);
    if (view == nullptr)
        return nullptr;
    VelmoEngine_Transform* placed = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(view), nullptr);
    VelmoEngine_Transform_set_localPosition(placed, Game_BoardLayout_SquareTilePosition(tile, map, nullptr), nullptr);
    Game_TileView_Setup(view, tile->m_Id, nullptr, 0, false, VelmoEngine_Color{0.0f, 0.0f, 0.0f, 1.0f}, nullptr);
    Game_TileView_SetRotation(view, tile->m_Rotation, true, nullptr);
    return view;
}

// m = FindPatternSprite(tile.connections); if (m == null) return null; view = Instantiate(hexTilePrefab, parent);
// view.localPosition = HexTilePosition(tile, map, view.localScale.y);
// view.Setup(tile.id, m.sprite, m.spriteSteps, highlight, paletteProvider.GetMainColor()); view.SetRotation(tile.rotation, true);
Game_TileView* Game_TileViewFactory_CreateHexTileView(Game_TileViewFactory* receiver, Game_Tile* tile, VelmoEngine_Transform* parent,
                                                      Game_HexMap* map, bool highlight, const VmMethodRecord*)
{
    Game_Pair_2_VelmoEngine_Sprite_Int32* match = Game_BoardLayout_FindPatternSprite(CodegenNullCheck(receiver)->patternSet, tile->m_Connections, nullptr);
    if (match == nullptr)
        return nullptr;
    Game_TileView* view = Game_TileViewFactory_Instantiate(receiver, receiver->hexTilePrefab, parent, nullptr);
    if (view == nullptr)
        return nullptr;
    VelmoEngine_Transform* placed = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(view), nullptr);
    const float scaleY = VelmoEngine_Transform_get_localScale(placed, nullptr).y;
    VelmoEngine_Transform_set_localPosition(placed, Game_BoardLayout_HexTilePosition(tile, map, scaleY, nullptr), nullptr);
    const VelmoEngine_Color color = Game_PaletteProvider_GetMainColor(CodegenNullCheck(receiver->paletteProvider_k__BackingField), nullptr);
    Game_TileView_Setup(view, tile->m_Id, match->m_First, match->m_Second, highlight, color, nullptr);
    Game_TileView_SetRotation(view, tile->m_Rotation, true, nullptr);
    return view;
}

Game_TileView* Game_TileViewFactory_Instantiate(Game_TileViewFactory*, Game_TileView* prefab, VelmoEngine_Transform* parent, const VmMethodRecord*)
{
    const auto uses = Game_TileViewFactory_Instantiate_Uses();
    if (!Alive(prefab))
    {
        LogError("TileViewFactory: no tile view prefab is set; the tile gets no view");
        return nullptr;
    }
    VelmoEngine_Object* copy = VelmoEngine_Object_CloneUnder(AsBase<VelmoEngine_Object>(prefab), parent, nullptr);
    auto* view = reinterpret_cast<Game_TileView*>(IsInstClass(&copy->object, uses.TileView));
    const char* missing = view == nullptr ? "the view itself" : MissingReference(view);
    if (missing == nullptr)
        return view;
    LogError(std::string("TileViewFactory: the tile view prefab '") + StringToUtf8(VelmoEngine_Object_get_name(AsBase<VelmoEngine_Object>(prefab), nullptr)) +
             "' has no " + missing + "; the tile gets no view");
    if (view != nullptr)
        VelmoEngine_Object_DestroyWithoutDelay(AsBase<VelmoEngine_Object>(VelmoEngine_Component_get_gameObject(AsBase<VelmoEngine_Component>(view), nullptr)),
                                               nullptr);
    return nullptr;
}

VelmoEngine_Vector2 Game_TileViewFactory_GetBoardWorldSize(Game_HexMap* map, float tileScaleY, const VmMethodRecord*)
{
    return Game_BoardLayout_GetBoardWorldSize(map, tileScaleY, nullptr);
}
