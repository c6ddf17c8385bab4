/*
 * Keeps a table from reduced call signatures to stub pointers and finds a method's shape in it.
 * BuildUnresolvedCallStubs fills it from the metadata's type ranges and the code registration's
 * pointers, paired by index; UnresolvedCallStub reduces a method's return and parameter types and
 * compares them entry by entry. Only the method's side is reduced here, so the stored signatures
 * must already be in reduced form. The table has to be built before the first lookup, since an
 * empty one answers null for every method.
 */
#include "Libraries/libcorvan/vm/UnresolvedCalls.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/vm/AotCode.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"

#include <vector>

namespace corvan::vm
{
namespace
{
struct StubEntry
{
    std::vector<const TypeDescriptor*> signature;  // the return type, then each parameter's
    CorvanMethodPointer stub;
};

// Complete before managed code runs and only read afterwards. The program has a few hundred shapes at most, and
// the lookup runs once per vtable slot of a generic instance without code, so a scan is enough.
std::vector<StubEntry>& Stubs()
{
    // Allocated once and never deleted, so the table outlives static destruction at exit.
    static auto* stubs = new std::vector<StubEntry>();
    return *stubs;
}

const TypeDescriptor* ByvalOf(VmClassRecord* klass)
{
    return klass != nullptr ? klass->byval_arg : nullptr;
}

// The shape a type takes in a stub's signature: what decides how it is passed.
const TypeDescriptor* Reduced(const TypeDescriptor* type)
{
    const CoreLibraryClassTable& core = CoreClasses();
    if (type == nullptr)
        return nullptr;
    // Tested before the element type, because a by-reference parameter is passed as a pointer
    // whatever it points at: a ref int reduces to object.
    if (type->byref)
        return ByvalOf(core.object_class);
    // An enum takes the shape of its underlying type, reduced in turn, so one over int32 matches a
    // plain int32.
    if (type->type == kElementValueType)
        if (VmClassRecord* klass = ClassFromType(type); klass != nullptr && klass->enumtype)
            return Reduced(ByvalOf(klass->element_class));
    switch (type->type)
    {
        case kElementBoolean: return ByvalOf(core.sbyte_class);
        case kElementChar: return ByvalOf(core.int16_class);
        case kElementString: case kElementClass: case kElementArray: case kElementObject: case kElementSzArray:
            return ByvalOf(core.object_class);
        case kElementGenericInst:
        {
            VmClassRecord* klass = ClassFromType(type);
            // A generic struct keeps its own type, since its layout decides how it is passed; a
            // generic class is just a reference.
            return klass != nullptr && klass->valuetype ? type : ByvalOf(core.object_class);
        }
        default: return type;
    }
}

bool SameSignature(const std::vector<const TypeDescriptor*>& a, const std::vector<const TypeDescriptor*>& b)
{
    if (a.size() != b.size())
        return false;
    // Identical pointers match at once, two nulls included. A null against a type never matches,
    // and TypeEquals is reached only with two non-null types.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && (a[i] == nullptr || b[i] == nullptr || !TypeEquals(a[i], b[i])))
            return false;
    return true;
}
} // namespace

void BuildUnresolvedCallStubs()
{
    std::vector<StubEntry>& stubs = Stubs();
    stubs.clear();
    const CodeRegistration* code = GetCodeRegistration();
    if (code == nullptr || code->unresolved_virtual_call_pointers == nullptr)
        return;
    const uint32_t ranges = UnresolvedCallRangeCount();
    // Stops at the smaller of the two counts, so neither table is read past its end.
    for (uint32_t i = 0; i < code->unresolved_virtual_call_count && i < ranges; ++i)
    {
        const IndexRange* range = UnresolvedCallRange(static_cast<int32_t>(i));
        if (range == nullptr || range->count < 0)
            continue;
        StubEntry entry{{}, code->unresolved_virtual_call_pointers[i]};
        for (int32_t k = 0; k < range->count; ++k)
        {
            // A negative index is kept as null to hold its position; such an entry matches only a
            // null in the same place.
            const int32_t typeIndex = UnresolvedCallParameterType(range->start + k);
            entry.signature.push_back(typeIndex >= 0 ? TypeByIndex(typeIndex) : nullptr);
        }
        bool replaced = false;
        for (StubEntry& existing : stubs)
            if (SameSignature(existing.signature, entry.signature))
            {
                existing.stub = entry.stub;
                replaced = true;
            }
        if (!replaced)
            stubs.push_back(std::move(entry));
    }
}

void ClearUnresolvedCallStubs()
{
    Stubs().clear();
}

CorvanMethodPointer UnresolvedCallStub(const VmMethodRecord* method)
{
    if (method == nullptr || Stubs().empty())
        return nullptr;
    std::vector<const TypeDescriptor*> signature;
    signature.push_back(Reduced(method->return_type));
    for (uint8_t i = 0; i < method->parameter_count; ++i)
        signature.push_back(Reduced(method->parameters != nullptr ? method->parameters[i].parameter_type : nullptr));
    for (const StubEntry& entry : Stubs())
        if (SameSignature(entry.signature, signature))
            return entry.stub;
    return nullptr;
}

void UnresolvedVirtualCallTarget(const VmMethodRecord* method)
{
    RaiseNoAotCodeError(method);
}
} // namespace corvan::vm
