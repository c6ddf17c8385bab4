// Sending messages to a game object's components.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// A handler may destroy the game object the message was sent to, taking its components with it.
bool IsStillRegistered(const GameObject* self, int32_t instanceID)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    return map == nullptr || map->Find(instanceID) == self;
}
}  // namespace

void GameObject::SendMessage(const MessageKey& key)
{
    MessageData data;
    SendMessageAny(key, data);
}

void GameObject::SendMessageAny(const MessageKey& key, MessageData& data)
{
    if ((ReadObjectGuardFlags() & kObjectGuardForbidSendMessage) != 0)
        VELMO_LOG_WARNING_OBJECT("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate", GetInstanceID());

    const MessageHandlerTable& table = MessageHandlerTableInstance();
    const int32_t selfID = GetInstanceID();
    for (size_t i = 0; i < m_Components.size();)
    {
        const ComponentEntry entry = m_Components[i];
        if (entry.component == nullptr || !table.HasHandler(static_cast<uint32_t>(entry.typeIndex), key))
        {
            ++i;
            continue;
        }
        table.Dispatch(entry.component, static_cast<uint32_t>(entry.typeIndex), key, data);
        if (!IsStillRegistered(this, selfID))
            return;
        // Handlers may add or remove components: continue after the notified component wherever it
        // is now, or at its old place when it was removed, so nothing is skipped or notified twice.
        if (i < m_Components.size() && m_Components[i].component == entry.component)
        {
            ++i;
            continue;
        }
        const int moved = IndexOfComponent(entry.component);
        if (moved >= 0)
            i = static_cast<size_t>(moved) + 1;
    }
}

bool GameObject::CanHandleMessage(const MessageKey& key)
{
    const MessageHandlerTable& table = MessageHandlerTableInstance();
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        const ComponentEntry entry = m_Components[i];
        const uint32_t classIndex = static_cast<uint32_t>(entry.typeIndex);
        if (entry.component == nullptr || !table.HasHandler(classIndex, key))
            continue;
        if (table.HasSpecificHandler(classIndex, key))
            return true;
        if ((key.options & kMessageSendToScripts) != 0 && table.HasDefaultHandler(classIndex))
        {
            MessageData empty;
            if (table.QueryDefaultHandler(entry.component, classIndex, key, empty))
                return true;
        }
    }
    return false;
}
