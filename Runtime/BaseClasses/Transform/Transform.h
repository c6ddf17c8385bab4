// Transform: position, rotation and scale of a game object in a parent/child tree. The object
// graph (father, children) says who is whose child; the tree's TransformHierarchy holds the pose
// data. The game-object side (messages, activation, names, scene root lists) is reached through
// TransformObjectHooks.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/Transform/SceneRootLink.h"
#include "Runtime/BaseClasses/Transform/TransformAccess.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class LoadedScene;

class Transform : public Velmo::Component
{
    VELMO_NATIVE_CLASS(Transform)

    typedef dynamic_array<Transform*> TransformChildren;

    enum SetParentMode
    {
        kWorldPositionStays = 1,
        kLocalPositionStays = 2,
    };

    Transform(MemoryLabel label, ObjectCreationMode mode);
    ~Transform() override;

    // Class set-up and tear-down: the has-changed system of the change dispatch and the game
    // objects' view of the transform tree.
    static void InitializeClass();
    static void CleanupClass();

    // Identity pose in the serialized copies.
    void RestoreDefaults() override;
    // Serialized form: rotation, position, scale, children and father (not in object copies).
    VELMO_DECLARE_OBJECT_TRANSFERS
    // Builds the tree's storage for loaded data; mode 0 also writes the serialized pose.
    void PostLoad(int mode) override;
    // Repairs loaded data: non-finite values, degenerate rotations, broken child links.
    void CheckConsistency() override;
    // Before storage is built from loaded links: cuts a loop in the father chain and drops child
    // entries that are null, name another father or repeat, so the tree walks end.
    void RepairLoadedLinks();
    // Step 5 of CheckConsistency on this transform's own child list.
    void RepairChildList();
    // Leaves the scene's root list when a root; node 0 destroys the hierarchy.
    void ReleaseBeforeDestroy() override;
    // The bit of "OnTransformChanged" when the game object handles it.
    uint32_t GetSupportedMessages() override;
    // Keeps the node's message-receiver bit in step with the game object's mask.
    void SupportedMessagesDidChange(uint32_t mask) override;
    // Called on a Transform that replaced another one of its game object.
    virtual void ResetAfterReplace() {}
    // The keeper takes the replaced Transform's place: among its father's children, its children
    // and its node (with copyPose keeping the replaced pose, else writing the keeper's own).
    static void TakeOverPlace(Transform& keeper, Transform& replaced, bool copyPose);

    // Storage (hierarchy) -------------------------------------------------------------------
    TransformHierarchy* GetHierarchy() const { return m_Hierarchy; }
    int32_t GetNodeIndex() const { return m_NodeIndex; }
    TransformAccess GetHierarchyAccess() const { return TransformAccess{m_Hierarchy, m_NodeIndex}; }
    Transform* GetRoot();
    int32_t FindLastDescendant() const;
    void EnsureHierarchy();
    void RebuildHierarchy();
    void ReleaseHierarchy();
    void ReserveNodes(uint32_t extraNodes);
    void ResizeHierarchy(uint32_t newCapacity);
    void DetachForDestroy();
    void CopyNodeToSerialized();
    LoadedScene* GetScene();
    Transform** FindChildEntry(Transform* child);

    // Object graph --------------------------------------------------------------------------
    Transform* GetParent() const { return m_Father; }
    size_t GetChildCount() const { return m_Children.size(); }
    Transform* GetChild(size_t index) const { return m_Children[index]; }
    const TransformChildren& GetChildren() const { return m_Children; }
    bool IsChildOf(const Transform* other) const;
    int GetDepth() const;
    bool SetParent(Transform* parent, SetParentMode mode = kWorldPositionStays);
    void SetSiblingIndex(int index);
    // A descendant (or, through "..", an ancestor) by a '/'-separated path of game-object names;
    // a path starting with '/' is searched among the active game objects' roots. Null when
    // nothing matches.
    Transform* Find(const char* path, bool activeOnly = false);
    // The message to this Transform's game object, then to each child's subtree in order.
    void SendMessageToSubtree(const MessageKey& message, int argument = 0);

    // Local pose (the serialized copies while there is no hierarchy; writes build it first) -----
    Vector3f ReadLocalPosition() const { return m_Hierarchy ? m_Hierarchy->localTRS[m_NodeIndex].position : m_LocalPosition; }
    Quaternionf ReadLocalRotation() const { return m_Hierarchy ? m_Hierarchy->localTRS[m_NodeIndex].rotation : m_LocalRotation; }
    Vector3f ReadLocalScale() const { return m_Hierarchy ? m_Hierarchy->localTRS[m_NodeIndex].scale : m_LocalScale; }
    void WriteLocalPosition(const Vector3f& position);
    void WriteLocalRotation(const Quaternionf& rotation);
    void WriteLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void WriteLocalPositionSilently(const Vector3f& position);
    void WriteLocalRotationSilently(const Quaternionf& rotation);
    void WriteLocalScaleSilently(const Vector3f& scale);

    // World pose (the queries need the hierarchy: EnsureHierarchy first) ---------------------
    void PlaceAtWorldPosition(const Vector3f& position);
    void SetWorldRotation(const Quaternionf& rotation);
    void SetWorldPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetWorldPositionAndRotationWithoutNotify(const Vector3f& position, const Quaternionf& rotation);
    void PlaceAtWorldPositionSilently(const Vector3f& position);
    void SetWorldRotationSilently(const Quaternionf& rotation);

    Vector3f ComputeWorldPosition() const;
    Quaternionf ComputeWorldRotation() const;
    void ComputeWorldPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Matrix4x4f ComputeLocalToWorldMatrix() const;
    Matrix4x4f ComputeWorldToLocalMatrix() const;
    Matrix4x4f ComputeLocalToWorldRigidMatrix() const;
    Matrix4x4f ComputeWorldToLocalRigidMatrix() const;
    Matrix3x3f ComputeWorldScaleMatrix() const;
    Vector3f ComputeApproximateWorldScale() const;
    uint32_t ComputeWorldTransformType() const;
    Vector3f TransformPointToWorld(const Vector3f& point) const;
    Vector3f TransformDirectionToWorld(const Vector3f& direction) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;

    // Change notification -------------------------------------------------------------------
    // "OnTransformChanged" to the receivers of the subtree, then the hierarchy is queued.
    void MarkChanged(uint32_t changeBits);
    // MarkChanged with the hierarchy queued before the messages, and with leaveOutSelf for a change the node's
    // own game object would ignore (its caller knows): then only the descendants' receivers get the message.
    // True when a message went out, so outside code may have run (this node may be gone).
    bool MarkChangedQueuedFirst(uint32_t changeBits, bool leaveOutSelf);
    // Steps of MarkChanged without the queueing.
    void SendTransformChanged(uint32_t changeBits);
    void FlushPendingChanges(uint32_t extraBits = 0);

    // Object-graph edits for loading, merging and cloning (no storage update).
    TransformChildren& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* father) { m_Father = father; }

private:
    friend struct TransformHierarchy;

    bool PrepareStorageForWrite()
    {
        if (m_Hierarchy == nullptr)
            RebuildHierarchy();
        return m_Hierarchy != nullptr;
    }
    void SetHierarchyAndIndex(TransformHierarchy* hierarchy, int32_t index)
    {
        m_Hierarchy = hierarchy;
        m_NodeIndex = index;
    }

    TransformHierarchy* m_Hierarchy;
    int32_t m_NodeIndex;

public:
    // Serialized copies of the local pose, authoritative only while there is no hierarchy.
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;

private:
    TransformChildren m_Children;
    Transform* m_Father;

public:
    // Membership in a scene's root list (kept by the scene manager); owner is the Transform itself.
    SceneRootLink m_RootLink;
};

// The Transform at a "Name/Child/..." path through the active game objects' Transforms (with a
// leading '/' only roots match); a game object's name matches a whole path segment only. Null when
// nothing matches.
Transform* FindActiveTransformByPath(const char* path);
