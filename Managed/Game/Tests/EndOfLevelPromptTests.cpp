// The remotely configured promotion and the end-of-level prompts over real components: the promotion component on a
// game object, its picture served from a file address and cached in the persistent data folder, the remote settings
// from the remote-configuration layer's defaults document, the player's progress in a real save store, and frames
// stepped on the scene clock. The cached picture is outside data: cut and flipped files never reach the game as a
// picture, and the file is only ever replaced whole.
#include "Managed/Game/Shell/Services/HostServiceCalls.h"
#include "Managed/Game/Tests/OpenedUrlRecorder.h"
#include "Managed/Game/Tests/SaveStoreFixture.h"

#include "Classes/Velmo/WWWConnection.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/RemoteConfig/RemoteConfig.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"
#include "Runtime/WebRequest/TransportiPhone.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace game_tests
{
namespace
{
// Registered before the runtime starts, as the player does.
const bool kTextureBindingsInstalled = InstallTextureBindings();

ManagedStringHeader* Str(const std::string& text) { return corvan::vm::NewStringFromUtf8(text.c_str()); }
std::string Utf8(ManagedStringHeader* text) { return text == nullptr ? std::string("<null>") : corvan::vm::StringToUtf8(text); }

int32_t WidthOf(VelmoEngine_Texture2D* texture) { return VelmoEngine_Texture_Internal_GetWidth(corvan::vm::AsBase<VelmoEngine_Texture>(texture), nullptr); }

class PromotionTest : public SaveStoreTest
{
protected:
    static void SetUpTestSuite()
    {
        SaveStoreTest::SetUpTestSuite();
        RegisterApplicationInternalCalls();
        RegisterScreenInternalCalls();
        game::shell::host_calls::RegisterRemoteConfigCalls();
        // After the application's calls: the opened addresses are recorded, not handed on.
        RecordOpenedUrls();
    }
    void SetUp() override
    {
        ASSERT_TRUE(kTextureBindingsInstalled);
        SaveStoreTest::SetUp();
        // The picture comes through the engine's web requests, as in the player.
        InitializeJobSystem();
        InstallWWWConnectionOperations();
        GetWebRequestManager().Initialize();
        TextureObjectMap::Create();
        documents = folder + "/Documents";
        std::filesystem::create_directories(documents);
        SetDocumentsDirectory(documents.c_str());
        source = folder + "/served/picture.png";
        std::filesystem::create_directories(folder + "/served");
        Statics()->activated = nullptr;
        Remote("{}");
    }
    void TearDown() override
    {
        GetWebRequestManager().Shutdown();
        SetWebConnectionOperations(WebConnectionOperations());
        CleanupJobSystem();
        SaveStoreTest::TearDown();
        Statics()->activated = nullptr;
        remote_config::Configure({});
    }
    static Game_RemoteConfigService_StaticFields* Statics()
    {
        return corvan::vm::StaticFieldsOf<Game_RemoteConfigService_StaticFields>(GameClass("RemoteConfigService"));
    }
    // The remote settings as the layer's defaults document says them.
    void Remote(const std::string& json)
    {
        const std::string path = folder + "/RemoteDefaults.json";
        std::ofstream(path) << json;
        ASSERT_TRUE(remote_config::Configure({path, ""}));
    }
    // The promotion switched on with the served picture and the link.
    void ServePromotion(const std::string& link = "https://promo.example/app")
    {
        Remote(R"({"promo_image_url": "file://)" + source + R"(", "promo_link": ")" + link + R"("})");
    }
    // A 4 x 4 PNG made by the engine's own encoder.
    static std::string PictureBytes()
    {
        VelmoEngine_Texture2D* texture = Game_RemotePromo_NewTexture(nullptr);
        ManagedArrayHeader* png = VelmoEngine_ImageConversion_EncodeToPNG(texture, nullptr);
        return std::string(reinterpret_cast<const char*>(&corvan::vm::ArrayElementAt<uint8_t>(png, 0)), corvan::vm::ArrayLength(png));
    }
    std::string CachePath() const { return documents + "/promo_picture.png"; }
    // The game's promotion component on a game object of its own; its first refresh runs at the next frame's start.
    Game_RemotePromo* NewPromo()
    {
        auto* promo = reinterpret_cast<Game_RemotePromo*>(AddScript<Game_GamePromo>(*Node("promo"), "GamePromo"));
        promoNode = GameObjectId(VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(promo), nullptr));
        return promo;
    }
    void DestroyPromo()
    {
        if (Object* object = PPtrBase::Resolve(promoNode))
            DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
    }
    Game_GeneralParametersProvider* NewParameters(int32_t promptStartLevel)
    {
        auto* provider = AddScript<Game_GeneralParametersProvider>(*Node("parameters"), "GeneralParametersProvider");
        provider->parameters = corvan::vm::NewObject<Game_GeneralParameters>(GameClass("GeneralParameters"));
        provider->parameters->promptStartLevel = promptStartLevel;
        provider->parameters->interstitialInterval = 90;
        return provider;
    }
    static CorvanObject* AsProgress(Game_SaveStore* store) { return &store->object; }
    // The cache holds a whole PNG that loads as the 4 x 4 picture (the engine's encoding of the loaded texture).
    void ExpectCachedPicture() const
    {
        EXPECT_EQ(Read(CachePath()).compare(0, 4, "\x89PNG"), 0);
        VelmoEngine_Texture2D* cached = Game_RemotePromo_LoadTexture(nullptr);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(WidthOf(cached), 4);
    }

    std::string documents;
    std::string source;
    int32_t promoNode = 0;
};

TEST_F(PromotionTest, ThePictureIsServedCachedAndShownAndTheRemoteSwitchTurnsItOff)
{
    std::ofstream(source, std::ios::binary) << PictureBytes();
    ServePromotion();
    Game_RemotePromo* promo = NewPromo();
    EXPECT_FALSE(Game_RemotePromo_IsPromoReady(nullptr)) << "nothing before the first refresh";
    Frame(0.02f);
    ASSERT_TRUE(Game_RemotePromo_IsPromoReady(nullptr));
    Game_PromoItem* current = Game_RemotePromo_CurrentPromo(nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(Utf8(current->link), "https://promo.example/app");
    ASSERT_NE(current->sprite, nullptr);
    EXPECT_EQ(WidthOf(VelmoEngine_Sprite_get_texture(current->sprite, nullptr)), 4);
    ExpectCachedPicture();
    EXPECT_EQ(Preference("promo.cachedImageUrl"), "file://" + source);

    // The same address again: no new download, no new pending promotion.
    const int32_t downloads = Logged(3, "downloading");
    Game_RemotePromo_SetPromo(promo, Str("file://" + source), Str("https://promo.example/other"), nullptr);
    EXPECT_EQ(promo->pending, nullptr);
    EXPECT_EQ(Logged(3, "downloading"), downloads);

    // Switched off remotely: not ready and no promotion after the next refresh, though a picture was loaded.
    Remote(R"({"promo_enabled": false, "promo_image_url": "file://)" + source + R"("})");
    Game_RemoteConfigService_ActivateFetched(nullptr);
    Game_RemotePromo_Refresh(promo, nullptr);
    EXPECT_FALSE(Game_RemotePromo_IsPromoReady(nullptr));
    EXPECT_EQ(Game_RemotePromo_CurrentPromo(nullptr), nullptr);

    // An empty address from the service does nothing.
    Remote(R"({"promo_image_url": ""})");
    Game_RemotePromo_Refresh(promo, nullptr);
    EXPECT_EQ(promo->pending, nullptr);
    EXPECT_FALSE(Game_RemotePromo_IsPromoReady(nullptr));
}

TEST_F(PromotionTest, ACachedAddressIsReadyInTheFrameOfItsRefreshWithoutADownload)
{
    std::ofstream(source, std::ios::binary) << PictureBytes();
    ServePromotion();
    NewPromo();
    Frame(0.02f);
    ASSERT_TRUE(Game_RemotePromo_IsPromoReady(nullptr));
    DestroyPromo();
    // The next start: the served file is gone, so only the cache can make it ready.
    std::filesystem::remove(source);
    Recorded().logLines.clear();
    NewPromo();
    Frame(0.02f);
    ASSERT_TRUE(Game_RemotePromo_IsPromoReady(nullptr));
    EXPECT_EQ(Logged(3, "downloading"), 0);
    EXPECT_EQ(WidthOf(VelmoEngine_Sprite_get_texture(Game_RemotePromo_CurrentPromo(nullptr)->sprite, nullptr)), 4);
}

// A cache that is missing or holds no picture is never shown: its address is forgotten and the picture downloaded
// again; when that fails too the promotion stays not ready (never a blank picture reported ready).
TEST_F(PromotionTest, AMissingOrDamagedCacheForgetsItsAddressAndDownloadsAgain)
{
    struct Case
    {
        const char* name;
        bool cacheFile;
        const char* cacheBytes;
        bool served;
        bool ready;
    };
    const Case cases[] = {
        {"missing cache, served again", false, "", true, true},
        {"text in the cache, served again", true, "not a picture at all", true, true},
        {"empty cache, served again", true, "", true, true},
        {"damaged cache, nothing served", true, "\x89PNG\r\n\x1a\n broken", false, false},
        {"missing cache, nothing served", false, "", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(CachePath());
        std::filesystem::remove(source);
        if (c.cacheFile)
            Write(CachePath(), c.cacheBytes);
        if (c.served)
            std::ofstream(source, std::ios::binary) << PictureBytes();
        HostUserDefaults::SetString("promo.cachedImageUrl", "file://" + source);
        ServePromotion();
        NewPromo();
        Frame(0.02f);
        EXPECT_EQ(Game_RemotePromo_IsPromoReady(nullptr), c.ready);
        if (c.ready)
        {
            ExpectCachedPicture();
            EXPECT_EQ(Preference("promo.cachedImageUrl"), "file://" + source);
        }
        else
        {
            EXPECT_EQ(Preference("promo.cachedImageUrl"), "") << "the address of a picture that is not there is forgotten";
            EXPECT_EQ(std::filesystem::exists(CachePath()), c.cacheFile) << "loading never makes the file";
        }
        DestroyPromo();
        Frame(0.02f);
    }
}

// Every cut of the cached PNG and hundreds of flipped bits: a failed load is null and logged, a load that succeeds
// is the picture's size (never the engine's 8 x 8 stand-in), and nothing crashes or writes the file.
TEST_F(PromotionTest, CutAndFlippedCachedPicturesNeverLoadAsAPicture)
{
    const std::string picture = PictureBytes();
    std::mt19937 random(66);
    std::vector<std::string> damaged;
    for (size_t length = 0; length < picture.size(); ++length)
        damaged.push_back(picture.substr(0, length));
    for (int i = 0; i < 600; ++i)
    {
        std::string flipped = picture;
        const size_t bit = random() % (flipped.size() * 8);
        flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
        damaged.push_back(flipped);
    }
    int32_t loaded = 0;
    for (const std::string& bytes : damaged)
    {
        Write(CachePath(), bytes);
        VelmoEngine_Texture2D* texture = Game_RemotePromo_LoadTexture(nullptr);
        if (texture != nullptr)
        {
            ++loaded;
            EXPECT_EQ(WidthOf(texture), 4);
        }
        EXPECT_EQ(Read(CachePath()), bytes) << "loading leaves the file as it was";
    }
    EXPECT_LT(loaded, int32_t(damaged.size()));
    std::filesystem::remove(CachePath());
    EXPECT_EQ(Game_RemotePromo_LoadTexture(nullptr), nullptr);
    EXPECT_FALSE(std::filesystem::exists(CachePath())) << "a missing cache is not made";
}

TEST_F(PromotionTest, SavingThePictureReplacesTheWholeFile)
{
    Write(CachePath(), std::string(100000, 'x'));
    const ino_t before = Inode(CachePath());
    ASSERT_TRUE(Game_RemotePromo_SaveTexture(Game_RemotePromo_NewTexture(nullptr), nullptr));
    EXPECT_EQ(Read(CachePath()), PictureBytes()) << "no stale tail of the longer file";
    EXPECT_NE(Inode(CachePath()), before) << "written beside and renamed over";
    EXPECT_FALSE(std::filesystem::exists(CachePath() + ".saving"));
}

// File addresses are read before the download object is returned (the promotion's cached and served pictures count
// on it); network addresses go through the web requests and are covered with the managed web request tests.
TEST_F(PromotionTest, FileAddressesAreDoneAtOnce)
{
    std::ofstream(source, std::ios::binary) << "abc";
    struct Case
    {
        std::string url;
        bool succeeds;
    };
    const Case cases[] = {{"file://" + source, true}, {"file:" + source, true}, {"file://" + folder + "/missing.png", false},
                          {"FILE://" + source, true}};
    VmClassRecord* www = ClassOf("VelmoEngine", "VelmoEngine", "WWW");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        auto* request = corvan::vm::NewObject<VelmoEngine_WWW>(www);
        VelmoEngine_WWW_ctor(request, Str(c.url), nullptr);
        EXPECT_TRUE(VelmoEngine_WWW_get_isDone(request, nullptr));
        ManagedStringHeader* error = VelmoEngine_WWW_get_error(request, nullptr);
        EXPECT_EQ(error == nullptr, c.succeeds) << Utf8(error);
        EXPECT_EQ(corvan::vm::ArrayLength(VelmoEngine_WWW_get_bytes(request, nullptr)), c.succeeds ? 3u : 0u);
        VelmoEngine_WWW_Dispose(request, nullptr);
    }
}
// The day stamp is year * 1000 + day of the year, across month ends, leap days and a year change.
TEST(DayStampTest, CountsTheDaysOfTheYearAfterTheYearTimesAThousand)
{
    struct Case
    {
        int32_t year, month, day, stamp;
    };
    const Case cases[] = {{2019, 12, 31, 2019365}, {2020, 1, 1, 2020001}, {2020, 2, 29, 2020060}, {2020, 3, 1, 2020061},
                          {2019, 3, 1, 2019060},   {2020, 12, 31, 2020366}, {2000, 12, 31, 2000366}, {1900, 12, 31, 1900365},
                          {2019, 2, 30, 2019059}};
    for (const Case& c : cases)
        EXPECT_EQ(Game_DayStamp_Of(c.year, c.month, c.day, nullptr), c.stamp) << c.year << "-" << c.month << "-" << c.day;
    const int32_t today = Game_DayStamp_Today(nullptr);
    EXPECT_GT(today % 1000, 0);
    EXPECT_LE(today % 1000, 366);
}

class LevelEndPromptTest : public PromotionTest
{
protected:
    void SetUp() override
    {
        PromotionTest::SetUp();
        GameTests_ConsoleText_Install(nullptr);
        game_fixtures::TakeConsoleText();
        HostDevice().systemVersion = "9.3";
        store = OpenStore();
        factory = AddScript<Game_PopupFactory>(*Node("popups"), "PopupFactory");
    }
    Game_LevelEndPromptCommand* Command(int32_t promptStartLevel)
    {
        auto* command = corvan::vm::NewObject<Game_LevelEndPromptCommand>(GameClass("LevelEndPromptCommand"));
        Game_LevelEndPromptCommand_ctor(command, nullptr);
        command->progress_k__BackingField = AsProgress(store);
        command->parametersProvider_k__BackingField = NewParameters(promptStartLevel);
        command->analytics_k__BackingField = Game_CompositeAnalytics_MakeGameAnalytics(nullptr);
        command->ratingPanelHost_k__BackingField = factory;
        return command;
    }
    static int32_t Count(const std::string& text, const std::string& part)
    {
        int32_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    Game_SaveStore* store = nullptr;
    Game_PopupFactory* factory = nullptr;
};

TEST_F(LevelEndPromptTest, BelowTheStartLevelNeitherPromptShows)
{
    Game_SaveStore_set_highestLevel(store, 19, nullptr);
    Game_LevelEndPromptCommand_Execute(Command(20), nullptr);
    const std::string printed = game_fixtures::TakeConsoleText();
    EXPECT_EQ(Count(printed, "analytics: level_end_prompt"), 1);
    EXPECT_EQ(Count(printed, "rate_prompt_shown"), 0);
    EXPECT_EQ(Game_SaveStore_get_lastPromptDay(store, nullptr), 0);

    // Nor the promotion, ready though it is.
    std::ofstream(source, std::ios::binary) << PictureBytes();
    ServePromotion();
    NewPromo();
    Frame(0.02f);
    ASSERT_TRUE(Game_RemotePromo_IsPromoReady(nullptr));
    auto* rule = corvan::vm::NewObject<Game_PromoRule>(GameClass("PromoRule"));
    Game_PromoRule_ctor(rule, nullptr);
    rule->progress_k__BackingField = AsProgress(store);
    rule->parametersProvider_k__BackingField = NewParameters(20);
    rule->showPromoSignal_k__BackingField = corvan::vm::NewObject<Game_ShowInfoPopupSignal>(GameClass("ShowInfoPopupSignal"));
    Game_ShowInfoPopupSignal_ctor(rule->showPromoSignal_k__BackingField, nullptr);
    EXPECT_FALSE(Game_PromoRule_TryShow(rule, nullptr));
    Game_SaveStore_set_highestLevel(store, 20, nullptr);
    EXPECT_TRUE(Game_PromoRule_TryShow(rule, nullptr));
    EXPECT_FALSE(Game_PromoRule_TryShow(rule, nullptr)) << "once a run";
    // A promotion whose link was pressed never shows again, also in a later run.
    rule->shown = false;
    Game_SaveStore_AddSeenKey(store, Str("https://promo.example/app"), nullptr);
    EXPECT_FALSE(Game_PromoRule_CanShow(rule, nullptr));
}

TEST_F(LevelEndPromptTest, TheRatingPromptShowsOnceADayAndOnlyWhileEnabled)
{
    Game_SaveStore_set_highestLevel(store, 20, nullptr);
    Game_LevelEndPromptCommand* command = Command(20);
    NonFatalExceptions quiet;
    Game_LevelEndPromptCommand_Execute(command, nullptr);
    Game_LevelEndPromptCommand_Execute(command, nullptr);
    std::string printed = game_fixtures::TakeConsoleText();
    EXPECT_EQ(Count(printed, "analytics: level_end_prompt"), 2);
    EXPECT_EQ(Count(printed, "analytics: rate_prompt_shown"), 1) << "the second level end of the day logs only the first event";
    EXPECT_EQ(Game_SaveStore_get_lastPromptDay(store, nullptr), Game_DayStamp_Today(nullptr));
    // Below 10.3 the game's own panel is asked for (the factory here has none, which it logs).
    EXPECT_EQ(Logged(0, "no prefab is set for ratingPanel"), 1);

    // A day later, on a system with its own review prompt: that one, not the panel.
    HostDevice().systemVersion = "10.3";
    Game_SaveStore_set_lastPromptDay(store, Game_DayStamp_Today(nullptr) - 1, nullptr);
    Game_LevelEndPromptCommand_Execute(command, nullptr);
    printed = game_fixtures::TakeConsoleText();
    EXPECT_EQ(Count(printed, "analytics: rate_prompt_shown"), 1);
    EXPECT_EQ(Logged(0, "no prefab is set for ratingPanel"), 1);

    // Turned off (the rate button): never again.
    Game_SaveStore_set_ratePromptEnabled(store, false, nullptr);
    Game_SaveStore_set_lastPromptDay(store, 1, nullptr);
    Game_LevelEndPromptCommand_Execute(command, nullptr);
    EXPECT_EQ(Count(game_fixtures::TakeConsoleText(), "rate_prompt_shown"), 0);
    EXPECT_EQ(Game_SaveStore_get_lastPromptDay(store, nullptr), 1);
}

// A promotion's link and the store page are remote or fixed data handed to the system: only https addresses and
// store links are opened; others are logged. A pressed promotion is remembered as seen whatever its link.
TEST_F(LevelEndPromptTest, TheButtonsOpenOnlyHttpsAndStoreLinksAndRememberThePromotion)
{
    struct Case
    {
        const char* link;
        bool opened;
    };
    const Case cases[] = {{"https://promo.example/app", true}, {"itms-apps://apps.store.local/app/id42", true}, {"http://promo.example/app", false},
                          {"javascript:alert(1)", false},      {"file:///etc/passwd", false},                 {"https://", false}};
    auto* view = corvan::vm::NewObject<Game_PromoButtonView>(GameClass("PromoButtonView"));
    auto* mediator = corvan::vm::NewObject<Game_PromoButtonMediator>(GameClass("PromoButtonMediator"));
    Game_PromoButtonMediator_ctor(mediator, nullptr);
    reinterpret_cast<Game_TypedMediator_1_Object*>(mediator)->m_view = &view->object;
    mediator->progress_k__BackingField = AsProgress(store);
    mediator->analytics_k__BackingField = Game_CompositeAnalytics_MakeGameAnalytics(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.link);
        auto* item = corvan::vm::NewObject<Game_PromoItem>(GameClass("PromoItem"));
        item->imageUrl = Str("file:///promo.png");
        item->link = Str(c.link);
        view->promo = item;
        OpenedUrls().clear();
        const int32_t refusals = Logged(0, "not opening");
        Game_PromoButtonMediator_OnClicked(mediator, nullptr);
        EXPECT_EQ(OpenedUrls(), c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{});
        EXPECT_EQ(Logged(0, "not opening") - refusals, c.opened ? 0 : 1);
        EXPECT_TRUE(Game_SaveStore_HasSeenKey(store, item->link, nullptr));
        const std::string printed = game_fixtures::TakeConsoleText();
        EXPECT_NE(printed.find("analytics: promo_clicked"), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.link), std::string::npos) << printed;
    }
    // Without a promotion the button does nothing.
    view->promo = nullptr;
    Game_PromoButtonMediator_OnClicked(mediator, nullptr);
    EXPECT_EQ(Logged(0, "no promotion to open"), 1);

    auto* rateView = corvan::vm::NewObject<Game_RateButtonView>(GameClass("RateButtonView"));
    auto* rate = corvan::vm::NewObject<Game_RateButtonMediator>(GameClass("RateButtonMediator"));
    Game_RateButtonMediator_ctor(rate, nullptr);
    reinterpret_cast<Game_TypedMediator_1_Object*>(rate)->m_view = &rateView->object;
    rate->progress_k__BackingField = AsProgress(store);
    rate->analytics_k__BackingField = Game_CompositeAnalytics_MakeGameAnalytics(nullptr);
    ASSERT_TRUE(Game_SaveStore_get_ratePromptEnabled(store, nullptr));
    OpenedUrls().clear();
    Game_RateButtonMediator_OnClicked(rate, nullptr);
    EXPECT_FALSE(Game_SaveStore_get_ratePromptEnabled(store, nullptr));
    EXPECT_EQ(OpenedUrls(), std::vector<std::string>{"itms-apps://itunes.apple.com/app/id1000000001"});
    EXPECT_NE(game_fixtures::TakeConsoleText().find("analytics: rate_button"), std::string::npos);
}

// The asset's numbers until the remote settings give others; the interval reaches the advertising service as seconds.
TEST_F(PromotionTest, TheGeneralParametersTakeTheRemoteOverridesAndHandTheIntervalToTheAds)
{
    Game_GeneralParametersProvider* provider = NewParameters(5);
    Game_AdsService* ads = Game_AdsService_MakeGameAds(nullptr);
    Game_GeneralParametersProvider_Initialize(provider, ads, nullptr);
    EXPECT_EQ(provider->parameters->promptStartLevel, 5);
    EXPECT_FLOAT_EQ(ads->minInterstitialInterval, 90.0f) << "no remote values: the asset's interval, as a float";
    Remote(R"({"prompt_start_level": 12, "interstitial_interval": 45})");
    Frame(0.02f);
    Game_RemoteConfigService_ActivateFetched(nullptr);
    // The provider heard the update only if the remote layer activated something; refresh as the update would.
    Game_GeneralParametersProvider_Refresh(provider, nullptr);
    EXPECT_EQ(provider->parameters->promptStartLevel, 12);
    EXPECT_EQ(provider->parameters->interstitialInterval, 45);
    EXPECT_FLOAT_EQ(ads->minInterstitialInterval, 45.0f);
    // Without its asset the provider changes nothing (logged) and the service keeps its interval.
    provider->parameters = nullptr;
    Game_GeneralParametersProvider_Refresh(provider, nullptr);
    EXPECT_FLOAT_EQ(ads->minInterstitialInterval, 45.0f);
    EXPECT_EQ(Logged(2, "no general parameters asset"), 1);
}
} // namespace
} // namespace game_tests
