// Bodies of the first scene's stand-in context and its root component.
#include "Managed/Game/Board/BoardSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstdio>
#include <string>

using namespace corvan::vm;

namespace
{
constexpr int32_t kLaunchLevel = 1;

void PrintLine(const std::string& line)
{
    System_Console_WriteLine_String(NewStringFromUtf8(line.c_str()), nullptr);
}

void Warn(const std::string& text)
{
    VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8(("BoardStartupContext: " + text).c_str())->object, nullptr);
}

std::string ClassName(CorvanObject* object)
{
    return std::string(object->klass->namespaze) + "." + object->klass->name;
}

std::string NameOf(void* engineObject)
{
    if (!game::board::Alive(engineObject))
        return "null";
    return StringToUtf8(VelmoEngine_Object_get_name(reinterpret_cast<VelmoEngine_Object*>(engineObject), nullptr));
}

Game_InjectionMap* MapOf(Game_BoardStartupContext* context)
{
    return AsBase<Game_InjectionMap>(Game_SharedContext_get_injectionMap_Virtual(AsBase<Game_SharedContext>(context)));
}

CorvanObject* InstanceOf(Game_BoardStartupContext* context, const TypeDescriptor* type)
{
    return Game_InjectionMap_GetInstance(MapOf(context), GetReflectionTypeObject(type), nullptr);
}
} // namespace

void Game_BoardStartupContext_ctor(Game_BoardStartupContext* receiver, Game_ContextRoot* root, const VmMethodRecord*)
{
    Game_SceneContextA_ctor(AsBase<Game_SceneContextA>(receiver), root, nullptr);
}

// override void MapBindings()
// {
//     Console.WriteLine($"-> context {GetType()} started on {((GameObject)rootObject).name}");
//     GameFlowBindings.BindLevelKeys(this);
//     base.MapBindings();
// }
void Game_BoardStartupContext_MapBindings(Game_BoardStartupContext* receiver, const VmMethodRecord*)
{
    PrintLine("-> context " + ClassName(&receiver->object) + " started on " + NameOf(AsBase<Game_Context>(receiver)->m_rootObject));
    Game_GameFlowBindings_BindLevelKeys(AsBase<Game_AppContext>(receiver), nullptr);
    Game_SceneContextA_MapBindings(AsBase<Game_SceneContextA>(receiver), nullptr);
}

// override void PostBindings()
// {
//     var request = StartupLevelCommand.Run(StartupLevelHandOver.request, 1);   (no request: the command does not run)
//     var level = StartupLevelAnnouncer.s_last;
//     if (level?.map == null) { Debug.LogWarning("BoardStartupContext: no level was generated ..."); return; }
//     puzzleModel.Setup(level.map); levelCounter.SetSilently(1); paletteProvider.ChoosePalette(1);
//     Camera.main.backgroundColor = paletteProvider.GetSecondColor();
//     base.PostBindings();
//     var board = FindFirstOfType<BoardHolderView>()?.current;
//     if (board != null) Console.WriteLine($"-> board of level 1: {board.tileViewCount} tile views, palette {index}, scale {s:F3}");
// }
void Game_BoardStartupContext_PostBindings(Game_BoardStartupContext* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BoardStartupContext_PostBindings_Uses();
    if (Game_StartupLevelRequest* request = Game_StartupLevelHandOver_get_request(nullptr))
        Game_StartupLevelCommand_Run(request, kLaunchLevel, nullptr);
    Game_LevelRequest* level = StaticFieldsOf<Game_StartupLevelAnnouncer_StaticFields>(uses.StartupLevelAnnouncer)->s_last;
    auto* palette = reinterpret_cast<Game_PaletteProvider*>(InstanceOf(receiver, uses.PaletteProviderType));
    if (level == nullptr || level->map == nullptr || !game::board::Alive(palette))
    {
        // Without a level there is no board to mediate: the holder would place a board for no map.
        return Warn(level == nullptr || level->map == nullptr ? "no level was generated at start-up; the board stays empty"
                                                              : "the scene has no palette provider; the board stays empty");
    }
    Game_PuzzleModel_Setup(reinterpret_cast<Game_PuzzleModel*>(InstanceOf(receiver, uses.PuzzleModelType)), level->map, nullptr);
    Game_LevelCounter_SetSilently(reinterpret_cast<Game_LevelCounter*>(InstanceOf(receiver, uses.LevelCounterType)), kLaunchLevel, nullptr);
    Game_PaletteProvider_ChoosePalette(palette, kLaunchLevel, nullptr);
    // The palette's second colour is the ground the tiles stand on.
    if (VelmoEngine_Camera* camera = VelmoEngine_Camera_get_main(nullptr); game::board::Alive(camera))
        VelmoEngine_Camera_set_backgroundColor(camera, Game_PaletteProvider_GetSecondColor(palette, nullptr), nullptr);
    Game_SceneContextA_PostBindings(AsBase<Game_SceneContextA>(receiver), nullptr);

    auto* holderType = reinterpret_cast<System_Type*>(GetReflectionTypeObject(uses.BoardHolderViewType));
    auto* holder = reinterpret_cast<Game_BoardHolderView*>(VelmoEngine_Object_FindFirstObjectOfType(holderType, nullptr));
    Game_BoardView* board = game::board::Alive(holder) ? holder->current : nullptr;
    if (!game::board::Alive(board))
        return;
    const float scale =
        VelmoEngine_Transform_get_localScale(VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(board), nullptr), nullptr).x;
    char line[160];
    std::snprintf(line, sizeof line, "-> board of level %d: %d tile views, palette %d, scale %.3f", kLaunchLevel,
                  Game_BoardView_get_tileViewCount(board, nullptr), palette->paletteIndex, double(scale));
    PrintLine(line);
}

void Game_BoardStartupRoot_ctor(Game_BoardStartupRoot* receiver, const VmMethodRecord*)
{
    Game_TypedContextRoot_1_Object_ctor(reinterpret_cast<Game_TypedContextRoot_1_Object*>(receiver), nullptr);
}
