/*
 * Forwards the engine's plain function calls to the runtime and adapts them at the edge. The
 * adaptations are null answers for some null arguments, class initialisation ahead of several
 * reads of layout data, and a shifted receiver for methods of value types. The file keeps no state
 * of its own: domains, threads, handles and walk states live in the runtime and pass through as
 * pointers or numbers. EmbedApiNewObject is the one function here that catches a managed exception
 * itself. Many accessors read the record they are given directly and so need a non-null one.
 */
#include "Libraries/libcorvan/vm/EmbedApi.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Monitor.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/Runtime.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"
#include "Libraries/libcorvan/vm/RuntimeSettings.h"
#include "Libraries/libcorvan/vm/TypeFromName.h"
#include "Libraries/libcorvan/vm/TypeNames.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <clocale>
#include <cstring>
#include <string>

using namespace corvan::vm;

namespace
{
// The invoker of a value type's method expects the receiver one object header before the value (its code is the
// adjustor that steps over it); the engine hands the value's own address.
void* AdjustedReceiver(const VmMethodRecord* method, void* receiver)
{
    // With a 16-byte header, a value at 0x1010 is passed on as 0x1000, and the adjustor adds the
    // 16 bytes back. The result is only for the invoker: for an unboxed value, the bytes before it
    // are not an object header, so nothing may read them as one. Null, static methods and methods
    // of reference types pass through unchanged.
    if (receiver != nullptr && method != nullptr && method->declaring_class != nullptr &&
        method->declaring_class->valuetype && MethodIsInstance(method))
        return static_cast<uint8_t*>(receiver) - sizeof(CorvanObject);
    return receiver;
}
} // namespace

// --- Start-up and configuration ------------------------------------------------------------------------------------

bool EmbedApiInitialize(const char* rootDomainName)
{
    // A C program starts in the "C" locale; this switches every category for the whole process,
    // which also affects number formatting in native code such as printf. It comes first so that
    // runtime start-up already runs under the chosen locale.
    setlocale(LC_ALL, "");
    return InitializeRuntime(rootDomainName, "v2.0.50727");
}

void EmbedApiShutdown()
{
    ShutdownRuntime();
}

void EmbedApiSetConfigDirectory(const char* path)
{
    SetConfigDirectory(path);
}

void EmbedApiSetDataDirectory(const char* path)
{
    // Building a std::string from a null pointer is undefined, so null is turned into an empty
    // string here.
    corvan::utils::SetDataDirectory(path == nullptr ? std::string() : std::string(path));
}

void EmbedApiSetCommandLineArguments(int32_t count, const char* const* arguments)
{
    // A null array forces the count to 0, so the count never promises entries that are not there.
    corvan::utils::SetCommandLineArguments(arguments == nullptr ? 0 : count, arguments);
}

void EmbedApiSetApplicationConfiguration(const char* path)
{
    SetApplicationConfiguration(path);
}

void EmbedApiSetUnhandledExceptionPolicy(int32_t policy)
{
    SetUnhandledExceptionPolicy(policy);
}

void EmbedApiAddInternalCall(const char* name, const void* function)
{
    AddInternalCall(name, function);
}

void EmbedApiSaveInternalCalls()
{
    SaveInternalCalls();
}

void EmbedApiRestoreInternalCalls()
{
    RestoreInternalCalls();
}

void EmbedApiKeepInternalCallsOnRestore()
{
    KeepInternalCallsOnRestore();
}

void EmbedApiFree(void* memory)
{
    // Memory from EmbedApiTypeGetName was copied through the memory hooks and has to go back
    // through them, not through plain free.
    corvan::utils::HookFree(memory);
}

// --- Domains, assemblies and images ----------------------------------------------------------------------------------

DomainRecord* EmbedApiDomainGet()
{
    return GetRootDomain();
}

const AssemblyRecord* EmbedApiFindAssembly(DomainRecord*, const char* name)
{
    // The domain argument is ignored: the process has one domain, and the lookup goes by name
    // alone.
    return name == nullptr ? nullptr : LoadAssemblyByName(name);
}

const ImageRecord* EmbedApiAssemblyGetImage(const AssemblyRecord* assembly)
{
    return assembly == nullptr ? nullptr : ImageOfAssembly(assembly);
}

const ImageRecord* EmbedApiCoreLibraryImage()
{
    return CoreClasses().corlib;
}

const char* EmbedApiImageGetName(const ImageRecord* image)
{
    return image == nullptr ? nullptr : ImageName(image);
}

// --- Classes ---------------------------------------------------------------------------------------------------------

VmClassRecord* EmbedApiClassFromName(const ImageRecord* image, const char* namespaze, const char* name)
{
    // A null namespace is refused, not read as the global namespace.
    if (image == nullptr || namespaze == nullptr || name == nullptr)
        return nullptr;
    return ImageClassFromName(image, namespaze, name);
}

VmClassRecord* EmbedApiClassFromType(const TypeDescriptor* type)
{
    return type == nullptr ? nullptr : ClassFromType(type);
}

VmClassRecord* EmbedApiClassFromTypeObject(CorvanObject* typeObject)
{
    return ClassOfReflectionType(typeObject);
}

const TypeDescriptor* EmbedApiClassGetType(VmClassRecord* klass)
{
    // Reads the record without a null test, as the plain class getters below do; the caller has to
    // check the result of a lookup before passing it here.
    return klass->byval_arg;
}

const char* EmbedApiClassGetName(VmClassRecord* klass)
{
    return klass->name;
}

const char* EmbedApiClassGetNamespace(VmClassRecord* klass)
{
    return klass->namespaze;
}

VmClassRecord* EmbedApiClassGetParent(VmClassRecord* klass)
{
    return klass->parent;
}

VmClassRecord* EmbedApiClassGetDeclaringType(VmClassRecord* klass)
{
    return klass->declaring_class;
}

const ImageRecord* EmbedApiClassGetImage(VmClassRecord* klass)
{
    return klass->image;
}

const char* EmbedApiClassImageName(VmClassRecord* klass)
{
    // A class record may carry no image, in which case there is no name to give.
    return klass->image == nullptr ? nullptr : ImageName(klass->image);
}

int32_t EmbedApiClassInstanceSize(VmClassRecord* klass)
{
    // The size is read only after initialisation, because a class that has not been initialised
    // may not have its layout worked out yet.
    EnsureClassInitialized(klass);
    return static_cast<int32_t>(klass->instance_size);
}

int32_t EmbedApiClassValueSize(VmClassRecord* klass)
{
    EnsureClassInitialized(klass);
    // Asks for the size of one array element of this class, not for instance_size, so the answer
    // can differ from EmbedApiClassInstanceSize for the same class.
    return ArrayElementSize(klass);
}

uint32_t EmbedApiClassGetFlags(VmClassRecord* klass)
{
    return klass->flags;
}

bool EmbedApiClassIsAbstract(VmClassRecord* klass)
{
    return ClassIsAbstract(klass);
}

bool EmbedApiClassIsInterface(VmClassRecord* klass)
{
    return ClassIsInterfaceLike(klass);
}

bool EmbedApiClassIsValueType(VmClassRecord* klass)
{
    return klass->valuetype != 0;
}

bool EmbedApiClassHasReferences(VmClassRecord* klass)
{
    // The flag is part of what initialisation settles, so reading it earlier could give a wrong
    // "no".
    EnsureClassInitialized(klass);
    return klass->has_references != 0;
}

bool EmbedApiClassIsGenericDefinition(VmClassRecord* klass)
{
    return klass->is_generic != 0;
}

bool EmbedApiClassIsGenericInstance(VmClassRecord* klass)
{
    return ClassIsGenericInstance(klass);
}

const TypeDescriptor* EmbedApiClassUnderlyingType(VmClassRecord* klass)
{
    EnsureClassInitialized(klass);
    // An element_class that is missing or points back at the class itself means there is no
    // separate underlying type. For an enumeration over int, element_class is the int class and
    // its type is returned.
    if (klass->element_class == nullptr || klass->element_class == klass)
        return nullptr;
    return klass->element_class->byval_arg;
}

bool EmbedApiClassIsEnum(VmClassRecord* klass)
{
    return klass->enumtype != 0;
}

const TypeDescriptor* EmbedApiClassElementType(VmClassRecord* klass)
{
    // The rank has to be tested as well, because element_class can also be set on a class that is
    // not an array, as EmbedApiClassUnderlyingType relies on. Rank 0 marks such a class.
    if (klass->rank == 0 || klass->element_class == nullptr)
        return nullptr;
    return klass->element_class->byval_arg;
}

bool EmbedApiClassIsSubclassOf(VmClassRecord* klass, VmClassRecord* parent, bool checkInterfaces)
{
    return IsClassSubclassOf(klass, parent, checkInterfaces);
}

bool EmbedApiClassHasParent(VmClassRecord* klass, VmClassRecord* parent)
{
    // Both classes are initialised before the test, whereas EmbedApiClassIsSubclassOf passes its
    // arguments straight on. Neither may be null.
    EnsureClassInitialized(klass);
    EnsureClassInitialized(parent);
    return ClassHasParent(klass, parent);
}

bool EmbedApiClassHasAttribute(VmClassRecord* klass, VmClassRecord* attributeClass)
{
    return ClassHasAttribute(klass, attributeClass);
}

VmFieldRecord* EmbedApiClassGetFields(VmClassRecord* klass, void** iterator)
{
    // The caller passes the same cell back unchanged on each call and stops at the first null
    // result.
    return ClassNextField(klass, iterator);
}

const VmMethodRecord* EmbedApiClassGetMethods(VmClassRecord* klass, void** iterator)
{
    return ClassNextMethod(klass, iterator);
}

VmClassRecord* EmbedApiClassGetNestedTypes(VmClassRecord* klass, void** iterator)
{
    // Answered before the iterator is touched, so the caller's cell keeps its value and a loop
    // ends at once.
    if (ClassIsGenericInstance(klass))
        return nullptr;
    return ClassNextNestedType(klass, iterator);
}

VmFieldRecord* EmbedApiClassGetFieldFromName(VmClassRecord* klass, const char* name)
{
    return name == nullptr ? nullptr : ClassFieldByName(klass, name);
}

VmClassRecord* EmbedApiArrayClassOf(VmClassRecord* elementClass, uint32_t rank)
{
    return GetArrayClass(elementClass, rank, false);
}

int32_t EmbedApiArrayElementSize(VmClassRecord* arrayClass)
{
    // Takes the array class itself, not the class of its elements: for the size of one int in an
    // int[], pass the int[] class.
    EnsureClassInitialized(arrayClass);
    return static_cast<int32_t>(arrayClass->element_size);
}

// --- Fields, methods and types ---------------------------------------------------------------------------------------

const char* EmbedApiFieldGetName(const VmFieldRecord* field)
{
    return FieldGetName(field);
}

const TypeDescriptor* EmbedApiFieldGetType(const VmFieldRecord* field)
{
    return FieldGetType(field);
}

VmClassRecord* EmbedApiFieldGetParent(const VmFieldRecord* field)
{
    return FieldGetParent(field);
}

int32_t EmbedApiFieldGetOffset(const VmFieldRecord* field)
{
    return FieldGetOffset(field);
}

uint16_t EmbedApiFieldGetFlags(const VmFieldRecord* field)
{
    return FieldGetFlags(field);
}

bool EmbedApiFieldHasAttribute(const VmFieldRecord* field, VmClassRecord* attributeClass)
{
    return FieldHasAttribute(field, attributeClass);
}

const char* EmbedApiMethodGetName(const VmMethodRecord* method)
{
    return MethodGetName(method);
}

const TypeDescriptor* EmbedApiMethodGetReturnType(const VmMethodRecord* method)
{
    return MethodGetReturnType(method);
}

VmClassRecord* EmbedApiMethodGetClass(const VmMethodRecord* method)
{
    return MethodGetDeclaringClass(method);
}

uint32_t EmbedApiMethodGetParamCount(const VmMethodRecord* method)
{
    return MethodParameterCount(method);
}

const TypeDescriptor* EmbedApiMethodGetParam(const VmMethodRecord* method, uint32_t index)
{
    // The index is unsigned, so a negative number converted by the caller becomes very large and
    // is refused too. For a method with two parameters, 0 and 1 get through and 2 gives null.
    if (index >= MethodParameterCount(method))
        return nullptr;
    return MethodGetParameterType(method, index);
}

bool EmbedApiMethodIsInstance(const VmMethodRecord* method)
{
    return MethodIsInstance(method);
}

bool EmbedApiMethodIsGenericDefinition(const VmMethodRecord* method)
{
    return MethodIsGeneric(method);
}

bool EmbedApiMethodIsGenericInstance(const VmMethodRecord* method)
{
    return MethodIsInflated(method);
}

bool EmbedApiMethodHasAttribute(const VmMethodRecord* method, VmClassRecord* attributeClass)
{
    return MethodHasAttribute(method, attributeClass);
}

uint8_t EmbedApiTypeKind(const TypeDescriptor* type)
{
    // Narrows the kind to a byte for the caller; the type must not be null, unlike in
    // EmbedApiTypeGetElementOrClass below.
    return static_cast<uint8_t>(type->type);
}

VmClassRecord* EmbedApiTypeGetElementOrClass(const TypeDescriptor* type)
{
    if (type == nullptr)
        return nullptr;
    // The two array kinds keep their element type in different members of the data: a plain vector
    // points at it directly, a general array goes through a separate array record. Reading the
    // wrong member would misinterpret the pointer, so the kind is tested first. Only one level is
    // taken off: int[] gives int, and int[][] gives int[].
    if (type->type == kElementSzArray && type->data.elementType != nullptr)
        return ClassFromType(type->data.elementType);
    if (type->type == kElementArray && type->data.arrayType != nullptr)
        return ClassFromType(type->data.arrayType->element_type);
    // Reached by types that are not arrays, and by an array type whose element data is null; both
    // give the class of the type itself.
    return ClassFromType(type);
}

char* EmbedApiTypeGetName(const TypeDescriptor* type)
{
    if (type == nullptr)
        return nullptr;
    // The std::string is a temporary that dies at the end of this statement, so its characters
    // must be copied before they are returned.
    return corvan::utils::CopyCString(GetTypeName(type, kTypeNameFormatIL).c_str());
}

CorvanObject* EmbedApiTypeObject(const TypeDescriptor* type)
{
    return GetReflectionTypeObject(type);
}

// --- Objects, strings and arrays -------------------------------------------------------------------------------------

CorvanObject* EmbedApiNewObject(VmClassRecord* klass)
{
    try
    {
        return AllocateManagedObject(klass);
    }
    catch (const CorvanExceptionWrapper&)
    {
        // Only the managed wrapper is turned into null; any other C++ exception still goes
        // through. The reason for the failure is lost, so the caller sees just that there is no
        // object.
        return nullptr;
    }
}

VmClassRecord* EmbedApiObjectGetClass(CorvanObject* object)
{
    return ObjectClass(object);
}

const VmMethodRecord* EmbedApiResolveVirtualMethod(CorvanObject* object, const VmMethodRecord* method)
{
    return VirtualMethodOf(object, method);
}

void* EmbedApiObjectUnbox(CorvanObject* object)
{
    return UnboxValuePointer(object);
}

CorvanObject* EmbedApiBoxValue(VmClassRecord* klass, void* value)
{
    return BoxValue(klass, value);
}

void EmbedApiMonitorEnter(CorvanObject* object)
{
    // Pairs with EmbedApiMonitorExit: each successful enter needs one exit on the same thread, or
    // other threads stay locked out of the object.
    MonitorEnter(object);
}

void EmbedApiMonitorExit(CorvanObject* object)
{
    MonitorExit(object);
}

ManagedStringHeader* EmbedApiStringNew(const char* text)
{
    // The same call as in EmbedApiStringFromUtf8, so the two entry points can be used
    // interchangeably.
    return NewStringFromUtf8(text);
}

ManagedStringHeader* EmbedApiStringFromUtf8(const char* text)
{
    return NewStringFromUtf8(text);
}

// The length counts bytes, not characters: "é" takes two bytes in UTF-8, so it needs a count of 2.
ManagedStringHeader* EmbedApiStringNewLen(const char* bytes, uint32_t byteCount)
{
    return NewStringFromUtf8Counted(bytes, byteCount);
}

int32_t EmbedApiStringLength(ManagedStringHeader* string)
{
    return StringLength(string);
}

char16_t* EmbedApiStringChars(ManagedStringHeader* string)
{
    // These are UTF-16 units, although the functions that create strings take UTF-8, so the two
    // forms cannot be exchanged without conversion.
    return StringChars(string);
}

ManagedArrayHeader* EmbedApiArrayNew(VmClassRecord* elementClass, int64_t length)
{
    // Takes the class of the elements, whereas EmbedApiArrayNewOfClass takes the array class: an
    // int[] is made from the int class here and from the int[] class there.
    return NewVectorOf(elementClass, length);
}

ManagedArrayHeader* EmbedApiArrayNewOfClass(VmClassRecord* arrayClass, int64_t length)
{
    // The caller supplies the array class directly, so it may not have been used before and is
    // initialised ahead of the allocation.
    EnsureClassInitialized(arrayClass);
    return AllocateVectorArray(arrayClass, length);
}

uint32_t EmbedApiArrayLength(ManagedArrayHeader* array)
{
    // The stored length is narrowed to 32 bits. The array must not be null.
    return static_cast<uint32_t>(array->max_length);
}

// --- Invocation and exceptions ---------------------------------------------------------------------------------------

CorvanObject* EmbedApiRuntimeInvoke(const VmMethodRecord* method, void* receiver, void** arguments,
                                    CorvanObject** exception)
{
    // For a boxed value, the caller passes the address of the value inside the box, such as
    // EmbedApiObjectUnbox gives, and not the box. If the box is at 0x1000 and its value at 0x1010,
    // the adjustment lands on 0x1000 again.
    return RuntimeInvoke(method, AdjustedReceiver(method, receiver), arguments, exception);
}

CorvanObject* EmbedApiRuntimeInvokeObjectArgs(const VmMethodRecord* method, void* receiver, CorvanObject** arguments,
                                              int32_t count, CorvanObject** exception)
{
    // The receiver follows the same rule as in EmbedApiRuntimeInvoke; the difference is that the
    // arguments are managed objects, with their number given separately.
    return RuntimeInvokeWithObjectArgs(method, AdjustedReceiver(method, receiver), arguments, count, exception);
}

void EmbedApiRunDefaultConstructor(CorvanObject* object)
{
    // The local cell receives the exception so that it does not leave the call; it is then
    // discarded, and the caller cannot tell that the constructor failed.
    CorvanObject* dropped = nullptr;
    RunDefaultConstructor(object, &dropped);
}

void EmbedApiRunDefaultConstructorWithException(CorvanObject* object, CorvanObject** exception)
{
    // Going through a local cell lets the caller pass null for `exception`. A given cell is
    // written in every case, so an old value in it is replaced by null when the constructor
    // succeeds.
    CorvanObject* raised = nullptr;
    RunDefaultConstructor(object, &raised);
    if (exception != nullptr)
        *exception = raised;
}

void EmbedApiRaiseException(CorvanObject* exception)
{
    // Control does not come back: the exception unwinds the native frames above as a C++
    // exception, so whatever they hold has to be released by destructors.
    RaiseManagedException(exception);
}

CorvanObject* EmbedApiNewExceptionByName(const ImageRecord* image, const char* namespaze, const char* name,
                                         const char* message)
{
    // Only makes the object; nothing is thrown until it is passed to EmbedApiRaiseException.
    return MakeExceptionByName(image, namespaze, name, message);
}

CorvanObject* EmbedApiNewArgumentNullException(const char* parameterName)
{
    return MakeArgumentNullException(parameterName);
}

void EmbedApiDeliverUnhandledException(CorvanObject* exception)
{
    DeliverUnhandledException(exception);
}

// --- Collector and threads -------------------------------------------------------------------------------------------

void EmbedApiGcCollect()
{
    corvan::gc::Collect();
}

uint32_t EmbedApiGcHandleNew(CorvanObject* object, bool pinned)
{
    // A strong handle keeps its object alive until EmbedApiGcHandleFree is called, so a handle
    // that is never freed holds the object for good.
    return corvan::gc::GCHandleNew(object, pinned);
}

uint32_t EmbedApiGcHandleNewWeak(CorvanObject* object, bool trackResurrection)
{
    // A weak handle does not keep its object alive, so its target has to be checked for null after
    // each EmbedApiGcHandleGetTarget. The handle itself still has to be freed.
    return corvan::gc::GCHandleNewWeak(object, trackResurrection);
}

CorvanObject* EmbedApiGcHandleGetTarget(uint32_t handle)
{
    return corvan::gc::GCHandleGetTarget(handle);
}

void EmbedApiGcHandleFree(uint32_t handle)
{
    corvan::gc::GCHandleFree(handle);
}

ManagedThreadObject* EmbedApiThreadCurrent()
{
    return GetCurrentManagedThread();
}

ManagedThreadObject* EmbedApiThreadAttach(DomainRecord* domain)
{
    // The thread starts in the domain's default context, so MakeDefaultContext should have run by
    // then; a null domain attaches the thread without a context.
    return AttachThread(domain == nullptr ? nullptr : domain->default_context);
}

void EmbedApiThreadDetach(ManagedThreadObject* thread)
{
    // Null is ignored, so the result of EmbedApiThreadCurrent can be passed on directly, even on a
    // thread that is not attached.
    if (thread != nullptr)
        DetachThread(thread);
}

// --- Heap liveness walk ------------------------------------------------------------------------------------------------

corvan::vm::LivenessState* EmbedApiHeapWalkBegin(VmClassRecord* filter, int32_t maxCount,
                                                 corvan::vm::LivenessReportCallback report, void* userData,
                                                 corvan::vm::LivenessWorldCallback afterStart,
                                                 corvan::vm::LivenessWorldCallback beforeStop)
{
    // The returned state ties the steps together: it goes to each walk and finally to
    // EmbedApiHeapWalkEnd. The filter, the limit and the callbacks are fixed here for the whole
    // calculation.
    return corvan::vm::BeginLivenessCalculation(filter, maxCount, report, userData, afterStart, beforeStop);
}

void EmbedApiHeapWalkFromRoot(CorvanObject* root, corvan::vm::LivenessState* state)
{
    // The walk returns nothing itself; what it finds goes to the report callback given at the
    // beginning.
    corvan::vm::LivenessFromRoot(root, state);
}

void EmbedApiHeapWalkFromStatics(corvan::vm::LivenessState* state)
{
    corvan::vm::LivenessFromStatics(state);
}

void EmbedApiHeapWalkEnd(corvan::vm::LivenessState* state)
{
    // Ends the calculation, so the state must not be passed to another walk afterwards; a new one
    // begins with EmbedApiHeapWalkBegin.
    corvan::vm::EndLivenessCalculation(state);
}

bool EmbedApiHeapWalkActive()
{
    return corvan::vm::IsLivenessCalculationActive();
}
