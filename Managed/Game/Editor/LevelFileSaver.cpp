// Bodies of Game.LevelFileSaver: the editor's saved level as a level text file under the persistent data folder,
// written by replacing the file whole, and level assets read back from such files. The class library has no text
// file writer yet, so the file is written through the C++ library (a temporary file beside it, then a rename).
#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Native/LevelText.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

using namespace corvan::vm;

namespace
{
using Records = System_Collections_Generic_List_1_Object;

std::string TextOf(ManagedStringHeader* text) { return text == nullptr ? std::string() : StringToUtf8(text); }

game_content::LevelTextValues ValuesOf(Game_LevelData* level)
{
    game_content::LevelTextValues values;
    values.width = level->size.x;
    values.height = level->size.y;
    values.isHex = level->isHex;
    values.index = level->index;
    values.name = TextOf(VelmoEngine_Object_get_name(AsBase<VelmoEngine_Object>(level), nullptr));
    values.noticeTitle = TextOf(level->noticeTitle);
    values.noticeText = TextOf(level->noticeText);
    auto* records = reinterpret_cast<Records*>(level->tiles);
    const int32_t count = records == nullptr ? 0 : System_Collections_Generic_List_1_Object_get_Count(records, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* record = reinterpret_cast<Game_TileRecord*>(System_Collections_Generic_List_1_Object_get_Item(records, i, nullptr));
        if (record == nullptr)
            continue;
        game_content::LevelTextTile tile{record->position.x, record->position.y, record->rotation, {}};
        for (int32_t k = 0; record->connections != nullptr && k < game::CountOf(record->connections); ++k)
        {
            const Game_GridCoord c = game::CoordAt(record->connections, k);
            tile.connections.push_back({c.x, c.y});
        }
        values.tiles.push_back(std::move(tile));
    }
    return values;
}

} // namespace

// if (panel.level == null) panel.level = LevelDataConverter.CreateLevelData(panel.isHex, new List<TileRecord>(), panel.size);
// panel.Save(); var relative = panel.MakeAssetPath(); if (relative == null) return null;
// var path = Path.Combine(Application.persistentDataPath, relative);
// if (!WriteLevelFile(panel.level, path)) return null; Console.WriteLine("-> level saved: " + path); return lastPath = path;
// The name comes from the panel (an editable text): a name that is no plain file name would place the file outside
// the levels' folder, so it is refused.
ManagedStringHeader* Game_LevelFileSaver_SaveToFile(Game_LevelFileSaver* receiver, const VmMethodRecord*)
{
    Game_LevelEditorPanel* panel = CodegenNullCheck(receiver)->panel;
    if (!game::board::Alive(panel))
    {
        game::LogText(true, "LevelFileSaver: no level editor panel is set; nothing is saved");
        return nullptr;
    }
    if (!game::board::Alive(panel->level))
    {
        const auto uses = Game_LevelFileSaver_SaveToFile_Uses();
        auto* blank = NewObject<Records>(uses.System_Collections_Generic_List_1_Game_TileRecord);
        System_Collections_Generic_List_1_Object_ctor_0(blank, nullptr);
        panel->level = Game_LevelDataConverter_CreateLevelData(
            panel->isHex, reinterpret_cast<System_Collections_Generic_List_1_Game_TileRecord*>(blank), panel->size, nullptr);
    }
    Game_LevelEditorPanel_Save(panel, nullptr);
    ManagedStringHeader* relative = Game_LevelEditorPanel_MakeAssetPath(panel, nullptr);
    if (relative == nullptr)
        return nullptr;
    if (!game_content::IsPlainLevelFileName(TextOf(panel->levelName)))
    {
        game::LogText(true, "LevelFileSaver: the level name '" + TextOf(panel->levelName) + "' is no plain file name; nothing is saved");
        return nullptr;
    }
    const std::string path = TextOf(VelmoEngine_Application_get_persistentDataPath(nullptr)) + "/" + TextOf(relative);
    ManagedStringHeader* managedPath = NewStringFromUtf8(path.c_str());
    if (!Game_LevelFileSaver_WriteLevelFile(panel->level, managedPath, nullptr))
        return nullptr;
    System_Console_WriteLine_String(NewStringFromUtf8(("-> level saved: " + path).c_str()), nullptr);
    receiver->lastPath = managedPath;
    return managedPath;
}

void Game_LevelFileSaver_OnMouseUpAsButton(Game_LevelFileSaver* receiver, const VmMethodRecord*)
{
    Game_LevelFileSaver_SaveToFile(receiver, nullptr);
}

bool Game_LevelFileSaver_WriteLevelFile(Game_LevelData* level, ManagedStringHeader* path, const VmMethodRecord*)
{
    if (!game::board::Alive(level) || path == nullptr)
    {
        game::LogText(true, "LevelFileSaver: no level or no path to write");
        return false;
    }
    const std::string target = StringToUtf8(path);
    const std::string text = game_content::WriteLevelText(ValuesOf(level));
    // What is written must read back: a level the reader would refuse is not written at all.
    game_content::LevelTextValues check;
    std::string error;
    if (!game_content::ReadLevelText(text, check, error))
    {
        game::LogText(true, "LevelFileSaver: the level cannot be stored as a level file (" + error + "); " + target + " is left as it was");
        return false;
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    const std::string temporary = target + ".saving";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        written = out && out.write(text.data(), std::streamsize(text.size())) && out.flush();
    }
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        game::LogText(true, "LevelFileSaver: " + target + " could not be written; it is left as it was");
        return false;
    }
    return true;
}

namespace
{
// The file's values; false (and the error line naming the file) when it cannot be read or is no level.
bool ReadValues(ManagedStringHeader* path, game_content::LevelTextValues& values)
{
    const std::string file = TextOf(path);
    std::string error;
    // A file larger than any level is refused before it is read into memory.
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in)
        error = "cannot be read";
    else if (bytes > game_content::kMaxLevelTextBytes)
        error = "is larger than " + std::to_string(game_content::kMaxLevelTextBytes) + " bytes, more than any level";
    else
    {
        std::ostringstream all;
        all << in.rdbuf();
        game_content::ReadLevelText(all.str(), values, error);
    }
    if (error.empty())
        return true;
    game::LogText(true, "LevelFileSaver: " + file + ": " + error);
    return false;
}

// The file's tiles as records in its order, each with its own connection list; null (logged) when the file cannot
// be read or is no level. The classes come from the calling method's usage record.
template <typename Uses>
System_Collections_Generic_List_1_Game_TileRecord* ReadRecords(ManagedStringHeader* path, const Uses& uses, game_content::LevelTextValues& values)
{
    if (!ReadValues(path, values))
        return nullptr;
    auto* records = NewObject<Records>(uses.System_Collections_Generic_List_1_Game_TileRecord);
    System_Collections_Generic_List_1_Object_ctor_0(records, nullptr);
    for (const game_content::LevelTextTile& tile : values.tiles)
    {
        game::CoordList* connections = game::NewCoordList(uses.System_Collections_Generic_List_1_Game_GridCoord, int32_t(tile.connections.size()));
        for (const game_content::LevelTextOffset& c : tile.connections)
            game::Append(connections, Game_GridCoord{c.dx, c.dy});
        auto* record = NewObject<Game_TileRecord>(uses.TileRecord);
        Game_TileRecord_ctor(record, Game_GridCoord{tile.x, tile.y}, tile.rotation, connections, nullptr);
        System_Collections_Generic_List_1_Object_Add(records, &record->object, nullptr);
    }
    return reinterpret_cast<System_Collections_Generic_List_1_Game_TileRecord*>(records);
}
} // namespace

// The records, size, kind, index, name and notices of the file, as a new level asset.
Game_LevelData* Game_LevelFileSaver_ReadLevelFile(ManagedStringHeader* path, const VmMethodRecord*)
{
    game_content::LevelTextValues values;
    auto* records = ReadRecords(path, Game_LevelFileSaver_ReadLevelFile_Uses(), values);
    if (records == nullptr)
        return nullptr;
    Game_LevelData* level = Game_LevelDataConverter_CreateLevelData(values.isHex, records, Game_GridCoord{values.width, values.height}, nullptr);
    level->index = values.index;
    level->noticeTitle = NewStringFromUtf8(values.noticeTitle.c_str());
    level->noticeText = NewStringFromUtf8(values.noticeText.c_str());
    VelmoEngine_Object_set_name(AsBase<VelmoEngine_Object>(level), NewStringFromUtf8(values.name.c_str()), nullptr);
    return level;
}

// LevelDataConverter.CreateMap(isHex, records, size) of the file's values.
Game_HexMap* Game_LevelFileSaver_ReadLevelMap(ManagedStringHeader* path, const VmMethodRecord*)
{
    game_content::LevelTextValues values;
    auto* records = ReadRecords(path, Game_LevelFileSaver_ReadLevelMap_Uses(), values);
    return records == nullptr ? nullptr : Game_LevelDataConverter_CreateMap(values.isHex, records, Game_GridCoord{values.width, values.height}, nullptr);
}
