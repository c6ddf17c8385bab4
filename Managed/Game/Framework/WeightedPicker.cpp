// Bodies of Game.WeightedEntry`1 and Game.WeightedPicker`1, written once for every instance (the game's are over
// reference types, which share the object instance's code and read their exact classes from the context table).
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"

#include <cmath>

namespace
{
// Raises the core library's general exception class. It does not return, so the range checks below
// need no else branch.
[[noreturn]] void RaiseGeneral(const char* message) { game::RaiseWithMessage(corvan::vm::CoreClasses().exception_class, message); }

// NaN passes, as a comparison with it is false either way.
bool OutsideUnit(float value) { return value < 0.0f || value > 1.0f; }

// The list is handled as a list of plain objects for every T, which lets one set of list calls
// serve all pickers.
template <typename T>
System_Collections_Generic_List_1_Object* Entries(Game_WeightedPicker_1<T>* picker)
{
    return corvan::vm::CodegenNullCheck(picker)->m_Entries;
}

// The cast is unchecked: it relies on the list holding nothing but the entries that Add creates.
template <typename T>
Game_WeightedEntry_1<T>* Entry(Game_WeightedPicker_1<T>* picker, int32_t index)
{
    return reinterpret_cast<Game_WeightedEntry_1<T>*>(System_Collections_Generic_List_1_Object_get_Item(Entries<T>(picker), index, nullptr));
}

// Read from the list on each call, so the result drops as soon as Take removes an entry.
template <typename T>
int32_t Count(Game_WeightedPicker_1<T>* picker)
{
    return System_Collections_Generic_List_1_Object_get_Count(Entries<T>(picker), nullptr);
}
} // namespace

// The normalised weight is not set here; the entry has no usable share until the picker's
// Normalize has run.
template <typename T>
void Game_WeightedEntry_1_ctor(Game_WeightedEntry_1<T>* receiver, T item, int32_t count, bool unlimited, float weight,
                               float reduction, const VmMethodRecord* method)
{
    if (count <= 0)
        RaiseGeneral("A weighted entry needs at least one draw.");
    receiver->m_Item = item;
    receiver->m_Weight = weight;
    // Written to the field directly, because set_count ignores the value on an unlimited entry.
    receiver->m_Count = count;
    receiver->m_Unlimited = unlimited;
    // Goes through the setter so that the range check applies to the constructor's argument too.
    Game_WeightedEntry_1_set_reduction<T>(receiver, reduction, method);
}

template <typename T>
T Game_WeightedEntry_1_get_item(Game_WeightedEntry_1<T>* receiver, const VmMethodRecord*) { return receiver->m_Item; }
template <typename T>
float Game_WeightedEntry_1_get_weight(Game_WeightedEntry_1<T>* receiver, const VmMethodRecord*) { return receiver->m_Weight; }
template <typename T>
int32_t Game_WeightedEntry_1_get_count(Game_WeightedEntry_1<T>* receiver, const VmMethodRecord*) { return receiver->m_Count; }

template <typename T>
void Game_WeightedEntry_1_set_count(Game_WeightedEntry_1<T>* receiver, int32_t value, const VmMethodRecord*)
{
    // An unlimited entry keeps the count it was built with, which is at least 1. Take's decrement
    // therefore has no effect on it, and it never reaches the zero that would remove it.
    if (!receiver->m_Unlimited)
        receiver->m_Count = value;
}

template <typename T>
float Game_WeightedEntry_1_get_normalizedWeight(Game_WeightedEntry_1<T>* receiver, const VmMethodRecord*)
{
    return receiver->m_NormalizedWeight;
}

template <typename T>
void Game_WeightedEntry_1_set_normalizedWeight(Game_WeightedEntry_1<T>* receiver, float value, const VmMethodRecord*)
{
    // Checked before the store, so a refused value leaves the old share in place.
    if (OutsideUnit(value))
        RaiseGeneral("A normalised weight lies between 0 and 1.");
    receiver->m_NormalizedWeight = value;
}

template <typename T>
float Game_WeightedEntry_1_get_reduction(Game_WeightedEntry_1<T>* receiver, const VmMethodRecord*) { return receiver->m_Reduction; }

template <typename T>
void Game_WeightedEntry_1_set_reduction(Game_WeightedEntry_1<T>* receiver, float value, const VmMethodRecord*)
{
    if (OutsideUnit(value))
        RaiseGeneral("A weight reduction lies between 0 and 1.");
    receiver->m_Reduction = value;
}

// Context entry 1 is the entry list's class.
template <typename T>
void Game_WeightedPicker_1_ctor(Game_WeightedPicker_1<T>* receiver, const VmMethodRecord* method)
{
    auto* entries = reinterpret_cast<System_Collections_Generic_List_1_Object*>(
        corvan::vm::AllocateManagedObject(corvan::vm::ClassContextEntry<VmClassRecord>(method, 1)));
    // The memory has the exact list class from the context table, while the constructor is the one
    // shared by all lists of references.
    System_Collections_Generic_List_1_Object_ctor_0(entries, nullptr);
    receiver->m_Entries = entries;
    receiver->m_TotalWeight = 0.0f;
    receiver->m_IsNormalized = false;
}

// Context entry 0 is the exact entry class.
template <typename T>
void Game_WeightedPicker_1_Add(Game_WeightedPicker_1<T>* receiver, T item, int32_t count, bool unlimited, float weight,
                               float reduction, const VmMethodRecord* method)
{
    // Such an item is dropped silently, before the total changes, so the entry constructor's own
    // count check does not fire from here.
    if (count < 1)
        return;
    // The existing shares no longer fit the new total. Pick refuses to work until Normalize has
    // been called again.
    receiver->m_IsNormalized = false;
    receiver->m_TotalWeight += weight;
    auto* entry = reinterpret_cast<Game_WeightedEntry_1<T>*>(
        corvan::vm::AllocateManagedObject(corvan::vm::ClassContextEntry<VmClassRecord>(method, 0)));
    Game_WeightedEntry_1_ctor<T>(entry, item, count, unlimited, weight, reduction, nullptr);
    System_Collections_Generic_List_1_Object_Add(Entries<T>(receiver), &entry->object, nullptr);
}

// Each share is the raw weight over the total: weights 1 and 3 give 0.25 and 0.75. Shares that
// earlier draws had shifted are overwritten. With no entries the loop does nothing, and the picker
// still counts as normalised.
template <typename T>
void Game_WeightedPicker_1_Normalize(Game_WeightedPicker_1<T>* receiver, const VmMethodRecord*)
{
    for (int32_t i = 0; i < Count<T>(receiver); ++i)
    {
        Game_WeightedEntry_1<T>* e = Entry<T>(receiver, i);
        Game_WeightedEntry_1_set_normalizedWeight<T>(e, e->m_Weight / receiver->m_TotalWeight, nullptr);
    }
    receiver->m_IsNormalized = true;
}

template <typename T>
bool Game_WeightedPicker_1_IsEmpty(Game_WeightedPicker_1<T>* receiver, const VmMethodRecord*)
{
    return Count<T>(receiver) == 0;
}

template <typename T>
T Game_WeightedPicker_1_Pick(Game_WeightedPicker_1<T>* receiver, const VmMethodRecord*)
{
    // This comes before the test for emptiness, so a new picker raises here even when it has no
    // entries.
    if (!receiver->m_IsNormalized)
        RaiseGeneral("The picker's weights are not normalised.");
    const int32_t count = Count<T>(receiver);
    // An empty picker gives the default value, null for a reference type, and uses up no random
    // number.
    if (count == 0)
        return T{};
    const float r = VelmoEngine_Random_Range(0.0f, 1.0f, nullptr);
    float sum = 0.0f;
    // The last entry is the fallback: rounding can leave the sum of all shares slightly below 1,
    // and a draw above that sum would otherwise choose nothing.
    int32_t chosen = count - 1;
    for (int32_t i = 0; i < count; ++i)
    {
        sum += Entry<T>(receiver, i)->m_NormalizedWeight;
        // The shares are laid end to end and the first one that reaches r wins. With shares 0.25
        // and 0.75 and r = 0.6, the sums are 0.25 and 1.0, so entry 1 is chosen.
        if (r <= sum)
        {
            chosen = i;
            break;
        }
    }
    return Game_WeightedPicker_1_Take<T>(receiver, chosen, nullptr);
}

// A limited entry gives up its reduction per draw; one whose share is smaller than its reduction, or that runs out,
// gives all of it to the others in proportion to their raw weights.
template <typename T>
T Game_WeightedPicker_1_Take(Game_WeightedPicker_1<T>* receiver, int32_t index, const VmMethodRecord*)
{
    Game_WeightedEntry_1<T>* e = Entry<T>(receiver, index);
    const T item = e->m_Item;
    // The raw weight of all the other entries. Their fractions of it add up to 1, so whatever the
    // drawn entry gives up is handed out completely.
    const float rest = receiver->m_TotalWeight - e->m_Weight;
    const int32_t c = e->m_Count;
    Game_WeightedEntry_1_set_count<T>(e, corvan::vm::WrappingSubtract(c, 1), nullptr);
    float share = e->m_NormalizedWeight;
    // For a limited entry a count of 1 before the draw means this was the last one: its whole
    // share is given away and the reduction plays no part. Otherwise, with share 0.25, reduction
    // 0.1 and a single other entry at 0.75, the shares become 0.15 and 0.85.
    if (c != 1)
    {
        // Subtracting here would go below zero, which the setter refuses: 0.05 less 0.1 is -0.05.
        if (share < e->m_Reduction)
            Game_WeightedEntry_1_set_count<T>(e, 0, nullptr);
        else
        {
            share = e->m_Reduction;
            Game_WeightedEntry_1_set_normalizedWeight<T>(e, e->m_NormalizedWeight - e->m_Reduction, nullptr);
        }
    }
    // The list must stay unchanged during this loop, as `index` identifies the drawn entry. When
    // that entry is the only one, no division by `rest` takes place.
    for (int32_t i = 0; i < Count<T>(receiver); ++i)
        if (i != index)
        {
            Game_WeightedEntry_1<T>* f = Entry<T>(receiver, i);
            Game_WeightedEntry_1_set_normalizedWeight<T>(f, f->m_NormalizedWeight + share * (f->m_Weight / rest), nullptr);
        }
    // The shares have already been passed on, so the picker stays normalised after the removal.
    // Later entries move down by one, which makes indexes taken before the draw stale.
    if (e->m_Count == 0)
    {
        receiver->m_TotalWeight = rest;
        System_Collections_Generic_List_1_Object_RemoveAt(Entries<T>(receiver), index, nullptr);
    }
    return item;
}

// The sum of raw weights still in the list, not of the normalised shares.
template <typename T>
float Game_WeightedPicker_1_get_totalWeight(Game_WeightedPicker_1<T>* receiver, const VmMethodRecord*) { return receiver->m_TotalWeight; }

template <typename T>
int32_t Game_WeightedPicker_1_get_count(Game_WeightedPicker_1<T>* receiver, const VmMethodRecord*) { return Count<T>(receiver); }

// Hands out the picker's own entry, not a copy: a count or reduction set on it takes effect at the
// next draw.
template <typename T>
Game_WeightedEntry_1<T>* Game_WeightedPicker_1_EntryAt(Game_WeightedPicker_1<T>* receiver, int32_t index, const VmMethodRecord*)
{
    return Entry<T>(receiver, index);
}

CORVAN_ENTRY_POINTS_Game_WeightedEntry_1
CORVAN_ENTRY_POINTS_Game_WeightedPicker_1
