// Body of the scene-bundle probe: every answer it gets is printed on a line of its own starting "Scene bundle probe:",
// so the process test reads the refusals, the bundle's record and each load in order.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <string>

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
constexpr int32_t kLoadByPathFrame = 3;
constexpr int32_t kUnloadFrame = 8;

void Say(const std::string& text)
{
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(("Scene bundle probe: " + text).c_str()), nullptr);
}

VelmoEngine_AssetBundle* Open(const char* path)
{
    return VelmoEngine_AssetBundle_LoadFromFile(corvan::vm::NewStringFromUtf8(path), nullptr);
}

const char* Answer(VelmoEngine_AssetBundle* bundle)
{
    return bundle == nullptr ? "null" : "a bundle";
}

// "name with scenes a, b"
std::string Describe(VelmoEngine_AssetBundle* bundle)
{
    std::string text = corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(bundle), nullptr)) + " with scenes ";
    ManagedArrayHeader* paths = VelmoEngine_AssetBundle_GetAllScenePaths(bundle, nullptr);
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(paths); ++i)
        text += (i > 0 ? ", " : "") + corvan::vm::StringToUtf8(corvan::vm::LoadArrayElement<ManagedStringHeader*>(paths, i));
    return text;
}

// "<name> (handle changed)" or "<name> (same handle)" against the handle seen before, which it then keeps.
std::string ActiveScene(Game_SceneBundleProbe* self)
{
    VelmoEngine_SceneManagement_Scene active = VelmoEngine_SceneManagement_SceneManager_GetActiveScene(nullptr);
    const int32_t handle = VelmoEngine_SceneManagement_Scene_get_handle(&active, nullptr);
    const bool changed = handle != self->m_SceneHandle;
    self->m_SceneHandle = handle;
    return corvan::vm::StringToUtf8(VelmoEngine_SceneManagement_Scene_get_name(&active, nullptr)) + (changed ? " (a new scene)" : " (the same scene)");
}
}  // namespace

// void Start() { DontDestroyOnLoad(gameObject); try a missing file, a file that is no bundle, the bundle twice;
//     SceneManager.LoadScene(sceneName); }
void Game_SceneBundleProbe_Start(Game_SceneBundleProbe* receiver, const VmMethodRecord*)
{
    Game_SceneBundleProbe* self = corvan::vm::CodegenNullCheck(receiver);
    VelmoEngine_Object_DontDestroyOnLoad(
        corvan::vm::AsBase<VelmoEngine_Object>(VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(self), nullptr)), nullptr);
    Say(std::string("a missing file opens ") + Answer(Open("Bundles/missing.bundle")));
    Say(std::string("a file that is no bundle opens ") + Answer(Open("globalgamemanagers")));
    Say(std::string("no file opens ") + Answer(VelmoEngine_AssetBundle_LoadFromFile(nullptr, nullptr)));
    self->m_Bundle = VelmoEngine_AssetBundle_LoadFromFile(self->bundlePath, nullptr);
    if (self->m_Bundle == nullptr)
    {
        Say("the bundle did not open");
        return;
    }
    Say("opened " + Describe(self->m_Bundle));
    Say(std::string("opening it again gives ") + Answer(VelmoEngine_AssetBundle_LoadFromFile(self->bundlePath, nullptr)));
    ActiveScene(self);
    Say("loading " + corvan::vm::StringToUtf8(self->sceneName) + " by name");
    VelmoEngine_SceneManagement_SceneManager_LoadScene(self->sceneName, nullptr);
}

// void Update() { at its third update load the scene again by its path; at its eighth unload the bundle, try the scene by name,
//     open the bundle again and unload it with its loaded assets. }
void Game_SceneBundleProbe_Update(Game_SceneBundleProbe* receiver, const VmMethodRecord*)
{
    Game_SceneBundleProbe* self = corvan::vm::CodegenNullCheck(receiver);
    if (self->m_Bundle == nullptr)
        return;
    ++self->m_Frames;
    if (self->m_Frames == kLoadByPathFrame)
    {
        Say("active scene " + ActiveScene(self));
        ManagedArrayHeader* paths = VelmoEngine_AssetBundle_GetAllScenePaths(self->m_Bundle, nullptr);
        ManagedStringHeader* path = corvan::vm::LoadArrayElement<ManagedStringHeader*>(paths, 0);
        Say("loading " + corvan::vm::StringToUtf8(path) + " by path");
        VelmoEngine_SceneManagement_SceneManager_LoadScene(path, nullptr);
    }
    else if (self->m_Frames == kUnloadFrame)
    {
        Say("active scene " + ActiveScene(self));
        VelmoEngine_AssetBundle_Unload(self->m_Bundle, false, nullptr);
        Say("unloaded; loading " + corvan::vm::StringToUtf8(self->sceneName) + " by name again");
        VelmoEngine_SceneManagement_SceneManager_LoadScene(self->sceneName, nullptr);
        VelmoEngine_AssetBundle* again = VelmoEngine_AssetBundle_LoadFromFile(self->bundlePath, nullptr);
        Say(std::string("after unloading, the file opens ") + Answer(again));
        // For good, with what its scene's shared assets gave: the quads lose their mesh, the scene's objects stay.
        if (again != nullptr)
            VelmoEngine_AssetBundle_Unload(again, true, nullptr);
    }
    else if (self->m_Frames == kUnloadFrame + 1)
        Say("active scene " + ActiveScene(self));
}
