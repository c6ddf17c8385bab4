// Bodies of Game.AudioSettingsView and Game.AudioSettingsMediator: the two channel switches cycle through both on,
// first only, second only and both off; every click saves the three switches and applies them to the sound.
#include "Managed/Game/Menus/MenuSupport.h"

using namespace corvan::vm;
using game::menus::IsAlive;
using View = Game_AudioSettingsView;
using Mediator = Game_AudioSettingsMediator;

namespace
{
View* ViewOf(Mediator* mediator) { return game::screen::ViewOf<View>(mediator); }
CorvanObject* ProgressOf(Mediator* mediator) { return CodegenNullCheck(CodegenNullCheck(mediator)->progress_k__BackingField); }
} // namespace

void Game_AudioSettingsView_ComputeState(View* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    receiver->state = receiver->first ? (receiver->second ? 0 : 1) : (receiver->second ? 2 : 3);
}

// The flags and the sprite of the state; always back on. Any other state changes nothing.
void Game_AudioSettingsView_ApplyState(View* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    VelmoEngine_Sprite* sprite = nullptr;
    switch (receiver->state)
    {
    case 0: receiver->first = true; receiver->second = true; sprite = receiver->spriteBothOn; break;
    case 1: receiver->first = true; receiver->second = false; sprite = receiver->spriteFirstOnly; break;
    case 2: receiver->first = false; receiver->second = true; sprite = receiver->spriteSecondOnly; break;
    case 3: receiver->first = false; receiver->second = false; sprite = receiver->spriteBothOff; break;
    default: return;
    }
    VelmoEngine_UI_ImageGraphic_set_sprite(CodegenNullCheck(receiver->image), sprite, nullptr);
    receiver->always = true;
}

void Game_AudioSettingsView_SetFlags(View* receiver, bool first, bool second, bool always, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->first = first;
    receiver->second = second;
    receiver->always = always;
    Game_AudioSettingsView_ComputeState(receiver, nullptr);
    Game_AudioSettingsView_ApplyState(receiver, nullptr);
}

void Game_AudioSettingsView_Cycle(View* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->state += 1;
    if (receiver->state >= 4)
        receiver->state = 0;
    Game_AudioSettingsView_ApplyState(receiver, nullptr);
}

void Game_AudioSettingsMediator_ctor(Mediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(game::menus::AsButtonMediator(receiver), nullptr);
}

// view.first = progress.audioChannel1; view.second = progress.audioChannel2; view.always = progress.audioChannel0;
// view.ComputeState(); view.ApplyState(); ApplyAudio();
void Game_AudioSettingsMediator_OnRegister(Mediator* receiver, const VmMethodRecord*)
{
    View* view = ViewOf(receiver);
    CorvanObject* progress = ProgressOf(receiver);
    view->first = Game_IPlayerProgress_get_audioChannel1_Interface(progress);
    view->second = Game_IPlayerProgress_get_audioChannel2_Interface(progress);
    view->always = Game_IPlayerProgress_get_audioChannel0_Interface(progress);
    Game_AudioSettingsView_ComputeState(view, nullptr);
    Game_AudioSettingsView_ApplyState(view, nullptr);
    Game_AudioSettingsMediator_ApplyAudio(receiver, nullptr);
}

void Game_AudioSettingsMediator_OnClicked(Mediator* receiver, const VmMethodRecord*)
{
    View* view = ViewOf(receiver);
    Game_AudioSettingsView_Cycle(view, nullptr);
    CorvanObject* progress = ProgressOf(receiver);
    Game_IPlayerProgress_set_audioChannel2_Interface(progress, view->second);
    Game_IPlayerProgress_set_audioChannel1_Interface(progress, view->first);
    Game_IPlayerProgress_set_audioChannel0_Interface(progress, view->always);
    Game_AudioSettingsMediator_ApplyAudio(receiver, nullptr);
}

// audio.SetChannel(0, always); audio.SetChannel(1, first); audio.SetChannel(2, second);   The sound settings live on
// the start-up scene's persistent object, which no context binds: a mediator not given them takes the loaded ones,
// and a scene without any (the tests') plays nothing to switch.
void Game_AudioSettingsMediator_ApplyAudio(Mediator* receiver, const VmMethodRecord*)
{
    View* view = ViewOf(receiver);
    Game_SoundSettings* audio = receiver->audio_k__BackingField;
    if (!IsAlive(audio))
    {
        audio = reinterpret_cast<Game_SoundSettings*>(
            VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOf(Game_AudioSettingsMediator_ApplyAudio_Uses().SoundSettingsType), nullptr));
        if (!IsAlive(audio))
            return;
        receiver->audio_k__BackingField = audio;
    }
    Game_SoundSettings_SetSwitch(audio, Game_SoundSwitch_Master, view->always, nullptr);
    Game_SoundSettings_SetSwitch(audio, Game_SoundSwitch_ChannelA, view->first, nullptr);
    Game_SoundSettings_SetSwitch(audio, Game_SoundSwitch_ChannelB, view->second, nullptr);
}
