#include "Runtime/UI/Bindings/LayoutComponentBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/ComponentClassRecord.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/UI/Bindings/ChildEdgePlacement.h"
#include "Runtime/UI/Bindings/KeptChildGathers.h"

namespace
{
constexpr int kLayoutClasses = 5;
// More than a caller could mean: an object's matches are written to a small stack buffer.
constexpr int32_t kMaxCapacity = 32;
// Every layout interface's bit (LayoutComponentRecord.json's order).
constexpr int32_t kAllLayoutBits = (1 << kLayoutClasses) - 1;

ScriptingClassPtr ClassOrNull(ScriptingObjectPtr type)
{
    return type != nullptr ? ScriptingClassFromReflectionType(type) : nullptr;
}

void SetClasses(ScriptingObjectPtr sizeSource, ScriptingObjectPtr controller, ScriptingObjectPtr groupController, ScriptingObjectPtr selfController,
                ScriptingObjectPtr ignorer, ScriptingObjectPtr behaviour)
{
    const ScriptingClassPtr classes[kLayoutClasses] = {ClassOrNull(sizeSource), ClassOrNull(controller), ClassOrNull(groupController),
                                                       ClassOrNull(selfController), ClassOrNull(ignorer)};
    LayoutComponentClassRecord().SetClasses(classes, kLayoutClasses, ClassOrNull(behaviour));
    // The kept gathers' bits were made against the classes before.
    UI::ForgetKeptChildGathers();
}

// Find on a known game object, the buffers checked.
int32_t FindOn(GameObject& gameObject, int32_t wanted, bool enabledOnly, intptr_t components, intptr_t bits, int32_t capacity)
{
    ComponentClassRecord::Match found[kMaxCapacity];
    const int32_t kept = capacity < kMaxCapacity ? capacity : kMaxCapacity;
    const int32_t count = LayoutComponentClassRecord().Find(gameObject, static_cast<uint32_t>(wanted), enabledOnly, found, kept);
    // A script component without a managed instance has no wrapper to hand on: it is left out (a null in the answer
    // would only raise at the caller's first interface call).
    auto* wrappers = reinterpret_cast<ScriptingObjectPtr*>(components);
    auto* bytes = reinterpret_cast<uint8_t*>(bits);
    int32_t written = 0;
    for (int32_t i = 0; i < count && i < kept; ++i)
        if (ScriptingObjectPtr wrapper = ScriptingWrapperForObject(found[i].component))
        {
            wrappers[written] = wrapper;
            bytes[written++] = found[i].bits;
        }
    return count > kept ? written + (count - kept) : written;
}

// A missing or destroyed rectangle has none; one without a game object raises what its game object's getter does.
int32_t Find(ScriptingObjectPtr rect, int32_t wanted, bool enabledOnly, intptr_t components, intptr_t bits, int32_t capacity)
{
    Object* object = NativeOrNull<Object>(rect);
    if (object == nullptr || !object->IsDerivedFrom(UI::RectTransform::GetTypeRecordStatic()))
        return 0;
    GameObject* gameObject = static_cast<UI::RectTransform*>(object)->GetGameObject();
    if (gameObject == nullptr)
        RaiseVelmoException("The component is not attached to any game object!");
    if (capacity < 0 || (capacity > 0 && (components == 0 || bits == 0)))
        RaiseArgumentException("The layout component buffer is missing.");
    return FindOn(*gameObject, wanted, enabledOnly, components, bits, capacity);
}

// What a group's walk asks of each child, for all of a rectangle's children in one call: the rect-transform children
// in child order with their activity, their own child counts and every layout component (Find's answer with every bit).
// While nothing a gather reads changed since the last gather of the parent, that answer is copied out
// (KeptChildGathers.h).
int32_t GatherChildren(ScriptingObjectPtr rect, intptr_t children, intptr_t facts, intptr_t components, intptr_t bits, int32_t perChild,
                       int32_t capacity)
{
    Object* object = NativeOrNull<Object>(rect);
    if (object == nullptr || !object->IsDerivedFrom(UI::RectTransform::GetTypeRecordStatic()))
        return 0;
    if (capacity < 0 || perChild < 0 || perChild > kMaxCapacity || (capacity > 0 && (children == 0 || facts == 0)) ||
        (capacity > 0 && perChild > 0 && (components == 0 || bits == 0)))
        RaiseArgumentException("The layout child buffers are missing.");
    auto& parent = static_cast<UI::RectTransform&>(*object);
    auto* childWrappers = reinterpret_cast<ScriptingObjectPtr*>(children);
    auto* childFacts = reinterpret_cast<int32_t*>(facts);
    const UI::ChildGatherBuffers buffers{childWrappers, childFacts, reinterpret_cast<ScriptingObjectPtr*>(components), reinterpret_cast<uint8_t*>(bits),
                                         perChild, capacity};
    const int32_t kept = UI::AnswerKeptChildGather(parent, buffers);
    if (kept >= 0)
        return kept;
    const uint64_t changesBefore = g_GameObjectStructureChanges.Current();
    const size_t n = parent.GetChildCount();
    int32_t found = 0;
    for (size_t i = 0; i < n; ++i)
    {
        Transform* child = parent.GetChild(i);
        if (child == nullptr || !child->IsDerivedFrom(UI::RectTransform::GetTypeRecordStatic()))
            continue;
        const int32_t at = found++;
        if (at >= capacity)
            continue;
        GameObject* gameObject = child->GetGameObject();
        childWrappers[at] = ScriptingWrapperForObject(child);
        childFacts[3 * at] = gameObject != nullptr && gameObject->ComputeActiveInHierarchy() ? 1 : 0;
        childFacts[3 * at + 1] = static_cast<int32_t>(child->GetChildCount());
        auto* own = reinterpret_cast<ScriptingObjectPtr*>(components) + intptr_t(at) * perChild;
        const int32_t count = gameObject == nullptr ? 0 : FindOn(*gameObject, kAllLayoutBits, false, reinterpret_cast<intptr_t>(own), bits + intptr_t(at) * perChild, perChild);
        childFacts[3 * at + 2] = count;
        // A child with more components than its slots is asked about on its own: none of them is handed on.
        if (count > perChild)
            for (int32_t k = 0; k < perChild; ++k)
                own[k] = nullptr;
    }
    UI::KeepChildGather(parent, buffers, found, changesBefore);
    return found;
}

// What the rebuild's kept table is kept against (KeptChildGathers.h).
int64_t StructureChanges()
{
    return static_cast<int64_t>(UI::KeptLayoutStamp());
}

// Each rect transform of a group's child buffer with its `Stride` placement values; a missing or destroyed child is
// passed over, as the one-by-one placement passes it over.
template <int32_t Stride, class Place>
void PlaceEachChild(intptr_t children, intptr_t placements, int32_t count, Place place)
{
    if (count <= 0)
        return;
    if (children == 0 || placements == 0)
        RaiseArgumentException("The layout placement buffers are missing.");
    const auto* wrappers = reinterpret_cast<const ScriptingObjectPtr*>(children);
    const auto* values = reinterpret_cast<const float*>(placements);
    for (int32_t i = 0; i < count; ++i)
    {
        Object* object = NativeOrNull<Object>(wrappers[i]);
        if (object == nullptr || !object->IsDerivedFrom(UI::RectTransform::GetTypeRecordStatic()))
            continue;
        place(static_cast<UI::RectTransform&>(*object), values + Stride * i);
    }
}

// The group's placement of many children on one axis in one call.
void PlaceChildren(intptr_t children, intptr_t placements, int32_t count, int32_t axis)
{
    PlaceEachChild<2>(children, placements, count,
                      [axis](UI::RectTransform& child, const float* v) { PlaceChildFromParentEdge(child, axis, v[0], v[1]); });
}

// The same for both axes, four values a child: what placing it on axis 0 and then on axis 1 leaves, in one write.
void PlaceChildrenOnBothAxes(intptr_t children, intptr_t placements, int32_t count)
{
    PlaceEachChild<4>(children, placements, count,
                      [](UI::RectTransform& child, const float* v) { PlaceChildFromParentEdges(child, v[0], v[1], v[2], v[3]); });
}
} // namespace

ComponentClassRecord& LayoutComponentClassRecord()
{
    static ComponentClassRecord record;
    return record;
}

void RegisterLayoutComponentCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.UI.LayoutComponentRecord::SetClasses", corvan::vm::InternalCallOf<&SetClasses>()},
        {"VelmoEngine.UI.LayoutComponentRecord::Find", corvan::vm::InternalCallOf<&Find>()},
        {"VelmoEngine.UI.LayoutComponentRecord::GatherChildren", corvan::vm::InternalCallOf<&GatherChildren>()},
        {"VelmoEngine.UI.LayoutComponentRecord::PlaceChildren", corvan::vm::InternalCallOf<&PlaceChildren>()},
        {"VelmoEngine.UI.LayoutComponentRecord::PlaceChildrenOnBothAxes", corvan::vm::InternalCallOf<&PlaceChildrenOnBothAxes>()},
        {"VelmoEngine.UI.LayoutComponentRecord::StructureChanges", corvan::vm::InternalCallOf<&StructureChanges>()},
    };
    RegisterInternalCalls(kCalls);
}
