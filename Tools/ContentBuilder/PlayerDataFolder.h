// Writes the player's bundle: "Info.plist" (the shell's key = value form) and the data folder,
// "globalgamemanagers" with the player's own managers in their slots (object = slot + 1),
// "globalgamemanagers.assets", "level0" and the built-in resources file, each a serialized file
// written through the managers' own transfers.
#pragma once
#include <string>
#include <vector>

// bundlePath and bundlePath/Data are created; false (with a message on standard error) when a
// file cannot be written. With contentFolder, the PNGs of contentFolder/Textures (each with its
// "<name>.texture" sidecar) become Texture2Ds of "sharedassets0.assets", preloaded with the global
// managers' assets, and the shaders of contentFolder/Shaders are built: the error shader into the
// built-in resources (object 17), the others with the sprite material into
// "globalgamemanagers.assets", all listed by the shader mapper; the generator parameter sets of
// contentFolder/Levels are checked and written into "Levels/" of the data folder. The first scene's objects come from
// the text sources firstScene names (content paths without ".scene", separated by commas, the first scene first); null: the scenes of kGameSceneList,
// each into its own level file ("level0", "level1", ...) and listed in the build settings. A scene with an object
// "testBoard" also gets the pictures tests' board of sprites and its mask under it (Content/Tests/Board.scene).
bool WritePlayerDataFolder(const char* bundlePath, const char* contentFolder = nullptr, const char* firstScene = nullptr);
// As above with the given scenes (content paths without ".scene", an entry may name several separated by commas) in
// build-settings order, the first the start-up scene; an empty list is the scenes of kGameSceneList. Without
// launchImages the launch images are left out: they are painted from the screen sizes alone, whatever the content, and
// are most of a build's time, so a build that only checks content (the builder's process tests) skips them.
bool WritePlayerDataFolder(const char* bundlePath, const char* contentFolder, const std::vector<std::string>& scenes, bool launchImages = true);

// The game's scenes in build-settings order (the first is the start-up scene), and the process tests' scenes: the
// first, and the physics scene behind it.
inline constexpr const char kGameSceneList[] = "Scenes/BuildSettings.list";
inline constexpr const char kGameFirstScene[] = "Scenes/Startup";
inline constexpr const char kTestFirstScene[] = "Tests/Board";
inline constexpr const char kTestPhysicsScene[] = "Tests/Physics";

// The shader descriptions the bundle is built from, in contentFolder/Shaders.
extern const char* const kBundleShaderFiles[];
extern const int kBundleShaderFileCount;
