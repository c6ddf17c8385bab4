// The hash table's helpers (HashTable.h) and Dictionary<TKey, TValue>'s entry points for the core library's instances;
// the templates are in Dictionary.h.
#include "Managed/mscorlib/System.Collections.Generic/Dictionary.h"

#include "Managed/mscorlib/System.Collections.Generic/List.h"

namespace corvan::classlib::hashtable
{
namespace
{
// The usual hash table primes, each about 1.2 times the one before.
constexpr int32_t kPrimes[] = {3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521,
                               631, 761, 919, 1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419,
                               10103, 12143, 14591, 17519, 21023, 25229, 30293, 36353, 43627, 52361, 62851, 75431,
                               90523, 108631, 130363, 156437, 187751, 225307, 270371, 324449, 389357, 467237, 560689,
                               672827, 807403, 968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899,
                               4166287, 4999559, 5999471, 7199369};

// Trial division, reached only for sizes above the last entry of kPrimes, so its cost falls on
// very large tables.
bool IsPrime(int64_t n)
{
    if (n % 2 == 0)
        return n == 2;
    // The 64-bit divisor keeps its square from overflowing: for n near 2147483647 the loop may
    // reach 46341, whose square, 2147488281, no longer fits in 32 bits.
    for (int64_t divisor = 3; divisor * divisor <= n; divisor += 2)
        if (n % divisor == 0)
            return false;
    return true;
}
} // namespace

// Takes the first table prime that is large enough, so 10 gives 11 and zero or a negative minimum
// gives 3. Past the table it searches upward by trial division.
int32_t PrimeAtLeast(int64_t minimum)
{
    for (int32_t prime : kPrimes)
        if (prime >= minimum)
            return prime;
    // Tested in 64 bits before the search, so an oversized request raises instead of being cut
    // down to an int32_t.
    if (minimum > 0x7FEFFFFD)
        vm::RaiseOutOfMemoryException();
    // Setting the low bit makes the start odd, and steps of two then skip the even numbers. A
    // minimum of 8000000 starts at 8000001, which 3 divides, and goes on to 8000003.
    for (int64_t candidate = minimum | 1; candidate < 0x7FFFFFFF; candidate += 2)
        if (IsPrime(candidate))
            return static_cast<int32_t>(candidate);
    vm::RaiseOutOfMemoryException();
}

// Finds the class of the table's entries by reading the element class of the array field named
// "_entries". The lookup is by name, so renaming that managed field makes this return null.
VmClassRecord* EntryClass(CorvanObject* dictionary)
{
    VmClassRecord* klass = CollectionInstanceClass(dictionary);
    if (klass == nullptr)
        klass = dictionary->klass;
    for (uint16_t i = 0; i < klass->field_count; ++i)
        if (std::strcmp(klass->fields[i].name, "_entries") == 0)
            return vm::ClassFromType(klass->fields[i].type)->element_class;
    return nullptr;
}

VmClassRecord* FindComparerInterface(CorvanObject* comparer, VmClassRecord* keyClass)
{
    // The search includes the key class, so a comparer made for a different key type can miss here
    // and raise, and the caller gets a non-null interface.
    VmClassRecord* itf = list::FindGenericInterface(comparer, "IEqualityComparer`1", keyClass);
    if (itf == nullptr)
        RaiseArgument("comparer", "The comparer does not compare the collection's keys.");
    return itf;
}

void RaiseConcurrentChange()
{
    RaiseInvalidOperation("Operations that change non-concurrent collections must have exclusive access. A concurrent "
                          "update was performed on this collection and corrupted its state.");
}
} // namespace corvan::classlib::hashtable

namespace corvan::classlib::dictionary
{
// The walker is not generic: the step function carries the key and value types, stored as an
// integer that MoveNext and Reset cast back. _index and _state are not set here, so they must
// start at zero in a new object.
CorvanObject* NewEntryWalker(CorvanObject* dictionary, int32_t version, WalkStep step)
{
    const auto uses = System_Collections_Generic_DictionaryEntryWalker_get_Current_Uses();
    auto* walker = vm::NewObject<System_Collections_Generic_DictionaryEntryWalker>(uses.DictionaryEntryWalker);
    walker->_dictionary = vm::CodegenNullCheck(dictionary);
    walker->_step = reinterpret_cast<intptr_t>(step);
    walker->_version = version;
    return &walker->object;
}
} // namespace corvan::classlib::dictionary

namespace
{
// Must stay zero, because NewEntryWalker leaves _state unset.
constexpr int32_t kWalkBeforeStart = 0;
constexpr int32_t kWalkInside = 1;
constexpr int32_t kWalkAfterEnd = 2;
} // namespace

bool System_Collections_Generic_DictionaryEntryWalker_MoveNext(System_Collections_Generic_DictionaryEntryWalker* receiver,
                                                               const VmMethodRecord*)
{
    const auto step = reinterpret_cast<corvan::classlib::dictionary::WalkStep>(receiver->_step);
    // The step advances _index and fills _current in place, and gets the version taken when the
    // walker was made so that it can notice a changed dictionary.
    if (step(receiver->_dictionary, receiver->_version, &receiver->_index, &receiver->_current))
    {
        receiver->_state = kWalkInside;
        return true;
    }
    receiver->_state = kWalkAfterEnd;
    // Drops the last pair, so a finished walker does not keep its key and value reachable.
    receiver->_current = {};
    return false;
}

CorvanObject* System_Collections_Generic_DictionaryEntryWalker_get_Current(System_Collections_Generic_DictionaryEntryWalker* receiver,
                                                                           const VmMethodRecord*)
{
    if (receiver->_state == kWalkBeforeStart)
        corvan::classlib::RaiseInvalidOperation("Enumeration has not started. Call MoveNext.");
    if (receiver->_state == kWalkAfterEnd)
        corvan::classlib::RaiseInvalidOperation("Enumeration already finished.");
    // Boxes a copy, so an object handed out earlier keeps its pair when the walker moves on.
    System_Collections_DictionaryEntry pair = receiver->_current;
    return corvan::vm::BoxValue(System_Collections_Generic_DictionaryEntryWalker_get_Current_Uses().DictionaryEntry, &pair);
}

// Starts the walk again; a dictionary changed since the walker was made raises as MoveNext would.
void System_Collections_Generic_DictionaryEntryWalker_Reset(System_Collections_Generic_DictionaryEntryWalker* receiver,
                                                            const VmMethodRecord*)
{
    // The step runs here for its version check alone, with a throwaway index and pair. The
    // walker's own fields are reset after it returns, so a raise leaves the position as it was.
    int32_t index = 0;
    System_Collections_DictionaryEntry ignored{};
    const auto step = reinterpret_cast<corvan::classlib::dictionary::WalkStep>(receiver->_step);
    step(receiver->_dictionary, receiver->_version, &index, &ignored);
    receiver->_index = 0;
    receiver->_state = kWalkBeforeStart;
    receiver->_current = {};
}

CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_Enumerator
CORVAN_ENTRY_POINTS_System_Collections_Generic_KeyValuePair_2
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_KeyCollection
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_ValueCollection
CORVAN_ENTRY_POINTS_System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator
