#include "Classes/EngineModuleList.h"

#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"
#include "Runtime/Player/EngineEventHooks.h"

void RegisterPlayerEngineModules(EngineEventHooks& hooks)
{
    RegisterJSONSerializeModule(hooks);
    // The plug-in registry sets itself up at start-up once it is part of the program.
    (void)GetPluginInterfaceRegistry();
}
