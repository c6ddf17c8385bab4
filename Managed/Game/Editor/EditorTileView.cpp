// Bodies of Game.EditorTileView, Game.EditorConnectionToggle and Game.EditorRotateButton: an editor tile's
// connections as toggles, its one-step turn and its pattern picture.
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <string>
#include <vector>

using namespace corvan::vm;

namespace
{
// Keeps an editor tile's picture and arms in step with its connection toggles, whose active flags
// are the only record here of which directions are connected. A press on a toggle flips one flag,
// a press on the rotate button shifts all of them by one place, and SetActiveConnections sets them
// from a list. Each of these changes the flags first and then calls Refresh, which collects the
// active directions, looks up a matching pattern sprite and redraws from the result.
constexpr int32_t kSquareTurns = 4;
using PatternList = System_Collections_Generic_List_1_Object;

// A tile without a toggle array counts as having none, so loops bounded by this never reach
// ToggleAt with a null array.
uint32_t ToggleCount(Game_EditorTileView* tile)
{
    return tile->connectionToggles == nullptr ? 0 : ArrayLength(reinterpret_cast<ManagedArrayHeader*>(tile->connectionToggles));
}

// Needs a non-null toggle array and i below ToggleCount; the element returned may itself be null,
// which is left to the caller.
Game_EditorConnectionToggle* ToggleAt(Game_EditorTileView* tile, uint32_t i)
{
    return LoadArrayElement<Game_EditorConnectionToggle*>(reinterpret_cast<ManagedArrayHeader*>(tile->connectionToggles), i);
}

// Compares by coordinate value in a linear scan; an empty list holds nothing, so
// SetActiveConnections with one turns every toggle off.
bool Holds(game::CoordList* connections, Game_GridCoord direction)
{
    for (int32_t i = 0; i < game::CountOf(connections); ++i)
        if (game::SameCoord(game::CoordAt(connections, i), direction))
            return true;
    return false;
}

// The first pattern of the set (list order) whose text is `text` after the fewest clockwise turns i of the square
// text, with the sprite steps that turn it back: 4 - i.
Game_Pair_2_VelmoEngine_Sprite_Int32* MatchSquare(Game_ConnectionsContainer* patternSet, game::CoordList* connections, VmClassRecord* pairClass)
{
    if (patternSet == nullptr || patternSet->patterns == nullptr)
        return nullptr;
    auto* list = reinterpret_cast<PatternList*>(patternSet->patterns);
    ManagedStringHeader* text = Game_PatternText_BuildSquarePatternText(connections, nullptr);
    // Turns form the outer loop, so a pattern late in the list that fits the unturned text wins
    // over an earlier one that needs a turn.
    for (int32_t turns = 0; turns < kSquareTurns; ++turns)
    {
        const std::string wanted = StringToUtf8(text);
        for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(list, nullptr); ++i)
        {
            auto* pattern = reinterpret_cast<Game_ConnectionPattern*>(System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr));
            // Entries without a pattern or text are passed over, so a partly filled set can still
            // match on its other entries.
            if (pattern == nullptr || pattern->pattern == nullptr || StringToUtf8(pattern->pattern) != wanted)
                continue;
            auto* match = NewObject<Game_Pair_2_VelmoEngine_Sprite_Int32>(pairClass);
            match->m_First = pattern->sprite;
            // Runs from 4 down to 1 and is never 0: a match on the unturned text gives 4, a full
            // circle, and a match after one turn gives 3.
            match->m_Second = kSquareTurns - turns;
            return match;
        }
        text = Game_PatternText_RotatePatternText(text, nullptr);
    }
    return nullptr;
}
} // namespace

void Game_EditorTileView_ctor(Game_EditorTileView* receiver, const VmMethodRecord*)
{
    Game_View_ctor(AsBase<Game_View>(receiver), nullptr);
}

// var list = new List<GridCoord>(); foreach (var t in connectionToggles) if (t.active) list.Add(t.direction); return list;
game::CoordList* Game_EditorTileView_GetActiveConnections(Game_EditorTileView* receiver, const VmMethodRecord*)
{
    const auto uses = Game_EditorTileView_GetActiveConnections_Uses();
    const uint32_t count = ToggleCount(CodegenNullCheck(receiver));
    // A new list on every call, filled in toggle order, so a caller may change it without touching
    // the tile.
    game::CoordList* list = game::NewCoordList(uses.System_Collections_Generic_List_1_Game_GridCoord, 0);
    for (uint32_t i = 0; i < count; ++i)
        if (Game_EditorConnectionToggle* toggle = CodegenNullCheck(ToggleAt(receiver, i)); toggle->active)
            game::Append(list, toggle->direction);
    return list;
}

// foreach (var t in connectionToggles) t.active = connections.Contains(t.direction); Refresh();
void Game_EditorTileView_SetActiveConnections(Game_EditorTileView* receiver, game::CoordList* connections, const VmMethodRecord*)
{
    const uint32_t count = ToggleCount(CodegenNullCheck(receiver));
    for (uint32_t i = 0; i < count; ++i)
    {
        Game_EditorConnectionToggle* toggle = CodegenNullCheck(ToggleAt(receiver, i));
        // The list is checked inside the loop, before the first flag is written: a null list
        // changes no flag, and passes unnoticed on a tile without toggles. Listed directions that
        // no toggle has are ignored.
        toggle->active = Holds(CodegenNullCheck(connections), toggle->direction);
    }
    Game_EditorTileView_Refresh(receiver, nullptr);
}

// var old = connectionToggles.Select(t => t.active).ToArray(); for k: connectionToggles[(k + 1) % n].active = old[k]; Refresh();
void Game_EditorTileView_RotateOnce(Game_EditorTileView* receiver, const VmMethodRecord*)
{
    const uint32_t count = ToggleCount(CodegenNullCheck(receiver));
    std::vector<bool> old;
    // All flags are copied before any is written; shifting in place would carry the first toggle's
    // flag into every later one. This pass also checks each toggle for null, which the writing
    // loop relies on.
    for (uint32_t i = 0; i < count; ++i)
        old.push_back(CodegenNullCheck(ToggleAt(receiver, i))->active);
    // The last flag wraps to the first toggle: with four toggles, on-off-off-on becomes
    // on-on-off-off. With no toggles the body never runs, so there is no remainder by zero.
    for (uint32_t k = 0; k < count; ++k)
        ToggleAt(receiver, (k + 1) % count)->active = old[k];
    Game_EditorTileView_Refresh(receiver, nullptr);
}

// var m = FindPatternSprite(GetActiveConnections());
// if (m != null) { spriteRenderer.sprite = m.first; spriteRenderer.transform.localRotation = Euler(x, y, stepAngle * m.second); }
// else spriteRenderer.sprite = null;
// foreach (var t in connectionToggles) if (t.arm != null) t.arm.enabled = t.active;
void Game_EditorTileView_Refresh(Game_EditorTileView* receiver, const VmMethodRecord*)
{
    // GetActiveConnections also null-checks the receiver, which is why the lines below use it
    // directly.
    Game_Pair_2_VelmoEngine_Sprite_Int32* match =
        Game_EditorTileView_FindPatternSprite(receiver, Game_EditorTileView_GetActiveConnections(receiver, nullptr), nullptr);
    if (game::board::Alive(receiver->spriteRenderer))
    {
        // Without a match the sprite is cleared, but the transform keeps its last rotation.
        VelmoEngine_SpriteRenderer_set_sprite(receiver->spriteRenderer, match != nullptr ? match->m_First : nullptr, nullptr);
        if (match != nullptr)
        {
            VelmoEngine_Transform* pictured = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(receiver->spriteRenderer), nullptr);
            VelmoEngine_Vector3 euler = VelmoEngine_Transform_GetLocalEulerAngles(pictured, nullptr);
            // Only z is replaced, x and y stay as read. The angle is set outright, not added, so
            // repeated refreshes do not drift: with a stepAngle of 90, a match after one turn
            // gives 90 * 3 = 270.
            euler.z = float(receiver->stepAngle * match->m_Second);
            VelmoEngine_Transform_set_localRotation(pictured, VelmoEngine_Quaternion_FromEulerDegrees(euler, nullptr), nullptr);
        }
    }
    const uint32_t count = ToggleCount(receiver);
    // Arms are updated even when there is no live sprite renderer or no matching pattern; a toggle
    // without an arm is skipped.
    for (uint32_t i = 0; i < count; ++i)
        if (Game_EditorConnectionToggle* toggle = ToggleAt(receiver, i); toggle != nullptr && game::board::Alive(toggle->arm))
            VelmoEngine_Renderer_set_enabled(toggle->arm, toggle->active, nullptr);
}

Game_Pair_2_VelmoEngine_Sprite_Int32* Game_EditorTileView_FindPatternSprite(Game_EditorTileView* receiver, game::CoordList* connections,
                                                                             const VmMethodRecord*)
{
    const auto uses = Game_EditorTileView_FindPatternSprite_Uses();
    // Hex tiles use the board layout's own search, so the pattern set is checked here first;
    // MatchSquare makes the same check itself. Either way a missing set yields null, which Refresh
    // shows as no picture.
    if (CodegenNullCheck(receiver)->isHex)
        return receiver->patternSet != nullptr && receiver->patternSet->patterns != nullptr
                   ? Game_BoardLayout_FindPatternSprite(receiver->patternSet, connections, nullptr) : nullptr;
    return MatchSquare(receiver->patternSet, connections, uses.Game_Pair_2_VelmoEngine_Sprite_Int32);
}

// active = !active; owner.Refresh();
void Game_EditorConnectionToggle_Toggle(Game_EditorConnectionToggle* receiver, const VmMethodRecord*)
{
    // The flag must flip before the refresh, which reads it back; without a live owner it still
    // flips, but nothing is redrawn.
    CodegenNullCheck(receiver)->active = !receiver->active;
    if (game::board::Alive(receiver->owner))
        Game_EditorTileView_Refresh(receiver->owner, nullptr);
}

// A touch released over the toggle's collider is its press.
void Game_EditorConnectionToggle_OnMouseUpAsButton(Game_EditorConnectionToggle* receiver, const VmMethodRecord*)
{
    Game_EditorConnectionToggle_Toggle(receiver, nullptr);
}

void Game_EditorRotateButton_OnPressed(Game_EditorRotateButton* receiver, const VmMethodRecord*)
{
    // A button with no live tile ignores the press.
    if (game::board::Alive(CodegenNullCheck(receiver)->tile))
        Game_EditorTileView_RotateOnce(receiver->tile, nullptr);
}

void Game_EditorRotateButton_OnMouseUpAsButton(Game_EditorRotateButton* receiver, const VmMethodRecord*)
{
    Game_EditorRotateButton_OnPressed(receiver, nullptr);
}
