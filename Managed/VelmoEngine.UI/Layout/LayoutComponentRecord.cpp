// Bodies of the layout's view of the engine's kept component record: the layout interfaces handed over once per run
// of the runtime, and the scoped answer the walks and votes read (LayoutSupport.h's LayoutComponents).
#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace velmo_ui;
using namespace velmo_ui::layout;

namespace
{
VelmoEngine_UI_LayoutComponentRecord_StaticFields* Statics()
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_UI_LayoutComponentRecord_StaticFields>(VelmoEngine_UI_LayoutComponentRecord_Install_Uses().LayoutComponentRecord);
}

// The interface whose bit is asked for alone (the search an overflowing answer falls back to).
const TypeDescriptor* InterfaceOf(int32_t bit)
{
    const auto uses = VelmoEngine_UI_LayoutComponentRecord_Install_Uses();
    switch (bit)
    {
    case kSizeSourceBit: return uses.ILayoutSizeSourceType;
    case kControllerBit: return uses.ILayoutControllerType;
    case kGroupControllerBit: return uses.ILayoutGroupControllerType;
    case kSelfControllerBit: return uses.ILayoutSelfControllerType;
    default: return uses.ILayoutIgnorerType;
    }
}
} // namespace

void VelmoEngine_UI_LayoutComponentRecord_Install(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_LayoutComponentRecord_Install_Uses();
    auto* statics = Statics();
    if (statics->s_Installed)
        return;
    VelmoEngine_UI_LayoutComponentRecord_SetClasses(TypeObjectOf(uses.ILayoutSizeSourceType), TypeObjectOf(uses.ILayoutControllerType),
                                                    TypeObjectOf(uses.ILayoutGroupControllerType), TypeObjectOf(uses.ILayoutSelfControllerType),
                                                    TypeObjectOf(uses.ILayoutIgnorerType), TypeObjectOf(uses.BehaviourType), nullptr);
    statics->s_Installed = true;
}

namespace velmo_ui::layout
{
// A program whose engine has no UI bindings registered cannot install the record (the call raises a missing method):
// its layout searches by interface instead, and tries the record again next time.
static bool EngineAnswers()
{
    if (Statics()->s_Installed)
        return true;
    try
    {
        VelmoEngine_UI_LayoutComponentRecord_Install(nullptr);
    }
    catch (const CorvanExceptionWrapper&)
    {
        return false;
    }
    return Statics()->s_Installed;
}

LayoutComponents::LayoutComponents(VelmoEngine_RectTransform* rect, int32_t bit, bool enabledOnly)
{
    if (EngineAnswers())
    {
        // A missing or destroyed rectangle has none: the engine answers 0 for it.
        m_Count = VelmoEngine_UI_LayoutComponentRecord_Find(rect, bit, enabledOnly, reinterpret_cast<intptr_t>(m_Items),
                                                            reinterpret_cast<intptr_t>(m_Bits), kCapacity, nullptr);
        if (m_Count <= kCapacity)
            return;
        // More layout components on one object than the buffer holds (never met in practice).
        m_Count = 0;
    }
    // The search by interface into a pooled list.
    if (!IsAlive(rect))
        return;
    m_Overflow.emplace();
    m_Overflow->Fill(corvan::vm::AsBase<VelmoEngine_Component>(rect), TypeObjectOf(InterfaceOf(bit)));
    if (enabledOnly)
    {
        VmClassRecord* behaviourClass = VelmoEngine_UI_LayoutComponentRecord_Install_Uses().Behaviour;
        m_Overflow->KeepOnly([behaviourClass](VelmoEngine_Component* component) { return TakesPart(component, behaviourClass); });
    }
}
} // namespace velmo_ui::layout
