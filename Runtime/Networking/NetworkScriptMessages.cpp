/*
 * Turns a message name into one of a fixed set of message keys and sends it to the active game
 * objects. The keys are file-level objects and the lookup walks a table of pointers to them,
 * comparing names. A new message therefore needs both a key and a table entry.
 */
#include "Runtime/Networking/NetworkScriptMessages.h"
#include <cstring>
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"

namespace
{
MessageKey kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", kMessageSendToScripts, IntValueType(),
                                            "NetworkConnectionError");
MessageKey kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", kMessageSendToScripts, IntValueType(),
                                           "NetworkDisconnection");
MessageKey kOnMasterServerEvent("OnMasterServerEvent", kMessageSendToScripts, IntValueType(), "MasterServerEvent");
MessageKey kOnServerInitialized("OnServerInitialized", kMessageSendToScripts, IntValueType(), "NetworkPlayer");
MessageKey kOnPlayerConnected("OnPlayerConnected", kMessageSendToScripts, IntValueType(), "NetworkPlayer");
MessageKey kOnConnectedToServer("OnConnectedToServer", kMessageSendToScripts);
MessageKey kOnPlayerDisconnected("OnPlayerDisconnected", kMessageSendToScripts, IntValueType(), "NetworkPlayer");
MessageKey kOnDisconnectedFromServer("OnDisconnectedFromServer", kMessageSendToScripts, IntValueType(),
                                     "NetworkDisconnection");
MessageKey kOnFailedToConnect("OnFailedToConnect", kMessageSendToScripts, IntValueType(), "NetworkConnectionError");

// A key left out of this table is never found, and sending its name then returns false.
MessageKey* const kKeys[] = {&kOnFailedToConnectToMasterServer, &kOnDisconnectedFromMasterServer,
                             &kOnMasterServerEvent, &kOnServerInitialized, &kOnPlayerConnected,
                             &kOnConnectedToServer, &kOnPlayerDisconnected, &kOnDisconnectedFromServer,
                             &kOnFailedToConnect};
}  // namespace

bool SendNetworkScriptMessage(const char* name, const int32_t* argument)
{
    for (MessageKey* key : kKeys)
    {
        if (std::strcmp(key->name, name) != 0)
            continue;
        MessageData data;
        // The argument is attached only if the key declares a parameter type. OnConnectedToServer
        // has none, so a value passed with it is dropped; with a null argument the data stays
        // empty.
        if (argument != nullptr && key->parameterType != nullptr)
            data = MessageData::WithInt(key->parameterType, *argument);
        SendMessageToActiveGameObjects(*key, data);
        // True means the name was known, not that some object handled the message.
        return true;
    }
    return false;
}
