/*
 * Keeps the application message keys and one process-wide observer slot; a send broadcasts to the
 * game objects first and calls the observer afterwards.
 */
#include "Runtime/Player/PlayerMessages.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"

MessageKey kOnApplicationPause("OnApplicationPause", kMessageSendToScripts, BoolValueType(), "bool");
MessageKey kOnApplicationFocus("OnApplicationFocus", kMessageSendToScripts, BoolValueType(), "bool");
MessageKey kOnApplicationQuit("OnApplicationQuit", kMessageSendToScripts);

namespace
{
PlayerMessageObserver s_Observer = nullptr;
}

void SendPlayerMessage(MessageKey& key, int boolArgument)
{
    MessageData data;
    // A negative argument leaves the data as constructed. 0 sends false and any positive value
    // sends true, while the observer still receives the raw number.
    if (boolArgument >= 0)
        data = MessageData::WithBool(BoolValueType(), boolArgument != 0);
    SendMessageToActiveGameObjects(key, data);
    if (s_Observer != nullptr)
        s_Observer(key.name, boolArgument);
}

void SetPlayerMessageObserver(PlayerMessageObserver observer)
{
    s_Observer = observer;
}
