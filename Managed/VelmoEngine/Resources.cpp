// Method bodies of VelmoEngine.Resources: the untyped load over the typed internal call.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/Reflection.h"

// public static Object Load(string path) => Load(path, typeof(Object));
VelmoEngine_Object* VelmoEngine_Resources_Load_0(ManagedStringHeader* path, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Resources_Load_0_Uses();
    auto* type = reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(uses.Object->byval_arg));
    return VelmoEngine_Resources_Load_1(path, type, nullptr);
}
