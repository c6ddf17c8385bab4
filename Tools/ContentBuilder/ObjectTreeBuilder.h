// Makes the objects of an object-tree text (ObjectText.h, OBJECT-FORMAT.md) and places them in a file of the build
// set: game objects with their Transforms, native components from a table of classes and fields, script components
// and script objects of the game's classes with their serialized fields (set through the runtime, ScriptObjects.h).
// Every error names the source file and line: an unknown class or field, a value of the wrong kind, a reference to an
// id the file lacks or to an asset the build does not have.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Tools/ContentBuilder/ObjectText.h"
#include "Tools/ContentBuilder/RealtimeGIContent.h"

#include <map>
#include <string>
#include <utility>

class BuildSetWriter;
class MonoScript;
class Object;
class PreloadData;

// What content files may refer to, by path: the objects the builder makes in code ("Sprites/HexTile",
// "Materials/Sprites-Default"), and each built content file under its path in Content/ without extension
// ("Prefabs/TileView" for its first block; "Prefabs/TileView#centre" for the block with that id). It also keeps the
// script asset of each class per file, so a file holds one per class.
class ContentObjects
{
public:
    void Add(const std::string& path, Object& object) { m_Objects[path] = &object; }
    Object* Find(const std::string& path) const
    {
        auto found = m_Objects.find(path);
        return found != m_Objects.end() ? found->second : nullptr;
    }
    MonoScript*& ScriptOf(const std::string& file, const std::string& qualifiedClass) { return m_Scripts[{file, qualifiedClass}]; }
    // The realtime GI data of each scene that has some, by the scene's content path: written into the scene's GI data
    // folder with the bundle.
    std::map<std::string, SceneGIContent>& SceneGI() { return m_SceneGI; }

private:
    std::map<std::string, SceneGIContent> m_SceneGI;
    std::map<std::string, Object*> m_Objects;
    std::map<std::pair<std::string, std::string>, MonoScript*> m_Scripts;
};

struct ObjectTreeTarget
{
    BuildSetWriter& writer;
    std::string file;       // the set's file the objects go into
    PreloadData* preload;   // lists every object when given (asset files), none for a scene
    dynamic_array<Object*>& made;
    ContentObjects& objects;
};

// Makes the text's objects into the target; `path` is the source's content path (for references to it) and `source`
// its file name for errors. False with `error` set ("SOURCE:LINE: what") on the first fault; objects made before it
// stay in target.made.
bool BuildObjectTree(const ObjectText& text, const std::string& source, const std::string& path, ObjectTreeTarget& target, std::string& error);

// Reads and builds contentFolder/<file> (a content path "Scenes/Board.scene"); false (said on standard error with file
// and line) on the first fault or when the file cannot be read.
bool BuildObjectTreeFile(const std::string& contentFolder, const std::string& file, ObjectTreeTarget& target);
// Reads and builds every "*.<extension>" file of contentFolder/<folder> in name order; false (said on standard error
// with file and line) on the first fault. A missing folder holds none.
bool BuildObjectTreeFolder(const std::string& contentFolder, const std::string& folder, const std::string& extension, ObjectTreeTarget& target);
