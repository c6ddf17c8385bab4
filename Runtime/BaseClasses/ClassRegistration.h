// Registering a concrete class that is not in the native class list (tests, tools, benchmarks):
// its record, name, ClassID and factory under a base class. Call InitializeRuntimeTypeIndices
// afterwards.
#pragma once
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

template<class T>
void RegisterConcreteClass(TypeRecord& record, const char* className, int32_t classID, const TypeRecord* base = Object::GetTypeRecordStatic())
{
    TypeRegistration registration;
    registration.base = base;
    registration.factory = &ProduceNativeObject<T>;
    registration.className = className;
    registration.classID = classID;
    registration.size = sizeof(T);
    registration.record = &record;
    TypeRegistry::Get()->RegisterType(registration);
}
