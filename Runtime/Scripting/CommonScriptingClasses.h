// The core-library classes and methods the bridge uses by itself, resolved once when the scripting manager has
// loaded its assemblies; a class that was not found is null.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

// Every pointer starts null, so a set not yet filled reads the same as one whose classes were not
// found: test a pointer before using it.
struct CommonScriptingClasses
{
    // An image, not a class: the one entry here that cannot be given to a class test.
    ScriptingImagePtr engineImage = nullptr;
    ScriptingClassPtr enumClass = nullptr;
    ScriptingClassPtr ienumeratorClass = nullptr;
    ScriptingClassPtr objectClass = nullptr;
    ScriptingClassPtr typeClass = nullptr;
    ScriptingClassPtr valueTypeClass = nullptr;
    ScriptingClassPtr attributeClass = nullptr;
    ScriptingClassPtr fixedBufferAttributeClass = nullptr;
    ScriptingClassPtr intPtrClass = nullptr;
    ScriptingClassPtr uint16Class = nullptr;
    ScriptingClassPtr uint32Class = nullptr;
    ScriptingClassPtr uint64Class = nullptr;
    ScriptingClassPtr int16Class = nullptr;
    ScriptingClassPtr int32Class = nullptr;
    ScriptingClassPtr int64Class = nullptr;
    ScriptingClassPtr booleanClass = nullptr;
    ScriptingClassPtr multicastDelegateClass = nullptr;
    ScriptingClassPtr attributeUsageAttributeClass = nullptr;
    ScriptingClassPtr hashtableClass = nullptr;
    ScriptingClassPtr arrayListClass = nullptr;
    ScriptingClassPtr dateTimeClass = nullptr;
    ScriptingClassPtr idictionaryClass = nullptr;
    ScriptingClassPtr ilistClass = nullptr;
    ScriptingClassPtr sbyteClass = nullptr;
    ScriptingClassPtr byteClass = nullptr;
    ScriptingClassPtr charClass = nullptr;
    ScriptingClassPtr stringClass = nullptr;
    ScriptingClassPtr singleClass = nullptr;
    ScriptingClassPtr singleArrayClass = nullptr;
    ScriptingClassPtr doubleClass = nullptr;
    // The method as the common class declares it. To call it on an object, resolve it first to
    // that object's own implementation with ScriptingObjectVirtualMethod, as the coroutine
    // benchmark does, and pass on the `method` member of the ref.
    ScriptingMethodRef moveNextMethod;
    ScriptingMethodRef getCurrentMethod;
    ScriptingMethodRef disposeMethod;
};
