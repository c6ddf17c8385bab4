// What the layout bodies share: the components of a rectangle's object that implement an interface (the disabled
// behaviours left out on request), and a rectangle's sizes and placement on one axis.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace velmo_ui::layout
{
// A count of the changes to a layout element's fields made while the program runs: each setter that changes a value
// and the animation message (written after an animation's native write) note one; a field read from storage is a new
// object's or moves the game object structure count (the behaviour's stored-field read notes it). A group's height
// votes taken at its horizontal gathering (LayoutRebuildAnswers::PreVotedHeights) stand while this count and the
// structure count stand. Relaxed: a reader only asks whether it moved.
inline std::atomic<uint64_t> g_LayoutElementFieldChanges{0};
inline uint64_t LayoutElementFieldChanges()
{
    return g_LayoutElementFieldChanges.load(std::memory_order_relaxed);
}
inline void NoteLayoutElementFieldChange()
{
    g_LayoutElementFieldChanges.store(g_LayoutElementFieldChanges.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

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

// One axis's three votes.
struct AxisSizes
{
    float min, preferred, flexible;
};

// The answers of one layout rebuild: each rectangle's layout components (all five interfaces, each with its bits and
// whether it takes part) are asked of the engine at the rectangle's first question in the rebuild and kept for its
// later ones, so a walk that asks every child nine times crosses into the engine once per child. The rule that follows:
// within one rebuild a rectangle's set of layout components and their enabled state are those of its first question;
// a component added, enabled or disabled while the rebuild runs is seen by the next rebuild (a change made during the
// layout phase marks one anyway); a component destroyed meanwhile is left out at once. Made by a rebuild's scope
// (LayoutRebuildScope below) on its stack, so the wrappers it names are held only while the rebuild runs and nothing
// it learned outlives the rebuild; a rebuild inside another has its own; outside a rebuild every question goes to the
// engine.
//
// A rectangle's children are gathered the same way, all in one engine call at the first walk that goes below it
// (each child with its activity, its own child count and its components, kept as that child's first answer unless
// it has one already): every walk of the rebuild visits those children, and a child added, moved or activated while
// the rebuild runs is seen by the next rebuild, as the group's own list of children already was. And a child's three
// sizes on an axis, as the group's size walk voted them, are kept for the group's placement walk on that axis: within
// one rebuild a rectangle's sizes on an axis are those of their first vote.
//
// A gathered child is plain when it has no children and every layout component it has is the package's own layout
// element (that class exactly), or it has none: its sizes are its elements' fields and no controller of its own runs,
// so nothing in the rebuild reads its width before its height is placed. A group that places such children on both
// axes keeps each one's horizontal placement and writes both axes at its vertical placement, one engine write per
// child; a kept placement the vertical placement does not take is written before that group places vertically, and
// any left at the end of the rebuild is written then. Every other child is placed on each axis in its walk.
class LayoutRebuildAnswers
{
public:
    static constexpr int32_t kKept = 4;       // components kept per rectangle (more: asked of the engine each time)
    static constexpr int32_t kEntries = 1536; // rectangles kept per rebuild
    static constexpr int32_t kNone = -1;

    LayoutRebuildAnswers();
    LayoutRebuildAnswers(const LayoutRebuildAnswers&) = delete;
    LayoutRebuildAnswers& operator=(const LayoutRebuildAnswers&) = delete;

    // The running rebuild, or none outside a rebuild (or when the engine cannot answer).
    static LayoutRebuildAnswers* Running();

    // Opens the table at the given game object structure count (Stands compares with it).
    void Open(int64_t stamp);
    // Whether no game object structure changed since the table was opened: every gathered child is then still the
    // live child it was (a rectangle destroyed, detached or deactivated moves the count), so its liveness and
    // activity need no asking. One engine call; false for a table not opened.
    bool Stands() const;
    // The rectangle's entry, asked of the engine on its first question; kNone for a missing rectangle, a full table
    // or an object with more than kKept layout components (asked each time).
    static int32_t For(VelmoEngine_RectTransform* rect);
    int32_t EntryOf(VelmoEngine_RectTransform* rect);

    VelmoEngine_RectTransform* RectOf(int32_t entry) const { return m_Rect[entry]; }
    int32_t ComponentCount(int32_t entry) const { return m_Facts[3 * entry + 2]; }
    VelmoEngine_Component* Component(int32_t entry, int32_t k) const { return m_Items[kKept * entry + k]; }
    uint8_t BitsOf(int32_t entry, int32_t k) const { return m_Bits[kKept * entry + k]; }
    // Whether any kept component of the entry, destroyed or not, has the bit (and takes part, with enabledOnly): a
    // walk step that finds none has nothing to do.
    bool AnyWith(int32_t entry, int32_t bit, bool enabledOnly) const
    {
        for (int32_t k = 0; k < ComponentCount(entry); ++k)
            if ((BitsOf(entry, k) & bit) != 0 && (!enabledOnly || (BitsOf(entry, k) & kTakesPartBit) != 0))
                return true;
        return false;
    }
    // Whether every size source of the entry is the package's plain layout element (which computes nothing).
    bool OnlyPlainSources(int32_t entry) const;
    // The package's layout element class, for IsPlainLayoutElement.
    VmClassRecord* LayoutElementClass() const { return m_LayoutElementClass; }
    bool ActiveInHierarchy(int32_t entry) const { return m_Facts[3 * entry] != 0; }

    // The children of the entry's rectangle (rect transforms, in child order), gathered on first use, each as the
    // gather's own entry (its rectangle and facts; Kept gives the entry of its components); false when they cannot be
    // kept (too many), and the walk then reads the hierarchy itself.
    bool Children(int32_t entry, const int32_t*& children, int32_t& count);
    // The entry holding the gathered child's components (its first answer), kNone for an object with more than kKept.
    int32_t Kept(int32_t gathered) const { return m_Real[gathered]; }
    int32_t ChildCountOf(int32_t entry) const { return m_Facts[3 * entry + 1]; }
    // Whether every child Children gave for the entry is kept and plain (as the gather found them).
    bool ChildrenPlain(int32_t entry) const { return m_ChildrenPlain[entry] != 0; }

    // The entry's kept sizes on the axis, if the group's size walk voted them in this rebuild.
    const float* KeptSizes(int32_t entry, int axis) const { return (m_SizesKept[entry] & (1 << axis)) != 0 ? &m_Sizes[6 * entry + 3 * axis] : nullptr; }
    void KeepSizes(int32_t entry, int axis, float min, float preferred, float flexible)
    {
        StoreSizes(entry, axis, min, preferred, flexible);
        MarkSizesKept(entry, axis);
    }

    // The entry's sizes on the axis stored without marking them kept (a vote taken ahead, which the group's vertical
    // vote may later mark kept, MarkSizesKept).
    void StoreSizes(int32_t entry, int axis, float min, float preferred, float flexible)
    {
        float* sizes = &m_Sizes[6 * entry + 3 * axis];
        sizes[0] = min;
        sizes[1] = preferred;
        sizes[2] = flexible;
    }
    // Whether neither axis's sizes of the entry are kept yet; KeepWidthsStoreHeights keeps the widths on axis 0 and
    // stores the heights on axis 1 unmarked (the two axes' six values are one run in the table).
    bool NoSizesKept(int32_t entry) const { return (m_SizesKept[entry] & 3) == 0; }
    void KeepWidthsStoreHeights(int32_t entry, const AxisSizes& widths, const AxisSizes& heights)
    {
        KeepSizes(entry, 0, widths.min, widths.preferred, widths.flexible);
        StoreSizes(entry, 1, heights.min, heights.preferred, heights.flexible);
    }
    void MarkSizesKept(int32_t entry, int axis) { m_SizesKept[entry] |= uint8_t(1 << axis); }

    // A linear group's height votes taken ahead, at its horizontal gathering (where each row's element fields are read
    // for its widths anyway): each row's heights stored unmarked (StoreSizes), the group noted with its kept list and
    // the count of layout element field changes at the gathering. Its vertical vote takes them (marks each row's
    // heights kept and adds them up itself, with the group's spacing and padding of that moment, in the order it
    // always did) instead of reading every row's element again when its kept list is the same, no layout element
    // field changed (LayoutElementFieldChanges) and no structure changed since the table opened (Stands).
    struct PreVotedHeights
    {
        const void* group;
        int32_t parent; // the entry of the group's rectangle
        const int32_t* children;
        int32_t count;
        uint64_t elementChanges;
    };
    // False when there is no room (the vertical vote then reads the rows).
    bool PreVote(const PreVotedHeights& heights);
    // Whether the group's pre-voted heights still stand (the note forgotten either way; when they do not, the rows'
    // stored heights stay unmarked and are voted afresh).
    bool TakePreVote(int32_t parent, const void* group, const int32_t* children, int32_t count);

    // Whether the gathered child is plain (above).
    bool IsPlain(int32_t entry) const { return m_Plain[entry] != 0; }
    // Whether it is plain with one layout component, a layout element that takes part (the usual row of a list): its
    // votes are that element's fields. What the gather found, so it stands with the table.
    bool IsSingleElement(int32_t entry) const { return m_Plain[entry] == kSingleElement; }
    // A plain gathered child's one layout component (its Component(entry, 0)), in an array of its own so the walks
    // over a column read one pointer a row instead of the row's kKept slots; none for any other entry. What the gather
    // found, so it stands with the table.
    VelmoEngine_Component* PlainOnly(int32_t entry) const { return m_PlainOnly[entry]; }
    // The entry's sizes on the axis as KeepSizes stored them (for an entry known to have them).
    const float* SizesOf(int32_t entry, int axis) const { return &m_Sizes[6 * entry + 3 * axis]; }
    // A plain child's horizontal placement, kept to be written with its vertical one; Take answers and forgets it.
    void KeepHorizontalPlacement(int32_t entry, float inset, float size)
    {
        m_PlacementsKept += (m_SizesKept[entry] & kPlacementKept) == 0 ? 1 : 0;
        m_SizesKept[entry] |= kPlacementKept;
        m_Placement[2 * entry] = inset;
        m_Placement[2 * entry + 1] = size;
    }
    bool TakeHorizontalPlacement(int32_t entry, float& inset, float& size)
    {
        if ((m_SizesKept[entry] & kPlacementKept) == 0)
            return false;
        m_SizesKept[entry] &= uint8_t(~kPlacementKept);
        inset = m_Placement[2 * entry];
        size = m_Placement[2 * entry + 1];
        --m_PlacementsKept;
        return true;
    }
    // Writes the kept horizontal placements of the given entries (all entries when none given), in runs; with none
    // given, every put-off across placement (below) too.
    void WriteKeptPlacements(const int32_t* entries = nullptr, int32_t count = 0);
    bool AnyPlacementKept() const { return m_PlacementsKept != 0; }

    // A vertical group's horizontal placement of its plain children put off to its vertical placement, which then
    // places both axes in one loop: what the across placement reads of the group, read when it was asked for.
    struct PutOffAcross
    {
        const void* group;
        int32_t parent; // the entry of the group's rectangle
        const int32_t* children;
        int32_t count;
        float size, padding, leading, factor;
        bool expand;
    };
    // False when there is no room (the group then places as before).
    bool PutOff(const PutOffAcross& across);
    // The group's put-off placement, forgotten; false when it has none.
    bool TakePutOff(int32_t parent, const void* group, PutOffAcross& out);
    // Writes the put-off placements over the parent's children other than the given group's (every one for kNone), in
    // the order they were put off: a placement of the same children that comes later must land after them.
    void WritePutOff(int32_t parent, const void* except);
    // Writes one put-off placement (horizontal, in runs).
    void WriteAcross(const PutOffAcross& across);

    // The layout children of a group, kept by the group's gathering for its size and placement walks (entries, kNone
    // for one that is not kept): the list is the group's while its rectangle's entry records it. The gathering writes
    // them at GroupListRoom's answer (null when there is no room for count more), then keeps them (plain: all are
    // plain children).
    int32_t* GroupListRoom(int32_t count) { return m_GroupListUsed + count <= kEntries ? &m_GroupLists[m_GroupListUsed] : nullptr; }
    void KeepGroupChildren(int32_t groupEntry, const void* group, const int32_t* children, int32_t count, bool plain);
    const int32_t* GroupChildren(int32_t groupEntry, const void* group, int32_t count) const;
    // Whether every layout child the group's gathering kept is a plain child: the group then sizes and places them in
    // one loop each over the table.
    bool GroupChildrenPlain(int32_t groupEntry) const { return m_GroupPlain[groupEntry] != 0; }
    // Whether every layout child of the group's kept list has its sizes on the axis kept in this rebuild (noted by the
    // group's vote over the list; kept sizes are never forgotten within a rebuild), so its placement reads them
    // without asking each child.
    void NoteGroupSizesKept(int32_t groupEntry, int axis) { m_GroupSizesKept[groupEntry] |= uint8_t(1 << axis); }
    bool GroupSizesKept(int32_t groupEntry, int axis) const { return (m_GroupSizesKept[groupEntry] & (1 << axis)) != 0; }

private:
    static constexpr int32_t kSlots = 2048;
    static constexpr uint8_t kPlacementKept = 4; // in m_SizesKept, beside the two axes' sizes
    static constexpr uint8_t kSingleElement = 2; // in m_Plain (1: plain)
    bool MadeOfPlainElements(int32_t entry) const;
    int32_t NewEntry(VelmoEngine_RectTransform* rect);
    size_t SlotFor(const VelmoEngine_RectTransform* rect) const;
    int32_t Insert(VelmoEngine_RectTransform* rect, int32_t entry);
    int32_t Ask(VelmoEngine_RectTransform* rect);

    VmClassRecord* m_LayoutElementClass;
    bool m_Answers; // the engine answers (else every question searches by interface, as outside a rebuild)
    bool m_Opened = false;  // m_Stamp is the count at the opening
    int64_t m_Stamp = 0;
    int32_t m_Used = 0;
    int32_t m_ListUsed = 0;
    int32_t m_GroupListUsed = 0;
    // The keys apart from everything else, so a new table clears 16 kB; an entry is written before its key is read
    // as set.
    VelmoEngine_RectTransform* m_Keys[kSlots];
    int32_t m_Index[kSlots];
    // Per entry: the rectangle, its facts (active, child count, component count: -1 past kKept), its components.
    VelmoEngine_RectTransform* m_Rect[kEntries];
    int32_t m_Facts[3 * kEntries];
    VelmoEngine_Component* m_Items[kKept * kEntries];
    uint8_t m_Bits[kKept * kEntries];
    int32_t m_FirstChild[kEntries]; // into m_Lists, kNone until gathered
    int32_t m_ChildCount[kEntries];
    uint8_t m_ChildrenPlain[kEntries];
    const void* m_Group[kEntries]; // whose layout children m_GroupFirst holds
    int32_t m_GroupFirst[kEntries];
    int32_t m_GroupCount[kEntries];
    uint8_t m_GroupPlain[kEntries];
    uint8_t m_GroupSizesKept[kEntries];
    uint8_t m_SizesKept[kEntries];
    uint8_t m_Plain[kEntries];
    VelmoEngine_Component* m_PlainOnly[kEntries];
    float m_Placement[2 * kEntries]; // a plain child's kept horizontal inset and size
    int32_t m_PlacementsKept = 0;
    static constexpr int32_t kPutOff = 8;
    PutOffAcross m_PutOff[kPutOff];
    int32_t m_PutOffCount = 0;
    PreVotedHeights m_PreVoted[kPutOff];
    int32_t m_PreVotedCount = 0;
    int32_t m_Real[kEntries];
    float m_Sizes[6 * kEntries];
    // The gathered children lists, entries one after another.
    int32_t m_Lists[2 * kEntries];
    // The groups' layout children lists (one rebuild's).
    int32_t m_GroupLists[kEntries];
};

// A rebuild's answers for as long as it is in scope, in a table of its own (a rebuild inside another has its own
// too); the kept horizontal placements not written yet are written at the end.
class LayoutRebuildScope
{
public:
    LayoutRebuildScope();
    ~LayoutRebuildScope();
    LayoutRebuildScope(const LayoutRebuildScope&) = delete;
    LayoutRebuildScope& operator=(const LayoutRebuildScope&) = delete;

    LayoutRebuildAnswers& Answers() { return *m_Answers; }

private:
    LayoutRebuildAnswers* m_Previous;
    std::optional<LayoutRebuildAnswers> m_Answers;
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
    // From a running rebuild's entry (LayoutRebuildAnswers).
    LayoutComponents(const LayoutRebuildAnswers& answers, int32_t entry, int32_t bit, bool enabledOnly);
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
    void TakeFrom(const LayoutRebuildAnswers& answers, int32_t entry, int32_t bit, bool enabledOnly);

    int32_t m_Count = 0;
    VelmoEngine_Component* m_Items[kCapacity];
    uint8_t m_Bits[kCapacity];
    std::optional<PooledComponents> m_Overflow;
};

// The minimum, preferred (never below the minimum) and flexible sizes of the rectangle on the axis, equal to the three
// LayoutQuery answers, with one search of its sources. In a rebuild the first vote of a rectangle's axis is kept and
// answers its later ones (LayoutRebuildAnswers); entry is the rectangle's, or kNone to look it up.
void QueryAxisSizes(VelmoEngine_RectTransform* rect, int axis, float& min, float& preferred, float& flexible,
                    int32_t entry = LayoutRebuildAnswers::kNone);
// Whether a plain child's kept component k is voted: a size source that takes part and is alive as the engine's null
// rule has it (a destroyed component's wrapper has lost its engine object), read in place beside the fields.
inline bool PlainElementCounts(const LayoutRebuildAnswers& answers, int32_t entry, int32_t k)
{
    const uint8_t bits = answers.BitsOf(entry, k);
    return (bits & kSizeSourceBit) != 0 && (bits & kTakesPartBit) != 0 &&
           corvan::vm::AsBase<VelmoEngine_Object>(reinterpret_cast<VelmoEngine_UI_LayoutElement*>(answers.Component(entry, k)))->cachedPtr != 0;
}
// The general count of a plain child's elements (PlainAxisSizes below), kept in the table.
void CountedPlainAxisSizes(LayoutRebuildAnswers& answers, int32_t entry, int axis, float& min, float& preferred, float& flexible);
// The same sizes for a plain child's entry in the running rebuild (its layout elements' fields read in place), inline
// for the usual row of a list: kept sizes, else one element's fields. Standing: the caller knows no structure changed
// since the table opened (LayoutRebuildAnswers::Stands, with nothing between that and this vote calling out), so the
// element the gather found is alive (destroying it moves the count) and its liveness is not read.
//
// The inline steps: SingleElementOf is the usual row's one element (none for any other plain child, which the general
// count votes), SingleElementSizes one axis's votes from its three fields, SingleElementAxisSizes both together.
template <bool Standing>
__attribute__((always_inline)) inline VelmoEngine_UI_LayoutElement* SingleElementOf(const LayoutRebuildAnswers& answers, int32_t entry)
{
    auto* only = answers.IsSingleElement(entry) ? reinterpret_cast<VelmoEngine_UI_LayoutElement*>(answers.PlainOnly(entry)) : nullptr;
    if (only == nullptr || (!Standing && corvan::vm::AsBase<VelmoEngine_Object>(only)->cachedPtr == 0) || only->m_SizePriority == INT32_MIN)
        return nullptr;
    return only;
}
// One source: each vote is its value when it has one (0 or more), else the default 0, whatever its priority (the
// lowest priority ties with the tallies' start, which the general count keeps apart).
__attribute__((always_inline)) inline AxisSizes SingleElementSizes(float min, float preferred, float flexible)
{
    AxisSizes out;
    out.min = min >= 0.0f ? min : 0.0f;
    const float wanted = preferred >= 0.0f ? preferred : 0.0f;
    out.preferred = wanted > out.min ? wanted : out.min;
    out.flexible = flexible >= 0.0f ? flexible : 0.0f;
    return out;
}
template <bool Standing = false>
__attribute__((always_inline)) inline bool SingleElementAxisSizes(const LayoutRebuildAnswers& answers, int32_t entry, int axis, float& min,
                                                                  float& preferred, float& flexible)
{
    VelmoEngine_UI_LayoutElement* only = SingleElementOf<Standing>(answers, entry);
    if (only == nullptr)
        return false;
    const AxisSizes sizes = axis == 0 ? SingleElementSizes(only->m_MinWidth, only->m_PreferredWidth, only->m_FlexibleWidth)
                                      : SingleElementSizes(only->m_MinHeight, only->m_PreferredHeight, only->m_FlexibleHeight);
    min = sizes.min;
    preferred = sizes.preferred;
    flexible = sizes.flexible;
    return true;
}
// Both axes of the usual row in one read of its element (a column's gathering, which votes the heights ahead): its
// widths kept and its heights stored unmarked. False when either axis is kept already or the row is not one
// element's (each axis is then voted on its own).
template <bool Standing>
__attribute__((always_inline)) inline bool VoteSingleElementBothAxes(LayoutRebuildAnswers& answers, int32_t entry, AxisSizes& widths, AxisSizes& heights)
{
    VelmoEngine_UI_LayoutElement* only = answers.NoSizesKept(entry) ? SingleElementOf<Standing>(answers, entry) : nullptr;
    if (only == nullptr)
        return false;
    widths = SingleElementSizes(only->m_MinWidth, only->m_PreferredWidth, only->m_FlexibleWidth);
    heights = SingleElementSizes(only->m_MinHeight, only->m_PreferredHeight, only->m_FlexibleHeight);
    answers.KeepWidthsStoreHeights(entry, widths, heights);
    return true;
}
template <bool Standing = false>
__attribute__((always_inline)) inline void PlainAxisSizes(LayoutRebuildAnswers& answers, int32_t entry, int axis, float& min, float& preferred,
                                                          float& flexible)
{
    if (const float* kept = answers.KeptSizes(entry, axis))
    {
        min = kept[0];
        preferred = kept[1];
        flexible = kept[2];
        return;
    }
    if (!SingleElementAxisSizes<Standing>(answers, entry, axis, min, preferred, flexible))
    {
        CountedPlainAxisSizes(answers, entry, axis, min, preferred, flexible);
        return;
    }
    answers.KeepSizes(entry, axis, min, preferred, flexible);
}

// A child's inset and size across a group of the given size and padding: it fills the inner size between its min
// and (when it cannot grow) its preferred size, placed by the group's child placement (leading padding, factor).
inline void AcrossPlacement(float size, float padding, float leading, float factor, float min, float preferred, float flexible, float& inset,
                            float& space)
{
    const float inner = size - padding;
    const float upper = flexible > 0.0f ? size : preferred;
    space = inner < min ? min : (inner > upper ? upper : inner);
    inset = leading + (size - (space + padding)) * factor;
}

// The package's own layout element answers its sizes, priority and ignore flag from its fields, which its getters
// return unchanged: the votes read them in place for that class (not for one derived from it, which may override).
bool IsPlainLayoutElement(VelmoEngine_Component* component);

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
