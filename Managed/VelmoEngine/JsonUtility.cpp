// Method bodies of VelmoEngine.JsonUtility: the overloads over the internal calls.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/Reflection.h"

// Compact text.
ManagedStringHeader* VelmoEngine_JsonUtility_ToJson(CorvanObject* obj, const VmMethodRecord*)
{
    // The false asks for the unindented form; the text itself is built by the shared Pretty
    // overload.
    return VelmoEngine_JsonUtility_ToJson_Pretty(obj, false, nullptr);
}

// return (T)FromJson(json, typeof(T));
CorvanObject* VelmoEngine_JsonUtility_FromJsonOfType_Object(ManagedStringHeader* json, const VmMethodRecord* method)
{
    // Entry 0 of the method's generic context describes T, and its reflection object is what
    // FromJson takes as the target type. Entry 1 holds the class for the cast below, so the two
    // indexes can't be swapped.
    auto* type = reinterpret_cast<System_Type*>(
        corvan::vm::GetReflectionTypeObject(corvan::vm::MethodContextEntry<const TypeDescriptor>(method, 0)));
    return corvan::vm::CastClass(VelmoEngine_JsonUtility_FromJson(json, type, nullptr), corvan::vm::MethodContextEntry<VmClassRecord>(method, 1));
}
