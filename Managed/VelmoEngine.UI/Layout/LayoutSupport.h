// What the layout bodies share: the components of a rectangle's object that implement an interface (the disabled
// behaviours left out on request), and a rectangle's sizes and placement on one axis.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

#include <optional>

namespace velmo_ui::layout
{
// A behaviour that is not active-and-enabled takes no part; components that are not behaviours always do.
inline bool TakesPart(VelmoEngine_Component* component, VmClassRecord* behaviourClass)
{
    if (corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(component), behaviourClass) == nullptr)
        return true;
    return IsActiveAndEnabled(reinterpret_cast<VelmoEngine_Behaviour*>(component));
}

// The layout interfaces as the engine's kept record numbers them (LayoutComponentRecord.json's order).
enum : int32_t
{
    kSizeSourceBit = 1,
    kControllerBit = 2,
    kGroupControllerBit = 4,
    kSelfControllerBit = 8,
    kIgnorerBit = 16
};

// Set by the engine in a component's bits when it takes part (not a behaviour, or an active and enabled one).
constexpr uint8_t kTakesPartBit = 0x80;

// The answers of one layout rebuild: each rectangle's layout components (all five interfaces, each with its bits and
// whether it takes part) are asked of the engine at the rectangle's first question in the rebuild and kept for its
// later ones, so a walk that asks every child nine times crosses into the engine once per child. The rule that follows:
// within one rebuild a rectangle's set of layout components and their enabled state are those of its first question;
// a component added, enabled or disabled while the rebuild runs is seen by the next rebuild (a change made during the
// layout phase marks one anyway); a component destroyed meanwhile is left out at once. Lives on the stack of the
// rebuild that opens it (so the collector sees the references it keeps); a rebuild inside another has its own; outside
// a rebuild every question goes to the engine.
class LayoutRebuildAnswers
{
public:
    static constexpr int32_t kKept = 4;
    struct Answer
    {
        int32_t count;
        uint8_t bits[kKept];
        VelmoEngine_Component* items[kKept];
    };

    LayoutRebuildAnswers();
    ~LayoutRebuildAnswers();
    LayoutRebuildAnswers(const LayoutRebuildAnswers&) = delete;
    LayoutRebuildAnswers& operator=(const LayoutRebuildAnswers&) = delete;

    // The running rebuild's answer for the rectangle, asked of the engine on its first question; none outside a
    // rebuild, when the table is full, or for an object with more than kKept layout components (asked each time).
    static const Answer* For(VelmoEngine_RectTransform* rect);

private:
    static constexpr int32_t kSlots = 2048;
    static constexpr int32_t kMaxUsed = kSlots * 3 / 4;
    const Answer* Find(VelmoEngine_RectTransform* rect);

    LayoutRebuildAnswers* m_Previous;
    bool m_Answers; // the engine answers (else every question searches by interface, as outside a rebuild)
    int32_t m_Used = 0;
    // The keys apart from the answers, so opening a rebuild clears 16 kB, not the whole table; a slot's answer is
    // written before its key is read as set.
    VelmoEngine_RectTransform* m_Keys[kSlots];
    Answer m_Slots[kSlots];
};

// The components of the rectangle's object that implement one layout interface (a bit above), in component order
// (none for a missing rectangle); with enabledOnly those that take no part are left out. The engine answers from its
// kept record of the object into this object's own buffer, so a walk that asks every child at every step makes no
// type lookup, list or managed enabled test per question; more components than the buffer holds (never met in
// practice), or an engine without the record's calls, are searched into a pooled list.
class LayoutComponents
{
public:
    static constexpr int32_t kCapacity = 16;

    LayoutComponents(VelmoEngine_RectTransform* rect, int32_t bit, bool enabledOnly);
    LayoutComponents(const LayoutComponents&) = delete;
    LayoutComponents& operator=(const LayoutComponents&) = delete;

    int32_t Count() const { return m_Overflow ? m_Overflow->Count() : m_Count; }
    VelmoEngine_Component* operator[](int32_t i) const { return m_Overflow ? (*m_Overflow)[i] : m_Items[i]; }
    // Whether the component also implements the interface of the bit.
    bool Implements(int32_t i, int32_t bit, VmClassRecord* interfaceClass) const
    {
        if (m_Overflow)
            return corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>((*m_Overflow)[i]), interfaceClass) != nullptr;
        return (m_Bits[i] & bit) != 0;
    }

private:
    int32_t m_Count = 0;
    VelmoEngine_Component* m_Items[kCapacity];
    uint8_t m_Bits[kCapacity];
    std::optional<PooledComponents> m_Overflow;
};

// The minimum, preferred (never below the minimum) and flexible sizes of the rectangle on the axis, equal to the three
// LayoutQuery answers, with one search of its sources.
void QueryAxisSizes(VelmoEngine_RectTransform* rect, int axis, float& min, float& preferred, float& flexible);

inline float AxisOf(VelmoEngine_Vector2 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

inline float RectSize(VelmoEngine_RectTransform* rect, int axis)
{
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(rect, nullptr);
    return axis == 0 ? r.m_Width : r.m_Height;
}

// What a group drives on a child it places: anchors, anchored position and size delta (the driven-property bits).
constexpr int32_t kDrivenByParentEdge = 0x3F06;
// What a fitter drives on its own rectangle along one axis: the size delta's component.
constexpr int32_t kDrivenSizeDelta[2] = {0x1000, 0x2000};

// The child's inset from the parent's left edge (axis 0) or top edge (axis 1) and its size on that axis: anchored to
// that edge, placed by its pivot. One engine call reads and sets the four values (nine calls from here), as a group
// places every child on both axes each rebuild.
inline void SetInsetAndSizeFromParentEdge(VelmoEngine_RectTransform* child, int axis, float inset, float size)
{
    VelmoEngine_UI_UIEngineQueries_SetInsetAndSizeFromParentEdge(child, axis, inset, size, nullptr);
}
} // namespace velmo_ui::layout
