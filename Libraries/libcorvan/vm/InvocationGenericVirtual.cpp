/*
 * Picks the concrete method for a generic virtual call by combining the class arguments of the
 * method found in the vtable with the method arguments of the one the caller named.
 */
#include "Libraries/libcorvan/vm/InvocationGenericVirtual.h"

#include "Libraries/libcorvan/vm/AotCode.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"

namespace corvan::vm
{
const VmMethodRecord* ResolveGenericVirtualMethod(const VmMethodRecord* vtableMethod, const VmMethodRecord* calledMethod)
{
    if (vtableMethod == nullptr || calledMethod == nullptr)
        RaiseNullReferenceException();
    const VmMethodRecord* definition = vtableMethod;
    const GenericInstRecord* classInst = nullptr;
    // An inflated vtable method is taken back to its definition, but its class arguments are kept,
    // because the overriding class can differ from the class the caller named.
    if (vtableMethod->is_inflated && vtableMethod->generic_method != nullptr)
    {
        definition = vtableMethod->generic_method->method_definition;
        classInst = vtableMethod->generic_method->context.class_inst;
    }
    const GenericContext* called = MethodGenericContext(calledMethod);
    const GenericInstRecord* methodInst = called != nullptr ? called->method_inst : nullptr;
    const VmMethodRecord* instance = GetInflatedMethod(InternGenericMethod(definition, classInst, methodInst));
    if (instance == nullptr)
        RaiseNoAotCodeError(calledMethod);
    RequireAotCode(instance);
    return instance;
}
} // namespace corvan::vm
