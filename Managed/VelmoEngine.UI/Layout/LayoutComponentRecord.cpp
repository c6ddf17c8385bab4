// Bodies of the layout's view of the engine's kept component record: the layout interfaces handed over once per run
// of the runtime, and the scoped answer the walks and votes read (LayoutSupport.h's LayoutComponents).
#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"
#include "Managed/VelmoEngine.UI/EngineRecordInstall.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <algorithm>
#include <cstring>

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
static bool EngineAnswers()
{
    return EngineRecordInstalled([] { return Statics()->s_Installed; }, [] { VelmoEngine_UI_LayoutComponentRecord_Install(nullptr); });
}

namespace
{
LayoutRebuildAnswers* s_Running = nullptr; // the innermost running rebuild's answers (main thread)

// Wrappers lie at regular distances in the collector's blocks: a multiplicative hash spreads them over the table
// (shifting the address alone packed a column's children into a few long runs of slots).
size_t SlotOf(const VelmoEngine_RectTransform* rect)
{
    const uint64_t a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(rect));
    return static_cast<size_t>((a * 0x9E3779B97F4A7C15ull) >> 40);
}
} // namespace

LayoutRebuildAnswers::LayoutRebuildAnswers()
    : m_LayoutElementClass(VelmoEngine_UI_LayoutComponentRecord_Install_Uses().LayoutElement), m_Answers(EngineAnswers())
{
    for (VelmoEngine_RectTransform*& key : m_Keys)
        key = nullptr;
}

void LayoutRebuildAnswers::Open(int64_t stamp)
{
    m_Opened = true;
    m_Stamp = stamp;
}

bool LayoutRebuildAnswers::Stands() const
{
    return m_Opened && VelmoEngine_UI_LayoutComponentRecord_StructureChanges(nullptr) == m_Stamp;
}

LayoutRebuildScope::LayoutRebuildScope() : m_Previous(s_Running)
{
    m_Answers.emplace();
    // Empty: opened only for the count its Stands compares with.
    if (EngineAnswers())
        m_Answers->Open(VelmoEngine_UI_LayoutComponentRecord_StructureChanges(nullptr));
    s_Running = &*m_Answers;
}

LayoutRebuildScope::~LayoutRebuildScope()
{
    // The kept horizontal placements are written also when a walk raised (that raise goes on); a raise from the
    // writes themselves ends here, as a destructor may not throw.
    try
    {
        m_Answers->WriteKeptPlacements();
    }
    catch (const CorvanExceptionWrapper&)
    {
    }
    s_Running = m_Previous;
}

LayoutRebuildAnswers* LayoutRebuildAnswers::Running()
{
    return s_Running != nullptr && s_Running->m_Answers ? s_Running : nullptr;
}

int32_t LayoutRebuildAnswers::For(VelmoEngine_RectTransform* rect)
{
    LayoutRebuildAnswers* running = Running();
    return running != nullptr ? running->EntryOf(rect) : kNone;
}

// The key's slot, or the empty slot where it goes.
size_t LayoutRebuildAnswers::SlotFor(const VelmoEngine_RectTransform* rect) const
{
    size_t i = SlotOf(rect) & (kSlots - 1);
    while (m_Keys[i] != nullptr && m_Keys[i] != rect)
        i = (i + 1) & (kSlots - 1);
    return i;
}

// The entry the key holds, or the given one (a gathered child's), which the key then holds.
int32_t LayoutRebuildAnswers::Insert(VelmoEngine_RectTransform* rect, int32_t made)
{
    const size_t i = SlotFor(rect);
    if (m_Keys[i] != nullptr)
        return m_Index[i];
    m_Index[i] = made;
    m_Keys[i] = rect;
    return made;
}

// The entry the key holds, or a new one asked of the engine (kNone for a full table). Apart from Insert, whose
// gathered children need no buffers for the engine's answer (a frame of their own on every row).
int32_t LayoutRebuildAnswers::Ask(VelmoEngine_RectTransform* rect)
{
    const size_t i = SlotFor(rect);
    if (m_Keys[i] != nullptr)
        return m_Index[i];
    const int32_t made = NewEntry(rect);
    if (made == kNone)
        return kNone;
    // Every layout component, enabled or not, with its bits (the engine marks those that take part).
    VelmoEngine_Component* items[LayoutComponents::kCapacity];
    uint8_t bits[LayoutComponents::kCapacity];
    const int32_t count = VelmoEngine_UI_LayoutComponentRecord_Find(rect, kSizeSourceBit | kControllerBit | kGroupControllerBit | kSelfControllerBit | kIgnorerBit,
                                                                    false, reinterpret_cast<intptr_t>(items), reinterpret_cast<intptr_t>(bits),
                                                                    LayoutComponents::kCapacity, nullptr);
    m_Facts[3 * made + 2] = count;
    for (int32_t k = 0; k < count && k < kKept; ++k)
    {
        m_Items[kKept * made + k] = items[k];
        m_Bits[kKept * made + k] = bits[k];
    }
    m_Index[i] = made;
    m_Keys[i] = rect;
    return made;
}

// A fresh entry whose children, group list and sizes are not known yet; activity and child count unknown (asked
// of the hierarchy when needed).
int32_t LayoutRebuildAnswers::NewEntry(VelmoEngine_RectTransform* rect)
{
    if (m_Used >= kEntries)
        return kNone;
    const int32_t entry = m_Used++;
    m_Rect[entry] = rect;
    m_Facts[3 * entry] = 1;
    m_Facts[3 * entry + 1] = kNone;
    m_Facts[3 * entry + 2] = 0;
    m_FirstChild[entry] = kNone;
    m_Group[entry] = nullptr;
    m_SizesKept[entry] = 0;
    m_Plain[entry] = 0;
    m_PlainOnly[entry] = nullptr;
    m_Real[entry] = entry;
    return entry;
}

int32_t LayoutRebuildAnswers::EntryOf(VelmoEngine_RectTransform* rect)
{
    if (rect == nullptr)
        return kNone;
    const int32_t entry = Ask(rect);
    return entry != kNone && m_Facts[3 * entry + 2] <= kKept ? entry : kNone;
}

bool LayoutRebuildAnswers::OnlyPlainSources(int32_t entry) const
{
    for (int32_t k = 0; k < ComponentCount(entry); ++k)
        if ((BitsOf(entry, k) & kSizeSourceBit) != 0 && reinterpret_cast<CorvanObject*>(Component(entry, k))->klass != m_LayoutElementClass)
            return false;
    return true;
}

bool LayoutRebuildAnswers::Children(int32_t entry, const int32_t*& children, int32_t& count)
{
    if (m_FirstChild[entry] == kNone)
    {
        // Gathered into the next free entries; a child that already has an entry keeps its first answer.
        const int32_t known = m_Facts[3 * entry + 1];
        const int32_t room = kEntries - m_Used;
        if (known > room || m_ListUsed + (known < 0 ? room : known) > 2 * kEntries)
            return false;
        const int32_t capacity = known >= 0 ? known : std::min(room, 2 * kEntries - m_ListUsed);
        const int32_t first = m_Used;
        const int32_t found = VelmoEngine_UI_LayoutComponentRecord_GatherChildren(
            m_Rect[entry], reinterpret_cast<intptr_t>(&m_Rect[first]), reinterpret_cast<intptr_t>(&m_Facts[3 * first]),
            reinterpret_cast<intptr_t>(&m_Items[kKept * first]), reinterpret_cast<intptr_t>(&m_Bits[kKept * first]), kKept, capacity, nullptr);
        if (found > capacity)
        {
            m_Facts[3 * entry + 1] = found; // asked again with room for all, if there is any
            return false;
        }
        m_FirstChild[entry] = m_ListUsed;
        m_ChildCount[entry] = found;
        // The counters in locals: the table's stores would otherwise make the compiler read them again on every row.
        int32_t* list = &m_Lists[m_ListUsed];
        bool allPlain = true;
        for (int32_t c = 0; c < found; ++c)
        {
            const int32_t made = first + c;
            m_FirstChild[made] = kNone;
            m_Group[made] = nullptr;
            m_SizesKept[made] = 0;
            m_Plain[made] = 0;
            const int32_t kept = Insert(m_Rect[made], made);
            if (kept != made)
            {
                // Asked before: its components stay those of its first answer; the hierarchy's facts are the gather's.
                m_Facts[3 * kept] = m_Facts[3 * made];
                m_Facts[3 * kept + 1] = m_Facts[3 * made + 1];
            }
            const bool real = m_Facts[3 * kept + 2] <= kKept;
            m_Real[made] = real ? kept : kNone;
            const bool plain = real && m_Facts[3 * kept + 1] == 0 && MadeOfPlainElements(kept);
            // One element that takes part (a size source, as every layout element is).
            const bool single = plain && m_Facts[3 * kept + 2] == 1 && (m_Bits[kKept * kept] & kSizeSourceBit) != 0 && (m_Bits[kKept * kept] & kTakesPartBit) != 0;
            if (real)
            {
                m_Plain[kept] = plain ? (single ? kSingleElement : 1) : 0;
                m_PlainOnly[kept] = plain && m_Facts[3 * kept + 2] == 1 ? m_Items[kKept * kept] : nullptr;
            }
            allPlain = allPlain && plain;
            list[c] = made;
        }
        m_Used = first + found;
        m_ListUsed += found;
        m_ChildrenPlain[entry] = allPlain ? 1 : 0;
    }
    children = &m_Lists[m_FirstChild[entry]];
    count = m_ChildCount[entry];
    return true;
}

// Every layout component (none included) is the package's own layout element.
bool LayoutRebuildAnswers::MadeOfPlainElements(int32_t entry) const
{
    for (int32_t k = 0; k < ComponentCount(entry); ++k)
        if (Component(entry, k) == nullptr || reinterpret_cast<CorvanObject*>(Component(entry, k))->klass != m_LayoutElementClass)
            return false;
    return true;
}

void LayoutRebuildAnswers::WriteKeptPlacements(const int32_t* entries, int32_t count)
{
    if (entries == nullptr)
        WritePutOff(kNone, nullptr);
    if (m_PlacementsKept == 0)
        return;
    constexpr int32_t kRun = 128;
    VelmoEngine_RectTransform* children[kRun];
    float values[2 * kRun];
    int32_t n = 0;
    auto flush = [&] {
        if (n > 0)
            VelmoEngine_UI_LayoutComponentRecord_PlaceChildren(reinterpret_cast<intptr_t>(children), reinterpret_cast<intptr_t>(values), n, 0, nullptr);
        n = 0;
    };
    const int32_t total = entries != nullptr ? count : m_Used;
    for (int32_t i = 0; i < total && m_PlacementsKept > 0; ++i)
    {
        const int32_t entry = entries != nullptr ? entries[i] : i;
        if (entry == kNone || !TakeHorizontalPlacement(entry, values[2 * n], values[2 * n + 1]))
            continue;
        children[n] = m_Rect[entry];
        if (++n == kRun)
            flush();
    }
    flush();
}

bool LayoutRebuildAnswers::PutOff(const PutOffAcross& across)
{
    if (m_PutOffCount == kPutOff)
        return false;
    m_PutOff[m_PutOffCount++] = across;
    return true;
}

bool LayoutRebuildAnswers::TakePutOff(int32_t parent, const void* group, PutOffAcross& out)
{
    for (int32_t i = 0; i < m_PutOffCount; ++i)
        if (m_PutOff[i].parent == parent && m_PutOff[i].group == group)
        {
            out = m_PutOff[i];
            std::copy(m_PutOff + i + 1, m_PutOff + m_PutOffCount, m_PutOff + i);
            --m_PutOffCount;
            return true;
        }
    return false;
}

bool LayoutRebuildAnswers::PreVote(const PreVotedHeights& heights)
{
    // A group gathered again in the same rebuild replaces its earlier note.
    for (int32_t i = 0; i < m_PreVotedCount; ++i)
        if (m_PreVoted[i].parent == heights.parent && m_PreVoted[i].group == heights.group)
        {
            m_PreVoted[i] = heights;
            return true;
        }
    if (m_PreVotedCount == kPutOff)
        return false;
    m_PreVoted[m_PreVotedCount++] = heights;
    return true;
}

bool LayoutRebuildAnswers::TakePreVote(int32_t parent, const void* group, const int32_t* children, int32_t count)
{
    for (int32_t i = 0; i < m_PreVotedCount; ++i)
        if (m_PreVoted[i].parent == parent && m_PreVoted[i].group == group)
        {
            const PreVotedHeights noted = m_PreVoted[i];
            std::copy(m_PreVoted + i + 1, m_PreVoted + m_PreVotedCount, m_PreVoted + i);
            m_PreVoted[--m_PreVotedCount] = PreVotedHeights{};
            // Nothing a row's vote reads changed: its element's fields, its element's liveness and part.
            return noted.children == children && noted.count == count && noted.elementChanges == LayoutElementFieldChanges() && Stands();
        }
    return false;
}

void LayoutRebuildAnswers::WritePutOff(int32_t parent, const void* except)
{
    int32_t left = 0;
    for (int32_t i = 0; i < m_PutOffCount; ++i)
    {
        const PutOffAcross across = m_PutOff[i];
        if ((parent == kNone || across.parent == parent) && across.group != except)
            WriteAcross(across);
        else
            m_PutOff[left++] = across;
    }
    m_PutOffCount = left;
}

void LayoutRebuildAnswers::WriteAcross(const PutOffAcross& across)
{
    constexpr int32_t kRun = 128;
    VelmoEngine_RectTransform* children[kRun];
    float values[2 * kRun];
    int32_t n = 0;
    for (int32_t i = 0; i < across.count; ++i)
    {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
        PlainAxisSizes(*this, across.children[i], 0, min, preferred, flexible);
        if (across.expand && flexible < 1.0f)
            flexible = 1.0f;
        AcrossPlacement(across.size, across.padding, across.leading, across.factor, min, preferred, flexible, values[2 * n], values[2 * n + 1]);
        children[n] = m_Rect[across.children[i]];
        if (++n == kRun || i + 1 == across.count)
        {
            VelmoEngine_UI_LayoutComponentRecord_PlaceChildren(reinterpret_cast<intptr_t>(children), reinterpret_cast<intptr_t>(values), n, 0, nullptr);
            n = 0;
        }
    }
}

void LayoutRebuildAnswers::KeepGroupChildren(int32_t groupEntry, const void* group, const int32_t* children, int32_t count, bool plain)
{
    m_Group[groupEntry] = nullptr;
    if (m_GroupListUsed + count > kEntries)
        return;
    // Written in place by the gathering, or copied here.
    if (children != &m_GroupLists[m_GroupListUsed])
        std::copy(children, children + count, &m_GroupLists[m_GroupListUsed]);
    m_GroupFirst[groupEntry] = m_GroupListUsed;
    m_GroupCount[groupEntry] = count;
    m_GroupListUsed += count;
    m_GroupPlain[groupEntry] = plain ? 1 : 0;
    m_GroupSizesKept[groupEntry] = 0;
    m_Group[groupEntry] = group;
}

const int32_t* LayoutRebuildAnswers::GroupChildren(int32_t groupEntry, const void* group, int32_t count) const
{
    return m_Group[groupEntry] == group && m_GroupCount[groupEntry] == count ? &m_GroupLists[m_GroupFirst[groupEntry]] : nullptr;
}

void LayoutComponents::TakeFrom(const LayoutRebuildAnswers& answers, int32_t entry, int32_t bit, bool enabledOnly)
{
    for (int32_t k = 0; k < answers.ComponentCount(entry); ++k)
    {
        const uint8_t bits = answers.BitsOf(entry, k);
        VelmoEngine_Component* component = answers.Component(entry, k);
        if ((bits & bit) != 0 && (!enabledOnly || (bits & kTakesPartBit) != 0) && IsAlive(component))
        {
            m_Items[m_Count] = component;
            m_Bits[m_Count++] = bits;
        }
    }
}

LayoutComponents::LayoutComponents(const LayoutRebuildAnswers& answers, int32_t entry, int32_t bit, bool enabledOnly)
{
    TakeFrom(answers, entry, bit, enabledOnly);
}

bool IsPlainLayoutElement(VelmoEngine_Component* component)
{
    const LayoutRebuildAnswers* running = LayoutRebuildAnswers::Running();
    VmClassRecord* plain = running != nullptr ? running->LayoutElementClass() : VelmoEngine_UI_LayoutComponentRecord_Install_Uses().LayoutElement;
    return reinterpret_cast<CorvanObject*>(component)->klass == plain;
}

LayoutComponents::LayoutComponents(VelmoEngine_RectTransform* rect, int32_t bit, bool enabledOnly)
{
    // A running rebuild's answers exist only while the engine answers (checked when the rebuild opened them).
    if (LayoutRebuildAnswers* running = LayoutRebuildAnswers::Running())
    {
        const int32_t entry = running->EntryOf(rect);
        if (entry != LayoutRebuildAnswers::kNone)
        {
            TakeFrom(*running, entry, bit, enabledOnly);
            return;
        }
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
