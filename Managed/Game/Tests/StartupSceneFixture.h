// The start-up scene's object as Content/Scenes/Startup.scene carries it (less the persistence), over the scene
// tests' game objects: the game context's root and the components its value rows find. Each case starts without
// saved progress (the preferences live in a folder of its own); the start-up's tween runner goes with the case.
#pragma once

#include "Managed/Game/Tests/GameSceneTestSupport.h"
#include "Managed/Game/Tests/PaletteFixture.h"

#include "Platform/Host/HostUserDefaults.h"
#include "Plugins/Notifications/NotificationsPluginCalls.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/CameraBindings/CameraBindings.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/JSONSerialize/JsonUtilityBindings.h"
#include "Runtime/RenderingBindings/RenderingBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/SpriteBindings/SpriteBindings.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace game_scene_tests
{
class StartupSceneTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        GameSceneTest::SetUpTestSuite();
        // The progress store reads and writes the player's preferences.
        RegisterPlayerPrefsInternalCalls();
        RegisterSceneBindingsInternalCalls();
        // The transition reads the main camera and shows its disc's renderer.
        InstallCameraBindings();
        InstallRenderingBindings();
        InstallSpriteBindings();
        // The rating prompt after a won level asks for the device's system version.
        RegisterScreenInternalCalls();
        // For a runtime an earlier case started before these bindings were installed.
        RegisterInternalCallList();
        // The reminders' start-up sets up the notification manager over the plug-in.
        RegisterApplicationInternalCalls();
        RegisterNotificationInternalCalls();
        RegisterNotificationsPluginCalls();
        // The start-up makes the tween runner, whose frame step reads the frame's length.
        EmbedApiAddInternalCall("VelmoEngine.Time::get_deltaTime()", corvan::vm::InternalCallOf<&FrameLength>());
        // The progress store's one-second wait counts the scene clock's time.
        EmbedApiAddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup()", corvan::vm::InternalCallOf<&SceneTime>());
    }
    static float FrameLength() { return 0.02f; }
    static float SceneTime() { return float(ClockTime()); }
    // Each case starts without saved progress: the preferences live in a folder of its own.
    void SetUp() override
    {
        // The progress store's records travel as the engine's JSON (the module's tables follow the scene's
        // scripting manager).
        InitializeJSONSerializeModule();
        RegisterJsonUtilityInternalCalls();
        GameSceneTest::SetUp();
        char pattern[] = "/tmp/velmo-startup-XXXXXX";
        folder = mkdtemp(pattern);
        HostUserDefaults::Open(folder + "/velmo-player.json");
        SetDocumentsDirectory(folder.c_str());
        GameTests_ConsoleText_Install(nullptr);
        game_fixtures::TakeConsoleText();
    }
    void TearDown() override
    {
        // The notification manager the reminders' start-up made goes with the case (its going clears the instance).
        auto* notifications = corvan::vm::StaticFieldsOf<Game_NotificationManager_StaticFields>(GameClass("NotificationManager"));
        if (notifications->instance != nullptr && reinterpret_cast<VelmoEngine_Object*>(notifications->instance)->cachedPtr != 0)
        {
            VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(notifications->instance), nullptr);
            DestroyGameObjectHierarchy(*reinterpret_cast<GameObject*>(reinterpret_cast<VelmoEngine_Object*>(go)->cachedPtr));
        }
        notifications->instance = nullptr;
        // The start-up's tween runner goes with the case.
        if (Game_TweenRunner* runner = Game_Tweens_get_Runner(nullptr);
            runner != nullptr && reinterpret_cast<VelmoEngine_Object*>(runner)->cachedPtr != 0)
        {
            VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(runner), nullptr);
            DestroyGameObjectHierarchy(*reinterpret_cast<GameObject*>(reinterpret_cast<VelmoEngine_Object*>(go)->cachedPtr));
        }
        GameSceneTest::TearDown();
        CleanupJSONSerializeModule();
        HostUserDefaults::Reset();
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    // The start-up scene's object as Content/Scenes/Startup.scene carries it (less the persistence): the context's
    // root, the progress, a catalogue whose stored levels 0 to 2 start at once, a generator, a palette with five
    // palettes, the general parameters, the sign-in and the reminders (no day offsets). Without `component`, that one is left out.
    GameObject* StartupScene(const char* without = "")
    {
        GameObject* game = Node("Game");
        root = Attach(*game, "GameContextRoot", "Game");
        for (const char* name : {"SaveStore", "LevelGenerator", "LevelCatalogue", "PaletteProvider", "GeneralParametersProvider",
                                 "GameServicesSignIn", "ReminderScheduler"})
        {
            if (std::string(name) == without)
                continue;
            ZiviDozavadod* made = Attach(*game, name, "Game");
            if (std::string(name) == "LevelCatalogue")
            {
                auto* catalogue = Managed<Game_LevelCatalogue>(made);
                catalogue->mainLevels = GameTests_Make_Container(nullptr);
                for (int32_t index : {0, 1, 2})
                {
                    Game_LevelData* level = GameTests_Make_Level(index, true, nullptr);
                    level->size = Game_GridCoord{2 + index, 2};
                    level->isHex = true;
                    level->tiles = GameTests_Make_Records(nullptr);
                    GameTests_Make_AddLevel(catalogue->mainLevels, level, nullptr);
                }
                Game_LevelObjectContainer_BuildIndex(catalogue->mainLevels, nullptr);
            }
            if (std::string(name) == "ReminderScheduler")
            {
                auto* parameters = corvan::vm::NewObject<Game_NotificationParameters>(GameClass("NotificationParameters"));
                parameters->windowStartHour = 10;
                parameters->windowEndHour = 20;
                Managed<Game_ReminderScheduler>(made)->parameters = parameters;
            }
            if (std::string(name) == "GeneralParametersProvider")
            {
                // The start-up scene's asset: 90 s between interstitials, prompts from level 5.
                auto* parameters = corvan::vm::NewObject<Game_GeneralParameters>(GameClass("GeneralParameters"));
                parameters->interstitialInterval = 90;
                parameters->promptStartLevel = 5;
                Managed<Game_GeneralParametersProvider>(made)->parameters = parameters;
            }
            if (std::string(name) == "PaletteProvider")
            {
                Managed<Game_PaletteProvider>(made)->colorConfig = game_tests::FivePalettes(GameClass("ColorConfigContainer"), GameClass("ColorConfig"));
            }
        }
        // The end-of-level prompts' objects of the scene's "Prompts": the promotion and the popup factory.
        GameObject* prompts = Node("Prompts", game);
        for (const char* name : {"GamePromo", "PopupFactory"})
            if (std::string(name) != without)
                Attach(*prompts, name, "Game");
        return game;
    }
    // The scene active and its start-up through to its first level's start: the start-up frame, then the reminders'
    // two-frame wait, whose normal start starts the restored level.
    void StartUp(const char* without = "")
    {
        StartupScene(without)->Activate();
        for (int frame = 0; frame < 3; ++frame)
            Frame();
    }
    Game_AppContext* Context() const
    {
        return reinterpret_cast<Game_AppContext*>(reinterpret_cast<Game_ContextRoot*>(root->Instance())->m_context);
    }
    Game_InjectionMap* MapOf(Game_AppContext* context) const
    {
        return corvan::vm::AsBase<Game_InjectionMap>(Game_SharedContext_get_injectionMap_Virtual(corvan::vm::AsBase<Game_SharedContext>(context)));
    }
    CorvanObject* Instance(const char* name) { return Game_InjectionMap_GetInstance(MapOf(Context()), TypeOf("Game", name), nullptr); }

    ZiviDozavadod* root = nullptr;
    std::string folder;
};
} // namespace game_scene_tests
