// Bodies of Game.SocialStartup: the social network's plug-in started when the start-up scene starts and the app's
// activation reported once it is initialised.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"

using namespace corvan::vm;
using game::shell::NewHandler;
using game::shell::WriteLine;

namespace
{
void Warn(const char* text) { VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8(text)->object, nullptr); }

// Runs `call`; where the program has no social network (its calls missing), warns and skips the start.
template <typename Call>
void WithPlugin(VmClassRecord* missingMethod, Call call)
{
    TryCatch(call, missingMethod, [&](CorvanObject*) { Warn("Social network: this platform has no social network; not started"); });
}
} // namespace

// if (SocialNetworkPlugin.IsInitialized()) { log; SocialNetworkPlugin.ActivateApp(); }
// else { log; SocialNetworkPlugin.Init(OnInitialized); }
void Game_SocialStartup_Start(Game_SocialStartup* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SocialStartup_Start_Uses();
    CodegenNullCheck(receiver);
    WithPlugin(uses.MissingMethodException, [&] {
        if (Game_SocialNetworkPlugin_IsInitialized(nullptr))
        {
            WriteLine("Social network: already initialised, app activated");
            Game_SocialNetworkPlugin_ActivateApp(nullptr);
            return;
        }
        WriteLine("Social network: initialising");
        Game_SocialNetworkPlugin_Init(NewHandler<System_Action>(uses.Action, receiver, uses.SocialStartup_OnInitialized), nullptr);
    });
}

void Game_SocialStartup_OnInitialized(Game_SocialStartup*, const VmMethodRecord*)
{
    const auto uses = Game_SocialStartup_OnInitialized_Uses();
    WithPlugin(uses.MissingMethodException, [&] {
        if (!Game_SocialNetworkPlugin_IsInitialized(nullptr))
        {
            Warn("Social network: initialisation failed; the app's activation is not reported");
            return;
        }
        WriteLine("Social network: initialised, app activated");
        Game_SocialNetworkPlugin_ActivateApp(nullptr);
    });
}
