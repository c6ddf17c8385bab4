/*
 * Holds the operations of the runtime layer that need more than one forwarded call: listing a
 * class's members, constructing objects with the exception captured or logged, filling arrays and
 * recognising core library generics by name. The logging variants rest on the capturing
 * constructor call and hand a caught exception to LogManagedException, so it does not reach their
 * caller.
 */
#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstring>

void ScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods)
{
    // The runtime keeps its position in this variable: null starts the listing, and a null result
    // ends it. Results are appended, so entries already in the array stay.
    void* iterator = nullptr;
    while (ScriptingMethodPtr method = EmbedApiClassGetMethods(klass, &iterator))
        methods.push_back(method);
}

void ScriptingClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields)
{
    void* iterator = nullptr;
    while (ScriptingFieldPtr field = EmbedApiClassGetFields(klass, &iterator))
        fields.push_back(field);
}

void ScriptingClassNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& nested)
{
    void* iterator = nullptr;
    while (ScriptingClassPtr type = EmbedApiClassGetNestedTypes(klass, &iterator))
        nested.push_back(type);
}

ScriptingFieldPtr ScriptingClassFieldByName(ScriptingClassPtr klass, const char* name)
{
    // Starting at the class itself lets its field win over a base field of the same name. A null
    // class gives null.
    for (ScriptingClassPtr current = klass; current != nullptr; current = ScriptingClassParent(current))
    {
        if (ScriptingFieldPtr field = EmbedApiClassGetFieldFromName(current, name))
            return field;
    }
    return nullptr;
}

ScriptingObjectPtr ScriptingObjectNewConstructed(ScriptingClassPtr klass, ScriptingObjectPtr* exception)
{
    *exception = nullptr;
    // A failed allocation returns null with the exception slot also null, so an empty slot alone
    // does not prove success. A throwing constructor fills the slot, and the object is still
    // returned.
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object != nullptr)
        EmbedApiRunDefaultConstructorWithException(object, exception);
    return object;
}

ScriptingObjectPtr ScriptingObjectNewLogged(ScriptingClassPtr klass)
{
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr object = ScriptingObjectNewConstructed(klass, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, nullptr);
    return object;
}

void ScriptingInvokeDefaultConstructor(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingObjectPtr exception = nullptr;
    EmbedApiRunDefaultConstructorWithException(object, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, nullptr);
}

ScriptingArrayPtr ScriptingArrayFromObjects(ScriptingObjectPtr const* objects, size_t count, ScriptingClassPtr elementClass)
{
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(count));
    // With a count of 0 the source pointer is not read, so it may be null.
    for (size_t i = 0; i < count; ++i)
        ScriptingArraySetObject(array, i, objects[i]);
    return array;
}

namespace
{
bool IsCorlibClassNamed(ScriptingClassPtr klass, const char* name)
{
    // Comparing the image keeps a class of the same name in another assembly from matching. The
    // name includes the number of type parameters after the backtick, as in Dictionary`2.
    return klass != nullptr && ScriptingClassImage(klass) == ScriptingCorlibImage() &&
           strcmp(ScriptingClassName(klass), name) == 0;
}
} // namespace

bool ScriptingClassIsCorlibList(ScriptingClassPtr klass)
{
    return IsCorlibClassNamed(klass, "List`1");
}

bool ScriptingClassIsCorlibDictionary(ScriptingClassPtr klass)
{
    return IsCorlibClassNamed(klass, "Dictionary`2");
}

ScriptingFieldPtr ScriptingListItemsField(ScriptingClassPtr klass)
{
    if (!ScriptingClassIsCorlibList(klass))
        return nullptr;
    void* iterator = nullptr;
    // Steps over the first declared field so that the next call yields the second. This depends on
    // the field order of the core library's list class, hence the class test above.
    EmbedApiClassGetFields(klass, &iterator);
    return EmbedApiClassGetFields(klass, &iterator);
}

core::string ScriptingUnsupportedEnumMessage(ScriptingFieldPtr field)
{
    char* typeName = ScriptingTypeName(ScriptingFieldType(field));
    core::string message = FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName,
                                        ScriptingFieldName(field), ScriptingClassName(ScriptingFieldParent(field)));
    // The name is a heap copy that this function owns. It is freed only after formatting, when the
    // message holds its own text.
    ScriptingFree(typeName);
    return message;
}
