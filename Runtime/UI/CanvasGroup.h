// UI::CanvasGroup: fades and gates a subtree of the interface. Its alpha multiplies the alpha of
// every canvas renderer below it; changes that matter broadcast "OnCanvasGroupChanged" down the
// subtree so renderers recompute their inherited alpha.
#pragma once
#include "Runtime/BaseClasses/Behaviour.h"

class Transform;

namespace UI
{
class CanvasGroup : public Behaviour
{
    VELMO_NATIVE_CLASS(CanvasGroup)
public:
    CanvasGroup(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void EnterUpdateLists() override { NotifyGroupChanged(); }
    void LeaveUpdateLists() override { NotifyGroupChanged(); }

    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float value);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool flag) { m_Interactable = flag; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool flag);
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool flag) { m_IgnoreParentGroups = flag; }
    void NotifyGroupChanged();

    // The product of the alphas of enabled groups from start up to (not including) stop, times base
    // unless a group that ignores its parents ended the walk.
    static float GetInheritedGroupAlpha(Transform* start, Transform* stop, float base);

private:
    static void OnParentOrChildrenChanged(Object* receiver, int messageIndex, MessageData& data);

    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};
}  // namespace UI
