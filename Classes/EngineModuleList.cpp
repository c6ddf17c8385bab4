#include "Classes/EngineModuleList.h"

#include "Runtime/Animation/Module/AnimationModule.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/TextRendering/FontFreeType.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/UI/CanvasModule.h"
#include "Classes/Velmo/ShellPaths.h"
#include "Classes/WebRequestModule.h"

void RegisterPlayerEngineModules(EngineEventHooks& hooks)
{
    RegisterJSONSerializeModule(hooks);
    // Dynamic fonts fall back to the shell's family names after their own.
    SetPlatformFontFallbackNames(&ShellFallbackFontNames);
    RegisterTextRenderingModule(hooks);
    // The plug-in registry sets itself up at start-up once it is part of the program.
    (void)GetPluginInterfaceRegistry();
    RegisterCanvasModule(hooks);
    RegisterWebRequestModule(hooks);
    RegisterIMGUIModule(hooks);
    RegisterAnimationModule(hooks);
}
