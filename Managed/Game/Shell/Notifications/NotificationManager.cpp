// Bodies of Game.NotificationManager (the events, their tests and raises, the initialisation check) and of
// Game.ReceivedNotification.
#include "Managed/Game/Shell/Notifications/NotificationSupport.h"

using namespace game_notifications;

namespace
{
// Delegates are immutable, so Combine leaves the given list as it was and returns the joined one;
// callers must store the result back or the subscription is lost. A null list gives back the
// handler itself, so the first subscription needs no special case.
template<class Handler>
Handler* Combined(Handler* list, Handler* handler)
{
    return reinterpret_cast<Handler*>(System_Delegate_Combine(reinterpret_cast<System_Delegate*>(list), reinterpret_cast<System_Delegate*>(handler), nullptr));
}

// Remove takes out one occurrence, the last, and returns null once no handler is left. The
// Has...Handlers tests rely on that null to mean that nobody listens.
template<class Handler>
Handler* Removed(Handler* list, Handler* handler)
{
    return reinterpret_cast<Handler*>(System_Delegate_Remove(reinterpret_cast<System_Delegate*>(list), reinterpret_cast<System_Delegate*>(handler), nullptr));
}
} // namespace

// Stores the references exactly as given: neither strings nor user data are copied, and no
// argument is checked. Received in the iOS manager builds its objects through here with id -1 for
// a local notification that has none.
void Game_ReceivedNotification_ctor(Game_ReceivedNotification* receiver, ManagedStringHeader* title, ManagedStringHeader* text, int32_t id,
                                    System_Collections_Hashtable* userData, ManagedStringHeader* notificationProfile, int32_t badgeNumber,
                                    const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    receiver->title = title;
    receiver->text = text;
    receiver->id = id;
    receiver->userData = userData;
    receiver->notificationProfile = notificationProfile;
    receiver->badgeNumber = badgeNumber;
}

void Game_NotificationManager_add_OnRegistrationId(Game_NotificationManager* receiver, Game_NotificationManager_RegistrationIdHandler* handler, const VmMethodRecord*)
{
    // A handler added twice is called twice for each raise, and needs two removals to go away
    // completely.
    corvan::vm::CodegenNullCheck(receiver)->registrationIdHandlers = Combined(receiver->registrationIdHandlers, handler);
}

void Game_NotificationManager_remove_OnRegistrationId(Game_NotificationManager* receiver, Game_NotificationManager_RegistrationIdHandler* handler, const VmMethodRecord*)
{
    // Removing a handler that was not added leaves the list unchanged, so callers need not test
    // first.
    corvan::vm::CodegenNullCheck(receiver)->registrationIdHandlers = Removed(receiver->registrationIdHandlers, handler);
}

void Game_NotificationManager_add_OnClicked(Game_NotificationManager* receiver, Game_NotificationManager_ClickedHandler* handler, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->clickedHandlers = Combined(receiver->clickedHandlers, handler);
}

void Game_NotificationManager_remove_OnClicked(Game_NotificationManager* receiver, Game_NotificationManager_ClickedHandler* handler, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->clickedHandlers = Removed(receiver->clickedHandlers, handler);
}

void Game_NotificationManager_add_OnReceived(Game_NotificationManager* receiver, Game_NotificationManager_ReceivedHandler* handler, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->receivedHandlers = Combined(receiver->receivedHandlers, handler);
}

void Game_NotificationManager_remove_OnReceived(Game_NotificationManager* receiver, Game_NotificationManager_ReceivedHandler* handler, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->receivedHandlers = Removed(receiver->receivedHandlers, handler);
}

// The iOS manager's Update asks this before it hands over a device token, and keeps waiting while
// the answer is false. Subscribing late therefore does not lose the token.
bool Game_NotificationManager_HasRegistrationIdHandlers(Game_NotificationManager* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->registrationIdHandlers != nullptr;
}

bool Game_NotificationManager_HasClickedHandlers(Game_NotificationManager* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->clickedHandlers != nullptr;
}

// Part of Update's decision whether to build a list of received notifications: without a listener
// none is allocated.
bool Game_NotificationManager_HasReceivedHandlers(Game_NotificationManager* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->receivedHandlers != nullptr;
}

void Game_NotificationManager_RaiseRegistrationId(Game_NotificationManager* receiver, ManagedStringHeader* provider, ManagedStringHeader* id, const VmMethodRecord*)
{
    // The list is read once into a local. A handler that subscribes or unsubscribes during the
    // call changes the field but not the list being invoked, so the change takes effect from the
    // next raise.
    if (Game_NotificationManager_RegistrationIdHandler* handlers = corvan::vm::CodegenNullCheck(receiver)->registrationIdHandlers)
        Game_NotificationManager_RegistrationIdHandler_Invoke(handlers, provider, id, nullptr);
}

void Game_NotificationManager_RaiseClicked(Game_NotificationManager* receiver, Game_ReceivedNotification* notification, const VmMethodRecord*)
{
    // Without a listener the raise does nothing and keeps nothing for later subscribers.
    if (Game_NotificationManager_ClickedHandler* handlers = corvan::vm::CodegenNullCheck(receiver)->clickedHandlers)
        Game_NotificationManager_ClickedHandler_Invoke(handlers, notification, nullptr);
}

void Game_NotificationManager_RaiseReceived(Game_NotificationManager* receiver, System_Collections_Generic_List_1_Game_ReceivedNotification* list,
                                            const VmMethodRecord*)
{
    // The handlers share one list object, so a change made by one is seen by those called after
    // it.
    if (Game_NotificationManager_ReceivedHandler* handlers = corvan::vm::CodegenNullCheck(receiver)->receivedHandlers)
        Game_NotificationManager_ReceivedHandler_Invoke(handlers, list, nullptr);
}

// The check itself stops nothing: the caller must test the result and return on false. Each
// failing call logs again.
bool Game_NotificationManager_CheckInitialized(Game_NotificationManager* receiver, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->initialized)
        return true;
    LogError("NotificationManager: Initialize was not called; the operation does nothing");
    return false;
}
