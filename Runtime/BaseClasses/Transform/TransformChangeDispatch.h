// TransformChangeDispatch: engine systems register for kinds of transform change and later
// collect, in bulk and on job threads, the nodes that changed for them since their last
// collection. Changes live as per-system bits in the hierarchies; one queue holds the
// hierarchies that may have unread changes.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Transform/TransformAccess.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct TransformHierarchy;

enum TransformChangeKind : uint32_t
{
    kTransformChangePosition = 1,
    kTransformChangeRotation = 2,
    kTransformChangeScale = 4,
    kTransformChangeExtra = 8,
};

class TransformChangeDispatch
{
public:
    enum { kMaxSystems = 32, kBatchSize = 32 };
    typedef int32_t SystemHandle;  // bit index 0..31, -1 when not registered
    // Called on job threads with 1..32 nodes at a time.
    typedef void (*BatchCallback)(void* userData, int jobIndex, const TransformAccess* nodes, int count);

    // The process-wide instance (null before CreateInstance and after DestroyInstance).
    static TransformChangeDispatch* Get() { return s_Instance; }
    static void CreateInstance();
    static void DestroyInstance();

    TransformChangeDispatch();

    SystemHandle RegisterSystem(uint32_t kindMask);
    void UnregisterSystem(SystemHandle& handle);
    // The has-changed system: kinds position, rotation and scale, never queues a hierarchy.
    SystemHandle RegisterHasChangedSystem();
    void UnregisterHasChangedSystem();
    uint32_t HasChangedSystemMask() const { return m_HasChangedSystem < 0 ? 0u : 1u << m_HasChangedSystem; }

    static void SetNodeInterest(TransformHierarchy& hierarchy, int32_t node, SystemHandle system, bool on);
    static bool IsNodeTracked(const TransformHierarchy& hierarchy, int32_t node, SystemHandle system);
    uint32_t KindMask(uint32_t kindMask) const;
    // Copies the position, rotation and scale masks into the hierarchy.
    void CopyKindMasksTo(TransformHierarchy& hierarchy) const;

    void QueueHierarchy(TransformHierarchy& hierarchy);
    // Removes a queued hierarchy, moving the last queued one into its place.
    void RemoveFromQueue(TransformHierarchy& hierarchy);

    void GatherChanges(SystemHandle system, BatchCallback callback, void* userData);
    void GetChangedTransforms(SystemHandle system, dynamic_array<TransformAccess>& out);

    uint32_t GetUsedSystems() const { return m_UsedSystems; }
    uint32_t GetUnqueuedSystems() const { return m_UnqueuedSystems; }
    size_t GetQueueLength() const { return m_Queue.size(); }
    TransformHierarchy* GetQueuedHierarchy(size_t index) const { return m_Queue[index]; }

private:
    static TransformChangeDispatch* s_Instance;

    dynamic_array<TransformHierarchy*> m_Queue;
    uint32_t m_KindMasks[4];  // position, rotation, scale, extra
    uint32_t m_UsedSystems;
    uint32_t m_UnqueuedSystems;
    SystemHandle m_HasChangedSystem;
};
