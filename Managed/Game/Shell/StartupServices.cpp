// Bodies of the start-up scene's services: the advertising service over the ads manager, and the game services'
// sign-in.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace corvan::vm;

// Fills the static key pair that MakeGameAds hands to the mediation provider. The object is
// published in s_keys only after both of its strings are set.
void Game_AdSettings_cctor(const VmMethodRecord*)
{
    const auto uses = Game_AdSettings_cctor_Uses();
    auto* keys = NewObject<Game_AdAppKeys>(uses.AdAppKeys);
    Game_AdAppKeys_ctor(keys, nullptr);
    keys->first = uses.Str_velmo_ads_store;
    keys->second = uses.Str_velmo_ads;
    StaticFieldsOf<Game_AdSettings_StaticFields>(uses.AdSettings)->s_keys = keys;
}

// Passes the adapters straight to the base manager. No SDK call is tried here; whether the SDK is
// missing is found out in Initialize.
void Game_AdsService_ctor(Game_AdsService* receiver, System_Collections_Generic_List_1_Game_IAdProvider* adapters, const VmMethodRecord*)
{
    Game_AdsManager_ctor(AsBase<Game_AdsManager>(CodegenNullCheck(receiver)), adapters, nullptr);
}

// placements = names; try { base.Initialize(names); } catch (MissingMethodException) { sdkMissing = true; warn; }
void Game_AdsService_Initialize(Game_AdsService* receiver, ManagedArrayHeader* placements, const VmMethodRecord*)
{
    // Stored before the base call, so the placements are kept even when that call ends in the
    // handler below.
    CodegenNullCheck(receiver)->placements = placements;
    TryCatch([&] { Game_AdsManager_Initialize(AsBase<Game_AdsManager>(receiver), placements, nullptr); },
             Game_AdsService_Initialize_Uses().MissingMethodException, [&](CorvanObject*) {
                 // From here on the show, ready and hide methods below stop at this flag and no
                 // longer enter the manager, whose SDK calls would be missing too. Nothing in
                 // these bodies sets it back to false.
                 receiver->sdkMissing = true;
                 VelmoEngine_Debug_LogWarningMessage(
                     &NewStringFromUtf8("Ads: this program has no ad-mediation SDK; no ad is shown")->object, nullptr);
             });
}

// The flag is tested first and && skips the manager call when it is set, so a program without the
// SDK gets a plain false instead of an exception. The other methods that return a bool work the
// same way.
bool Game_AdsService_ShowInterstitial(Game_AdsService* receiver, const VmMethodRecord*)
{
    return !CodegenNullCheck(receiver)->sdkMissing && Game_AdsManager_ShowInterstitial(AsBase<Game_AdsManager>(receiver), nullptr);
}

// False can mean a missing SDK as well as the manager's own refusal; the caller cannot tell the
// two apart from the result.
bool Game_AdsService_ShowRewardedVideo(Game_AdsService* receiver, const VmMethodRecord*)
{
    return !CodegenNullCheck(receiver)->sdkMissing && Game_AdsManager_ShowRewardedVideo(AsBase<Game_AdsManager>(receiver), nullptr);
}

// Has no result to give, so with the SDK missing it simply does nothing.
void Game_AdsService_HideAds(Game_AdsService* receiver, const VmMethodRecord*)
{
    if (!CodegenNullCheck(receiver)->sdkMissing)
        Game_AdsManager_HideAds(AsBase<Game_AdsManager>(receiver), nullptr);
}

// With the SDK missing this answers false, in step with ShowInterstitial, so a caller that waits
// for readiness never tries to show.
bool Game_AdsService_IsInterstitialReady(Game_AdsService* receiver, const VmMethodRecord*)
{
    return !CodegenNullCheck(receiver)->sdkMissing && Game_AdsManager_IsInterstitialReady(AsBase<Game_AdsManager>(receiver), nullptr);
}

bool Game_AdsService_IsRewardedVideoReady(Game_AdsService* receiver, const VmMethodRecord*)
{
    return !CodegenNullCheck(receiver)->sdkMissing && Game_AdsManager_IsRewardedVideoReady(AsBase<Game_AdsManager>(receiver), nullptr);
}

// new AdsService(new List<IAdProvider> { new AdMediationProvider(AdSettings.s_keys) })
Game_AdsService* Game_AdsService_MakeGameAds(const VmMethodRecord*)
{
    // Builds from the inside out: the provider with its keys, the list holding it, then the
    // service that receives the list. The service is returned uninitialised; the caller still has
    // to call Initialize with the placements.
    const auto uses = Game_AdsService_MakeGameAds_Uses();
    auto* provider = NewObject<Game_AdMediationProvider>(uses.AdMediationProvider);
    Game_AdMediationProvider_ctor(provider, StaticFieldsOf<Game_AdSettings_StaticFields>(uses.AdSettings)->s_keys, nullptr);
    // The object has the class of a list of IAdProvider but is built and filled through the object
    // list's methods, which serve lists of references. The cast below changes only the pointer's
    // type, not the list.
    auto* list = NewObject<System_Collections_Generic_List_1_Object>(uses.System_Collections_Generic_List_1_Game_IAdProvider);
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    System_Collections_Generic_List_1_Object_Add(list, &provider->object, nullptr);
    auto* service = NewObject<Game_AdsService>(uses.AdsService);
    Game_AdsService_ctor(service, reinterpret_cast<System_Collections_Generic_List_1_Game_IAdProvider*>(list), nullptr);
    return service;
}

// gameServices.onSignedIn += OnSignedIn; if (progress.gameServicesSignIn) gameServices.SignIn();
void Game_GameServicesSignIn_StartUp(Game_GameServicesSignIn* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GameServicesSignIn_StartUp_Uses();
    Game_GameServices* services = CodegenNullCheck(CodegenNullCheck(receiver)->gameServices_k__BackingField);
    // The handler is kept in a field and doubles as the mark that it is subscribed, so a second
    // StartUp does not add it again and the score is not reported twice for one sign-in.
    if (receiver->m_signedInHandler == nullptr)
    {
        receiver->m_signedInHandler = game::shell::NewHandler<System_Action>(uses.Action, receiver, uses.GameServicesSignIn_OnSignedIn);
        // Combine returns a new delegate, so the result must be stored back; handlers of other
        // subscribers are kept. Subscribing comes before SignIn, so a sign-in that completes
        // within that call still reaches OnSignedIn.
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
    // Read when the sign-in completes rather than at start-up, so progress made in the meantime
    // counts.
    const int32_t highest = Game_IPlayerProgress_get_highestLevel_Interface(CodegenNullCheck(receiver)->progress_k__BackingField);
    // Zero means there is no level to report, and nothing is sent; a highest level of 12 is
    // reported as the score 12.
    if (highest == 0)
        return;
    Game_GameServices_ReportScore(CodegenNullCheck(receiver->gameServices_k__BackingField), highest,
                                  StaticFieldsOf<Game_LevelWonCommand_StaticFields>(uses.LevelWonCommand)->s_leaderboardId, nullptr);
}

// Takes off the handler StartUp added, so the game services no longer hold or call this object
// after it is destroyed. Missing services or a StartUp that never subscribed are accepted quietly,
// whereas StartUp raises for missing services.
void Game_GameServicesSignIn_OnDestroy(Game_GameServicesSignIn* receiver, const VmMethodRecord*)
{
    Game_GameServices* services = CodegenNullCheck(receiver)->gameServices_k__BackingField;
    if (services == nullptr || receiver->m_signedInHandler == nullptr)
        return;
    // Remove takes out just this handler and gives null when it was the only one, so the result is
    // stored back even then.
    services->onSignedIn = reinterpret_cast<System_Action*>(System_Delegate_Remove(
        reinterpret_cast<System_Delegate*>(services->onSignedIn), reinterpret_cast<System_Delegate*>(receiver->m_signedInHandler), nullptr));
    // Clearing the field makes a repeated OnDestroy do nothing and would let a later StartUp
    // subscribe afresh.
    receiver->m_signedInHandler = nullptr;
}
