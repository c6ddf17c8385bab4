// Bodies of the layout groups: the base's padding, child placement and list of the children that take part, the
// totals it reports to the group above, and the horizontal and vertical groups that size their children between min
// and preferred and share extra room by the flexible sizes.
#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"
#include "Managed/VelmoEngine/DrivenProperties.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <algorithm>
#include <optional>

using namespace velmo_ui;
using namespace velmo_ui::layout;

namespace
{
using Group = VelmoEngine_UI_LayoutGroupBase;
using Linear = VelmoEngine_UI_LinearLayoutGroup;

Group* AsGroup(Linear* linear)
{
    return corvan::vm::AsBase<Group>(linear);
}

float PaddingSum(Group* group, int axis)
{
    VelmoEngine_RectOffset* p = group->m_Padding;
    if (p == nullptr)
        return 0.0f;
    return float(axis == 0 ? VelmoEngine_RectOffset_get_left(p, nullptr) + VelmoEngine_RectOffset_get_right(p, nullptr) : VelmoEngine_RectOffset_get_top(p, nullptr) + VelmoEngine_RectOffset_get_bottom(p, nullptr));
}

float LeadingPadding(Group* group, int axis)
{
    VelmoEngine_RectOffset* p = group->m_Padding;
    return p == nullptr ? 0.0f : float(axis == 0 ? VelmoEngine_RectOffset_get_left(p, nullptr) : VelmoEngine_RectOffset_get_top(p, nullptr));
}

float& Component(VelmoEngine_Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

void VelmoEngine_UI_LayoutGroupBase_ctor(Group* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_LayoutGroupBase_ctor_Uses();
    receiver->m_LayoutChildren = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    if (receiver->m_Padding == nullptr)
    {
        receiver->m_Padding = corvan::vm::NewObject<VelmoEngine_RectOffset>(uses.RectOffset);
        VelmoEngine_RectOffset_ctor_0(receiver->m_Padding, nullptr);
    }
}

VelmoEngine_RectOffset* VelmoEngine_UI_LayoutGroupBase_get_padding(Group* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Padding;
}
void VelmoEngine_UI_LayoutGroupBase_set_padding(Group* receiver, VelmoEngine_RectOffset* value, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Object(corvan::vm::CodegenNullCheck(receiver), reinterpret_cast<CorvanObject**>(&receiver->m_Padding),
                                                            reinterpret_cast<CorvanObject*>(value), nullptr);
}
int32_t VelmoEngine_UI_LayoutGroupBase_get_childPlacement(Group* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ChildPlacement;
}
void VelmoEngine_UI_LayoutGroupBase_set_childPlacement(Group* receiver, int32_t value, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Int32(corvan::vm::CodegenNullCheck(receiver), &receiver->m_ChildPlacement, value, nullptr);
}

VelmoEngine_RectTransform* VelmoEngine_UI_LayoutGroupBase_get_rectTransform(Group* receiver, const VmMethodRecord*)
{
    if (!IsAlive(corvan::vm::CodegenNullCheck(receiver)->m_CachedRect))
        receiver->m_CachedRect = reinterpret_cast<VelmoEngine_RectTransform*>(VelmoEngine_Component_GetComponentOfType(
            corvan::vm::AsBase<VelmoEngine_Component>(receiver), TypeObjectOf(VelmoEngine_UI_LayoutGroupBase_get_rectTransform_Uses().RectTransformType), nullptr));
    return receiver->m_CachedRect;
}
ObjectList* VelmoEngine_UI_LayoutGroupBase_get_layoutChildren(Group* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_LayoutChildren;
}

// A new layout pass drives afresh: the children are gathered again.
void VelmoEngine_UI_LayoutGroupBase_ComputeHorizontalSizes(Group* receiver, const VmMethodRecord*)
{
    VelmoEngine_DrivenPropertyTracker_Clear(&corvan::vm::CodegenNullCheck(receiver)->m_DrivenTracker, nullptr);
    VelmoEngine_UI_LayoutGroupBase_CollectLayoutChildren(receiver, nullptr);
}

float VelmoEngine_UI_LayoutGroupBase_get_minWidth(Group* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_MinTotals.x;
}
float VelmoEngine_UI_LayoutGroupBase_get_preferredWidth(Group* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_PreferredTotals.x;
}
float VelmoEngine_UI_LayoutGroupBase_get_flexibleWidth(Group* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_FlexibleTotals.x;
}
float VelmoEngine_UI_LayoutGroupBase_get_minHeight(Group* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_MinTotals.y;
}
float VelmoEngine_UI_LayoutGroupBase_get_preferredHeight(Group* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_PreferredTotals.y;
}
float VelmoEngine_UI_LayoutGroupBase_get_flexibleHeight(Group* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_FlexibleTotals.y;
}
int32_t VelmoEngine_UI_LayoutGroupBase_get_sizePriority(Group*, const VmMethodRecord*)
{
    return 0;
}

namespace
{
// Whether an ignorer leaves its object out of the group's layout.
bool Ignores(VelmoEngine_Component* ignorer)
{
    if (IsPlainLayoutElement(ignorer))
        return reinterpret_cast<VelmoEngine_UI_LayoutElement*>(ignorer)->m_IgnoredByLayout;
    return VelmoEngine_UI_ILayoutIgnorer_get_ignoredByLayout_Interface(ignorer);
}

// A child is kept as soon as one of its ignorers (enabled or not) answers false.
bool KeptByIgnorers(const LayoutComponents& ignorers)
{
    bool keep = ignorers.Count() == 0;
    for (int32_t k = 0; k < ignorers.Count() && !keep; ++k)
        keep = !Ignores(ignorers[k]);
    return keep;
}

// The same from a kept answer. A child whose one ignorer is a plain layout element that does not ignore is kept
// whether or not the element is still alive (alive it answers false; destroyed the child has no ignorer), so the
// usual row of a list is decided by one field read.
bool KeptByIgnorers(const LayoutRebuildAnswers& answers, int32_t entry)
{
    int32_t ignorers = 0;
    int32_t only = 0;
    for (int32_t k = 0; k < answers.ComponentCount(entry); ++k)
        if ((answers.BitsOf(entry, k) & kIgnorerBit) != 0)
        {
            ++ignorers;
            only = k;
        }
    if (ignorers == 0)
        return true;
    if (ignorers == 1)
    {
        VelmoEngine_Component* ignorer = answers.Component(entry, only);
        if (reinterpret_cast<CorvanObject*>(ignorer)->klass == answers.LayoutElementClass() &&
            !reinterpret_cast<VelmoEngine_UI_LayoutElement*>(ignorer)->m_IgnoredByLayout)
            return true;
    }
    return KeptByIgnorers(LayoutComponents(answers, entry, kIgnorerBit, false));
}

// A plain child's components are all the package's layout element, each an ignorer: none, or one that does not
// ignore, keeps it (inline in the gathering's loop; any other answer is KeptByIgnorers'). Known: the caller knows the
// child is plain.
template <bool Known>
__attribute__((always_inline)) inline bool KeptPlain(const LayoutRebuildAnswers& answers, int32_t entry)
{
    if (!Known && !answers.IsPlain(entry))
        return false;
    const int32_t count = answers.ComponentCount(entry);
    return count == 0 || (count == 1 && !reinterpret_cast<VelmoEngine_UI_LayoutElement*>(answers.PlainOnly(entry))->m_IgnoredByLayout);
}

// In a rebuild: the children the rebuild gathered, their activity from the gather and their ignorers from their kept
// answers; the group's layout children are kept with their entries for its size and placement walks. The group's
// list is compared with them in place and written only when they differ: a rebuild of an unchanged group leaves its
// list as it is (the items would be the same). While no structure changed since the rebuild opened its table, the
// gathered children are the live ones they were (no liveness asked). Each layout child's entry is handed to
// eachKept as it is found. AllPlain: the caller knows every gathered child is kept and plain (ChildrenPlain).
template <bool AllPlain, class EachKept>
bool CollectKeptChildrenWith(Group* group, LayoutRebuildAnswers* answers, int32_t entry, EachKept eachKept)
{
    const int32_t* children = nullptr;
    int32_t count = 0;
    if (entry == LayoutRebuildAnswers::kNone || !answers->Children(entry, children, count))
        return false;
    // Written in place into the table's group lists when there is room.
    int32_t local[LayoutRebuildAnswers::kEntries];
    VelmoEngine_RectTransform* rects[LayoutRebuildAnswers::kEntries];
    int32_t* kept = answers->GroupListRoom(count);
    if (kept == nullptr)
        kept = local;
    const bool stands = answers->Stands();
    int32_t layoutCount = 0;
    bool plain = true;
    ObjectList* list = group->m_LayoutChildren;
    // How many of the list's items, from the first, are the layout children found so far; on the first that differs
    // the list is written whole. Read afresh at each child (an ignorer's own answer is managed code), except where every
    // child is plain: their ignorers are the package's layout elements, read by field, so nothing in the loop calls out.
    int32_t same = 0;
    const int32_t listCount = AllPlain ? CountOf(list) : 0;
    CorvanObject* const* listItems = AllPlain ? ItemsOf(list) : nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine_RectTransform* child = answers->RectOf(children[i]);
        if (!answers->ActiveInHierarchy(children[i]) || (!stands && !IsAlive(child)))
            continue;
        const int32_t own = answers->Kept(children[i]);
        const bool keep = AllPlain || own != LayoutRebuildAnswers::kNone ? KeptPlain<AllPlain>(*answers, own) || KeptByIgnorers(*answers, own)
                                                                         : KeptByIgnorers(LayoutComponents(child, kIgnorerBit, false));
        if (!keep)
            continue;
        if (same == layoutCount && (AllPlain ? same < listCount && listItems[same] == reinterpret_cast<CorvanObject*>(child)
                                             : same < CountOf(list) && ItemsOf(list)[same] == reinterpret_cast<CorvanObject*>(child)))
            ++same;
        rects[layoutCount] = child;
        plain = AllPlain || (plain && own != LayoutRebuildAnswers::kNone && answers->IsPlain(own));
        kept[layoutCount++] = own;
        eachKept(own, stands);
    }
    if (same != layoutCount || CountOf(list) != layoutCount)
    {
        ClearList(list);
        for (int32_t i = 0; i < layoutCount; ++i)
            Append(list, rects[i]);
    }
    answers->KeepGroupChildren(entry, group, kept, layoutCount, plain);
    return true;
}

bool CollectKeptChildren(Group* group, VelmoEngine_RectTransform* rect)
{
    LayoutRebuildAnswers* answers = LayoutRebuildAnswers::Running();
    const int32_t entry = answers != nullptr ? answers->EntryOf(rect) : LayoutRebuildAnswers::kNone;
    return CollectKeptChildrenWith<false>(group, answers, entry, [](int32_t, bool) {});
}
} // namespace

// The active rect-transform children, less those an ignorer (enabled or not) leaves out; a child is kept as soon as
// one of its ignorers answers false.
void VelmoEngine_UI_LayoutGroupBase_CollectLayoutChildren(Group* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_LayoutGroupBase_CollectLayoutChildren_Uses();
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_LayoutGroupBase_get_rectTransform(receiver, nullptr);
    if (IsAlive(rect) && CollectKeptChildren(receiver, rect))
        return;
    ClearList(receiver->m_LayoutChildren);
    if (!IsAlive(rect))
        return;
    auto* transform = corvan::vm::AsBase<VelmoEngine_Transform>(rect);
    const int32_t n = VelmoEngine_Transform_get_childCount(transform, nullptr);
    for (int32_t i = 0; i < n; ++i)
    {
        auto* child = reinterpret_cast<VelmoEngine_RectTransform*>(
            corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(VelmoEngine_Transform_GetChild(transform, i, nullptr)), uses.RectTransform));
        if (!IsAlive(child) || !VelmoEngine_GameObject_get_activeInHierarchy(GameObjectOf(child), nullptr))
            continue;
        if (KeptByIgnorers(LayoutComponents(child, kIgnorerBit, false)))
            Append(receiver->m_LayoutChildren, child);
    }
}

void VelmoEngine_UI_LayoutGroupBase_StoreAxisTotals(Group* receiver, float totalMin, float totalPreferred, float totalFlexible, int32_t axis,
                                                   const VmMethodRecord*)
{
    Component(receiver->m_MinTotals, axis) = totalMin;
    Component(receiver->m_PreferredTotals, axis) = totalPreferred;
    Component(receiver->m_FlexibleTotals, axis) = totalFlexible;
}
float VelmoEngine_UI_LayoutGroupBase_GetMinTotal(Group* receiver, int32_t axis, const VmMethodRecord*)
{
    return Component(receiver->m_MinTotals, axis);
}
float VelmoEngine_UI_LayoutGroupBase_GetPreferredTotal(Group* receiver, int32_t axis, const VmMethodRecord*)
{
    return Component(receiver->m_PreferredTotals, axis);
}
float VelmoEngine_UI_LayoutGroupBase_GetFlexibleTotal(Group* receiver, int32_t axis, const VmMethodRecord*)
{
    return Component(receiver->m_FlexibleTotals, axis);
}

// 0 left or top, 0.5 centre, 1 right or bottom, from the placement's column (axis 0) or row (axis 1).
float VelmoEngine_UI_LayoutGroupBase_AxisPlacementFactor(Group* receiver, int32_t axis, const VmMethodRecord*)
{
    const int32_t placement = receiver->m_ChildPlacement;
    return axis == 0 ? float(placement % 3) * 0.5f : float(placement / 3) * 0.5f;
}

namespace
{
// The start offset in a group of the given size on the axis.
float StartOffset(Group* group, int32_t axis, float size, float requiredSpaceWithoutPadding)
{
    const float required = requiredSpaceWithoutPadding + PaddingSum(group, axis);
    const float surplus = size - required;
    return LeadingPadding(group, axis) + surplus * VelmoEngine_UI_LayoutGroupBase_AxisPlacementFactor(group, axis, nullptr);
}
} // namespace

float VelmoEngine_UI_LayoutGroupBase_StartOffsetOnAxis(Group* receiver, int32_t axis, float requiredSpaceWithoutPadding, const VmMethodRecord*)
{
    return StartOffset(receiver, axis, RectSize(VelmoEngine_UI_LayoutGroupBase_get_rectTransform(receiver, nullptr), axis), requiredSpaceWithoutPadding);
}

void VelmoEngine_UI_LayoutGroupBase_PlaceChildOnAxis(Group* receiver, VelmoEngine_RectTransform* child, int32_t axis, float position, float size, const VmMethodRecord*)
{
    if (!IsAlive(child))
        return;
    VelmoEngine_DrivenPropertyTracker_Add(&corvan::vm::CodegenNullCheck(receiver)->m_DrivenTracker, reinterpret_cast<VelmoEngine_Object*>(receiver), child,
                                          static_cast<VelmoEngine_DrivenTransformProperties>(kDrivenByParentEdge), nullptr);
    SetInsetAndSizeFromParentEdge(child, axis, position, size);
}

bool VelmoEngine_UI_LayoutGroupBase_get_isRootGroup(Group* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_LayoutGroupBase_get_isRootGroup_Uses();
    VelmoEngine_Transform* parent = VelmoEngine_Transform_get_parent(TransformOf(receiver), nullptr);
    if (!IsAlive(parent))
        return true;
    auto* rect = reinterpret_cast<VelmoEngine_RectTransform*>(corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(parent), uses.RectTransform));
    return rect == nullptr || LayoutComponents(rect, kGroupControllerBit, false).Count() == 0;
}

// A change made while the layout phases run is marked for the next frame's pass.
void VelmoEngine_UI_LayoutGroupBase_MarkDirty(Group* receiver, const VmMethodRecord*)
{
    if (!VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(receiver))
        return;
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_LayoutGroupBase_get_rectTransform(receiver, nullptr);
    if (VelmoEngine_UI_CanvasRebuildRegistry_IsRebuildingLayout(nullptr))
        VelmoEngine_UI_LayoutRebuild_MarkGroupNextFrame(receiver, nullptr);
    else
        VelmoEngine_UI_LayoutRebuild_MarkForRebuild(rect, nullptr);
}

void VelmoEngine_UI_LayoutGroupBase_OnEnable(Group* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_MarkDirty(receiver, nullptr);
}
// The layout around a disabled group is redone without it; disabled while the layout phases run (which take no new
// job), at the next pass.
void VelmoEngine_UI_LayoutGroupBase_OnDisable(Group* receiver, const VmMethodRecord*)
{
    VelmoEngine_DrivenPropertyTracker_Clear(&corvan::vm::CodegenNullCheck(receiver)->m_DrivenTracker, nullptr);
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_LayoutGroupBase_get_rectTransform(receiver, nullptr);
    if (VelmoEngine_UI_CanvasRebuildRegistry_IsRebuildingLayout(nullptr))
        VelmoEngine_UI_LayoutRebuild_MarkForRebuildNextFrame(rect, nullptr);
    else
        VelmoEngine_UI_LayoutRebuild_MarkForRebuild(rect, nullptr);
}
void VelmoEngine_UI_LayoutGroupBase_OnRectTransformDimensionsChange(Group* receiver, const VmMethodRecord*)
{
    if (VelmoEngine_UI_LayoutGroupBase_get_isRootGroup(receiver, nullptr))
        VelmoEngine_UI_LayoutGroupBase_MarkDirty(receiver, nullptr);
}
void VelmoEngine_UI_LayoutGroupBase_OnTransformChildrenChanged(Group* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_MarkDirty(receiver, nullptr);
}

void VelmoEngine_UI_LinearLayoutGroup_ctor(Linear* receiver, const VmMethodRecord*)
{
    receiver->m_ExpandChildWidth = true;
    receiver->m_ExpandChildHeight = true;
    receiver->m_ResizeChildWidth = true;
    receiver->m_ResizeChildHeight = true;
    VelmoEngine_UI_LayoutGroupBase_ctor(AsGroup(receiver), nullptr);
}

float VelmoEngine_UI_LinearLayoutGroup_get_spacing(Linear* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Spacing;
}
void VelmoEngine_UI_LinearLayoutGroup_set_spacing(Linear* receiver, float value, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Single(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_Spacing, value, nullptr);
}
bool VelmoEngine_UI_LinearLayoutGroup_get_expandChildWidth(Linear* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ExpandChildWidth;
}
void VelmoEngine_UI_LinearLayoutGroup_set_expandChildWidth(Linear* receiver, bool value, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Bool(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_ExpandChildWidth, value, nullptr);
}
bool VelmoEngine_UI_LinearLayoutGroup_get_expandChildHeight(Linear* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ExpandChildHeight;
}
void VelmoEngine_UI_LinearLayoutGroup_set_expandChildHeight(Linear* receiver, bool value, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Bool(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_ExpandChildHeight, value, nullptr);
}
bool VelmoEngine_UI_LinearLayoutGroup_get_resizeChildWidth(Linear* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ResizeChildWidth;
}
void VelmoEngine_UI_LinearLayoutGroup_set_resizeChildWidth(Linear* receiver, bool value, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Bool(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_ResizeChildWidth, value, nullptr);
}
bool VelmoEngine_UI_LinearLayoutGroup_get_resizeChildHeight(Linear* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ResizeChildHeight;
}
void VelmoEngine_UI_LinearLayoutGroup_set_resizeChildHeight(Linear* receiver, bool value, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Bool(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_ResizeChildHeight, value, nullptr);
}

namespace
{
// Without resizing a child keeps its size; with expanding every child takes a share of extra room. entry is the
// child's kept answer in a rebuild (its sizes kept from the size walk for the placement walk), or kNone.
void ChildSizes(VelmoEngine_RectTransform* child, int32_t entry, int32_t axis, bool resize, bool expand, float& min, float& preferred, float& flexible,
                LayoutRebuildAnswers* answers = nullptr)
{
    const bool known = resize && answers != nullptr && entry != LayoutRebuildAnswers::kNone;
    const float* kept = known ? answers->KeptSizes(entry, axis == 0 ? 0 : 1) : nullptr;
    if (known && kept == nullptr && answers->IsPlain(entry))
        PlainAxisSizes(*answers, entry, axis == 0 ? 0 : 1, min, preferred, flexible);
    else if (kept != nullptr)
    {
        min = kept[0];
        preferred = kept[1];
        flexible = kept[2];
    }
    else if (!resize)
    {
        min = preferred = AxisOf(VelmoEngine_RectTransform_get_sizeDelta(child, nullptr), axis);
        flexible = 0.0f;
    }
    else
    {
        QueryAxisSizes(child, axis == 0 ? 0 : 1, min, preferred, flexible, entry);
    }
    if (expand && flexible < 1.0f)
        flexible = 1.0f;
}

// The kept answers of the group's layout children in a rebuild (CollectLayoutChildren kept them), or none; plain tells
// whether they are all plain children, entry is the group's rectangle's.
const int32_t* KeptLayoutChildren(Group* group, bool& plain, int32_t& entry)
{
    plain = false;
    entry = LayoutRebuildAnswers::kNone;
    LayoutRebuildAnswers* answers = LayoutRebuildAnswers::Running();
    if (answers == nullptr)
        return nullptr;
    entry = answers->EntryOf(VelmoEngine_UI_LayoutGroupBase_get_rectTransform(group, nullptr));
    const int32_t* kept = entry == LayoutRebuildAnswers::kNone ? nullptr : answers->GroupChildren(entry, group, CountOf(group->m_LayoutChildren));
    plain = kept != nullptr && answers->GroupChildrenPlain(entry);
    return kept;
}

bool AllSizesKept(const int32_t* kept, int32_t count, int32_t axis)
{
    LayoutRebuildAnswers* answers = LayoutRebuildAnswers::Running();
    if (kept == nullptr || answers == nullptr)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (kept[i] == LayoutRebuildAnswers::kNone || answers->KeptSizes(kept[i], axis == 0 ? 0 : 1) == nullptr)
            return false;
    return true;
}

// The tracker hears each placed child where the one-by-one placement tells it; the player's tracker records nothing
// (DrivenProperties.h), so the call, one or two a row in the placement loops, is left out while it does not.
void TellTracker(Group* group, VelmoEngine_RectTransform* child)
{
    if constexpr (velmo_engine::kDrivenPropertiesRecorded)
        VelmoEngine_DrivenPropertyTracker_Add(&group->m_DrivenTracker, reinterpret_cast<VelmoEngine_Object*>(group), child,
                                              static_cast<VelmoEngine_DrivenTransformProperties>(kDrivenByParentEdge), nullptr);
}

// A group's children placed on one axis in runs, each run one engine call; the driven-property tracker hears each
// child as the one-by-one placement tells it. Used where nothing between two placements can raise. In the vertical
// placement a plain child whose horizontal placement was kept (LayoutSupport.h) is placed on both axes at once, in
// runs of its own.
class ChildPlacements
{
public:
    ChildPlacements(Group* group, int32_t axis) : m_Group(group), m_Axis(axis) {}
    ChildPlacements(const ChildPlacements&) = delete;
    ChildPlacements& operator=(const ChildPlacements&) = delete;

    void Place(VelmoEngine_RectTransform* child, float inset, float size)
    {
        TellTracker(m_Group, child);
        m_Children[m_Count] = child;
        m_Values[2 * m_Count] = inset;
        m_Values[2 * m_Count + 1] = size;
        if (++m_Count == kRun)
            FlushOneAxis();
    }
    void PlaceBoth(VelmoEngine_RectTransform* child, float insetX, float width, float insetY, float height)
    {
        TellTracker(m_Group, child);
        m_BothChildren[m_BothCount] = child;
        float* v = &m_BothValues[4 * m_BothCount];
        v[0] = insetX;
        v[1] = width;
        v[2] = insetY;
        v[3] = height;
        if (++m_BothCount == kRun)
            FlushBothAxes();
    }
    void Flush()
    {
        FlushOneAxis();
        FlushBothAxes();
    }

private:
    void FlushOneAxis()
    {
        if (m_Count > 0)
            VelmoEngine_UI_LayoutComponentRecord_PlaceChildren(reinterpret_cast<intptr_t>(m_Children), reinterpret_cast<intptr_t>(m_Values), m_Count, m_Axis,
                                                               nullptr);
        m_Count = 0;
    }
    void FlushBothAxes()
    {
        if (m_BothCount > 0)
            VelmoEngine_UI_LayoutComponentRecord_PlaceChildrenOnBothAxes(reinterpret_cast<intptr_t>(m_BothChildren), reinterpret_cast<intptr_t>(m_BothValues),
                                                                         m_BothCount, nullptr);
        m_BothCount = 0;
    }

    static constexpr int32_t kRun = 128;
    Group* m_Group;
    int32_t m_Axis;
    int32_t m_Count = 0;
    int32_t m_BothCount = 0;
    VelmoEngine_RectTransform* m_Children[kRun];
    float m_Values[2 * kRun];
    VelmoEngine_RectTransform* m_BothChildren[kRun];
    float m_BothValues[4 * kRun];
};
} // namespace

void VelmoEngine_UI_LinearLayoutGroup_ChildSizesOnAxis(Linear*, VelmoEngine_RectTransform* child, int32_t axis, bool resize, bool expand, float* min,
                                                       float* preferred, float* flexible, const VmMethodRecord*)
{
    ChildSizes(child, LayoutRebuildAnswers::kNone, axis, resize, expand, *min, *preferred, *flexible);
}

namespace
{
// Plain children's votes on one axis, the axis known to the compiler (its field selects folded away); standing as
// PlainAxisSizes takes it (nothing in the loop calls out, so a count that stood at its start stands throughout).
template <int Axis, bool Standing, class Add>
void VotePlainChildren(LayoutRebuildAnswers& answers, const int32_t* kept, int32_t count, bool expand, Add add)
{
    for (int32_t i = 0; i < count; ++i)
    {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
        PlainAxisSizes<Standing>(answers, kept[i], Axis, min, preferred, flexible);
        if (expand && flexible < 1.0f)
            flexible = 1.0f;
        add(min, preferred, flexible);
    }
}

template <int Axis, class Add>
void VotePlainChildren(LayoutRebuildAnswers& answers, const int32_t* kept, int32_t count, bool expand, Add add)
{
    if (answers.Stands())
        VotePlainChildren<Axis, true>(answers, kept, count, expand, add);
    else
        VotePlainChildren<Axis, false>(answers, kept, count, expand, add);
}
} // namespace

namespace
{
// A linear group's totals on one axis as its children's votes come in: across, the largest child with the padding;
// along, the sum with the spacing between (read at each child: a vote may call out).
class AxisTotals
{
public:
    AxisTotals(Linear* receiver, int32_t axis, bool isVertical)
        : m_Receiver(receiver), m_Axis(axis), m_Across(isVertical != (axis == 1)), m_Pad(PaddingSum(AsGroup(receiver), axis)), m_Min(m_Pad),
          m_Preferred(m_Pad)
    {
    }
    void Add(float min, float preferred, float flexible)
    {
        if (m_Across)
        {
            m_Min = std::max(min + m_Pad, m_Min);
            m_Preferred = std::max(preferred + m_Pad, m_Preferred);
            m_Flexible = std::max(flexible, m_Flexible);
        }
        else
        {
            m_Min += min + m_Receiver->m_Spacing;
            m_Preferred += preferred + m_Receiver->m_Spacing;
            m_Flexible += flexible;
        }
    }
    // The group's totals, over count layout children.
    void Store(int32_t count)
    {
        if (!m_Across && count > 0)
        {
            m_Min -= m_Receiver->m_Spacing;
            m_Preferred -= m_Receiver->m_Spacing;
        }
        m_Preferred = std::max(m_Min, m_Preferred);
        VelmoEngine_UI_LayoutGroupBase_StoreAxisTotals(AsGroup(m_Receiver), m_Min, m_Preferred, m_Flexible, m_Axis, nullptr);
    }

private:
    Linear* m_Receiver;
    int32_t m_Axis;
    bool m_Across;
    float m_Pad;
    float m_Min;
    float m_Preferred;
    float m_Flexible = 0.0f;
};

// The horizontal sizes of a linear group in a rebuild whose gathered children are all plain and which resizes their
// widths: its layout children are gathered and each is voted on axis 0 as it is found (its element's fields read
// where its ignorer's field was just read). Nothing in the gathering of plain children calls out, so the votes and
// totals are those of the gathering followed by ComputeAlongAxis. False where it does not apply (then the two run one
// after the other).
//
// When the group resizes heights too, each row's heights are voted in the same loop (the same element line) and
// stored unmarked: its vertical vote takes them when nothing they were made from changed since
// (LayoutRebuildAnswers::PreVotedHeights), else votes the rows again. Only rows of one element are voted ahead (any
// other row leaves the group to its vertical vote). The heights are not added up here: a second running sum in this
// loop is a chain through memory per row (the loop has no registers to spare), which costs what the element read saved.
bool CollectAndVoteHorizontally(Linear* receiver, bool isVertical)
{
    Group* group = AsGroup(receiver);
    LayoutRebuildAnswers* answers = LayoutRebuildAnswers::Running();
    if (answers == nullptr || !receiver->m_ResizeChildWidth)
        return false;
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_LayoutGroupBase_get_rectTransform(group, nullptr);
    if (!IsAlive(rect))
        return false;
    const int32_t entry = answers->EntryOf(rect);
    const int32_t* children = nullptr;
    int32_t count = 0;
    if (entry == LayoutRebuildAnswers::kNone || !answers->Children(entry, children, count) || !answers->ChildrenPlain(entry))
        return false;
    AxisTotals totals(receiver, 0, isVertical);
    const bool expand = receiver->m_ExpandChildWidth;
    const uint64_t elementChanges = LayoutElementFieldChanges();
    bool preVote = receiver->m_ResizeChildHeight;
    CollectKeptChildrenWith<true>(group, answers, entry, [&](int32_t own, bool stands) __attribute__((always_inline)) {
        // Every gathered child is plain: nothing in the gathering calls out, so a count that stood at its start stands.
        AxisSizes w, h;
        if (preVote && (stands ? VoteSingleElementBothAxes<true>(*answers, own, w, h) : VoteSingleElementBothAxes<false>(*answers, own, w, h)))
        {
            // The usual row: both axes from one read of its element.
            totals.Add(w.min, w.preferred, expand && w.flexible < 1.0f ? 1.0f : w.flexible);
            return;
        }
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
        if (stands)
            PlainAxisSizes<true>(*answers, own, 0, min, preferred, flexible);
        else
            PlainAxisSizes<false>(*answers, own, 0, min, preferred, flexible);
        if (expand && flexible < 1.0f)
            flexible = 1.0f;
        totals.Add(min, preferred, flexible);
        if (!preVote || answers->KeptSizes(own, 1) != nullptr)
            // Kept heights (an earlier vote of this rebuild) stand as they are.
            return;
        if (stands ? SingleElementAxisSizes<true>(*answers, own, 1, min, preferred, flexible)
                   : SingleElementAxisSizes<false>(*answers, own, 1, min, preferred, flexible))
            answers->StoreSizes(own, 1, min, preferred, flexible);
        else
            preVote = false;
    });
    // Every layout child now has its widths kept.
    answers->NoteGroupSizesKept(entry, 0);
    const int32_t layoutCount = CountOf(group->m_LayoutChildren);
    totals.Store(layoutCount);
    // Noted only for a list the table keeps (the vertical vote finds it by the same pointer).
    if (const int32_t* list = preVote ? answers->GroupChildren(entry, group, layoutCount) : nullptr)
        answers->PreVote({group, entry, list, layoutCount, elementChanges});
    return true;
}
} // namespace

void VelmoEngine_UI_LinearLayoutGroup_ComputeAlongAxis(Linear* receiver, int32_t axis, bool isVertical, const VmMethodRecord*)
{
    Group* group = AsGroup(receiver);
    AxisTotals totals(receiver, axis, isVertical);
    const bool resize = axis == 0 ? receiver->m_ResizeChildWidth : receiver->m_ResizeChildHeight;
    const bool expand = axis == 0 ? receiver->m_ExpandChildWidth : receiver->m_ExpandChildHeight;
    ObjectList* children = group->m_LayoutChildren;
    bool plain = false;
    int32_t groupEntry = LayoutRebuildAnswers::kNone;
    const int32_t* kept = KeptLayoutChildren(group, plain, groupEntry);
    LayoutRebuildAnswers* answers = kept != nullptr ? LayoutRebuildAnswers::Running() : nullptr;
    auto add = [&](float min, float preferred, float flexible) { totals.Add(min, preferred, flexible); };
    const int32_t count = CountOf(children);
    if (plain && resize && axis == 1 && answers->TakePreVote(groupEntry, group, kept, count))
    {
        // Voted at the group's horizontal gathering, and nothing they were made from changed since: each row's heights
        // are marked kept and added up as the loop below adds them, without reading its element again.
        for (int32_t i = 0; i < count; ++i)
        {
            answers->MarkSizesKept(kept[i], 1);
            const float* sizes = answers->SizesOf(kept[i], 1);
            add(sizes[0], sizes[1], expand && sizes[2] < 1.0f ? 1.0f : sizes[2]);
        }
        answers->NoteGroupSizesKept(groupEntry, 1);
        totals.Store(count);
        return;
    }
    if (plain && resize)
    {
        // Plain children only (a list's rows): each one's sizes are its elements' fields, read from the table.
        if (axis == 0)
            VotePlainChildren<0>(*answers, kept, count, expand, add);
        else
            VotePlainChildren<1>(*answers, kept, count, expand, add);
        // Every layout child now has its sizes on the axis kept.
        answers->NoteGroupSizesKept(groupEntry, axis == 0 ? 0 : 1);
    }
    else
        for (int32_t i = 0; i < count; ++i)
        {
            float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
            ChildSizes(ItemOf<VelmoEngine_RectTransform>(children, i), kept != nullptr ? kept[i] : LayoutRebuildAnswers::kNone, axis, resize, expand, min,
                       preferred, flexible, answers);
            add(min, preferred, flexible);
        }
    totals.Store(CountOf(children));
}

namespace
{
// A linear group's placement of its children across the axis: each fills the inner size between its min and (when
// it cannot grow) its preferred size, placed by the child placement. sizes(i, min, preferred, flexible) gives the
// i-th child's sizes, place(i, position, size) places it.
template <class Sizes, class Place>
void PlaceAcross(Group* group, int32_t axis, float size, ObjectList* children, Sizes sizes, Place place)
{
    const float padding = PaddingSum(group, axis);
    // The group's size, padding and child placement do not change while its children are placed: each start offset
    // is StartOffset's with those read once.
    const float leading = LeadingPadding(group, axis);
    const float factor = VelmoEngine_UI_LayoutGroupBase_AxisPlacementFactor(group, axis, nullptr);
    for (int32_t i = 0; i < CountOf(children); ++i)
    {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
        sizes(i, min, preferred, flexible);
        float inset = 0.0f, space = 0.0f;
        AcrossPlacement(size, padding, leading, factor, min, preferred, flexible, inset, space);
        place(i, inset, space);
    }
}

// Along the axis: children shrink together between min and preferred, and share room above the preferred total by
// their flexible sizes; the placement moves the block only when nothing can grow.
template <class Sizes, class Place>
void PlaceAlong(Linear* receiver, int32_t axis, float size, ObjectList* children, Sizes sizes, Place place)
{
    Group* group = AsGroup(receiver);
    const float minTotal = VelmoEngine_UI_LayoutGroupBase_GetMinTotal(group, axis, nullptr);
    const float preferredTotal = VelmoEngine_UI_LayoutGroupBase_GetPreferredTotal(group, axis, nullptr);
    const float flexibleTotal = VelmoEngine_UI_LayoutGroupBase_GetFlexibleTotal(group, axis, nullptr);
    float position = LeadingPadding(group, axis);
    if (flexibleTotal == 0.0f && preferredTotal < size)
        position = VelmoEngine_UI_LayoutGroupBase_StartOffsetOnAxis(group, axis, preferredTotal - PaddingSum(group, axis), nullptr);
    float blend = 0.0f;
    if (minTotal != preferredTotal)
        blend = std::clamp((size - minTotal) / (preferredTotal - minTotal), 0.0f, 1.0f);
    float perFlexible = 0.0f;
    if (size > preferredTotal && flexibleTotal > 0.0f)
        perFlexible = (size - preferredTotal) / flexibleTotal;
    for (int32_t i = 0; i < CountOf(children); ++i)
    {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
        sizes(i, min, preferred, flexible);
        const float childSize = min + (preferred - min) * blend + flexible * perFlexible;
        place(i, position, childSize);
        position += childSize + receiver->m_Spacing;
    }
}
} // namespace

// Across: each child fills the inner size between its min and (when it cannot grow) its preferred size, placed by
// the child placement. Along: children shrink together between min and preferred, and share room above the
// preferred total by their flexible sizes; the placement moves the block only when nothing can grow. In a rebuild
// the children's sizes are those the size walk kept, and resized children are placed in runs of one engine call.
void VelmoEngine_UI_LinearLayoutGroup_PlaceChildrenAlongAxis(Linear* receiver, int32_t axis, bool isVertical, const VmMethodRecord*)
{
    Group* group = AsGroup(receiver);
    const float size = RectSize(VelmoEngine_UI_LayoutGroupBase_get_rectTransform(group, nullptr), axis);
    const bool resize = axis == 0 ? receiver->m_ResizeChildWidth : receiver->m_ResizeChildHeight;
    const bool expand = axis == 0 ? receiver->m_ExpandChildWidth : receiver->m_ExpandChildHeight;
    const float factor = VelmoEngine_UI_LayoutGroupBase_AxisPlacementFactor(group, axis, nullptr);
    ObjectList* children = group->m_LayoutChildren;
    bool plain = false;
    int32_t groupEntry = LayoutRebuildAnswers::kNone;
    const int32_t* kept = KeptLayoutChildren(group, plain, groupEntry);
    LayoutRebuildAnswers* answers = kept != nullptr ? LayoutRebuildAnswers::Running() : nullptr;
    const bool across = isVertical != (axis == 1);
    // Another group's placement of the same children put off before this one lands first, as it came first; this
    // group's own is taken by its vertical placement below, or written now.
    LayoutRebuildAnswers::PutOffAcross putOff{};
    bool putOffTaken = false;
    if (LayoutRebuildAnswers* running = groupEntry != LayoutRebuildAnswers::kNone ? LayoutRebuildAnswers::Running() : nullptr)
    {
        running->WritePutOff(groupEntry, axis == 1 ? group : nullptr);
        if (axis == 1 && running->TakePutOff(groupEntry, group, putOff))
        {
            putOffTaken = kept != nullptr && plain && resize && !across && putOff.children == kept && putOff.count == CountOf(children);
            if (!putOffTaken)
                running->WriteAcross(putOff);
        }
    }
    auto entryOf = [&](int32_t i) { return kept != nullptr ? kept[i] : LayoutRebuildAnswers::kNone; };
    // Runs only where every child's sizes are kept, or are a plain child's (its fields read from the table), so
    // nothing between two placements calls out.
    std::optional<ChildPlacements> runs;
    if (resize && (plain || AllSizesKept(kept, CountOf(children), axis)))
        runs.emplace(group, axis);
    else if (axis == 1 && kept != nullptr)
        // Placed one axis at a time: the horizontal placements kept for this group's children go first.
        answers->WriteKeptPlacements(kept, CountOf(children));
    auto place = [&](int32_t i, VelmoEngine_RectTransform* child, float position, float childSize) {
        const int32_t entry = entryOf(i);
        if (runs && entry != LayoutRebuildAnswers::kNone && answers->IsPlain(entry))
        {
            // A plain child's width cannot change its height: placed on both axes at the vertical placement.
            float insetX = 0.0f, width = 0.0f;
            if (axis == 0)
            {
                TellTracker(group, child);
                answers->KeepHorizontalPlacement(entry, position, childSize);
            }
            else if (answers->TakeHorizontalPlacement(entry, insetX, width))
                runs->PlaceBoth(child, insetX, width, position, childSize);
            else
                runs->Place(child, position, childSize);
        }
        else if (runs)
            runs->Place(child, position, childSize);
        else if (resize)
            VelmoEngine_UI_LayoutGroupBase_PlaceChildOnAxis(group, child, axis, position, childSize, nullptr);
        else if (IsAlive(child))
        {
            const float current = AxisOf(VelmoEngine_RectTransform_get_sizeDelta(child, nullptr), axis);
            VelmoEngine_UI_LayoutGroupBase_PlaceChildOnAxis(group, child, axis, position + (childSize - current) * factor, current, nullptr);
        }
    };
    if (runs && plain && axis == 0 && across && !answers->AnyPlacementKept() &&
        answers->PutOff({group, groupEntry, kept, CountOf(children), size, PaddingSum(group, 0), LeadingPadding(group, 0), factor, expand}))
    {
        // A vertical group of plain children: their horizontal placement is put off to the vertical one, which places
        // both axes in one loop. Their widths are those of this moment (kept now if the size walk did not vote them),
        // and the tracker hears each child now, as the one-by-one placement tells it.
        const bool widthsKept = answers->GroupSizesKept(groupEntry, 0);
        for (int32_t i = 0; i < CountOf(children); ++i)
        {
            if (!widthsKept && answers->KeptSizes(kept[i], 0) == nullptr)
            {
                float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
                PlainAxisSizes(*answers, kept[i], 0, min, preferred, flexible);
            }
            TellTracker(group, answers->RectOf(kept[i]));
        }
        answers->NoteGroupSizesKept(groupEntry, 0);
    }
    else if (runs && putOffTaken)
    {
        // The vertical placement of a group whose horizontal one was put off: both axes of each row in one loop. Every
        // row's widths were kept when it was put off (the same list), its heights when the group voted them.
        const bool heightsKept = answers->GroupSizesKept(groupEntry, 1);
        auto sizes = [&](int32_t i, float& min, float& preferred, float& flexible) __attribute__((always_inline)) {
            if (heightsKept)
            {
                const float* kept1 = answers->SizesOf(kept[i], 1);
                min = kept1[0];
                preferred = kept1[1];
                flexible = kept1[2];
            }
            else
                PlainAxisSizes(*answers, kept[i], 1, min, preferred, flexible);
            if (expand && flexible < 1.0f)
                flexible = 1.0f;
        };
        auto placeBoth = [&](int32_t i, float position, float childSize) __attribute__((always_inline)) {
            const float* widths = answers->SizesOf(kept[i], 0);
            const float min = widths[0], preferred = widths[1];
            float flexible = widths[2];
            if (putOff.expand && flexible < 1.0f)
                flexible = 1.0f;
            float insetX = 0.0f, width = 0.0f;
            AcrossPlacement(putOff.size, putOff.padding, putOff.leading, putOff.factor, min, preferred, flexible, insetX, width);
            runs->PlaceBoth(answers->RectOf(kept[i]), insetX, width, position, childSize);
        };
        PlaceAlong(receiver, axis, size, children, sizes, placeBoth);
    }
    else if (runs && plain)
    {
        // Plain children only (a list's rows): their sizes come straight from the table, and each is placed as a plain
        // child is, in one loop per axis.
        const int axisIndex = axis == 0 ? 0 : 1;
        // Inline in the walks' loops (a call per row costs what the row's arithmetic does).
        auto sizes = [&](int32_t i, float& min, float& preferred, float& flexible) __attribute__((always_inline)) {
            // Kept by the size walk, unless it did not vote this group's children on the axis.
            PlainAxisSizes(*answers, kept[i], axisIndex, min, preferred, flexible);
            if (expand && flexible < 1.0f)
                flexible = 1.0f;
        };
        auto placePlain = [&](int32_t i, float position, float childSize) __attribute__((always_inline)) {
            // The table's rectangle of the entry is the list's item (the group's gathering kept them together).
            VelmoEngine_RectTransform* child = answers->RectOf(kept[i]);
            float insetX = 0.0f, width = 0.0f;
            if (axis == 0)
            {
                TellTracker(group, child);
                answers->KeepHorizontalPlacement(kept[i], position, childSize);
            }
            else if (answers->TakeHorizontalPlacement(kept[i], insetX, width))
                runs->PlaceBoth(child, insetX, width, position, childSize);
            else
                runs->Place(child, position, childSize);
        };
        if (across)
            PlaceAcross(group, axis, size, children, sizes, placePlain);
        else
            PlaceAlong(receiver, axis, size, children, sizes, placePlain);
    }
    else
    {
        // The child whose sizes were asked is the one placed (asking may call out).
        VelmoEngine_RectTransform* current = nullptr;
        auto sizes = [&](int32_t i, float& min, float& preferred, float& flexible) {
            current = ItemOf<VelmoEngine_RectTransform>(children, i);
            ChildSizes(current, entryOf(i), axis, resize, expand, min, preferred, flexible, answers);
        };
        auto placeOne = [&](int32_t i, float position, float childSize) { place(i, current, position, childSize); };
        if (across)
            PlaceAcross(group, axis, size, children, sizes, placeOne);
        else
            PlaceAlong(receiver, axis, size, children, sizes, placeOne);
    }
    if (runs)
        runs->Flush();
}

#define VELMO_LINEAR_GROUP(Kind, vertical)                                                                                             \
    void VelmoEngine_UI_##Kind##_ctor(VelmoEngine_UI_##Kind* receiver, const VmMethodRecord*)                                         \
    {                                                                                                                                  \
        VelmoEngine_UI_LinearLayoutGroup_ctor(corvan::vm::AsBase<Linear>(receiver), nullptr);                                          \
    }                                                                                                                                  \
    void VelmoEngine_UI_##Kind##_ComputeHorizontalSizes(VelmoEngine_UI_##Kind* receiver, const VmMethodRecord*)                       \
    {                                                                                                                                  \
        if (CollectAndVoteHorizontally(corvan::vm::AsBase<Linear>(receiver), vertical))                                                \
            return;                                                                                                                    \
        VelmoEngine_UI_LayoutGroupBase_CollectLayoutChildren(corvan::vm::AsBase<Group>(receiver), nullptr);                            \
        VelmoEngine_UI_LinearLayoutGroup_ComputeAlongAxis(corvan::vm::AsBase<Linear>(receiver), 0, vertical, nullptr);                 \
    }                                                                                                                                  \
    void VelmoEngine_UI_##Kind##_ComputeVerticalSizes(VelmoEngine_UI_##Kind* receiver, const VmMethodRecord*)                         \
    {                                                                                                                                  \
        VelmoEngine_UI_LinearLayoutGroup_ComputeAlongAxis(corvan::vm::AsBase<Linear>(receiver), 1, vertical, nullptr);                 \
    }                                                                                                                                  \
    void VelmoEngine_UI_##Kind##_ApplyHorizontalLayout(VelmoEngine_UI_##Kind* receiver, const VmMethodRecord*)                        \
    {                                                                                                                                  \
        VelmoEngine_UI_LinearLayoutGroup_PlaceChildrenAlongAxis(corvan::vm::AsBase<Linear>(receiver), 0, vertical, nullptr);           \
    }                                                                                                                                  \
    void VelmoEngine_UI_##Kind##_ApplyVerticalLayout(VelmoEngine_UI_##Kind* receiver, const VmMethodRecord*)                          \
    {                                                                                                                                  \
        VelmoEngine_UI_LinearLayoutGroup_PlaceChildrenAlongAxis(corvan::vm::AsBase<Linear>(receiver), 1, vertical, nullptr);           \
    }

// The horizontal group's main axis is 0, the vertical group's 1.
VELMO_LINEAR_GROUP(HorizontalLayoutGroup, false)
VELMO_LINEAR_GROUP(VerticalLayoutGroup, true)
#undef VELMO_LINEAR_GROUP
