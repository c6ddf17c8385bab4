// Method bodies of System.Delegate: combining and removing (chains are immutable and share their older entries, so
// combining copies only the newer delegate's entries), equality by target and method entry by entry, the invocation
// list, Target and Method.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/Object.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <vector>

namespace
{
using corvan::vm::DelegateObject;

DelegateObject* AsChain(System_Delegate* delegate)
{
    return reinterpret_cast<DelegateObject*>(delegate);
}

System_Delegate* AsDelegate(DelegateObject* chain)
{
    return reinterpret_cast<System_Delegate*>(chain);
}

// Every delegate type derives from System.MulticastDelegate (Invoke follows the link of every entry).
DelegateObject* Previous(const DelegateObject* delegate)
{
    return delegate->previous;
}

// The entries oldest first. The entries stay reachable from `delegate`, and objects never move, so plain pointers
// to them may be held while new entries are allocated.
std::vector<DelegateObject*> Entries(DelegateObject* delegate)
{
    std::vector<DelegateObject*> entries;
    for (DelegateObject* entry = delegate; entry != nullptr; entry = Previous(entry))
        entries.push_back(entry);
    return std::vector<DelegateObject*>(entries.rbegin(), entries.rend());
}

bool SameEntry(const DelegateObject* a, const DelegateObject* b)
{
    return a->target == b->target && a->method == b->method && a->method_code == b->method_code;
}

// A copy of `entry` linked after `previous`: the copy is a new object, so chains other code holds stay as they were.
DelegateObject* Relinked(DelegateObject* entry, DelegateObject* previous)
{
    if (Previous(entry) == previous)
        return entry;
    auto* copy = reinterpret_cast<DelegateObject*>(corvan::vm::CloneObject(&entry->object));
    copy->previous = previous;
    return copy;
}

// `entries[from, to)` appended after `chain`.
DelegateObject* Append(DelegateObject* chain, const std::vector<DelegateObject*>& entries, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        chain = Relinked(entries[i], chain);
    return chain;
}

// The start of the last run of `source` equal to `value` entry by entry; source.size() when there is none.
size_t LastRun(const std::vector<DelegateObject*>& source, const std::vector<DelegateObject*>& value)
{
    if (value.empty() || value.size() > source.size())
        return source.size();
    for (size_t start = source.size() - value.size() + 1; start-- > 0;)
    {
        bool equal = true;
        for (size_t i = 0; equal && i < value.size(); ++i)
            equal = SameEntry(source[start + i], value[i]);
        if (equal)
            return start;
    }
    return source.size();
}

DelegateObject* RemoveLastRun(DelegateObject* source, DelegateObject* value, bool* removed)
{
    const std::vector<DelegateObject*> entries = Entries(source);
    const std::vector<DelegateObject*> run = Entries(value);
    const size_t start = LastRun(entries, run);
    *removed = start != entries.size();
    if (!*removed)
        return source;
    DelegateObject* chain = start == 0 ? nullptr : entries[start - 1];
    return Append(chain, entries, start + run.size(), entries.size());
}

void RequireSameType(const DelegateObject* a, const DelegateObject* b)
{
    if (a->object.klass != b->object.klass)
        corvan::vm::RaiseManagedException(corvan::vm::MakeArgumentException(nullptr, "Delegates must be of the same type."));
}
} // namespace

// public static Delegate Combine(Delegate a, Delegate b): b's entries after a's; either alone when the other is null.
System_Delegate* System_Delegate_Combine(System_Delegate* a, System_Delegate* b, const VmMethodRecord*)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    RequireSameType(AsChain(a), AsChain(b));
    const std::vector<DelegateObject*> entries = Entries(AsChain(b));
    return AsDelegate(Append(AsChain(a), entries, 0, entries.size()));
}

System_Delegate* System_Delegate_CombineAll(ManagedArrayHeader* delegates, const VmMethodRecord*)
{
    if (delegates == nullptr)
        return nullptr;
    System_Delegate* combined = nullptr;
    const uint32_t count = corvan::vm::ArrayLength(delegates);
    for (uint32_t i = 0; i < count; ++i)
        combined = System_Delegate_Combine(combined, corvan::vm::LoadArrayElement<System_Delegate*>(delegates, i), nullptr);
    return combined;
}

// public static Delegate Remove(Delegate source, Delegate value): without the last run of source's entries equal to
// value's (same target, same method), or source itself when there is none; null when nothing is left.
System_Delegate* System_Delegate_Remove(System_Delegate* source, System_Delegate* value, const VmMethodRecord*)
{
    if (source == nullptr || value == nullptr)
        return source;
    if (source->object.klass != value->object.klass)
        return source;
    bool removed = false;
    return AsDelegate(RemoveLastRun(AsChain(source), AsChain(value), &removed));
}

// Every run equal to value's, last first.
System_Delegate* System_Delegate_RemoveAll(System_Delegate* source, System_Delegate* value, const VmMethodRecord*)
{
    if (source == nullptr || value == nullptr || source->object.klass != value->object.klass)
        return source;
    DelegateObject* chain = AsChain(source);
    bool removed = true;
    while (chain != nullptr && removed)
        chain = RemoveLastRun(chain, AsChain(value), &removed);
    return AsDelegate(chain);
}

// Equal delegates are of one type with equal entries in the same order.
bool System_Delegate_Equals(System_Delegate* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    if (obj == nullptr || obj->klass != receiver->object.klass)
        return false;
    const DelegateObject* mine = AsChain(receiver);
    const auto* theirs = reinterpret_cast<const DelegateObject*>(obj);
    while (mine != nullptr && theirs != nullptr)
    {
        if (!SameEntry(mine, theirs))
            return false;
        mine = Previous(mine);
        theirs = Previous(theirs);
    }
    return mine == nullptr && theirs == nullptr;
}

// The newest entry's method and target: equal delegates share it.
int32_t System_Delegate_GetHashCode(System_Delegate* receiver, const VmMethodRecord*)
{
    const DelegateObject* entry = AsChain(receiver);
    const auto methodBits = reinterpret_cast<uintptr_t>(entry->method != nullptr
                                                           ? reinterpret_cast<const void*>(entry->method)
                                                           : reinterpret_cast<const void*>(entry->method_code));
    int32_t hash = static_cast<int32_t>(methodBits ^ (methodBits >> 32));
    if (entry->target != nullptr)
        hash ^= corvan::icalls::mscorlib::System::Object::GetHashCode(entry->target);
    return hash;
}

// The newest entry's target (null for a static method).
CorvanObject* System_Delegate_get_Target(System_Delegate* receiver, const VmMethodRecord*)
{
    return AsChain(receiver)->target;
}

System_Reflection_MethodInfo* System_Delegate_get_Method(System_Delegate* receiver, const VmMethodRecord*)
{
    const VmMethodRecord* method = AsChain(receiver)->method;
    if (method == nullptr)
        return nullptr;
    return reinterpret_cast<System_Reflection_MethodInfo*>(corvan::vm::GetMethodObject(method, method->declaring_class));
}

// One single-entry delegate per entry, oldest first.
ManagedArrayHeader* System_Delegate_GetInvocationList(System_Delegate* receiver, const VmMethodRecord*)
{
    const auto uses = System_Delegate_GetInvocationList_Uses();
    const std::vector<DelegateObject*> entries = Entries(AsChain(receiver));
    ManagedArrayHeader* list = corvan::vm::NewVectorOf(uses.Delegate, static_cast<int64_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        DelegateObject* single = Relinked(entries[i], nullptr);
        static_cast<DelegateObject**>(ManagedArrayElements(list))[i] = single;
    }
    return list;
}

CorvanObject* System_Delegate_Clone(System_Delegate* receiver, const VmMethodRecord*)
{
    return corvan::vm::CloneObject(&receiver->object);
}

bool System_Delegate_op_Equality(System_Delegate* d1, System_Delegate* d2, const VmMethodRecord*)
{
    if (d1 == nullptr || d2 == nullptr)
        return d1 == d2;
    return System_Delegate_Equals(d1, &d2->object, nullptr);
}

bool System_Delegate_op_Inequality(System_Delegate* d1, System_Delegate* d2, const VmMethodRecord*)
{
    return !System_Delegate_op_Equality(d1, d2, nullptr);
}
