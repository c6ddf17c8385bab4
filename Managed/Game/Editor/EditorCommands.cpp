// Bodies of the level editor's commands: the start builds the board from the panel; the save turns the edited
// board into a new level asset in the panel.
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using namespace corvan::vm;

// buildBoardSignal.Dispatch(editorPanel.size, editorPanel.isHex);
void Game_EditorStartCommand_Execute(Game_EditorStartCommand* receiver, const VmMethodRecord*)
{
    // The panel is the one source of the first board's shape: size and grid kind are read from it
    // at the moment the command runs, so a change made to the panel later needs another build.
    Game_LevelEditorPanel* panel = CodegenNullCheck(CodegenNullCheck(receiver)->editorPanel_k__BackingField);
    // Size goes first and grid kind second, the order OnBuildBoard takes them in; the save signal
    // carries them the other way round.
    Game_Signal2_2_Game_GridCoord_Boolean_Dispatch(
        reinterpret_cast<Game_Signal2_2_Game_GridCoord_Boolean*>(CodegenNullCheck(receiver->buildBoardSignal_k__BackingField)), panel->size,
        panel->isHex, nullptr);
}

// var records = new List<TileRecord>();
// foreach (var tile in tiles.Values) if (tile.GetActiveConnections().Count > 0)
//     records.Add(new TileRecord(tile.position, 0, tile.GetActiveConnections()));
// editorRecord.level = LevelDataConverter.CreateLevelData(isHex, records, size);
void Game_SaveEditedLevelCommand_Execute(Game_SaveEditedLevelCommand* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SaveEditedLevelCommand_Execute_Uses();
    auto* records = NewObject<System_Collections_Generic_List_1_Object>(uses.System_Collections_Generic_List_1_Game_TileRecord);
    System_Collections_Generic_List_1_Object_ctor_0(records, nullptr);
    auto* tiles = reinterpret_cast<System_Collections_Generic_Dictionary_2_Int32_Object*>(CodegenNullCheck(receiver)->tiles_k__BackingField);
    // The view's dictionary is null until its start or the first build, and the save request
    // passes it on as it is. The level is then still made, from an empty list.
    if (tiles != nullptr)
    {
        auto* values = System_Collections_Generic_Dictionary_2_Int32_Object_get_Values(tiles, nullptr);
        auto cursor = System_Collections_Generic_Dictionary_2_ValueCollection_Int32_Object_GetEnumerator(values, nullptr);
        while (System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Int32_Object_MoveNext(&cursor, nullptr))
        {
            auto* tile = reinterpret_cast<Game_EditorTileView*>(
                System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Int32_Object_get_Current(&cursor, nullptr));
            // Blank cells get no record: a 3 by 3 board with four connected tiles saves four
            // records. Loading relies on this, since it clears every tile first and then sets just
            // the recorded ones.
            if (tile == nullptr || game::CountOf(Game_EditorTileView_GetActiveConnections(tile, nullptr)) == 0)
                continue;
            auto* record = NewObject<Game_TileRecord>(uses.TileRecord);
            // The record takes the tile's own position, not its dictionary key, so indexes left
            // unused by cells without a tile do not shift anything.
            Game_TileRecord_ctor(record, tile->position, 0, Game_EditorTileView_GetActiveConnections(tile, nullptr), nullptr);
            System_Collections_Generic_List_1_Object_Add(records, &record->object, nullptr);
        }
    }
    // The size is passed on its own because the records cannot give it: blank outer rows or
    // columns leave no trace in them.
    Game_LevelData* level = Game_LevelDataConverter_CreateLevelData(
        receiver->isHex_k__BackingField, reinterpret_cast<System_Collections_Generic_List_1_Game_TileRecord*>(records), receiver->size_k__BackingField,
        nullptr);
    // Stored last, after the conversion has returned, so the record keeps its former level until
    // the new one is complete.
    CodegenNullCheck(receiver->editorRecord_k__BackingField)->level = level;
}
