// Behaviour: a component that can be switched on and off. While it is enabled and its game object
// is active in the hierarchy it has entered its update lists (or its subsystem's registry); the
// concrete class decides which ones.
#pragma once
#include "Runtime/BaseClasses/Component.h"

struct GuiControlIdList;

class Behaviour : public Velmo::Component
{
    VELMO_NATIVE_CLASS(Behaviour)

    Behaviour(MemoryLabel label, ObjectCreationMode mode);
    // The component's fields, then "m_Enabled".
    VELMO_DECLARE_OBJECT_TRANSFERS

    // Joins or leaves the update lists for the game object's active state.
    void PostLoad(int mode) override;
    void OnDeactivated(int mode) override;
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void EnterUpdateLists() = 0;
    // What the immediate-mode GUI asks of a behaviour that draws GUI: its OnGUI run for the current event of a
    // display (true when the event ended used), the displays it draws on (bit n = display n), whether it takes part
    // in automatic layout, and the control-id list its OnGUI calls fill (null before its first GUI call).
    virtual bool DoGUI(int32_t /*layoutType*/, int32_t /*skinMode*/, int32_t /*displayIndex*/) { return false; }
    virtual int32_t GetGUITargetDisplays() const { return 1; }
    virtual bool GetUsesGUILayout() const { return false; }
    virtual GuiControlIdList* GetGUIControlIdList() { return nullptr; }
    virtual void LeaveUpdateLists() = 0;

    // The flag changes before the virtual call, so a re-entrant call sees the new state.
    void UpdateListMembership(bool activeInHierarchy);
    // True exactly while the behaviour has entered its lists.
    bool IsAddedToManager() const { return m_IsInUpdateLists != 0; }

private:
    uint8_t m_Enabled;
    uint8_t m_IsInUpdateLists;
};
