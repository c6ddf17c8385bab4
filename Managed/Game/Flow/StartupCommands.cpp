// Bodies of Game.StartupCommand and Game.InitProgressStoreCommand: the game's start-up.
#include "Managed/Game/Flow/FlowSupport.h"
#include "Managed/Game/Framework/ViewSupport.h"

using corvan::vm::CodegenNullCheck;

// The progress is read before the level is restored from it. The level is not started here: the reminders report two
// frames on whether a reminder opened the game, and the normal start (or the reminder's level) starts it, once.
void Game_StartupCommand_Execute(Game_StartupCommand* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    game::flow::Dispatch(receiver->firstSignal_k__BackingField);
    Game_GameServicesSignIn_StartUp(CodegenNullCheck(receiver->gameServicesSignIn_k__BackingField), nullptr);
    game::flow::Dispatch(receiver->secondSignal_k__BackingField);
    Game_GeneralParametersProvider_Initialize(CodegenNullCheck(receiver->generalParametersProvider_k__BackingField), receiver->advertising_k__BackingField,
                                              nullptr);
    Game_Tweens_Init(nullptr);
    Game_ReminderScheduler_StartUp(CodegenNullCheck(receiver->reminderScheduler_k__BackingField), nullptr);
}

// progressStore.Init(new CloudSaveBackend("progress"), new PrefsSaveBackend("settings"));
void Game_InitProgressStoreCommand_Execute(Game_InitProgressStoreCommand* receiver, const VmMethodRecord*)
{
    const auto uses = Game_InitProgressStoreCommand_Execute_Uses();
    auto* cloud = corvan::vm::NewObject<Game_CloudSaveBackend>(uses.CloudSaveBackend);
    Game_CloudSaveBackend_ctor(cloud, uses.Str_progress, nullptr);
    auto* prefs = corvan::vm::NewObject<Game_PrefsSaveBackend>(uses.PrefsSaveBackend);
    Game_PrefsSaveBackend_ctor(prefs, uses.Str_settings, nullptr);
    CorvanObject* progress = CodegenNullCheck(receiver)->progressStore_k__BackingField;
    Game_IPlayerProgress_Init_Interface(progress, &cloud->object, &prefs->object);
    // The saved sound switches reach the mixer now, at once: the mixer starts with every sound on, and the first
    // scene's sounds play before the menu that shows the switches loads, so a player who turned the sound off would
    // hear the start of every run.
    auto* sound = reinterpret_cast<Game_SoundSettings*>(
        VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOf(uses.SoundSettingsType), nullptr));
    if (!game::framework::IsAlive(sound))
        return;
    Game_SoundSettings_SetSwitch(sound, Game_SoundSwitch_Master, Game_IPlayerProgress_get_audioChannel0_Interface(progress), nullptr);
    Game_SoundSettings_SetSwitch(sound, Game_SoundSwitch_ChannelA, Game_IPlayerProgress_get_audioChannel1_Interface(progress), nullptr);
    Game_SoundSettings_SetSwitch(sound, Game_SoundSwitch_ChannelB, Game_IPlayerProgress_get_audioChannel2_Interface(progress), nullptr);
    Game_SoundSettings_ApplyNow(sound, nullptr);
}
