// Body of the graphic's raycast filter walk: every raycast location filter on the graphic's object and its parents
// is asked, up to the first canvas that sorts on its own; a canvas group that ignores its parent groups is the last
// group asked. Each level's filters and canvases come from the engine's kept record of the object's components (one
// call, no type test per component); where it does not answer, the level's components are searched by type.
#include "Managed/VelmoEngine.UI/EventComponents.h"
#include "Managed/VelmoEngine.UI/KeptByObject.h"

using namespace velmo_ui;

namespace
{
struct FilterWalk
{
    VelmoEngine_Vector2 sp;
    VelmoEngine_Camera* eventCamera;
    bool ignoreParentGroups = false;
    bool climb = true;

    // One component of the level with its record bits: false when it is a filter that refuses the point.
    bool Ask(CorvanObject* component, uint8_t bits)
    {
        if ((bits & kCanvasBit) != 0 && VelmoEngine_Canvas_get_overrideSorting(reinterpret_cast<VelmoEngine_Canvas*>(component), nullptr))
            climb = false;
        if ((bits & kRaycastFilterBit) == 0)
            return true;
        if ((bits & kCanvasGroupBit) != 0)
        {
            if (ignoreParentGroups)
                return true;
            ignoreParentGroups = VelmoEngine_CanvasGroup_get_ignoreParentGroups(reinterpret_cast<VelmoEngine_CanvasGroup*>(component), nullptr);
        }
        return VelmoEngine_IRaycastLocationFilter_AcceptsRaycastAt_Interface(component, sp, eventCamera);
    }
};

// A level's filters and canvases as the engine's record answered them (enabled or not, so they depend only on what
// the structure stamp notes), kept for a level with few of them: the walk over a few hundred graphics fits with room.
constexpr int32_t kKeptFilters = 4;
struct KeptFilters
{
    int32_t count = 0;
    VelmoEngine_Component* found[kKeptFilters] = {};
    uint8_t bits[kKeptFilters] = {};
};
KeptByObject<KeptFilters, 512>& KeptLevels()
{
    static KeptByObject<KeptFilters, 512> table;
    return table;
}

// The level's components from the engine's record (or their kept answer): -1 where it does not answer, else 0 (a
// filter refused) or 1. The answer is copied before the first filter runs (outside code, which may change the level).
int32_t AskRecordedLevel(FilterWalk& walk, VelmoEngine_Transform* t)
{
    if (!EventRecordsAnswer())
        return -1;
    VelmoEngine_Component* found[kEventComponentCapacity];
    uint8_t bits[kEventComponentCapacity];
    int32_t count = 0;
    const uint64_t stamp = KeptAnswerStamp();
    if (const KeptFilters* kept = KeptLevels().Find(t, stamp))
    {
        // The whole kept arrays, a fixed size, in a few moves.
        count = kept->count;
        for (int32_t i = 0; i < kKeptFilters; ++i)
        {
            found[i] = kept->found[i];
            bits[i] = kept->bits[i];
        }
    }
    else
    {
        count = VelmoEngine_UI_EventComponentRecord_FindFilters(corvan::vm::AsBase<VelmoEngine_Component>(t), reinterpret_cast<intptr_t>(found),
                                                                reinterpret_cast<intptr_t>(bits), kEventComponentCapacity, nullptr);
        if (count >= 0 && count <= kKeptFilters && IsAlive(t))
        {
            bool made = false;
            KeptFilters& keep = KeptLevels().Keep(t, stamp, made);
            keep.count = count;
            for (int32_t i = 0; i < count; ++i)
            {
                keep.found[i] = found[i];
                keep.bits[i] = bits[i];
            }
        }
    }
    if (count > kEventComponentCapacity)
        return -1;
    for (int32_t i = 0; i < count; ++i)
        if (!walk.Ask(reinterpret_cast<CorvanObject*>(found[i]), bits[i]))
            return 0;
    return 1;
}
} // namespace

// The record's classes handed over anew: the levels' kept answers are of other classes.
void velmo_ui::ForgetKeptFilterAnswers()
{
    KeptLevels().Forget();
}

bool VelmoEngine_UI_Graphic_AcceptsRaycast(VelmoEngine_UI_Graphic* receiver, VelmoEngine_Vector2 sp, VelmoEngine_Camera* eventCamera, const VmMethodRecord*)
{
    if (!IsActiveAndEnabled(receiver))
        return false;
    const auto uses = VelmoEngine_UI_Graphic_AcceptsRaycast_Uses();
    FilterWalk walk{sp, eventCamera};
    for (VelmoEngine_Transform* t = TransformOf(receiver); walk.climb && IsAlive(t); t = VelmoEngine_Transform_get_parent(t, nullptr))
    {
        const int32_t recorded = AskRecordedLevel(walk, t);
        if (recorded == 0)
            return false;
        if (recorded == 1)
            continue;
        PooledComponents components;
        components.Fill(corvan::vm::AsBase<VelmoEngine_Component>(t), TypeObjectOf(uses.ComponentType));
        for (int32_t i = 0; i < components.Count(); ++i)
        {
            auto* component = reinterpret_cast<CorvanObject*>(components[i]);
            if (component == nullptr)
                continue;
            uint8_t bits = 0;
            if (corvan::vm::IsInstClass(component, uses.Canvas) != nullptr)
                bits |= kCanvasBit;
            if (corvan::vm::IsInstClass(component, uses.IRaycastLocationFilter) != nullptr)
                bits |= kRaycastFilterBit | (corvan::vm::IsInstClass(component, uses.CanvasGroup) != nullptr ? kCanvasGroupBit : 0);
            if (!walk.Ask(component, bits))
                return false;
        }
    }
    return true;
}
