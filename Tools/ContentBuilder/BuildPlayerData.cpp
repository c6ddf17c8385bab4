// velmo-build-data [--pack] [--no-launch-images] BUNDLE [CONTENT [SCENE...]]: writes the player's bundle: BUNDLE/Info.plist and the data
// folder BUNDLE/Data, with the textures of CONTENT/Textures and the shaders of CONTENT/Shaders when a content folder is
// given. Each SCENE is one or more scenes' text sources as content paths without ".scene", separated by commas, the
// first scene first (default: the game's scenes of Scenes/BuildSettings.list, the start-up scene first; the process
// tests' bundle is built with "Tests/Board Tests/Lit Tests/Physics Tests/Animation Tests/TextureGallery Tests/LitDeferred Tests/Video Tests/Halos Tests/IMGUI Tests/LitPrePass Tests/Java Tests/LitShadows Tests/GI Tests/GIDeferred Tests/GIPrePass Tests/LitOffscreenCasters Tests/Network Tests/NotificationScreen Tests/IMGUILayout Tests/RenderTexture Tests/GUIText Tests/Locale Tests/Documents Tests/CullingGroups Tests/CommandBuffers Tests/SceneBundleProbe Tests/SceneBundle.bundle"; an entry ending in ".bundle" is a scene bundle's source, SceneBundleContent.h). The managed runtime runs over the player's assemblies (compiled into this program), so the
// content's script objects are stored with their fields. With --pack the data folder's files (but the managed metadata)
// end in its player data archive "data.velmo3d". With --no-launch-images the bundle has no launch images: they depend
// on no content and are most of a build's time, which a build that only checks the content need not spend.
#include <cstdio>
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Tools/ContentBuilder/PlayerDataFolder.h"
#include "Tools/ContentBuilder/PlayerDataPacker.h"
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

int main(int argc, char** argv)
{
    bool pack = false, launchImages = true;
    for (; argc > 1 && strncmp(argv[1], "--", 2) == 0; ++argv, --argc)
    {
        if (strcmp(argv[1], "--pack") == 0)
            pack = true;
        else if (strcmp(argv[1], "--no-launch-images") == 0)
            launchImages = false;
        else
        {
            fprintf(stderr, "velmo-build-data: unknown option %s\n", argv[1]);
            return 2;
        }
    }
    if (argc < 2)
    {
        fprintf(stderr, "usage: velmo-build-data [--pack] [--no-launch-images] BUNDLE [CONTENT [SCENE...]]\n");
        return 2;
    }
    InitializeMemorySystem();
    // Parenting a UI control under a canvas group tells its script, which asks the group (the canvas's calls).
    InstallCanvasBindings();
    // The GUI module is up before the runtime starts, so the stored-field tables know GUI styles and the built-in
    // skin is written with its styles.
    StartIMGUIModule();
    const char* arguments[] = {"velmo-build-data"};
    if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
    {
        fprintf(stderr, "velmo-build-data: the managed runtime did not start\n");
        EndIMGUIModule();
        CleanupMemorySystem();
        return 1;
    }
    const std::vector<std::string> scenes(argv + std::min(argc, 3), argv + argc);
    bool written = WritePlayerDataFolder(argv[1], argc >= 3 ? argv[2] : nullptr, scenes, launchImages);
    std::string error;
    if (written && pack && !PackPlayerDataFolder(std::string(argv[1]) + "/Data", error))
    {
        fprintf(stderr, "velmo-build-data: %s\n", error.c_str());
        written = false;
    }
    ShutdownScriptingRuntime();
    EndIMGUIModule();
    // The main thread's temporary allocator goes back too, so leak checkers see a clean exit.
    CleanupMemorySystem();
    return written ? 0 : 1;
}
