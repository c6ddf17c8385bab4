// Class records at run time: completing a record on first use, the records the runtime makes itself (generic
// instances, pointers, generic parameters), the queries over them and iteration over their members. Records are
// never freed while the runtime runs.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstdint>

struct VmPropertyRecord;
struct VmEventRecord;

namespace corvan::vm
{
// --- Completion -------------------------------------------------------------------------------------------------

// Returns at once once the class is set up (acquire load of `initialized`); otherwise completes it under the global
// class lock. May raise a managed exception (a field type the translator did not generate, a missing definition).
void EnsureClassInitialized(VmClassRecord* klass);
// The set-up itself; the caller holds the global class lock.
void CompleteClassSetup(VmClassRecord* klass);
bool ClassIsInitialized(const VmClassRecord* klass);  // acquire load

// Single parts of the set-up, each under the class lock and each a no-op once built.
void SetupClassMethods(VmClassRecord* klass);
void SetupClassFields(VmClassRecord* klass);  // field records and layout
void SetupClassInterfaces(VmClassRecord* klass);
void SetupClassSupertypes(VmClassRecord* klass);
void SetupClassVTable(VmClassRecord* klass);

// --- Records the runtime makes ----------------------------------------------------------------------------------

// Null for element type codes without a class (BYREF, FNPTR, ...).
VmClassRecord* ClassFromType(const TypeDescriptor* type);
VmClassRecord* PointerClassOf(VmClassRecord* elementClass);
VmClassRecord* GenericParameterClass(const GenericParameterRecord* parameter);
// Raises System.NotSupportedException (the ahead-of-time message) when the definition cannot be found.
VmClassRecord* GenericInstanceClass(GenericClassRecord* genericClass);

// --- Queries ----------------------------------------------------------------------------------------------------

const VmMethodRecord* GetFinalizer(VmClassRecord* klass);
const VmMethodRecord* GetTypeInitializer(VmClassRecord* klass);
bool HasDefaultConstructor(VmClassRecord* klass);
// By the element type code of the class's by-value type; -1 for codes that have no array element.
int32_t ArrayElementSize(const VmClassRecord* elementClass);
// instance_size - 16; completes the class unless it is being set up.
int32_t ValueSizeAndAlignment(VmClassRecord* klass, uint8_t* alignment);
// The vtable slot of System.Object whose method is "Finalize"; -1 until System.Object is set up.
int32_t FinalizerSlot();

inline bool ClassIsGenericInstance(const VmClassRecord* klass) { return klass->generic_class != nullptr; }
inline bool ClassIsAbstract(const VmClassRecord* klass) { return (klass->flags & 0x80) != 0; }
inline bool ClassIsInterface(const VmClassRecord* klass) { return (klass->flags & 0x20) != 0; }
// The by-value type of an enum's underlying class; null when the class is not an enum.
const TypeDescriptor* ClassEnumBasetype(const VmClassRecord* klass);
// The definition class of a generic instance (itself otherwise).
VmClassRecord* GenericDefinitionClass(const VmClassRecord* klass);
// The owner (type or method definition index) of a generic container, and its parameter i (null outside).
const GenericParameterRecord* GenericContainerParameter(const GenericContainerRecord* container, int32_t i);
// How many parameters a container has that the file holds (0 for null): loops over a container go by this.
int32_t GenericContainerParameterCount(const GenericContainerRecord* container);

// --- Member iteration -------------------------------------------------------------------------------------------
// `iterator` is set to null by the caller before the first call; each call returns the next member, null at the end.
// The first call builds the matching part of the set-up when it is missing.

VmFieldRecord* ClassNextField(VmClassRecord* klass, void** iterator);
const VmMethodRecord* ClassNextMethod(VmClassRecord* klass, void** iterator);
const VmPropertyRecord* ClassNextProperty(VmClassRecord* klass, void** iterator);
const VmEventRecord* ClassNextEvent(VmClassRecord* klass, void** iterator);
VmClassRecord* ClassNextNestedType(VmClassRecord* klass, void** iterator);
VmClassRecord* ClassNextInterface(VmClassRecord* klass, void** iterator);

// Every class with static storage, in the order it was given some (the heap liveness walk reads it).
uint32_t ClassesWithStaticDataCount();
VmClassRecord* ClassWithStaticData(uint32_t index);

// --- Start-up and tear-down -------------------------------------------------------------------------------------

// A method record made with its parameter records, for a method factory of the metadata cache. Records made by the
// default builder get their parameters when their class's methods are set up.
const VmMethodRecord* BuildMethodRecordWithParameters(VmClassRecord* declaringClass, int32_t methodDefinitionIndex);
// Forgets what set-up keeps beside the records (the finalizer slot, generic-parameter classes, the list of classes
// with static storage); run whenever the metadata cache is torn down, since those records go with it.
void ClearClassSetupState();
} // namespace corvan::vm
