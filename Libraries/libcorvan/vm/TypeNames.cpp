// Type names in the four formats, and generic method names for messages.
#include "Libraries/libcorvan/vm/TypeNames.h"

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/AssemblyNames.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
// The assembly goes after the suffix of an array or pointer, so the element is written without its
// own: assembly-qualified int[] becomes System.Int32, then [], then the assembly.
TypeNameFormat ElementFormat(TypeNameFormat format)
{
    return format == kTypeNameFormatAssemblyQualified ? kTypeNameFormatFullName : format;
}

// An unknown or unnamed parameter adds nothing, while the brackets and commas written by a calling
// list remain.
void AppendGenericParameterName(std::string* text, int32_t genericParameterIndex)
{
    const GenericParameterRecord* parameter = GenericParameterByIndex(genericParameterIndex);
    if (const char* name = parameter != nullptr ? StringByIndex(parameter->name_index) : nullptr)
        text->append(name);
}

// The image that defines the type's innermost element class; null for generic parameters and unknown kinds.
const ImageRecord* ImageOfType(const TypeDescriptor* type)
{
    // Each turn peels one pointer or array layer, so int*[] passes through the vector and the
    // pointer before the class of int answers.
    for (;;)
    {
        switch (type->type)
        {
            case kElementPtr:
            case kElementSzArray:
                type = type->data.elementType;
                break;
            case kElementArray:
                if (type->data.arrayType == nullptr)
                    return nullptr;
                type = type->data.arrayType->element_type;
                break;
            case kElementVar:
            case kElementMVar:
                return nullptr;
            case kElementGenericInst:
            {
                const GenericClassRecord* generic = type->data.genericClass;
                // The generic definition's image is preferred; the instance's own class is asked
                // only when the definition has no index or no class record.
                if (generic != nullptr && generic->type_definition_index != kNoIndex)
                    if (const VmClassRecord* definition = ClassForTypeDefinition(generic->type_definition_index))
                        return definition->image;
                const VmClassRecord* klass = ClassFromType(type);
                return klass != nullptr ? klass->image : nullptr;
            }
            default:
            {
                const VmClassRecord* klass = ClassFromType(type);
                return klass != nullptr ? klass->image : nullptr;
            }
        }
        // A pointer or array without an element descriptor ends here, before the switch would read
        // through null.
        if (type == nullptr)
            return nullptr;
    }
}

void AppendAssemblyOf(std::string* text, const ImageRecord* image)
{
    if (image == nullptr)
        return;
    text->append(", ");
    AppendImageAssemblyDisplayName(text, image);
}

void AppendClassName(std::string* text, const VmClassRecord* klass, TypeNameFormat format)
{
    if (klass->name == nullptr)
        return;
    // The IL format cuts the arity suffix because the arguments follow in angle brackets:
    // Dictionary`2 is written as Dictionary. A name without a backtick is taken whole.
    if (format == kTypeNameFormatIL)
    {
        const char* backtick = strchr(klass->name, '`');
        text->append(klass->name, backtick != nullptr ? static_cast<size_t>(backtick - klass->name) : strlen(klass->name));
        return;
    }
    text->append(klass->name);
}

// IL and reflection pass their own format down to the arguments. The two full formats write each
// argument with its assembly, and since that part begins with a comma too, each such argument gets
// its own brackets: List`1[[System.Int32, assembly]].
void AppendGenericArgumentList(std::string* text, const GenericInstRecord* instance, TypeNameFormat format)
{
    const bool plain = format == kTypeNameFormatIL;
    text->push_back(plain ? '<' : '[');
    for (uint32_t i = 0; i < instance->type_argc; ++i)
    {
        if (i > 0)
            text->push_back(',');
        const TypeDescriptor* argument = instance->type_argv[i];
        if (format == kTypeNameFormatFullName || format == kTypeNameFormatAssemblyQualified)
        {
            // A class's generic parameter carries no assembly part and stands bare. A null
            // argument still writes an empty pair, which keeps its position in the list visible.
            const bool bracketed = argument == nullptr || argument->type != kElementVar;
            if (bracketed)
                text->push_back('[');
            AppendTypeName(text, argument, kTypeNameFormatAssemblyQualified, false);
            if (bracketed)
                text->push_back(']');
        }
        else
        {
            AppendTypeName(text, argument, format, false);
        }
    }
    text->push_back(plain ? '>' : ']');
}

// Names the parameters of a generic definition, as in <TKey,TValue> for IL and [TKey,TValue] for
// reflection. A class without a container gets no brackets at all.
void AppendGenericParameterList(std::string* text, const VmClassRecord* klass, TypeNameFormat format)
{
    const GenericContainerRecord* container = GenericContainerByIndex(klass->generic_container_index);
    if (container == nullptr)
        return;
    const bool plain = format == kTypeNameFormatIL;
    text->push_back(plain ? '<' : '[');
    const int32_t count = GenericContainerParameterCount(container);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            text->push_back(',');
        // A container's parameters have consecutive indexes: a start of 40 and a count of 2 name
        // parameters 40 and 41.
        AppendGenericParameterName(text, container->generic_parameter_start + i);
    }
    text->push_back(plain ? '>' : ']');
}

// Primitives, strings, objects, classes, value types and generic instances: by their class record. Naming reads
// only what a class record holds from its creation (names, declaring class, generic records), so it never sets a
// class up: that keeps it usable from set-up's own error messages and keeps it from raising.
void AppendClassTypeName(std::string* text, const TypeDescriptor* type, TypeNameFormat format, bool nested)
{
    const VmClassRecord* klass = ClassFromType(type);
    if (klass == nullptr)
        return;
    if (klass->declaring_class != nullptr)
    {
        // The enclosing class writes the namespace, so the nested class's own is not read. Passing
        // true stops that call after the bare name; otherwise generic arguments, & or an assembly
        // would land in the middle. Class C inside A.B gives A.B+C, or A.B.C in IL.
        AppendTypeName(text, klass->declaring_class->byval_arg, format, true);
        text->push_back(format == kTypeNameFormatIL ? '.' : '+');
    }
    else if (klass->namespaze != nullptr && klass->namespaze[0] != '\0')
    {
        text->append(klass->namespaze);
        text->push_back('.');
    }
    AppendClassName(text, klass, format);
    if (nested)
        return;
    if (klass->generic_class != nullptr)
    {
        if (const GenericInstRecord* instance = klass->generic_class->context.class_inst)
            AppendGenericArgumentList(text, instance, format);
    }
    else if (klass->is_generic && (format == kTypeNameFormatIL || format == kTypeNameFormatReflection))
    {
        // In the two full formats a definition keeps only its arity suffix, as in List`1, and
        // lists no parameters.
        AppendGenericParameterList(text, klass, format);
    }
    // The by-reference mark must follow the generic arguments and precede the assembly, which ends
    // the name.
    if (type->byref)
        text->push_back('&');
    if (format == kTypeNameFormatAssemblyQualified)
        AppendAssemblyOf(text, klass->image);
}
} // namespace

// Appends without clearing the text, so the list helpers and this method can call each other to
// build one name. A null type adds nothing. The nested flag matters only to class names and is not
// passed on to pointer or array elements.
void AppendTypeName(std::string* text, const TypeDescriptor* type, TypeNameFormat format, bool nested)
{
    if (type == nullptr)
        return;
    switch (type->type)
    {
        case kElementVar:
        case kElementMVar:
            AppendGenericParameterName(text, type->data.genericParameterIndex);
            if (type->byref)
                text->push_back('&');
            return;
        case kElementPtr:
        case kElementSzArray:
            AppendTypeName(text, type->data.elementType, ElementFormat(format), false);
            text->append(type->type == kElementPtr ? "*" : "[]");
            break;
        case kElementArray:
        {
            const ArrayTypeRecord* array = type->data.arrayType;
            if (array == nullptr)
                return;
            AppendTypeName(text, array->element_type, ElementFormat(format), false);
            text->push_back('[');
            // A rank-1 array of this kind is written [*] to keep it apart from the vector's [].
            // Higher ranks write one comma fewer than the rank, so rank 3 gives [,,].
            if (array->rank == 1)
                text->push_back('*');
            for (uint32_t i = 1; i < array->rank; ++i)
                text->push_back(',');
            text->push_back(']');
            break;
        }
        case kElementFnPtr:
            // A function pointer has no class of its own; it is named as the pointer-sized integer that holds it,
            // so the name is a loadable type in every format.
            text->append("System.IntPtr");
            if (type->byref)
                text->push_back('&');
            if (format == kTypeNameFormatAssemblyQualified)
                AppendAssemblyOf(text, CoreLibraryImage());
            return;
        default:
            // Class names add their own & and assembly, so control must not reach the shared
            // ending below, which would write both again.
            AppendClassTypeName(text, type, format, nested);
            return;
    }
    // Only pointers and arrays arrive here, with element and suffix already written. The assembly
    // is the innermost element's, and an array of generic parameters has none to add.
    if (type->byref)
        text->push_back('&');
    if (format == kTypeNameFormatAssemblyQualified)
        AppendAssemblyOf(text, ImageOfType(type));
}

std::string GetTypeName(const TypeDescriptor* type, TypeNameFormat format)
{
    std::string text;
    AppendTypeName(&text, type, format, false);
    return text;
}

// Used for messages: angle brackets, a comma with a space, and full names, as in <System.Int32,
// System.String>. A null instance gives an empty string, so callers can append the result without
// a test.
std::string FormatGenericArguments(const GenericInstRecord* instance)
{
    std::string text;
    if (instance == nullptr)
        return text;
    text.push_back('<');
    for (uint32_t i = 0; i < instance->type_argc; ++i)
    {
        if (i > 0)
            text.append(", ");
        AppendTypeName(&text, instance->type_argv[i], kTypeNameFormatFullName, false);
    }
    text.push_back('>');
    return text;
}

// The class name comes from the method's definition and the arguments from the context, giving for
// example System.Collections.Generic.List`1<System.Int32>::ConvertAll<System.String>. A side
// without arguments simply has no angle brackets.
std::string FormatGenericMethodName(const GenericMethodRecord* method)
{
    std::string text;
    if (method == nullptr || method->method_definition == nullptr)
        return text;
    const VmMethodRecord* definition = method->method_definition;
    if (definition->declaring_class != nullptr)
        AppendTypeName(&text, definition->declaring_class->byval_arg, kTypeNameFormatFullName, false);
    text.append(FormatGenericArguments(method->context.class_inst));
    text.append("::");
    if (definition->name != nullptr)
        text.append(definition->name);
    text.append(FormatGenericArguments(method->context.method_inst));
    return text;
}
} // namespace corvan::vm
