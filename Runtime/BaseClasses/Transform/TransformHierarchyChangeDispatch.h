// TransformHierarchyChangeDispatch: systems register a callback for structural changes of the
// nodes they track and are called at once when such a change happens.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Transform/TransformAccess.h"

struct TransformHierarchy;

enum TransformHierarchyChangeKind : uint32_t
{
    kHierarchyChangeStorage = 1,     // the nodes' storage moved (resize, rebuild, other hierarchy)
    kHierarchyChangeChildren = 2,    // a child was added, removed or reordered
    kHierarchyChangeParent = 4,      // the parent changed
    kHierarchyChangeDestroying = 8,  // about to be destroyed
};

class TransformHierarchyChangeDispatch
{
public:
    enum { kMaxSystems = 31 };
    typedef int32_t SystemHandle;
    typedef void (*Callback)(const TransformAccess* nodes, int count);

    static TransformHierarchyChangeDispatch* Get() { return s_Instance; }
    static void CreateInstance();
    static void DestroyInstance();

    TransformHierarchyChangeDispatch();

    SystemHandle RegisterSystem(uint32_t interestedKinds, Callback callback);
    void UnregisterSystem(SystemHandle& handle);
    static void SetNodeInterest(TransformHierarchy& hierarchy, int32_t node, SystemHandle system, bool on);

    void DispatchSubtree(TransformHierarchy& hierarchy, int32_t node, uint32_t kind);
    void DispatchAncestors(TransformHierarchy& hierarchy, int32_t node, uint32_t kind);

    uint32_t GetUsedSystems() const { return m_UsedSystems; }

private:
    struct Entry
    {
        uint32_t interestedKinds;  // 0: free
        Callback callback;
    };

    static TransformHierarchyChangeDispatch* s_Instance;

    uint32_t m_UsedSystems;
    Entry m_Entries[kMaxSystems];
};

// Through the instance when it exists.
void DispatchHierarchySubtree(TransformHierarchy& hierarchy, int32_t node, uint32_t kind);
void DispatchHierarchyAncestors(TransformHierarchy& hierarchy, int32_t node, uint32_t kind);
