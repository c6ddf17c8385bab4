// Bodies of Game.BoardView: the tile views of the current board by tile id and the whole-board operations, each
// visiting the views in the dictionary's order.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

namespace
{
using Views = System_Collections_Generic_Dictionary_2_Int32_Object;

// The cast changes only the static type: dictionaries whose values are object references share one
// set of compiled bodies, so the Int32_Object functions serve the tile view dictionary as well.
Views* Shared(System_Collections_Generic_Dictionary_2_Int32_Game_TileView* views) { return reinterpret_cast<Views*>(views); }

// Calls `each` with every registered view, in the dictionary's order; nothing before the first registration.
template <typename Each>
void ForEachView(Game_BoardView* board, Each each)
{
    // The dictionary is created by the first Register, so a new board holds null here and the
    // whole-board operations do nothing.
    Views* views = Shared(CodegenNullCheck(board)->tileViews);
    if (views == nullptr)
        return;
    auto* values = System_Collections_Generic_Dictionary_2_Int32_Object_get_Values(views, nullptr);
    auto cursor = System_Collections_Generic_Dictionary_2_ValueCollection_Int32_Object_GetEnumerator(values, nullptr);
    // The enumerator is live while the callback runs, so a callback must not call Register on this
    // board: changing a managed dictionary during its enumeration invalidates the enumerator.
    while (System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Int32_Object_MoveNext(&cursor, nullptr))
        each(reinterpret_cast<Game_TileView*>(System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Int32_Object_get_Current(&cursor, nullptr)));
}
} // namespace

void Game_BoardView_ctor(Game_BoardView* receiver, const VmMethodRecord*)
{
    Game_View_ctor(AsBase<Game_View>(receiver), nullptr);
}

// if (tileViews == null) tileViews = new Dictionary<int, TileView>(); tileViews[tileView.id] = tileView;
void Game_BoardView_Register(Game_BoardView* receiver, Game_TileView* tileView, const VmMethodRecord*)
{
    const auto uses = Game_BoardView_Register_Uses();
    // Created on first use, which is why every reader in this file tests for null before touching
    // the dictionary.
    if (CodegenNullCheck(receiver)->tileViews == nullptr)
    {
        auto* made = NewObject<System_Collections_Generic_Dictionary_2_Int32_Game_TileView>(uses.System_Collections_Generic_Dictionary_2_Int32_Game_TileView);
        // NewObject and the constructor are separate steps; the dictionary is stored in the field
        // only after its constructor has run, so no reader meets a half-built one.
        System_Collections_Generic_Dictionary_2_Int32_Object_ctor_0(Shared(made), nullptr);
        receiver->tileViews = made;
    }
    const int32_t id = Game_TileView_get_id(tileView, nullptr);
    // Assignment through the indexer, not Add: registering a second view with id 7 replaces the
    // first without an error, and the count stays the same. The key is the id read at this moment,
    // so a later change of the view's id does not move its entry.
    System_Collections_Generic_Dictionary_2_Int32_Object_set_Item(Shared(receiver->tileViews), id, &tileView->object, nullptr);
}

// TileView Find(int id) => tileViews != null && tileViews.TryGetValue(id, out var view) ? view : null;
Game_TileView* Game_BoardView_Find(Game_BoardView* receiver, int32_t id, const VmMethodRecord*)
{
    Views* views = Shared(CodegenNullCheck(receiver)->tileViews);
    CorvanObject* found = nullptr;
    // An empty board and an unknown id both give null rather than an error, so callers test the
    // result, as the start-up code does for each tile.
    if (views == nullptr || !System_Collections_Generic_Dictionary_2_Int32_Object_TryGetValue(views, id, &found, nullptr))
        return nullptr;
    return reinterpret_cast<Game_TileView*>(found);
}

int32_t Game_BoardView_get_tileViewCount(Game_BoardView* receiver, const VmMethodRecord*)
{
    Views* views = Shared(CodegenNullCheck(receiver)->tileViews);
    // Counts distinct ids, not calls of Register: ids 1, 2 and 2 again give 2.
    return views == nullptr ? 0 : System_Collections_Generic_Dictionary_2_Int32_Object_get_Count(views, nullptr);
}

void Game_BoardView_ShowOverlayOnAll(Game_BoardView* receiver, VelmoEngine_Color color, const VmMethodRecord*)
{
    ForEachView(receiver, [&](Game_TileView* view) { Game_TileView_ShowOverlay(view, color, nullptr); });
}

void Game_BoardView_SetMaskInteractionOnAll(Game_BoardView* receiver, int32_t mode, const VmMethodRecord*)
{
    ForEachView(receiver, [&](Game_TileView* view) { Game_TileView_SetMaskInteraction(view, mode, nullptr); });
}

void Game_BoardView_SetOverlayMaskInteractionOnAll(Game_BoardView* receiver, int32_t mode, const VmMethodRecord*)
{
    ForEachView(receiver, [&](Game_TileView* view) { Game_TileView_SetOverlayMaskInteraction(view, mode, nullptr); });
}

void Game_BoardView_ClearMaskInteractionOnAll(Game_BoardView* receiver, const VmMethodRecord*)
{
    ForEachView(receiver, [](Game_TileView* view) { Game_TileView_ClearMaskInteraction(view, nullptr); });
}

void Game_BoardView_CommitOverlayOnAll(Game_BoardView* receiver, const VmMethodRecord*)
{
    ForEachView(receiver, [](Game_TileView* view) { Game_TileView_CommitOverlay(view, nullptr); });
}
