// The embedding interface: the flat set of plain functions through which the engine's scripting bridge starts,
// configures, queries and calls the managed runtime. They are global C++ functions (C++ linkage, no overloads) so the
// bridge wraps each in one thin function of its own and passes the runtime's records as typed pointers. Strings are
// NUL-terminated UTF-8 unless a function says otherwise.
//
// Unless a function says otherwise a managed exception leaves it as CorvanExceptionWrapper. The invoke functions
// never let one out: it goes into the exception cell (set to null first; dropped without a cell) and they return
// null. EmbedApiNewObject answers null when allocation raised.
#pragma once

#include "Libraries/libcorvan/include/codegen/InternalCallShape.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/Liveness.h"

#include <cstddef>
#include <cstdint>

struct AssemblyRecord;
struct ImageRecord;

namespace corvan::vm
{
struct DomainRecord;
struct ManagedThreadObject;
} // namespace corvan::vm

// --- Start-up and configuration ------------------------------------------------------------------------------------
// Sets the process locale from the environment, then starts the runtime; false when start-up failed (said on stderr).
bool EmbedApiInitialize(const char* rootDomainName);
void EmbedApiShutdown();
void EmbedApiSetConfigDirectory(const char* path);
void EmbedApiSetDataDirectory(const char* path);
void EmbedApiSetCommandLineArguments(int32_t count, const char* const* arguments);
void EmbedApiSetApplicationConfiguration(const char* path);
void EmbedApiSetUnhandledExceptionPolicy(int32_t policy);
// A second registration of a name replaces the function. `function` is of the wrappers' shape: pass
// corvan::vm::InternalCallOf<&Function>().
void EmbedApiAddInternalCall(const char* name, const void* function);
// A test suite's bracket around the fakes it registers: the table as it was at the save comes back at the restore,
// with what was marked to be kept (the engine's own calls registered when a suite started the runtime).
void EmbedApiSaveInternalCalls();
void EmbedApiRestoreInternalCalls();
void EmbedApiKeepInternalCallsOnRestore();
// Frees what the interface returned as new memory (type names).
void EmbedApiFree(void* memory);

// --- Domains, assemblies and images ----------------------------------------------------------------------------------
corvan::vm::DomainRecord* EmbedApiDomainGet();
const AssemblyRecord* EmbedApiFindAssembly(corvan::vm::DomainRecord* domain, const char* name);
const ImageRecord* EmbedApiAssemblyGetImage(const AssemblyRecord* assembly);
const ImageRecord* EmbedApiCoreLibraryImage();
const char* EmbedApiImageGetName(const ImageRecord* image);

// --- Classes ---------------------------------------------------------------------------------------------------------
VmClassRecord* EmbedApiClassFromName(const ImageRecord* image, const char* namespaze, const char* name);
VmClassRecord* EmbedApiClassFromType(const TypeDescriptor* type);
VmClassRecord* EmbedApiClassFromTypeObject(CorvanObject* typeObject);
const TypeDescriptor* EmbedApiClassGetType(VmClassRecord* klass);
const char* EmbedApiClassGetName(VmClassRecord* klass);
const char* EmbedApiClassGetNamespace(VmClassRecord* klass);
VmClassRecord* EmbedApiClassGetParent(VmClassRecord* klass);
VmClassRecord* EmbedApiClassGetDeclaringType(VmClassRecord* klass);
const ImageRecord* EmbedApiClassGetImage(VmClassRecord* klass);
const char* EmbedApiClassImageName(VmClassRecord* klass);
int32_t EmbedApiClassInstanceSize(VmClassRecord* klass);
int32_t EmbedApiClassValueSize(VmClassRecord* klass);
uint32_t EmbedApiClassGetFlags(VmClassRecord* klass);
bool EmbedApiClassIsAbstract(VmClassRecord* klass);
bool EmbedApiClassIsInterface(VmClassRecord* klass);
bool EmbedApiClassIsValueType(VmClassRecord* klass);
bool EmbedApiClassHasReferences(VmClassRecord* klass);
bool EmbedApiClassIsGenericDefinition(VmClassRecord* klass);
bool EmbedApiClassIsGenericInstance(VmClassRecord* klass);
// The underlying type of an enumeration; null for any other class.
const TypeDescriptor* EmbedApiClassUnderlyingType(VmClassRecord* klass);
bool EmbedApiClassIsEnum(VmClassRecord* klass);
// The element type of an array class; null for any other class.
const TypeDescriptor* EmbedApiClassElementType(VmClassRecord* klass);
bool EmbedApiClassIsSubclassOf(VmClassRecord* klass, VmClassRecord* parent, bool checkInterfaces);
bool EmbedApiClassHasParent(VmClassRecord* klass, VmClassRecord* parent);
bool EmbedApiClassHasAttribute(VmClassRecord* klass, VmClassRecord* attributeClass);
// Iterators: one pointer-sized cell owned by the caller, null before the first call.
VmFieldRecord* EmbedApiClassGetFields(VmClassRecord* klass, void** iterator);
const VmMethodRecord* EmbedApiClassGetMethods(VmClassRecord* klass, void** iterator);
// None for a generic instance.
VmClassRecord* EmbedApiClassGetNestedTypes(VmClassRecord* klass, void** iterator);
VmFieldRecord* EmbedApiClassGetFieldFromName(VmClassRecord* klass, const char* name);
VmClassRecord* EmbedApiArrayClassOf(VmClassRecord* elementClass, uint32_t rank);
int32_t EmbedApiArrayElementSize(VmClassRecord* arrayClass);

// --- Fields, methods and types ---------------------------------------------------------------------------------------
const char* EmbedApiFieldGetName(const VmFieldRecord* field);
const TypeDescriptor* EmbedApiFieldGetType(const VmFieldRecord* field);
VmClassRecord* EmbedApiFieldGetParent(const VmFieldRecord* field);
int32_t EmbedApiFieldGetOffset(const VmFieldRecord* field);
uint16_t EmbedApiFieldGetFlags(const VmFieldRecord* field);
bool EmbedApiFieldHasAttribute(const VmFieldRecord* field, VmClassRecord* attributeClass);
const char* EmbedApiMethodGetName(const VmMethodRecord* method);
const TypeDescriptor* EmbedApiMethodGetReturnType(const VmMethodRecord* method);
VmClassRecord* EmbedApiMethodGetClass(const VmMethodRecord* method);
uint32_t EmbedApiMethodGetParamCount(const VmMethodRecord* method);
// Null when `index` is not below the parameter count.
const TypeDescriptor* EmbedApiMethodGetParam(const VmMethodRecord* method, uint32_t index);
bool EmbedApiMethodIsInstance(const VmMethodRecord* method);
bool EmbedApiMethodIsGenericDefinition(const VmMethodRecord* method);
bool EmbedApiMethodIsGenericInstance(const VmMethodRecord* method);
bool EmbedApiMethodHasAttribute(const VmMethodRecord* method, VmClassRecord* attributeClass);
uint8_t EmbedApiTypeKind(const TypeDescriptor* type);
VmClassRecord* EmbedApiTypeGetElementOrClass(const TypeDescriptor* type);
// A new copy on every call; the caller frees it with EmbedApiFree.
char* EmbedApiTypeGetName(const TypeDescriptor* type);
CorvanObject* EmbedApiTypeObject(const TypeDescriptor* type);

// --- Objects, strings and arrays -------------------------------------------------------------------------------------
CorvanObject* EmbedApiNewObject(VmClassRecord* klass);
VmClassRecord* EmbedApiObjectGetClass(CorvanObject* object);
const VmMethodRecord* EmbedApiResolveVirtualMethod(CorvanObject* object, const VmMethodRecord* method);
void* EmbedApiObjectUnbox(CorvanObject* object);
CorvanObject* EmbedApiBoxValue(VmClassRecord* klass, void* value);
void EmbedApiMonitorEnter(CorvanObject* object);
void EmbedApiMonitorExit(CorvanObject* object);
ManagedStringHeader* EmbedApiStringNew(const char* text);
ManagedStringHeader* EmbedApiStringFromUtf8(const char* text);
ManagedStringHeader* EmbedApiStringNewLen(const char* bytes, uint32_t byteCount);
int32_t EmbedApiStringLength(ManagedStringHeader* string);
char16_t* EmbedApiStringChars(ManagedStringHeader* string);
ManagedArrayHeader* EmbedApiArrayNew(VmClassRecord* elementClass, int64_t length);
ManagedArrayHeader* EmbedApiArrayNewOfClass(VmClassRecord* arrayClass, int64_t length);
uint32_t EmbedApiArrayLength(ManagedArrayHeader* array);

// --- Invocation and exceptions ---------------------------------------------------------------------------------------
// For a method of a value type the receiver is the address of the value, which the method runs on in place.
CorvanObject* EmbedApiRuntimeInvoke(const VmMethodRecord* method, void* receiver, void** arguments,
                                    CorvanObject** exception);
CorvanObject* EmbedApiRuntimeInvokeObjectArgs(const VmMethodRecord* method, void* receiver, CorvanObject** arguments,
                                              int32_t count, CorvanObject** exception);
// Runs the parameterless constructor of the object's class; nothing for a class without one. The first drops a
// managed exception, the second stores it in the cell (null when none).
void EmbedApiRunDefaultConstructor(CorvanObject* object);
void EmbedApiRunDefaultConstructorWithException(CorvanObject* object, CorvanObject** exception);
[[noreturn]] void EmbedApiRaiseException(CorvanObject* exception);
CorvanObject* EmbedApiNewExceptionByName(const ImageRecord* image, const char* namespaze, const char* name,
                                         const char* message);
CorvanObject* EmbedApiNewArgumentNullException(const char* parameterName);
void EmbedApiDeliverUnhandledException(CorvanObject* exception);

// --- Collector and threads -------------------------------------------------------------------------------------------
void EmbedApiGcCollect();
uint32_t EmbedApiGcHandleNew(CorvanObject* object, bool pinned);
uint32_t EmbedApiGcHandleNewWeak(CorvanObject* object, bool trackResurrection);
CorvanObject* EmbedApiGcHandleGetTarget(uint32_t handle);
void EmbedApiGcHandleFree(uint32_t handle);
corvan::vm::ManagedThreadObject* EmbedApiThreadCurrent();
// The calling thread's managed thread object; the existing one when it is attached already.
corvan::vm::ManagedThreadObject* EmbedApiThreadAttach(corvan::vm::DomainRecord* domain);
void EmbedApiThreadDetach(corvan::vm::ManagedThreadObject* thread);

// --- Heap liveness walk ---------------------------------------------------------------------------------------------
// Begin, any number of walks from roots or statics, end. The report callback runs with the world stopped: it must not
// allocate managed objects.
corvan::vm::LivenessState* EmbedApiHeapWalkBegin(VmClassRecord* filter, int32_t maxCount,
                                                 corvan::vm::LivenessReportCallback report, void* userData,
                                                 corvan::vm::LivenessWorldCallback afterStart,
                                                 corvan::vm::LivenessWorldCallback beforeStop);
void EmbedApiHeapWalkFromRoot(CorvanObject* root, corvan::vm::LivenessState* state);
void EmbedApiHeapWalkFromStatics(corvan::vm::LivenessState* state);
void EmbedApiHeapWalkEnd(corvan::vm::LivenessState* state);
// True while a walk holds the world stopped: no managed object may be allocated nor its class read meanwhile.
bool EmbedApiHeapWalkActive();
