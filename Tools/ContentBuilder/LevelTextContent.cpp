/*
 * Converts level texts into script objects and gathers them in one container object. The texts are
 * all read first, then each parsed level is translated into a tree of ContentValue records and
 * lists, which is set on a new instance field by field. References to the instances are collected
 * on the way and become the container's list at the end, so the levels have to be built before it.
 * Reading and building both stop at the first fault, which is printed where it is found.
 */
#include "Tools/ContentBuilder/LevelTextContent.h"

#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ContentFiles.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"
#include "Tools/ContentBuilder/ScriptObjects.h"

#include <cstdio>
#include <utility>

namespace
{
constexpr const char kSuffix[] = ".level";
constexpr const char kFile[] = "globalgamemanagers.assets";

ContentValue Flag(bool value)
{
    ContentValue v;
    v.kind = ContentValue::kBool;
    v.flag = value;
    return v;
}

// The field names x and y serve for positions, sizes and connection offsets alike.
ContentValue Coord(int32_t x, int32_t y)
{
    ContentValue v;
    v.kind = ContentValue::kRecord;
    v.fields = {{"x", ContentValue::Number(x, std::to_string(x))}, {"y", ContentValue::Number(y, std::to_string(y))}};
    return v;
}

ContentValue List(std::vector<ContentValue> items)
{
    ContentValue v;
    v.kind = ContentValue::kList;
    v.items = std::move(items);
    return v;
}

// A TileRecord: position, rotation, connections.
ContentValue Tile(const game_content::LevelTextTile& tile)
{
    // Connections stay relative to the tile: an offset of dx 1, dy 0 becomes the record x 1, y 0,
    // without the tile's position added.
    std::vector<ContentValue> connections;
    for (const game_content::LevelTextOffset& offset : tile.connections)
        connections.push_back(Coord(offset.dx, offset.dy));
    ContentValue v;
    v.kind = ContentValue::kRecord;
    v.fields = {{"position", Coord(tile.x, tile.y)},
                {"rotation", ContentValue::Number(tile.rotation, std::to_string(tile.rotation))},
                {"connections", List(std::move(connections))}};
    return v;
}

// The level's fields in the LevelData class's terms.
std::vector<std::pair<const char*, ContentValue>> Fields(const game_content::LevelTextValues& level)
{
    // The keys below are passed to SetScriptField as field names, and one that it refuses fails
    // the build, so they have to stay in step with the script class.
    std::vector<ContentValue> tiles;
    for (const game_content::LevelTextTile& tile : level.tiles)
        tiles.push_back(Tile(tile));
    return {{"index", ContentValue::Number(level.index, std::to_string(level.index))},
            {"size", Coord(level.width, level.height)},
            {"isHex", Flag(level.isHex)},
            {"noticeTitle", ContentValue::Text(level.noticeTitle)},
            {"noticeText", ContentValue::Text(level.noticeText)},
            {"tiles", List(std::move(tiles))}};
}

// Returns false in every case, so that a caller can print a fault and fail in one return
// statement.
bool Refuse(const std::string& fault)
{
    fprintf(stderr, "%s\n", fault.c_str());
    return false;
}
} // namespace

bool ReadLevelTextFiles(const std::string& contentFolder, std::vector<LevelTextFile>& levels, std::string& fault)
{
    const std::string source = contentFolder + "/Levels";
    for (const std::string& name : ContentFileNames(source, kSuffix))
    {
        const std::string path = source + "/" + name;
        std::string text, error;
        LevelTextFile level;
        // "intro.level" has 11 characters and the suffix 6 without its terminating zero, which
        // leaves "intro".
        level.stem = name.substr(0, name.size() - (sizeof(kSuffix) - 1));
        const bool read = ReadContentFile(path, text);
        if (!read || !game_content::ReadLevelText(text, level.values, error))
        {
            // The parser's reason counts only if the parser ran; after a failed read `error` is
            // still empty.
            fault = ContentFault(path, read ? error : "cannot be read");
            return Refuse(fault);
        }
        levels.push_back(std::move(level));
    }
    return true;
}

bool AddLevelTextAssets(BuildSetWriter& writer, dynamic_array<Object*>& made, PreloadData& preload, const std::string& contentFolder,
                        ContentObjects* objects)
{
    std::vector<LevelTextFile> levels;
    std::string fault;
    // The fault has already been printed by the reader, so it is not printed again here.
    if (!ReadLevelTextFiles(contentFolder, levels, fault))
        return false;
    if (levels.empty())
        return true;
    // Without the game's script classes (a builder run without the managed runtime) the levels are still written, as
    // script assets without fields, so that references to them resolve as they do in the game's bundle.
    const bool fields = ScriptInstancesAvailable();
    MonoScript* levelScript = MakeGameScript(made, "Game", "LevelData");
    writer.Add(kFile, *levelScript);
    preload.m_Assets.push_back(PPtr<Object>(levelScript));
    // Filled in the order of the loop, which makes the container's order the file-name order.
    ContentValue listed;
    listed.kind = ContentValue::kList;
    for (const LevelTextFile& level : levels)
    {
        const std::string path = contentFolder + "/Levels/" + level.stem + kSuffix;
        ZiviDozavadod* asset = MakeScriptObject(made, *levelScript, nullptr);
        // The object carries the name written inside the level, while its key below uses the
        // file's stem: a file "a.level" naming itself "B" gives an object "B" known as "Levels/a".
        asset->SetObjectName(level.values.name.c_str());
        if (fields)
            for (const auto& [key, value] : Fields(level.values))
                if (std::string error; !SetScriptField(*asset, key, value, error))
                    return Refuse(path + ": " + error);
        writer.Add(kFile, *asset);
        preload.m_Assets.push_back(PPtr<Object>(asset));
        listed.items.push_back(ContentValue::Reference(asset));
        if (objects != nullptr)
            objects->Add("Levels/" + level.stem, *asset);
    }
    // The container follows the levels because its list refers to their objects.
    MonoScript* containerScript = MakeGameScript(made, "Game", "LevelObjectContainer");
    writer.Add(kFile, *containerScript);
    preload.m_Assets.push_back(PPtr<Object>(containerScript));
    ZiviDozavadod* container = MakeScriptObject(made, *containerScript, nullptr);
    container->SetObjectName("HandMadeLevels");
    // Without script classes the container is still written, but its list is not set.
    if (std::string error; fields && !SetScriptField(*container, "levels", listed, error))
        return Refuse(contentFolder + "/Levels: " + error);
    writer.Add(kFile, *container);
    preload.m_Assets.push_back(PPtr<Object>(container));
    if (objects != nullptr)
        objects->Add("Levels/HandMade", *container);
    return true;
}
