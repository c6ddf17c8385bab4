// Scene bundles of the content: a text source "<name>.bundle" ("key = value" lines: `name = <bundle name>`, then
// `scene = <content path>` for each scene, in order) becomes an archive "Data/Bundles/<bundle name>.bundle" beside
// the player's data. Each scene's objects go into "BuildPlayer-<Scene>", its shared assets (its preload data as object
// 1, and the sprite quad its renderers draw: the player's copy lives in the first level) into
// "BuildPlayer-<Scene>.sharedAssets"; the archive's last node is the record the player opens
// ("BuildPlayer-<first Scene>.record", Runtime/SceneManager/AssetBundleLoading.h). The scene files are written with
// the player's set, so they name its files (materials, shaders) by their bare names, which the player finds in its
// data folder, and their own shared assets by theirs, found beside them in the mounted archive.
#pragma once
#include <string>
#include <vector>

#include "Runtime/Foundation/Utilities/dynamic_array.h"

class BuildSetWriter;
class ContentObjects;
class Object;

struct SceneBundleSource
{
    std::string source;               // its content path, for errors
    std::string name;
    std::vector<std::string> scenes;  // content paths without ".scene"
};

// False, with "<file>:<line>: why" in error, for an unreadable file, an unknown key, a bundle name that is no plain
// file name, or no name or scene.
bool ReadSceneBundleSource(const std::string& contentFolder, const std::string& path, SceneBundleSource& out, std::string& error);
// The bundle's scenes and shared assets into the set (said on standard error with the file and line on a fault).
bool AddSceneBundle(BuildSetWriter& writer, dynamic_array<Object*>& made, ContentObjects& objects, const std::string& contentFolder,
                    const SceneBundleSource& bundle);
// Once the set is written into dataFolder: the bundle's files packed into its archive with its record, and taken out
// of the data folder. False with a reason when a file cannot be read or the archive written.
bool PackSceneBundle(const std::string& dataFolder, const SceneBundleSource& bundle, std::string& error);

// "BuildPlayer-<Scene>" for a scene's content path, and the path the bundle's record gives it.
std::string SceneBundleLevelFile(const std::string& scene);
std::string SceneBundleScenePath(const std::string& scene);
