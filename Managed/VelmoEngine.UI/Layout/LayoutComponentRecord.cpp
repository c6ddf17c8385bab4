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

namespace
{
LayoutRebuildAnswers* s_Running = nullptr; // the innermost running rebuild's answers (main thread; on its stack)

// Wrappers lie at regular distances in the collector's blocks: a multiplicative hash spreads them over the table
// (shifting the address alone packed a column's children into a few long runs of slots).
size_t SlotOf(const VelmoEngine_RectTransform* rect)
{
    const uint64_t a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(rect));
    return static_cast<size_t>((a * 0x9E3779B97F4A7C15ull) >> 40);
}
} // namespace

LayoutRebuildAnswers::LayoutRebuildAnswers() : m_Previous(s_Running), m_Answers(EngineAnswers())
{
    for (VelmoEngine_RectTransform*& key : m_Keys)
        key = nullptr;
    s_Running = this;
}

LayoutRebuildAnswers::~LayoutRebuildAnswers()
{
    s_Running = m_Previous;
}

const LayoutRebuildAnswers::Answer* LayoutRebuildAnswers::For(VelmoEngine_RectTransform* rect)
{
    return s_Running != nullptr && s_Running->m_Answers && rect != nullptr ? s_Running->Find(rect) : nullptr;
}

const LayoutRebuildAnswers::Answer* LayoutRebuildAnswers::Find(VelmoEngine_RectTransform* rect)
{
    size_t i = SlotOf(rect) & (kSlots - 1);
    for (; m_Keys[i] != nullptr; i = (i + 1) & (kSlots - 1))
        if (m_Keys[i] == rect)
            return m_Slots[i].count >= 0 ? &m_Slots[i] : nullptr;
    if (m_Used >= kMaxUsed)
        return nullptr;
    // Every layout component, enabled or not, with its bits (the engine marks those that take part).
    VelmoEngine_Component* items[LayoutComponents::kCapacity];
    uint8_t bits[LayoutComponents::kCapacity];
    const int32_t count = VelmoEngine_UI_LayoutComponentRecord_Find(rect, kSizeSourceBit | kControllerBit | kGroupControllerBit | kSelfControllerBit | kIgnorerBit,
                                                                    false, reinterpret_cast<intptr_t>(items), reinterpret_cast<intptr_t>(bits),
                                                                    LayoutComponents::kCapacity, nullptr);
    Answer& answer = m_Slots[i];
    m_Keys[i] = rect;
    ++m_Used;
    answer.count = count <= kKept ? count : -1;
    for (int32_t k = 0; k < count && k < kKept; ++k)
    {
        answer.items[k] = items[k];
        answer.bits[k] = bits[k];
    }
    return answer.count >= 0 ? &answer : nullptr;
}

LayoutComponents::LayoutComponents(VelmoEngine_RectTransform* rect, int32_t bit, bool enabledOnly)
{
    // A running rebuild's answers exist only while the engine answers (checked when the rebuild opened them).
    if (const LayoutRebuildAnswers::Answer* answer = LayoutRebuildAnswers::For(rect))
    {
        for (int32_t k = 0; k < answer->count; ++k)
            if ((answer->bits[k] & bit) != 0 && (!enabledOnly || (answer->bits[k] & kTakesPartBit) != 0) && IsAlive(answer->items[k]))
            {
                m_Items[m_Count] = answer->items[k];
                m_Bits[m_Count++] = answer->bits[k];
            }
        return;
    }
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
