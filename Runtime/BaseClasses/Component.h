// Velmo::Component: the base of everything a game object holds. It points back at its game object
// and appends the operations the game object calls on its components (supported messages,
// destruction notice, deactivation, enabling).
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/EditorExtension.h"

class GameObject;
struct MessageKey;
struct MessageData;

namespace Velmo
{
class Component : public EditorExtension
{
    VELMO_NATIVE_CLASS(Component)

    Component(MemoryLabel label, ObjectCreationMode mode);
    // "m_GameObject", left out of object copies.
    VELMO_DECLARE_OBJECT_TRANSFERS
    ~Component() override;

    // Derived classes call it first.
    void PostLoad(int mode) override { (void)mode; }
    // A component whose game object does not list it is appended to that game object.
    void CheckConsistency() override;
    // The game object's name; the class name while detached.
    const char* GetObjectName() const override;
    // Renames the game object (nothing while detached).
    void SetObjectName(const char* name) override;

    // Bit n set: handles the tracked message with index n.
    virtual uint32_t GetSupportedMessages() { return 0; }
    // Told the game object's new supported-messages mask.
    virtual void SupportedMessagesDidChange(uint32_t mask) { (void)mask; }
    // The game object starts being destroyed.
    virtual void WillDestroyGameObject() {}
    virtual void OnDeactivated(int mode) { (void)mode; }
    virtual bool SupportsEnabled() const { return false; }
    virtual bool GetEnabled() const { return true; }
    // Logs that the class cannot be enabled or disabled.
    virtual void SetEnabled(bool enabled);

    GameObject* GetGameObject() const { return m_GameObject; }
    // 0 while detached; what the unused-asset collection marks as reachable.
    int32_t GetGameObjectInstanceID() const;
    // To the game object's components (nothing while detached).
    void SendMessageAny(const MessageKey& key, MessageData& data);

    // For the game object's component list only.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }

private:
    GameObject* m_GameObject;
};
}  // namespace Velmo
