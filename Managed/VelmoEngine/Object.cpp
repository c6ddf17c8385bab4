// Method bodies of VelmoEngine.Object: the null rule (a wrapper whose engine object is gone equals null).
#include "VelmoEngine.gen.h"

#include "Managed/VelmoEngine/ObjectAlive.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <cstring>

namespace
{
bool IsAlive(const VelmoEngine_Object* object)
{
    return velmo_engine::IsEngineObjectAlive(object);
}
} // namespace

// Until the first read asks the engine, the offset is unknown.
void VelmoEngine_Object_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Object_cctor_Uses();
    static_cast<VelmoEngine_Object_StaticFields*>(uses.Object->static_data)->instanceIdOffset = -1;
}

// The managed object's own identity hash: a destroyed handle keeps its hash (its instance id would read 0).
int32_t VelmoEngine_Object_GetHashCode(VelmoEngine_Object* receiver, const VmMethodRecord*)
{
    return System_Object_GetHashCode(corvan::vm::AsBase<System_Object>(receiver), nullptr);
}

bool VelmoEngine_Object_CompareBaseObjects(VelmoEngine_Object* lhs, VelmoEngine_Object* rhs, const VmMethodRecord*)
{
    const bool lhsAlive = IsAlive(lhs);
    const bool rhsAlive = IsAlive(rhs);
    // Two dead handles (null or destroyed) are both null; one dead handle differs from a live one. Live handles
    // compare by their engine object. Two distinct destroyed wrappers compared directly are still different
    // references, which is what they are.
    if (!lhsAlive && !rhsAlive)
        return lhs == nullptr || rhs == nullptr || lhs == rhs;
    if (!lhsAlive || !rhsAlive)
        return false;
    return lhs->cachedPtr == rhs->cachedPtr;
}

bool VelmoEngine_Object_Equals(VelmoEngine_Object* receiver, CorvanObject* other, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Object_Equals_Uses();
    // Anything that is neither null nor an engine object is never equal.
    if (other != nullptr && corvan::vm::IsInstClass(other, uses.Object) == nullptr)
        return false;
    return VelmoEngine_Object_CompareBaseObjects(receiver, reinterpret_cast<VelmoEngine_Object*>(other), nullptr);
}

bool VelmoEngine_Object_op_Equality(VelmoEngine_Object* x, VelmoEngine_Object* y, const VmMethodRecord*)
{
    return VelmoEngine_Object_CompareBaseObjects(x, y, nullptr);
}

bool VelmoEngine_Object_op_Inequality(VelmoEngine_Object* x, VelmoEngine_Object* y, const VmMethodRecord*)
{
    return !VelmoEngine_Object_CompareBaseObjects(x, y, nullptr);
}

bool VelmoEngine_Object_op_Implicit(VelmoEngine_Object* exists, const VmMethodRecord*)
{
    return !VelmoEngine_Object_CompareBaseObjects(exists, nullptr, nullptr);
}

void VelmoEngine_Object_DestroyWithoutDelay(VelmoEngine_Object* obj, const VmMethodRecord*)
{
    VelmoEngine_Object_Destroy(obj, 0.0f, nullptr);
}

void VelmoEngine_Object_DestroyObjectWithoutDelay(VelmoEngine_Object* obj, const VmMethodRecord*)
{
    VelmoEngine_Object_DestroyObject(obj, 0.0f, nullptr);
}

void VelmoEngine_Object_DestroyNow(VelmoEngine_Object* obj, const VmMethodRecord*)
{
    VelmoEngine_Object_DestroyImmediate(obj, false, nullptr);
}

// The first live object of the type; null when there is none (a failed search raises).
VelmoEngine_Object* VelmoEngine_Object_FindFirstObjectOfType(System_Type* type, const VmMethodRecord*)
{
    ManagedArrayHeader* found = corvan::vm::CodegenNullCheck(VelmoEngine_Object_FindObjectsOfType(type, nullptr));
    return corvan::vm::ArrayLength(found) > 0 ? corvan::vm::LoadArrayElement<VelmoEngine_Object*>(found, 0) : nullptr;
}
