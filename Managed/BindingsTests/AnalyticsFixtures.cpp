// Bodies of BindingsTests.AnalyticsParameters.
#include "BindingsTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Object.h"

using namespace corvan::vm;

namespace
{
using SharedDictionary = System_Collections_Generic_Dictionary_2_Object_Object;
// Views the string-keyed dictionary as the object-keyed instance, whose bodies can serve both
// because keys and values are references in each. A null dictionary raises here, before the shared
// method is entered.
SharedDictionary* Shared(System_Collections_Generic_Dictionary_2_String_Object* parameters)
{
    return reinterpret_cast<SharedDictionary*>(CodegenNullCheck(parameters));
}
} // namespace

// return new Dictionary<string, object>();
System_Collections_Generic_Dictionary_2_String_Object* BindingsTests_AnalyticsParameters_New(const VmMethodRecord*)
{
    const auto uses = BindingsTests_AnalyticsParameters_New_Uses();
    // The allocation takes the string-keyed class record, so the object's runtime type is
    // Dictionary<string, object> although the C++ type and the constructor are the shared ones.
    auto* parameters = NewObject<SharedDictionary>(uses.System_Collections_Generic_Dictionary_2_String_Object);
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(parameters, nullptr);
    return reinterpret_cast<System_Collections_Generic_Dictionary_2_String_Object*>(parameters);
}

// parameters.Add(key, value);
void BindingsTests_AnalyticsParameters_Put(System_Collections_Generic_Dictionary_2_String_Object* parameters, ManagedStringHeader* key,
                                           CorvanObject* value, const VmMethodRecord*)
{
    // A null key raises in CodegenNullCheck, before Add is entered. The value is handed on
    // unchecked, so null can be stored.
    System_Collections_Generic_Dictionary_2_Object_Object_Add(Shared(parameters), &CodegenNullCheck(key)->object, value, nullptr);
}

// parameters.Remove(key);
void BindingsTests_AnalyticsParameters_Remove(System_Collections_Generic_Dictionary_2_String_Object* parameters, ManagedStringHeader* key,
                                              const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_Object_Object_Remove(Shared(parameters), &CodegenNullCheck(key)->object, nullptr);
}

// return (AnalyticsSendResult)value;   (boxed)
CorvanObject* BindingsTests_AnalyticsParameters_BoxedResult(int32_t value, const VmMethodRecord*)
{
    // The class record makes the box an AnalyticsSendResult rather than an Int32; the integer
    // itself is handed over by address.
    return BoxValue(BindingsTests_AnalyticsParameters_BoxedResult_Uses().AnalyticsSendResult, &value);
}
