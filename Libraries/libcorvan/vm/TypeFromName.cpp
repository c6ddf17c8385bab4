/*
 * Turns a parsed type name into a type descriptor in three steps: find the class in an image,
 * instantiate it over its recursively resolved type arguments, then wrap it once for each pointer
 * or array modifier. One class pointer carries the result from step to step, and the answer is
 * that class's by-value or by-reference descriptor. A step that yields no class ends the walk
 * through a shared helper that raises or gives null.
 */
#include "Libraries/libcorvan/vm/TypeFromName.h"

#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <cstring>
#include <vector>

namespace corvan::vm
{
namespace
{
constexpr const char kArityMismatchMessage[] =
    "The number of generic arguments provided doesn't equal the arity of the generic type definition.";

const TypeDescriptor* TypeLoadFailure(bool throwOnError)
{
    if (throwOnError)
        RaiseManagedException(MakeTypeLoadException());
    return nullptr;
}

VmClassRecord* ClassInImage(const ImageRecord* image, const ParsedTypeName& name, bool ignoreCase)
{
    if (image == nullptr)
        return nullptr;
    // These pointers borrow the strings of `name`, so the list is good only while `name` is
    // unchanged.
    std::vector<const char*> nested;
    nested.reserve(name.nested.size());
    for (const std::string& nestedName : name.nested)
        nested.push_back(nestedName.c_str());
    return ImageClassFromTypeName(image, name.name_space.c_str(), name.name.c_str(), nested.data(),
                                  static_cast<uint32_t>(nested.size()), ignoreCase);
}

// Counts only the parameters of an open definition. A non-generic class or an existing instance
// gives 0, so supplying arguments to either is an arity mismatch.
uint32_t GenericParameterCount(const VmClassRecord* klass)
{
    if (!klass->is_generic || klass->generic_class != nullptr)
        return 0;
    const GenericContainerRecord* container = GenericContainerByIndex(klass->generic_container_index);
    return static_cast<uint32_t>(GenericContainerParameterCount(container));
}
} // namespace

const TypeDescriptor* TypeFromParsedName(const ParsedTypeName& name, const ImageRecord* callerImage, bool throwOnError,
                                         bool ignoreCase)
{
    VmClassRecord* klass = nullptr;
    if (!name.assembly_name.name.empty())
    {
        // An explicit assembly is the only place searched; there is no fallback to the core
        // library.
        const AssemblyRecord* assembly = LoadAssemblyByName(name.assembly_name.name.c_str());
        if (assembly == nullptr)
            return TypeLoadFailure(throwOnError);
        klass = ClassInImage(ImageOfAssembly(assembly), name, ignoreCase);
    }
    else
    {
        klass = ClassInImage(callerImage, name, ignoreCase);
        // When the caller's image is the core library, the lookup above has already covered it.
        if (klass == nullptr && CoreLibraryImage() != callerImage)
            klass = ClassInImage(CoreLibraryImage(), name, ignoreCase);
    }
    if (klass == nullptr)
        return TypeLoadFailure(throwOnError);

    // A generic definition named without arguments skips this block and stays the open definition.
    if (!name.type_arguments.empty())
    {
        std::vector<const TypeDescriptor*> arguments;
        arguments.reserve(name.type_arguments.size());
        for (const ParsedTypeName& argumentName : name.type_arguments)
        {
            // An argument without its own assembly is looked up from `callerImage`, even when the
            // outer name gave an assembly.
            const TypeDescriptor* argument = TypeFromParsedName(argumentName, callerImage, throwOnError, ignoreCase);
            if (argument == nullptr)
                return TypeLoadFailure(throwOnError);
            arguments.push_back(argument);
        }
        if (GenericParameterCount(klass) != arguments.size())
            RaiseManagedException(MakeArgumentException("name", kArityMismatchMessage));
        klass = GenericInstanceClassOf(klass, arguments.data(), static_cast<uint32_t>(arguments.size()));
        if (klass == nullptr)
            return TypeLoadFailure(throwOnError);
        EnsureClassInitialized(klass);
    }

    bool bounded = false;
    for (int32_t modifier : name.modifiers)
    {
        // By-reference has no class of its own here, only a descriptor, so it ends the walk; the
        // parser puts it last.
        if (modifier == kTypeNameModifierByRef)
            return klass->this_arg;
        if (modifier == kTypeNameModifierBounded)
        {
            bounded = true;
            continue;
        }
        // A modifier that is not a marker is an array rank. "[*][,]" parses to bounded, 1, 2: a
        // bounded rank-1 array, then an unbounded rank-2 array of it, because the flag is cleared
        // after each wrap.
        klass = modifier == kTypeNameModifierPointer ? PointerClassOf(klass)
                                                     : GetArrayClass(klass, static_cast<uint32_t>(modifier), bounded);
        bounded = false;
        if (klass == nullptr)
            return TypeLoadFailure(throwOnError);
    }
    return klass->byval_arg;
}

VmClassRecord* GenericInstanceClassOf(VmClassRecord* definition, const TypeDescriptor* const* types, uint32_t count)
{
    if (definition == nullptr)
        return nullptr;
    return GenericInstanceClassFromArguments(definition, types, count);
}

VmClassRecord* ClassOfReflectionType(const CorvanObject* typeObject)
{
    if (typeObject == nullptr)
        return nullptr;
    const TypeDescriptor* type = nullptr;
    memcpy(&type, reinterpret_cast<const uint8_t*>(typeObject) + sizeof(CorvanObject), sizeof(type));
    return type != nullptr ? ClassFromType(type) : nullptr;
}
} // namespace corvan::vm
