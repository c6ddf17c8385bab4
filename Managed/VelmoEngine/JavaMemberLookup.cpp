// Bodies of VelmoEngine.JavaMemberLookup: constructors, methods and fields found as reflected Java members through
// the bridge's reflection support class (its class and three finder ids set once, when the type is initialised),
// and the managed type queries the typed forms use.
#include "Managed/VelmoEngine/JavaBridgeSupport.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

namespace
{
// The support class's finder: a static call with (class, then Java strings of the texts, then the flag when given);
// the Java strings' local references are deleted in every case.
intptr_t CallFinder(VelmoEngine_JavaMemberLookup_StaticFields* statics, VmClassRecord* jvalueArrayClass, intptr_t finderId, intptr_t javaClass,
                    ManagedStringHeader* first, ManagedStringHeader* second, const bool* isStatic)
{
    const int32_t count = second == nullptr ? 2 : 4;
    ManagedArrayHeader* values = CodegenNewVector(jvalueArrayClass, count);
    intptr_t reflected = 0;
    TryFinally(
        [&] {
            ArrayElementAt<VelmoEngine_jvalue>(values, 0).l = javaClass;
            ArrayElementAt<VelmoEngine_jvalue>(values, 1).l = VelmoEngine_AndroidJNIGuarded_NewStringUTF(first, nullptr);
            if (second != nullptr)
            {
                ArrayElementAt<VelmoEngine_jvalue>(values, 2).l = VelmoEngine_AndroidJNIGuarded_NewStringUTF(second, nullptr);
                ArrayElementAt<VelmoEngine_jvalue>(values, 3).z = *isStatic;
            }
            reflected = VelmoEngine_AndroidJNIGuarded_CallStaticObjectMethod(VelmoEngine_JavaGlobalRef_op_Implicit(statics->supportClass, nullptr), finderId,
                                                                             values, nullptr);
        },
        [&] {
            for (int32_t i = 1; i < count && i < 3; ++i)
                VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(ArrayElementAt<VelmoEngine_jvalue>(values, i).l, nullptr);
        });
    return reflected;
}
} // namespace

void VelmoEngine_JavaMemberLookup_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaMemberLookup_cctor_Uses();
    auto* statics = static_cast<VelmoEngine_JavaMemberLookup_StaticFields*>(uses.JavaMemberLookup->static_data);
    statics->supportClass = java_bridge::NewGlobalRef(uses.JavaGlobalRef, VelmoEngine_AndroidJNIGuarded_FindClass(uses.Str_org_velmo_bridge_BridgeS, nullptr));
    statics->constructorFinderId = VelmoEngine_JavaMemberLookup_GetStaticMethodIdByClassName(uses.Str_org_velmo_bridge_BridgeS, uses.Str_findConstructor,
                                                                                            uses.String_VelmoEngine_Ljava_lang_Class_Ljava_6874ea8a, nullptr);
    statics->methodFinderId = VelmoEngine_JavaMemberLookup_GetStaticMethodIdByClassName(uses.Str_org_velmo_bridge_BridgeS, uses.Str_findMethod,
                                                                                       uses.String_VelmoEngine_Ljava_lang_Class_Ljava_369fca75, nullptr);
    statics->fieldFinderId = VelmoEngine_JavaMemberLookup_GetStaticMethodIdByClassName(uses.Str_org_velmo_bridge_BridgeS, uses.Str_findField,
                                                                                      uses.String_VelmoEngine_Ljava_lang_Class_Ljava_21be21f8, nullptr);
}

intptr_t VelmoEngine_JavaMemberLookup_FindConstructor(intptr_t javaClass, ManagedStringHeader* signature, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaMemberLookup_FindConstructor_Uses();
    auto* statics = StaticFieldsOf<VelmoEngine_JavaMemberLookup_StaticFields>(uses.JavaMemberLookup);
    return CallFinder(statics, uses.jvalue_Array, statics->constructorFinderId, javaClass, signature, nullptr, nullptr);
}

intptr_t VelmoEngine_JavaMemberLookup_FindMethod(intptr_t javaClass, ManagedStringHeader* methodName, ManagedStringHeader* signature, bool isStatic,
                                                 const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaMemberLookup_FindMethod_Uses();
    auto* statics = StaticFieldsOf<VelmoEngine_JavaMemberLookup_StaticFields>(uses.JavaMemberLookup);
    return CallFinder(statics, uses.jvalue_Array, statics->methodFinderId, javaClass, methodName, signature, &isStatic);
}

intptr_t VelmoEngine_JavaMemberLookup_FindField(intptr_t javaClass, ManagedStringHeader* fieldName, ManagedStringHeader* signature, bool isStatic,
                                                const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaMemberLookup_FindField_Uses();
    auto* statics = StaticFieldsOf<VelmoEngine_JavaMemberLookup_StaticFields>(uses.JavaMemberLookup);
    return CallFinder(statics, uses.jvalue_Array, statics->fieldFinderId, javaClass, fieldName, signature, &isStatic);
}

intptr_t VelmoEngine_JavaMemberLookup_GetStaticMethodIdByClassName(ManagedStringHeader* className, ManagedStringHeader* methodName, ManagedStringHeader* signature,
                                                                   const VmMethodRecord*)
{
    const intptr_t javaClass = VelmoEngine_AndroidJNIGuarded_FindClass(className, nullptr);
    intptr_t id = 0;
    TryFinally([&] { id = VelmoEngine_AndroidJNIGuarded_GetStaticMethodID(javaClass, methodName, signature, nullptr); },
               [&] { VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(javaClass, nullptr); });
    return id;
}

bool VelmoEngine_JavaMemberLookup_IsPrimitiveType(System_Type* type, const VmMethodRecord*)
{
    return System_Type_get_IsPrimitive(CodegenNullCheck(type), nullptr);
}

// A null target raises NullReferenceException before anything is asked.
bool VelmoEngine_JavaMemberLookup_IsTypeAssignableFrom(System_Type* type, System_Type* other, const VmMethodRecord*)
{
    return System_Type_IsAssignableFrom(CodegenNullCheck(type), other, nullptr);
}

bool VelmoEngine_JavaMemberLookup_IsAssignable(System_Type* type, System_Type* other, const VmMethodRecord*)
{
    return VelmoEngine_JavaMemberLookup_IsTypeAssignableFrom(type, other, nullptr);
}
