// RegisterNativeClassList: registers the value types and then every native class, in a fixed
// order, once the object module has created the type registry. The player follows it with
// TypeRegistry::InitializeRuntimeTypeIndices.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/TypeRecord.h"

void RegisterNativeClassList();

// What a class module supplies for its entry of the list: the class's own static record, its
// factory (ignored for abstract classes), instance size and class callbacks (any may be null).
struct NativeClassBinding
{
    TypeRecord* record;
    TypeRecord::FactoryFunction factory;
    int32_t size;
    TypeRegistration::ClassCallback initCallback;
    TypeRegistration::ClassCallback postInitCallback;
    TypeRegistration::ClassCallback cleanupCallback;
};

// Binds a class to its list entry; it takes effect at the next RegisterNativeClassList, so call
// it before (a static initialiser of the class's file will do). Reports and answers false for a
// ClassID the list does not hold, a null record or a ClassID bound already.
bool BindNativeClass(int32_t classID, const NativeClassBinding& binding);
// Whether a class module has bound the ClassID already.
bool IsNativeClassBound(int32_t classID);
