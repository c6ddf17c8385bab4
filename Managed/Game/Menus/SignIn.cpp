// Bodies of the leaderboard button and the sign-in toggle: both ask the game services and, when the sign-in fails,
// show the factory's message popup; each listens to the failure only between a click and the next failure (or its
// removal), with one handler however often it is clicked.
#include "Managed/Game/Menus/MenuSupport.h"

using namespace corvan::vm;
using game::menus::IsAlive;

namespace
{
constexpr float kWaitPopupDelay = 3.0f;

Game_GameServices* ServicesOf(Game_GameServices* services) { return CodegenNullCheck(services); }

void AddFailureHandler(Game_GameServices* services, System_Action* handler)
{
    services->onSignInFailed = reinterpret_cast<System_Action*>(
        System_Delegate_Combine(reinterpret_cast<System_Delegate*>(services->onSignInFailed), reinterpret_cast<System_Delegate*>(handler), nullptr));
}

void RemoveFailureHandler(Game_GameServices* services, System_Action* handler)
{
    if (services == nullptr || handler == nullptr)
        return;
    services->onSignInFailed = reinterpret_cast<System_Action*>(
        System_Delegate_Remove(reinterpret_cast<System_Delegate*>(services->onSignInFailed), reinterpret_cast<System_Delegate*>(handler), nullptr));
}

// if (!listening) { gameServices.onSignInFailed += OnSignInFailed; listening = true; }   The game services, whose
// absence raises the null-reference error.
template <typename Mediator>
Game_GameServices* StartListening(Mediator* mediator, VmClassRecord* actionClass, const VmMethodRecord* onFailed)
{
    Game_GameServices* services = ServicesOf(CodegenNullCheck(mediator)->gameServices_k__BackingField);
    if (!mediator->listening)
    {
        mediator->m_failedHandler = game::shell::NewHandler<System_Action>(actionClass, mediator, onFailed);
        AddFailureHandler(services, mediator->m_failedHandler);
        mediator->listening = true;
    }
    return services;
}

template <typename Mediator>
void StopListening(Mediator* mediator)
{
    if (!mediator->listening)
        return;
    RemoveFailureHandler(mediator->gameServices_k__BackingField, mediator->m_failedHandler);
    mediator->m_failedHandler = nullptr;
    mediator->listening = false;
}

template <typename Mediator>
void ShowMessage(Mediator* mediator, const TypeDescriptor* factoryType)
{
    if (Game_PopupFactory* factory = game::menus::PopupFactoryOr(mediator->popupFactory_k__BackingField, factoryType))
        game::menus::OpenNow(Game_PopupFactory_CreateMessagePopup(factory, nullptr));
}
} // namespace

void Game_LeaderboardButtonMediator_ctor(Game_LeaderboardButtonMediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(game::menus::AsButtonMediator(receiver), nullptr);
}

// StartListening(); WindowManager.Open(popupFactory.CreateAutoClosePopup(3f), 0); progress.gameServicesSignIn = true; gameServices.ShowBoard();
void Game_LeaderboardButtonMediator_OnClicked(Game_LeaderboardButtonMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LeaderboardButtonMediator_OnClicked_Uses();
    Game_GameServices* services = StartListening(receiver, uses.Action, uses.LeaderboardButtonMediator_OnSignInFailed);
    if (Game_PopupFactory* factory = game::menus::PopupFactoryOr(receiver->popupFactory_k__BackingField, uses.PopupFactoryType))
        game::menus::OpenNow(Game_PopupFactory_CreateAutoClosePopup(factory, kWaitPopupDelay, nullptr));
    Game_IPlayerProgress_set_gameServicesSignIn_Interface(CodegenNullCheck(receiver->progress_k__BackingField), true);
    Game_GameServices_ShowBoard(services, nullptr);
}

// PopupFactory.CloseAutoClosePopups(); WindowManager.Open(popupFactory.CreateMessagePopup(), 0); stop listening.
void Game_LeaderboardButtonMediator_OnSignInFailed(Game_LeaderboardButtonMediator* receiver, const VmMethodRecord*)
{
    Game_PopupFactory_CloseAutoClosePopups(nullptr);
    ShowMessage(CodegenNullCheck(receiver), Game_LeaderboardButtonMediator_OnSignInFailed_Uses().PopupFactoryType);
    StopListening(receiver);
}

void Game_LeaderboardButtonMediator_OnRemove(Game_LeaderboardButtonMediator* receiver, const VmMethodRecord*)
{
    StopListening(CodegenNullCheck(receiver));
    Game_Mediator_OnRemove(AsBase<Game_Mediator>(receiver), nullptr);
}

bool Game_SignInToggleView_get_on(Game_SignInToggleView* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_on; }

// on = value; image.sprite = value ? spriteOn : spriteOff;
void Game_SignInToggleView_SetOn(Game_SignInToggleView* receiver, bool value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_on = value;
    VelmoEngine_UI_ImageGraphic_set_sprite(CodegenNullCheck(receiver->image), value ? receiver->spriteOn : receiver->spriteOff, nullptr);
}

void Game_SignInToggleMediator_ctor(Game_SignInToggleMediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(game::menus::AsButtonMediator(receiver), nullptr);
}

// Refresh(); gameServices.onSignedIn += OnSignedIn;   A sign-in made elsewhere (the leaderboard button's) switches
// the toggle on: without it the toggle showed off while the player was signed in and the choice stored on, so its
// first click only "switched on" what already was, signing in no one and storing nothing new.
void Game_SignInToggleMediator_OnRegister(Game_SignInToggleMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SignInToggleMediator_OnRegister_Uses();
    Game_SignInToggleMediator_Refresh(receiver, nullptr);
    Game_GameServices* services = receiver->gameServices_k__BackingField;
    if (services == nullptr || receiver->m_signedInHandler != nullptr)
        return;
    receiver->m_signedInHandler = game::shell::NewHandler<System_Action>(uses.Action, receiver, uses.SignInToggleMediator_OnSignedIn);
    services->onSignedIn = reinterpret_cast<System_Action*>(System_Delegate_Combine(
        reinterpret_cast<System_Delegate*>(services->onSignedIn), reinterpret_cast<System_Delegate*>(receiver->m_signedInHandler), nullptr));
}

// view.SetOn(true): the toggle shows the sign-in that happened; the stored choice is the signer's to write.
void Game_SignInToggleMediator_OnSignedIn(Game_SignInToggleMediator* receiver, const VmMethodRecord*)
{
    auto* view = reinterpret_cast<Game_SignInToggleView*>(reinterpret_cast<Game_TypedMediator_1_Object*>(CodegenNullCheck(receiver))->m_view);
    if (IsAlive(view))
        Game_SignInToggleView_SetOn(view, true, nullptr);
}

// view.SetOn(progress.gameServicesSignIn);   The stored choice, not always on: a player who switched the sign-in off
// sees it off after a restart.
void Game_SignInToggleMediator_Refresh(Game_SignInToggleMediator* receiver, const VmMethodRecord*)
{
    auto* view = game::screen::ViewOf<Game_SignInToggleView>(receiver);
    Game_SignInToggleView_SetOn(view, Game_IPlayerProgress_get_gameServicesSignIn_Interface(CodegenNullCheck(receiver->progress_k__BackingField)), nullptr);
}

// StartListening(); view.SetOn(!view.on); ApplySignIn(view.on);
void Game_SignInToggleMediator_OnClicked(Game_SignInToggleMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SignInToggleMediator_OnClicked_Uses();
    StartListening(receiver, uses.Action, uses.SignInToggleMediator_OnSignInFailed);
    auto* view = game::screen::ViewOf<Game_SignInToggleView>(receiver);
    Game_SignInToggleView_SetOn(view, !view->m_on, nullptr);
    Game_SignInToggleMediator_ApplySignIn(receiver, view->m_on, nullptr);
}

void Game_SignInToggleMediator_ApplySignIn(Game_SignInToggleMediator* receiver, bool on, const VmMethodRecord*)
{
    Game_GameServices* services = ServicesOf(CodegenNullCheck(receiver)->gameServices_k__BackingField);
    if (on)
        Game_GameServices_SignIn(services, nullptr);
    else
        Game_GameServices_SignOut(services, nullptr);
    Game_IPlayerProgress_set_gameServicesSignIn_Interface(CodegenNullCheck(receiver->progress_k__BackingField), on);
}

// The toggle and the stored choice stay as they are.
void Game_SignInToggleMediator_OnSignInFailed(Game_SignInToggleMediator* receiver, const VmMethodRecord*)
{
    ShowMessage(CodegenNullCheck(receiver), Game_SignInToggleMediator_OnSignInFailed_Uses().PopupFactoryType);
    StopListening(receiver);
}

void Game_SignInToggleMediator_OnRemove(Game_SignInToggleMediator* receiver, const VmMethodRecord*)
{
    StopListening(CodegenNullCheck(receiver));
    if (Game_GameServices* services = receiver->gameServices_k__BackingField; services != nullptr && receiver->m_signedInHandler != nullptr)
        services->onSignedIn = reinterpret_cast<System_Action*>(System_Delegate_Remove(
            reinterpret_cast<System_Delegate*>(services->onSignedIn), reinterpret_cast<System_Delegate*>(receiver->m_signedInHandler), nullptr));
    receiver->m_signedInHandler = nullptr;
}
