// Bodies of the layout rebuild job: a change marks the topmost enabled group above the rectangle (or the rectangle's
// own controller) as a layout root, one job per root waits in the rebuild registry, and the job's layout phase walks
// the root: sizes bottom-up and placement top-down, all horizontal work before any vertical.
#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace velmo_ui;
using namespace velmo_ui::layout;

namespace
{
using Job = VelmoEngine_UI_LayoutRebuild;

VelmoEngine_UI_LayoutRebuild_StaticFields* Statics(VmClassRecord* klass)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_LayoutRebuild_StaticFields>(klass);
    return statics;
}

// The rectangle's parent when it is a rect transform, else none.
VelmoEngine_RectTransform* RectParent(VelmoEngine_RectTransform* rect, VmClassRecord* rectClass)
{
    VelmoEngine_Transform* parent = VelmoEngine_Transform_get_parent(corvan::vm::AsBase<VelmoEngine_Transform>(rect), nullptr);
    return reinterpret_cast<VelmoEngine_RectTransform*>(corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(parent), rectClass));
}

VelmoEngine_RectTransform* RectChild(VelmoEngine_RectTransform* rect, int32_t index, VmClassRecord* rectClass)
{
    VelmoEngine_Transform* child = VelmoEngine_Transform_GetChild(corvan::vm::AsBase<VelmoEngine_Transform>(rect), index, nullptr);
    return reinterpret_cast<VelmoEngine_RectTransform*>(corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(child), rectClass));
}

int32_t ChildCount(VelmoEngine_RectTransform* rect)
{
    return VelmoEngine_Transform_get_childCount(corvan::vm::AsBase<VelmoEngine_Transform>(rect), nullptr);
}
} // namespace

void VelmoEngine_UI_LayoutRebuild_ctor(Job* receiver, const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
}

// The layout hears the engine ask for driven properties to be set again (a rect transform loaded, animated or
// deactivated) for as long as the program runs.
void VelmoEngine_UI_LayoutRebuild_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_LayoutRebuild_cctor_Uses();
    auto* handler = corvan::vm::NewObject<VelmoEngine_RectTransform_ReapplyDrivenPropertiesHandler>(uses.ReapplyDrivenPropertiesHandler);
    VelmoEngine_RectTransform_ReapplyDrivenPropertiesHandler_ctor(handler, nullptr, reinterpret_cast<intptr_t>(uses.LayoutRebuild_OnDrivenPropertiesReapplied), nullptr);
    VelmoEngine_RectTransform_add_onReapplyDrivenProperties(handler, nullptr);
}

// Asked while the layout phases run (a layout deactivating a child), the rectangle is marked for the next pass.
void VelmoEngine_UI_LayoutRebuild_OnDrivenPropertiesReapplied(VelmoEngine_RectTransform* driven, const VmMethodRecord*)
{
    if (VelmoEngine_UI_CanvasRebuildRegistry_IsRebuildingLayout(nullptr))
        VelmoEngine_UI_LayoutRebuild_MarkForRebuildNextFrame(driven, nullptr);
    else
        VelmoEngine_UI_LayoutRebuild_MarkForRebuild(driven, nullptr);
}

void VelmoEngine_UI_LayoutRebuild_Initialize(Job* receiver, VelmoEngine_RectTransform* root, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_Root = root;
    receiver->m_RootHash = root == nullptr ? 0 : System_Object_GetHashCode_Virtual(corvan::vm::AsBase<System_Object>(root));
}

void VelmoEngine_UI_LayoutRebuild_Clear(Job* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_Root = nullptr;
    receiver->m_RootHash = 0;
}

VelmoEngine_RectTransform* VelmoEngine_UI_LayoutRebuild_get_transform(Job* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Root;
}

bool VelmoEngine_UI_LayoutRebuild_IsDestroyed(Job* receiver, const VmMethodRecord*)
{
    return !IsAlive(corvan::vm::CodegenNullCheck(receiver)->m_Root);
}

// Four walks: horizontal sizes, horizontal placement, vertical sizes, vertical placement.
void VelmoEngine_UI_LayoutRebuild_RebuildForPhase(Job* receiver, VelmoEngine_UI_RebuildPhase phase, const VmMethodRecord*)
{
    if (phase != VelmoEngine_UI_RebuildPhase_Layout)
        return;
    VelmoEngine_RectTransform* root = corvan::vm::CodegenNullCheck(receiver)->m_Root;
    // The four walks share one answer per rectangle (LayoutSupport.h), made for this rebuild.
    LayoutRebuildScope scope;
    VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, false, nullptr);
    VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, false, nullptr);
    VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, true, nullptr);
    VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, true, nullptr);
    // Plain children's horizontal placements no vertical placement took (their group was disabled meanwhile, say).
    scope.Answers().WriteKeptPlacements();
}

void VelmoEngine_UI_LayoutRebuild_OnLayoutRebuildDone(Job* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutRebuild_Clear(receiver, nullptr);
    Append(Statics(VelmoEngine_UI_LayoutRebuild_OnLayoutRebuildDone_Uses().LayoutRebuild)->s_JobPool, receiver);
}

// Jobs of one root are equal, so the registry keeps one per root.
int32_t VelmoEngine_UI_LayoutRebuild_GetHashCode(Job* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_RootHash;
}

bool VelmoEngine_UI_LayoutRebuild_Equals(Job* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    auto* other = reinterpret_cast<Job*>(corvan::vm::IsInstClass(obj, VelmoEngine_UI_LayoutRebuild_Equals_Uses().LayoutRebuild));
    return other != nullptr && other->m_RootHash == corvan::vm::CodegenNullCheck(receiver)->m_RootHash;
}

ManagedStringHeader* VelmoEngine_UI_LayoutRebuild_ToString(Job* receiver, const VmMethodRecord*)
{
    VelmoEngine_RectTransform* root = corvan::vm::CodegenNullCheck(receiver)->m_Root;
    return corvan::vm::NewStringFromUtf8((std::string(literals::kLayoutJobText) + NameOf(reinterpret_cast<VelmoEngine_Object*>(root))).c_str());
}

// A pooled job bound to the root.
Job* VelmoEngine_UI_LayoutRebuild_Take(VelmoEngine_RectTransform* root, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_LayoutRebuild_Take_Uses();
    auto* statics = Statics(uses.LayoutRebuild);
    if (statics->s_JobPool == nullptr)
        statics->s_JobPool = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    Job* job = nullptr;
    const int32_t pooled = CountOf(statics->s_JobPool);
    if (pooled > 0)
    {
        job = ItemOf<Job>(statics->s_JobPool, pooled - 1);
        System_Collections_Generic_List_1_Object_RemoveAt(statics->s_JobPool, pooled - 1, nullptr);
    }
    else
    {
        job = corvan::vm::NewObject<Job>(uses.LayoutRebuild);
        VelmoEngine_UI_LayoutRebuild_ctor(job, nullptr);
    }
    VelmoEngine_UI_LayoutRebuild_Initialize(job, root, nullptr);
    return job;
}

// The topmost of a chain of enabled groups above the rectangle is the root; a rectangle with no group above and no
// enabled controller of its own queues nothing.
void VelmoEngine_UI_LayoutRebuild_MarkForRebuild(VelmoEngine_RectTransform* rect, const VmMethodRecord*)
{
    if (!IsAlive(rect))
        return;
    const auto uses = VelmoEngine_UI_LayoutRebuild_MarkForRebuild_Uses();
    VelmoEngine_RectTransform* root = rect;
    for (;;)
    {
        VelmoEngine_RectTransform* parent = RectParent(root, uses.RectTransform);
        if (!IsAlive(parent) || LayoutComponents(parent, kGroupControllerBit, true).Count() == 0)
            break;
        root = parent;
    }
    if (root == rect && LayoutComponents(rect, kControllerBit, true).Count() == 0)
        return;
    VelmoEngine_UI_LayoutRebuild_QueueRootRebuild(root, nullptr);
}

namespace
{
// The marks waiting for the next pass: rectangles, and groups whose rectangle is marked only while they are active.
void DeferMark(CorvanObject* mark, VmClassRecord* rebuildClass, VmClassRecord* listClass)
{
    auto* statics = Statics(rebuildClass);
    if (statics->s_NextFrame == nullptr)
        statics->s_NextFrame = NewObjectList(listClass);
    if (!Contains(statics->s_NextFrame, mark))
        Append(statics->s_NextFrame, mark);
}
} // namespace

// A change made while the layout phases run is marked at the start of the next pass.
void VelmoEngine_UI_LayoutRebuild_MarkForRebuildNextFrame(VelmoEngine_RectTransform* rect, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_LayoutRebuild_MarkForRebuildNextFrame_Uses();
    DeferMark(corvan::vm::AsObject(rect), uses.LayoutRebuild, uses.System_Collections_Generic_List_1_Object);
}

void VelmoEngine_UI_LayoutRebuild_MarkGroupNextFrame(VelmoEngine_UI_LayoutGroupBase* group, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_LayoutRebuild_MarkGroupNextFrame_Uses();
    DeferMark(corvan::vm::AsObject(group), uses.LayoutRebuild, uses.System_Collections_Generic_List_1_Object);
}

// A group disabled or destroyed since its mark takes the mark with it: its disable marked the layout around it.
void VelmoEngine_UI_LayoutRebuild_MarkDeferred(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_LayoutRebuild_MarkDeferred_Uses();
    auto* statics = Statics(uses.LayoutRebuild);
    ObjectList* marks = statics->s_NextFrame;
    if (marks == nullptr || CountOf(marks) == 0)
        return;
    statics->s_NextFrame = nullptr;
    for (int32_t i = 0; i < CountOf(marks); ++i)
    {
        CorvanObject* mark = ItemOf(marks, i);
        if (auto* group = reinterpret_cast<VelmoEngine_UI_LayoutGroupBase*>(corvan::vm::IsInstClass(mark, uses.LayoutGroupBase)))
        {
            if (IsAlive(group) && VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(group))
                VelmoEngine_UI_LayoutRebuild_MarkForRebuild(VelmoEngine_UI_LayoutGroupBase_get_rectTransform(group, nullptr), nullptr);
        }
        else
            VelmoEngine_UI_LayoutRebuild_MarkForRebuild(reinterpret_cast<VelmoEngine_RectTransform*>(mark), nullptr);
    }
}

// A job the registry refuses (one for the root already waits) goes straight back to the pool.
void VelmoEngine_UI_LayoutRebuild_QueueRootRebuild(VelmoEngine_RectTransform* root, const VmMethodRecord*)
{
    if (!IsAlive(root))
        return;
    Job* job = VelmoEngine_UI_LayoutRebuild_Take(root, nullptr);
    if (!VelmoEngine_UI_CanvasRebuildRegistry_TryQueueLayoutRebuild(job, nullptr))
        VelmoEngine_UI_LayoutRebuild_OnLayoutRebuildDone(job, nullptr);
}

void VelmoEngine_UI_LayoutRebuild_RebuildImmediate(VelmoEngine_RectTransform* root, const VmMethodRecord*)
{
    Job* job = VelmoEngine_UI_LayoutRebuild_Take(root, nullptr);
    VelmoEngine_UI_LayoutRebuild_RebuildForPhase(job, VelmoEngine_UI_RebuildPhase_Layout, nullptr);
    VelmoEngine_UI_LayoutRebuild_OnLayoutRebuildDone(job, nullptr);
}

namespace
{
// The children of a kept rectangle, as the rebuild gathered them (a child whose components are not kept is walked by
// the declared walk, which asks the engine per question), less the plain ones: neither walk has anything to do for a
// plain child (no source that computes, no controller), and a rectangle whose gathered children are all plain (a
// list's column) has no child step at all. Without kept children, the hierarchy's own.
template <typename Walk, typename Fallback>
void EachChild(LayoutRebuildAnswers& answers, int32_t entry, VmClassRecord* rectClass, Walk walk, Fallback fallback)
{
    if (answers.ChildCountOf(entry) == 0)
        return;
    const int32_t* children = nullptr;
    int32_t count = 0;
    if (answers.Children(entry, children, count))
    {
        if (answers.ChildrenPlain(entry))
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t kept = answers.Kept(children[i]);
            if (kept == LayoutRebuildAnswers::kNone)
                fallback(answers.RectOf(children[i]));
            else if (!answers.IsPlain(kept))
                walk(kept);
        }
        return;
    }
    VelmoEngine_RectTransform* rect = answers.RectOf(entry);
    for (int32_t i = 0; i < ChildCount(rect); ++i)
        fallback(RectChild(rect, i, rectClass));
}

void SizeWalk(LayoutRebuildAnswers& answers, int32_t entry, bool vertical, VmClassRecord* rectClass)
{
    // A rectangle without children whose only sources are plain layout elements has nothing to compute (a leaf
    // row of a list: most of the walk).
    if (answers.IsPlain(entry) || (answers.ChildCountOf(entry) == 0 && answers.OnlyPlainSources(entry)))
        return;
    const LayoutComponents sources(answers, entry, kSizeSourceBit, true);
    if (sources.Count() == 0 && LayoutComponents(answers, entry, kGroupControllerBit, false).Count() == 0)
        return;
    // A plain child has nothing to compute: passed over by EachChild rather than in its own step.
    EachChild(
        answers, entry, rectClass, [&](int32_t child) { SizeWalk(answers, child, vertical, rectClass); },
        [&](VelmoEngine_RectTransform* child) { VelmoEngine_UI_LayoutRebuild_RunSizeComputation(child, vertical, nullptr); });
    for (int32_t i = 0; i < sources.Count(); ++i)
    {
        // The package's layout element computes nothing before it answers.
        if (IsPlainLayoutElement(sources[i]))
            continue;
        if (vertical)
            VelmoEngine_UI_ILayoutSizeSource_ComputeVerticalSizes_Interface(sources[i]);
        else
            VelmoEngine_UI_ILayoutSizeSource_ComputeHorizontalSizes_Interface(sources[i]);
    }
}

// Fitters (self controllers) before the other controllers, in component order within each.
void ApplyControllers(const LayoutComponents& controllers, bool vertical, VmClassRecord* selfControllerClass)
{
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < controllers.Count(); ++i)
        {
            const bool self = controllers.Implements(i, kSelfControllerBit, selfControllerClass);
            if (self != (pass == 0))
                continue;
            if (vertical)
                VelmoEngine_UI_ILayoutController_ApplyVerticalLayout_Interface(controllers[i]);
            else
                VelmoEngine_UI_ILayoutController_ApplyHorizontalLayout_Interface(controllers[i]);
        }
}

void ControlWalk(LayoutRebuildAnswers& answers, int32_t entry, bool vertical, VmClassRecord* rectClass, VmClassRecord* selfControllerClass)
{
    // A plain child has no controller.
    if (answers.IsPlain(entry) || !answers.AnyWith(entry, kControllerBit, true))
        return;
    const LayoutComponents controllers(answers, entry, kControllerBit, true);
    if (controllers.Count() == 0)
        return;
    ApplyControllers(controllers, vertical, selfControllerClass);
    // A plain child has no controller: passed over by EachChild rather than in its own step.
    EachChild(
        answers, entry, rectClass, [&](int32_t child) { ControlWalk(answers, child, vertical, rectClass, selfControllerClass); },
        [&](VelmoEngine_RectTransform* child) { VelmoEngine_UI_LayoutRebuild_RunLayoutControl(child, vertical, nullptr); });
}
} // namespace

// Bottom-up: the children first, then the rectangle's own enabled sources. A subtree with no source and no group
// component (enabled or not) at its top is skipped. In a rebuild the walk goes over the kept answers and children.
void VelmoEngine_UI_LayoutRebuild_RunSizeComputation(VelmoEngine_RectTransform* rect, bool vertical, const VmMethodRecord*)
{
    // A missing rectangle has neither sources nor groups, so it returns below.
    const auto uses = VelmoEngine_UI_LayoutRebuild_RunSizeComputation_Uses();
    if (LayoutRebuildAnswers* answers = LayoutRebuildAnswers::Running())
    {
        const int32_t entry = answers->EntryOf(rect);
        if (entry != LayoutRebuildAnswers::kNone)
        {
            SizeWalk(*answers, entry, vertical, uses.RectTransform);
            return;
        }
    }
    const LayoutComponents sources(rect, kSizeSourceBit, true);
    if (sources.Count() == 0 && LayoutComponents(rect, kGroupControllerBit, false).Count() == 0)
        return;
    for (int32_t i = 0; i < ChildCount(rect); ++i)
        VelmoEngine_UI_LayoutRebuild_RunSizeComputation(RectChild(rect, i, uses.RectTransform), vertical, nullptr);
    for (int32_t i = 0; i < sources.Count(); ++i)
        if (vertical)
            VelmoEngine_UI_ILayoutSizeSource_ComputeVerticalSizes_Interface(sources[i]);
        else
            VelmoEngine_UI_ILayoutSizeSource_ComputeHorizontalSizes_Interface(sources[i]);
}

// Top-down: the rectangle's own fitters before its groups, then the children. A rectangle without an enabled
// controller ends the walk: controllers below it are roots of their own.
void VelmoEngine_UI_LayoutRebuild_RunLayoutControl(VelmoEngine_RectTransform* rect, bool vertical, const VmMethodRecord*)
{
    // A missing rectangle has no controllers, so it returns below.
    const auto uses = VelmoEngine_UI_LayoutRebuild_RunLayoutControl_Uses();
    if (LayoutRebuildAnswers* answers = LayoutRebuildAnswers::Running())
    {
        const int32_t entry = answers->EntryOf(rect);
        if (entry != LayoutRebuildAnswers::kNone)
        {
            ControlWalk(*answers, entry, vertical, uses.RectTransform, uses.ILayoutSelfController);
            return;
        }
    }
    const LayoutComponents controllers(rect, kControllerBit, true);
    if (controllers.Count() == 0)
        return;
    ApplyControllers(controllers, vertical, uses.ILayoutSelfController);
    for (int32_t i = 0; i < ChildCount(rect); ++i)
        VelmoEngine_UI_LayoutRebuild_RunLayoutControl(RectChild(rect, i, uses.RectTransform), vertical, nullptr);
}
