// Method bodies of the engine image's tool and inspector attributes: constructors that run the attribute base's
// constructor and store their arguments, and the parameter default's equality.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using corvan::vm::AsBase;
using corvan::vm::AsObject;

// Sets up attribute objects that carry a few values for later reading. Each constructor runs its
// base constructor first and then copies its arguments into fields unchecked; the line range and
// vertical gap go through the inspector property base, the others straight to System.Attribute.
// The parameter default also compares by value: once it holds a default, its equality and hash are
// handed to that object's virtual methods. The former namespace's two fields can be replaced after
// construction through its setters.
void VelmoEngine_ParameterDefaultAttribute_ctor(VelmoEngine_ParameterDefaultAttribute* receiver, ManagedStringHeader* defaultValue,
                                                const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    // The field is typed as a plain object, so the string is stored as one, and readers get an
    // object back rather than a string.
    receiver->defaultValue = AsObject(defaultValue);
}

CorvanObject* VelmoEngine_ParameterDefaultAttribute_get_DefaultValue(VelmoEngine_ParameterDefaultAttribute* receiver,
                                                                    const VmMethodRecord*)
{
    return receiver->defaultValue;
}

// Another class is never equal; two null defaults are; otherwise the default's own Equals decides.
bool VelmoEngine_ParameterDefaultAttribute_Equals(VelmoEngine_ParameterDefaultAttribute* receiver, CorvanObject* other,
                                                  const VmMethodRecord*)
{
    const auto uses = VelmoEngine_ParameterDefaultAttribute_Equals_Uses();
    // The cast matches this one class; an object of another class comes back as null and ends the
    // comparison below.
    auto* that = reinterpret_cast<VelmoEngine_ParameterDefaultAttribute*>(corvan::vm::IsInstSealed(other, uses.ParameterDefaultAttribute));
    if (that == nullptr)
        return false;
    // Must come before the virtual call, which needs an object to dispatch on. With no default
    // here, the answer is true just when the other has none either.
    if (receiver->defaultValue == nullptr)
        return that->defaultValue == nullptr;
    // Dispatches on the default's class, so two attributes holding separate string objects with
    // the same text are equal. The other default may still be null here and is passed on as it is.
    return System_Object_Equals_System_Object_Virtual(reinterpret_cast<System_Object*>(receiver->defaultValue), that->defaultValue);
}

// The object's own hash without a default, else the default's.
int32_t VelmoEngine_ParameterDefaultAttribute_GetHashCode(VelmoEngine_ParameterDefaultAttribute* receiver, const VmMethodRecord*)
{
    if (receiver->defaultValue == nullptr)
        return System_Object_GetHashCode(AsBase<System_Object>(receiver), nullptr);
    // Uses the default's own hash so that it agrees with the equality above: two equal string
    // defaults give the same number.
    return System_Object_GetHashCode_Virtual(reinterpret_cast<System_Object*>(receiver->defaultValue));
}

void VelmoEngine_LineRangeAttribute_ctor(VelmoEngine_LineRangeAttribute* receiver, int32_t minLines, int32_t maxLines,
                                         const VmMethodRecord*)
{
    VelmoEngine_InspectorPropertyAttribute_ctor(AsBase<VelmoEngine_InspectorPropertyAttribute>(receiver), nullptr);
    // The bounds are neither compared nor clamped: (3, 10) is kept as minimum 3 and maximum 10.
    receiver->minLines = minLines;
    receiver->maxLines = maxLines;
}

// public VerticalGapAttribute() { gapHeight = 8f; }
void VelmoEngine_VerticalGapAttribute_ctor(VelmoEngine_VerticalGapAttribute* receiver, const VmMethodRecord*)
{
    VelmoEngine_InspectorPropertyAttribute_ctor(AsBase<VelmoEngine_InspectorPropertyAttribute>(receiver), nullptr);
    receiver->gapHeight = 8.0f;
}

void VelmoEngine_VerticalGapAttribute_ctor_Height(VelmoEngine_VerticalGapAttribute* receiver, float height, const VmMethodRecord*)
{
    VelmoEngine_InspectorPropertyAttribute_ctor(AsBase<VelmoEngine_InspectorPropertyAttribute>(receiver), nullptr);
    // Replaces the 8 of the overload without arguments; zero and negative heights are kept as
    // given.
    receiver->gapHeight = height;
}

void VelmoEngine_TooltipTextAttribute_ctor(VelmoEngine_TooltipTextAttribute* receiver, ManagedStringHeader* tooltip,
                                           const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->tooltip = tooltip;
}

void VelmoEngine_FormerNamespaceAttribute_ctor(VelmoEngine_FormerNamespaceAttribute* receiver, ManagedStringHeader* formerNamespace,
                                               int32_t version, const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->m_FormerNamespace = formerNamespace;
    receiver->m_Version = version;
}

void VelmoEngine_FormerNamespaceAttribute_set_formerNamespace(VelmoEngine_FormerNamespaceAttribute* receiver, ManagedStringHeader* value,
                                                              const VmMethodRecord*)
{
    // Changes the name alone; the version given to the constructor stays until its own setter is
    // called.
    receiver->m_FormerNamespace = value;
}

void VelmoEngine_FormerNamespaceAttribute_set_version(VelmoEngine_FormerNamespaceAttribute* receiver, int32_t value,
                                                      const VmMethodRecord*)
{
    receiver->m_Version = value;
}
