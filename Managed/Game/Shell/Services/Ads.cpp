// Bodies of Game.AdMediationProvider and Game.AdsManager: the provider over the ad-mediation SDK's managed interface,
// the manager over its providers in list order with interstitials more than the interval apart.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

using namespace corvan::vm;
using game::shell::Utf8;
using game::shell::WriteLine;

namespace
{
// Shows interstitial and rewarded ads through a list of providers and passes their events on to
// the game. The manager asks the providers in order, uses the first that is ready, and holds
// interstitials to a minimum interval. SDK events enter at the provider's OnAdEvent, which raises
// the provider's delegates; relays that the manager's Initialize adds to them raise the manager's
// own delegates in turn. Initialize therefore has to run before the game can hear of ads, and
// Detach takes the relays off again.
constexpr int32_t kInterstitial = 3;
constexpr int32_t kRewardedVideo = 128;
// The two types as one set of bits: 3 | 128 = 131. It has to change along with either of them.
constexpr int32_t kBothTypes = 131;
// The values are also indexes into the table of names in OnAdEvent, so the two must keep the same
// order.
enum AdEvent : int32_t
{
    kLoaded = 0,
    kLoadFailed = 1,
    kShown = 2,
    kClicked = 3,
    kFinished = 4,
    // The highest value; OnAdEvent uses it as the upper bound for its table.
    kClosed = 5,
};

using ProviderList = System_Collections_Generic_List_1_Object;

// if (callback != null) callback();
void Raise(VelmoEngine_EventCallback* callback)
{
    if (callback != nullptr)
        VelmoEngine_EventCallback_Invoke(callback, nullptr);
}

// Delegates are immutable: the combined list is returned and has to be stored back by the caller.
// A null list gives just the added delegate.
VelmoEngine_EventCallback* Combine(VelmoEngine_EventCallback* list, VelmoEngine_EventCallback* added)
{
    return reinterpret_cast<VelmoEngine_EventCallback*>(
        System_Delegate_Combine(reinterpret_cast<System_Delegate*>(list), reinterpret_cast<System_Delegate*>(added), nullptr));
}

// Returns the list without the last match, null when nothing remains, and the same list when there
// is no match.
VelmoEngine_EventCallback* Remove(VelmoEngine_EventCallback* list, VelmoEngine_EventCallback* removed)
{
    return reinterpret_cast<VelmoEngine_EventCallback*>(
        System_Delegate_Remove(reinterpret_cast<System_Delegate*>(list), reinterpret_cast<System_Delegate*>(removed), nullptr));
}

// A null manager or a null list raises a null error here, so the callers need no check of their
// own.
ProviderList* Providers(Game_AdsManager* manager) { return reinterpret_cast<ProviderList*>(CodegenNullCheck(CodegenNullCheck(manager)->providers)); }

int32_t CountOf(ProviderList* providers) { return System_Collections_Generic_List_1_Object_get_Count(providers, nullptr); }

CorvanObject* ProviderAt(ProviderList* providers, int32_t i) { return System_Collections_Generic_List_1_Object_get_Item(providers, i, nullptr); }

// Real time runs on while the game's time scale is zero, so a paused game still counts towards the
// interval.
float Now() { return VelmoEngine_Time_get_realtimeSinceStartup(nullptr); }

// The first provider, in list order, whose test is true; null for none.
template <typename Test>
CorvanObject* FirstReady(Game_AdsManager* manager, Test test)
{
    ProviderList* providers = Providers(manager);
    // Stops at the first provider that passes, so those behind it are not asked.
    for (int32_t i = 0; i < CountOf(providers); ++i)
        if (CorvanObject* provider = ProviderAt(providers, i); test(provider))
            return provider;
    return nullptr;
}

// Used for the log; a null object or one without a class gives the word null and no error.
std::string ClassNameOf(CorvanObject* object) { return object != nullptr && object->klass != nullptr ? object->klass->name : "null"; }
} // namespace

// ---- AdMediationProvider --------------------------------------------------------------------------------------------

void Game_AdMediationProvider_ctor(Game_AdMediationProvider* receiver, Game_AdAppKeys* keys, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    // Null keys raise a null error. Of the pair, this provider uses the second key.
    receiver->appKey = CodegenNullCheck(keys)->second;
}

void Game_AdMediationProvider_Initialize(Game_AdMediationProvider* receiver, ManagedArrayHeader* disabledNetworks, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    // A null array counts as no networks to switch off.
    const int64_t count = disabledNetworks != nullptr ? static_cast<int64_t>(ArrayLength(disabledNetworks)) : 0;
    for (int64_t i = 0; i < count; ++i)
    {
        auto* name = LoadArrayElement<ManagedStringHeader*>(disabledNetworks, i);
        WriteLine("Ads: network switched off: " + Utf8(name));
        // Networks are switched off before Init below, so that the SDK already knows of them when
        // it starts up.
        Game_AdMediationSdk_DisableNetwork(name, nullptr);
    }
    Game_AdMediationSdk_ValidateIntegration(nullptr);
    Game_AdMediationSdk_ShouldTrackNetworkState(true, nullptr);
    Game_AdMediationSdk_Init(receiver->appKey, kBothTypes, nullptr);
    // The listener is this provider; from here on the SDK's events arrive at OnAdEvent.
    Game_AdMediationSdk_SetListener(receiver, nullptr);
}

// Asked of the SDK at every call and not remembered, since an ad can load or run out between two
// calls.
bool Game_AdMediationProvider_IsInterstitialReady(Game_AdMediationProvider*, const VmMethodRecord*) { return Game_AdMediationSdk_IsLoaded(kInterstitial, nullptr); }

bool Game_AdMediationProvider_IsRewardedVideoReady(Game_AdMediationProvider*, const VmMethodRecord*) { return Game_AdMediationSdk_IsLoaded(kRewardedVideo, nullptr); }

bool Game_AdMediationProvider_ShowInterstitial(Game_AdMediationProvider* receiver, const VmMethodRecord*)
{
    // Show is tried only when an ad is loaded. If either call says no, the result is false and
    // AdOpened is not raised.
    if (!Game_AdMediationSdk_IsLoaded(kInterstitial, nullptr) || !Game_AdMediationSdk_Show(kInterstitial, nullptr))
        return false;
    // AdOpened comes from the accepted show call. The SDK's own shown event is just logged, so one
    // ad does not raise it twice.
    Raise(CodegenNullCheck(receiver)->m_adOpened);
    return true;
}

// True means that the SDK accepted the show, not that a reward is due; the reward comes later
// through RewardEarned.
bool Game_AdMediationProvider_ShowRewardedVideo(Game_AdMediationProvider* receiver, const VmMethodRecord*)
{
    if (!Game_AdMediationSdk_IsLoaded(kRewardedVideo, nullptr) || !Game_AdMediationSdk_Show(kRewardedVideo, nullptr))
        return false;
    Raise(CodegenNullCheck(receiver)->m_adOpened);
    return true;
}

void Game_AdMediationProvider_HideAds(Game_AdMediationProvider*, const VmMethodRecord*) { Game_AdMediationSdk_Hide(kRewardedVideo, nullptr); }

VelmoEngine_EventCallback* Game_AdMediationProvider_get_AdOpened(Game_AdMediationProvider* r, const VmMethodRecord*) { return CodegenNullCheck(r)->m_adOpened; }
// Replaces the whole delegate, so whoever adds a handler must first read the present one and
// combine the two, as the manager does.
void Game_AdMediationProvider_set_AdOpened(Game_AdMediationProvider* r, VelmoEngine_EventCallback* v, const VmMethodRecord*) { CodegenNullCheck(r)->m_adOpened = v; }
VelmoEngine_EventCallback* Game_AdMediationProvider_get_AdClosed(Game_AdMediationProvider* r, const VmMethodRecord*) { return CodegenNullCheck(r)->m_adClosed; }
void Game_AdMediationProvider_set_AdClosed(Game_AdMediationProvider* r, VelmoEngine_EventCallback* v, const VmMethodRecord*) { CodegenNullCheck(r)->m_adClosed = v; }
VelmoEngine_EventCallback* Game_AdMediationProvider_get_RewardEarned(Game_AdMediationProvider* r, const VmMethodRecord*) { return CodegenNullCheck(r)->m_rewardEarned; }
void Game_AdMediationProvider_set_RewardEarned(Game_AdMediationProvider* r, VelmoEngine_EventCallback* v, const VmMethodRecord*) { CodegenNullCheck(r)->m_rewardEarned = v; }

// The SDK's listener calls: each is logged; a close raises AdClosed, a rewarded video watched to its end RewardEarned.
void Game_AdMediationProvider_OnAdEvent(Game_AdMediationProvider* receiver, int32_t adType, int32_t adEvent, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    static const char* const kNames[] = {"loaded", "failed to load", "shown", "clicked", "finished", "closed"};
    const char* kind = adType == kInterstitial ? "interstitial" : adType == kRewardedVideo ? "rewarded video" : "ad";
    // The range test guards the table index: event 5 gives closed, while 6 or -1 gives unknown
    // event.
    const char* name = adEvent >= 0 && adEvent <= kClosed ? kNames[adEvent] : "unknown event";
    WriteLine(std::string("Ads: ") + kind + " " + name);
    // A rewarded video closed before its end raises AdClosed alone, because the reward hangs on
    // the finished event and not on the close. Events of other ad types are logged and raise
    // nothing.
    if (adEvent == kClosed && (adType == kInterstitial || adType == kRewardedVideo))
        Raise(receiver->m_adClosed);
    else if (adEvent == kFinished && adType == kRewardedVideo)
        Raise(receiver->m_rewardEarned);
}

// ---- AdsManager -----------------------------------------------------------------------------------------------------

void Game_AdsManager_ctor(Game_AdsManager* receiver, System_Collections_Generic_List_1_Game_IAdProvider* providers, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->providers = providers;
    // In seconds, compared with real time in IntervalPassed.
    receiver->minInterstitialInterval = 90.0f;
}

// Builds a manager with one mediation provider. Nothing is started yet: the SDK and the relays are
// set up when Initialize is called on the result.
Game_AdsManager* Game_AdsManager_MakeGameAds(Game_AdAppKeys* keys, const VmMethodRecord*)
{
    const auto uses = Game_AdsManager_MakeGameAds_Uses();
    auto* provider = NewObject<Game_AdMediationProvider>(uses.AdMediationProvider);
    Game_AdMediationProvider_ctor(provider, keys, nullptr);
    auto* providers = NewObject<ProviderList>(uses.System_Collections_Generic_List_1_Game_IAdProvider);
    System_Collections_Generic_List_1_Object_ctor_0(providers, nullptr);
    // List order is order of preference, so a provider added after this one would be asked only
    // when this one has no ad ready.
    System_Collections_Generic_List_1_Object_Add(providers, &provider->object, nullptr);
    auto* manager = NewObject<Game_AdsManager>(uses.AdsManager);
    Game_AdsManager_ctor(manager, reinterpret_cast<System_Collections_Generic_List_1_Game_IAdProvider*>(providers), nullptr);
    return manager;
}

void Game_AdsManager_Initialize(Game_AdsManager* receiver, ManagedArrayHeader* disabledNetworks, const VmMethodRecord*)
{
    const auto uses = Game_AdsManager_Initialize_Uses();
    ProviderList* providers = Providers(receiver);
    // The interval starts at initialisation, so the first interstitial also has to wait for more
    // than 90 seconds.
    receiver->lastInterstitialTime = Now();
    // The relays are made once and kept, so that Detach can remove the same delegates. The opened
    // relay is assigned last, so when it is set the other two are set as well.
    if (receiver->m_openedRelay == nullptr)
    {
        receiver->m_rewardRelay = game::shell::NewHandler<VelmoEngine_EventCallback>(uses.EventCallback, receiver, uses.AdsManager_RelayRewardEarned);
        receiver->m_closedRelay = game::shell::NewHandler<VelmoEngine_EventCallback>(uses.EventCallback, receiver, uses.AdsManager_RelayAdClosed);
        receiver->m_openedRelay = game::shell::NewHandler<VelmoEngine_EventCallback>(uses.EventCallback, receiver, uses.AdsManager_RelayAdOpened);
    }
    for (int32_t i = 0; i < CountOf(providers); ++i)
    {
        CorvanObject* provider = ProviderAt(providers, i);
        // The provider starts before its relays are attached, so an event it raises during its own
        // start does not reach the manager.
        Game_IAdProvider_Initialize_Interface(provider, disabledNetworks);
        // Combining keeps handlers that others have put on the provider. It would also add a relay
        // a second time and double the events, so a repeated Initialize needs a Detach before it.
        Game_IAdProvider_set_RewardEarned_Interface(provider, Combine(Game_IAdProvider_get_RewardEarned_Interface(provider), receiver->m_rewardRelay));
        Game_IAdProvider_set_AdClosed_Interface(provider, Combine(Game_IAdProvider_get_AdClosed_Interface(provider), receiver->m_closedRelay));
        Game_IAdProvider_set_AdOpened_Interface(provider, Combine(Game_IAdProvider_get_AdOpened_Interface(provider), receiver->m_openedRelay));
    }
}

// minInterstitialInterval < now - lastInterstitialTime: strictly more than the interval must have passed.
bool Game_AdsManager_IntervalPassed(Game_AdsManager* receiver, const VmMethodRecord*)
{
    // With the last interstitial at 100 s, 190 s is still too early since 90 < 90 is false; 190.5
    // s is late enough.
    return CodegenNullCheck(receiver)->minInterstitialInterval < Now() - receiver->lastInterstitialTime;
}

// Tests the interval first and then looks for a ready provider. A false from either leaves
// lastInterstitialTime as it was, so the caller may simply ask again later.
bool Game_AdsManager_ShowInterstitial(Game_AdsManager* receiver, const VmMethodRecord*)
{
    if (!Game_AdsManager_IntervalPassed(receiver, nullptr))
        return false;
    // Only the first ready provider is tried; if its show fails, the next one is not asked.
    CorvanObject* provider = FirstReady(receiver, [](CorvanObject* p) { return Game_IAdProvider_IsInterstitialReady_Interface(p); });
    if (provider == nullptr)
        return false;
    WriteLine("Ads: interstitial from " + ClassNameOf(provider));
    // The time is taken before the show is tried, so a failed show starts a new interval too.
    receiver->lastInterstitialTime = Now();
    return Game_IAdProvider_ShowInterstitial_Interface(provider);
}

// Makes the same two tests as ShowInterstitial but changes nothing, so it can be polled without
// starting a new interval.
bool Game_AdsManager_IsInterstitialReady(Game_AdsManager* receiver, const VmMethodRecord*)
{
    if (!Game_AdsManager_IntervalPassed(receiver, nullptr))
        return false;
    return FirstReady(receiver, [](CorvanObject* p) { return Game_IAdProvider_IsInterstitialReady_Interface(p); }) != nullptr;
}

// Rewarded videos are not held to the interval, and showing one does not restart it for
// interstitials.
bool Game_AdsManager_ShowRewardedVideo(Game_AdsManager* receiver, const VmMethodRecord*)
{
    CorvanObject* provider = FirstReady(receiver, [](CorvanObject* p) { return Game_IAdProvider_IsRewardedVideoReady_Interface(p); });
    // With no provider ready the show is not tried and the result is false.
    return provider != nullptr && Game_IAdProvider_ShowRewardedVideo_Interface(provider);
}

bool Game_AdsManager_IsRewardedVideoReady(Game_AdsManager* receiver, const VmMethodRecord*)
{
    return FirstReady(receiver, [](CorvanObject* p) { return Game_IAdProvider_IsRewardedVideoReady_Interface(p); }) != nullptr;
}

// Goes to all the providers, not just the one that showed the last ad, because the manager does
// not remember which that was.
void Game_AdsManager_HideAds(Game_AdsManager* receiver, const VmMethodRecord*)
{
    ProviderList* providers = Providers(receiver);
    for (int32_t i = 0; i < CountOf(providers); ++i)
        Game_IAdProvider_HideAds_Interface(ProviderAt(providers, i));
}

// Undoes the subscriptions made by Initialize and leaves handlers added by others in place. The
// providers stay in the list and can still show ads, but their events no longer reach the manager.
void Game_AdsManager_Detach(Game_AdsManager* receiver, const VmMethodRecord*)
{
    ProviderList* providers = Providers(receiver);
    for (int32_t i = 0; i < CountOf(providers); ++i)
    {
        CorvanObject* provider = ProviderAt(providers, i);
        Game_IAdProvider_set_AdClosed_Interface(provider, Remove(Game_IAdProvider_get_AdClosed_Interface(provider), receiver->m_closedRelay));
        Game_IAdProvider_set_RewardEarned_Interface(provider, Remove(Game_IAdProvider_get_RewardEarned_Interface(provider), receiver->m_rewardRelay));
        Game_IAdProvider_set_AdOpened_Interface(provider, Remove(Game_IAdProvider_get_AdOpened_Interface(provider), receiver->m_openedRelay));
    }
}

// The manager's delegate is read when the event arrives, so handlers set after Initialize are
// called as well.
void Game_AdsManager_RelayAdOpened(Game_AdsManager* receiver, const VmMethodRecord*) { Raise(CodegenNullCheck(receiver)->m_adOpened); }
void Game_AdsManager_RelayAdClosed(Game_AdsManager* receiver, const VmMethodRecord*) { Raise(CodegenNullCheck(receiver)->m_adClosed); }
void Game_AdsManager_RelayRewardEarned(Game_AdsManager* receiver, const VmMethodRecord*) { Raise(CodegenNullCheck(receiver)->m_rewardEarned); }

VelmoEngine_EventCallback* Game_AdsManager_get_AdOpened(Game_AdsManager* r, const VmMethodRecord*) { return CodegenNullCheck(r)->m_adOpened; }
// The manager's delegates are separate from the providers': setting one here leaves the relays
// attached.
void Game_AdsManager_set_AdOpened(Game_AdsManager* r, VelmoEngine_EventCallback* v, const VmMethodRecord*) { CodegenNullCheck(r)->m_adOpened = v; }
VelmoEngine_EventCallback* Game_AdsManager_get_AdClosed(Game_AdsManager* r, const VmMethodRecord*) { return CodegenNullCheck(r)->m_adClosed; }
void Game_AdsManager_set_AdClosed(Game_AdsManager* r, VelmoEngine_EventCallback* v, const VmMethodRecord*) { CodegenNullCheck(r)->m_adClosed = v; }
VelmoEngine_EventCallback* Game_AdsManager_get_RewardEarned(Game_AdsManager* r, const VmMethodRecord*) { return CodegenNullCheck(r)->m_rewardEarned; }
void Game_AdsManager_set_RewardEarned(Game_AdsManager* r, VelmoEngine_EventCallback* v, const VmMethodRecord*) { CodegenNullCheck(r)->m_rewardEarned = v; }
