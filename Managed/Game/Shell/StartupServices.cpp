// Bodies of the start-up scene's least services: the advertising service and its adapter, and the game services'
// sign-in.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace corvan::vm;

void Game_AdAdapter_ctor(Game_AdAdapter* receiver, ManagedStringHeader* appKey, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(CodegenNullCheck(receiver)), nullptr);
    receiver->appKey = appKey;
}

void Game_AdSettings_cctor(const VmMethodRecord*)
{
    const auto uses = Game_AdSettings_cctor_Uses();
    StaticFieldsOf<Game_AdSettings_StaticFields>(uses.AdSettings)->s_appKey = uses.Str_velmo_ads;
}

// The interval the general parameters do not override yet.
void Game_AdsService_ctor(Game_AdsService* receiver, System_Collections_Generic_List_1_Game_AdAdapter* adapters, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(CodegenNullCheck(receiver)), nullptr);
    receiver->adapters = adapters;
    receiver->minInterstitialInterval = 90.0f;
}

void Game_AdsService_Initialize(Game_AdsService* receiver, ManagedArrayHeader* placements, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->placements = placements;
}

// new AdsService(new List<AdAdapter> { new AdAdapter(AdSettings.s_appKey) })
Game_AdsService* Game_AdsService_MakeGameAds(const VmMethodRecord*)
{
    const auto uses = Game_AdsService_MakeGameAds_Uses();
    auto* adapter = NewObject<Game_AdAdapter>(uses.AdAdapter);
    Game_AdAdapter_ctor(adapter, StaticFieldsOf<Game_AdSettings_StaticFields>(uses.AdSettings)->s_appKey, nullptr);
    auto* list = NewObject<System_Collections_Generic_List_1_Object>(uses.System_Collections_Generic_List_1_Game_AdAdapter);
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    System_Collections_Generic_List_1_Object_Add(list, &adapter->object, nullptr);
    auto* service = NewObject<Game_AdsService>(uses.AdsService);
    Game_AdsService_ctor(service, reinterpret_cast<System_Collections_Generic_List_1_Game_AdAdapter*>(list), nullptr);
    return service;
}

// gameServices.onSignedIn += OnSignedIn; if (progress.gameServicesSignIn) gameServices.SignIn();
void Game_GameServicesSignIn_StartUp(Game_GameServicesSignIn* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GameServicesSignIn_StartUp_Uses();
    Game_GameServices* services = CodegenNullCheck(CodegenNullCheck(receiver)->gameServices_k__BackingField);
    if (receiver->m_signedInHandler == nullptr)
    {
        receiver->m_signedInHandler = game::shell::NewHandler<System_Action>(uses.Action, receiver, uses.GameServicesSignIn_OnSignedIn);
        services->onSignedIn = reinterpret_cast<System_Action*>(System_Delegate_Combine(
            reinterpret_cast<System_Delegate*>(services->onSignedIn), reinterpret_cast<System_Delegate*>(receiver->m_signedInHandler), nullptr));
    }
    // Only a player who chose to sign in (the menu's toggle) is signed in at start-up.
    if (Game_IPlayerProgress_get_gameServicesSignIn_Interface(CodegenNullCheck(receiver->progress_k__BackingField)))
        Game_GameServices_SignIn(services, nullptr);
}

// if (progress.highestLevel != 0) gameServices.ReportScore(progress.highestLevel, LevelWonCommand.s_leaderboardId);
void Game_GameServicesSignIn_OnSignedIn(Game_GameServicesSignIn* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GameServicesSignIn_OnSignedIn_Uses();
    const int32_t highest = Game_IPlayerProgress_get_highestLevel_Interface(CodegenNullCheck(receiver)->progress_k__BackingField);
    if (highest == 0)
        return;
    Game_GameServices_ReportScore(CodegenNullCheck(receiver->gameServices_k__BackingField), highest,
                                  StaticFieldsOf<Game_LevelWonCommand_StaticFields>(uses.LevelWonCommand)->s_leaderboardId, nullptr);
}

void Game_GameServicesSignIn_OnDestroy(Game_GameServicesSignIn* receiver, const VmMethodRecord*)
{
    Game_GameServices* services = CodegenNullCheck(receiver)->gameServices_k__BackingField;
    if (services == nullptr || receiver->m_signedInHandler == nullptr)
        return;
    services->onSignedIn = reinterpret_cast<System_Action*>(System_Delegate_Remove(
        reinterpret_cast<System_Delegate*>(services->onSignedIn), reinterpret_cast<System_Delegate*>(receiver->m_signedInHandler), nullptr));
    receiver->m_signedInHandler = nullptr;
}
