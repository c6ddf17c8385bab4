// Bodies of VelmoEngine.JavaObjectHandle, JavaClassHandle, AndroidJavaProxy and JavaRunnableProxy: Java objects and
// classes held through global references, made by class name or from a raw reference, disposed once; void calls by
// method name with managed arguments; proxies whose Java object the native side makes once.
#include "Managed/VelmoEngine/JavaBridgeSupport.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;
using java_bridge::NewGlobalRef;
using java_bridge::RaiseWithMessage;

namespace
{
using Handle = VelmoEngine_JavaObjectHandle;
using ClassHandle = VelmoEngine_JavaClassHandle;
using GlobalRef = VelmoEngine_JavaGlobalRef;

ManagedStringHeader* Concat(ManagedStringHeader* a, ManagedStringHeader* b)
{
    return System_String_Concat_String_String(a, b, nullptr);
}

void DisposeHandle(Handle* handle)
{
    VelmoEngine_JavaObjectHandle_Dispose(handle, nullptr);
}

// try { call(ids and values) } finally { ReleaseArgumentValues(args, values); }
template<class Call>
void WithArgumentValues(ManagedArrayHeader* args, Call call)
{
    ManagedArrayHeader* values = VelmoEngine_AndroidJNIHelperInternal_BuildArgumentValues(args, nullptr);
    TryFinally([&] { call(values); }, [&] { VelmoEngine_AndroidJNIHelperInternal_ReleaseArgumentValues(args, values, nullptr); });
}
} // namespace

// static JavaObjectHandle() { traceEnabled = false; }
void VelmoEngine_JavaObjectHandle_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaObjectHandle_cctor_Uses();
    static_cast<VelmoEngine_JavaObjectHandle_StaticFields*>(uses.JavaObjectHandle->static_data)->traceEnabled = false;
}

void VelmoEngine_JavaObjectHandle_ctor_Name(Handle* receiver, ManagedStringHeader* className, ManagedArrayHeader* args, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    VelmoEngine_JavaObjectHandle_InitFromClassName(receiver, className, args, nullptr);
}

// The caller keeps its own reference; the class's local reference is deleted here.
void VelmoEngine_JavaObjectHandle_ctor_Reference(Handle* receiver, intptr_t jobject, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaObjectHandle_ctor_Reference_Uses();
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    if (jobject == 0)
        RaiseWithMessage(uses.Exception, uses.Str_JNI_a_Java_object_handl);
    const intptr_t jclass = VelmoEngine_AndroidJNIGuarded_GetObjectClass(jobject, nullptr);
    receiver->objectRef = NewGlobalRef(uses.JavaGlobalRef, jobject);
    receiver->classRef = NewGlobalRef(uses.JavaGlobalRef, jclass);
    VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(jclass, nullptr);
}

void VelmoEngine_JavaObjectHandle_ctor(Handle* receiver, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
}

// The Java class object serves as the class reference; the looked-up class handle is disposed in every case, and a
// failure leaves the handle without an object reference (its disposal skips what is absent).
void VelmoEngine_JavaObjectHandle_InitFromClassName(Handle* receiver, ManagedStringHeader* className, ManagedArrayHeader* args, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaObjectHandle_InitFromClassName_Uses();
    VelmoEngine_JavaObjectHandle_TraceIfEnabled(Concat(uses.Str_Creating_Java_object, className), nullptr);
    args = VelmoEngine_AndroidJNIHelperInternal_ArgumentsOrOneNull(args, nullptr);
    Handle* cls = VelmoEngine_JavaObjectHandle_ClassForName(className, nullptr);
    TryFinally(
        [&] {
            receiver->classRef = NewGlobalRef(uses.JavaGlobalRef, VelmoEngine_JavaObjectHandle_RawObjectRef(cls, nullptr));
            WithArgumentValues(args, [&](ManagedArrayHeader* values) {
                const intptr_t javaClass = VelmoEngine_JavaObjectHandle_RawClassRef(receiver, nullptr);
                ManagedStringHeader* signature = VelmoEngine_AndroidJNIHelperInternal_VoidSignatureOf(args, nullptr);
                const intptr_t constructorId = VelmoEngine_AndroidJNIHelperInternal_LookupConstructorId_Signature(javaClass, signature, nullptr);
                const intptr_t jobject = VelmoEngine_AndroidJNIGuarded_NewObject(javaClass, constructorId, values, nullptr);
                receiver->objectRef = NewGlobalRef(uses.JavaGlobalRef, jobject);
                VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(jobject, nullptr);
            });
        },
        [&] { DisposeHandle(cls); });
}

// public void Dispose() { Dispose(true); GC.SuppressFinalize(this); }
void VelmoEngine_JavaObjectHandle_Dispose(Handle* receiver, const VmMethodRecord*)
{
    VelmoEngine_JavaObjectHandle_Dispose_System_Boolean_Virtual(receiver, true);
    corvan::gc::SuppressFinalize(&CodegenNullCheck(receiver)->object);
}

// Each reference holder disposes once; an absent one (a construction that failed) is skipped.
void VelmoEngine_JavaObjectHandle_Dispose_Disposing(Handle* receiver, bool, const VmMethodRecord*)
{
    if (receiver->objectRef != nullptr)
        VelmoEngine_JavaGlobalRef_Dispose(receiver->objectRef, nullptr);
    if (receiver->classRef != nullptr)
        VelmoEngine_JavaGlobalRef_Dispose(receiver->classRef, nullptr);
}

// ~JavaObjectHandle() { try { Dispose(true); } finally { base.Finalize(); } }
void VelmoEngine_JavaObjectHandle_Finalize(Handle* receiver, const VmMethodRecord*)
{
    TryFinally([&] { VelmoEngine_JavaObjectHandle_Dispose_System_Boolean_Virtual(receiver, true); },
               [&] { System_Object_Finalize(AsBase<System_Object>(receiver), nullptr); });
}

// The method id is looked up before any argument is converted, so a failed lookup makes no Java strings or arrays.
void VelmoEngine_JavaObjectHandle_CallMethod(Handle* receiver, ManagedStringHeader* methodName, ManagedArrayHeader* args, const VmMethodRecord*)
{
    args = VelmoEngine_AndroidJNIHelperInternal_ArgumentsOrOneNull(args, nullptr);
    const intptr_t methodId = VelmoEngine_AndroidJNIHelperInternal_LookupMethodId_Signature(
        VelmoEngine_JavaObjectHandle_RawClassRef(receiver, nullptr), methodName, VelmoEngine_AndroidJNIHelperInternal_VoidSignatureOf(args, nullptr), false, nullptr);
    WithArgumentValues(args, [&](ManagedArrayHeader* values) {
        VelmoEngine_AndroidJNIGuarded_CallVoidMethod(VelmoEngine_JavaObjectHandle_RawObjectRef(receiver, nullptr), methodId, values, nullptr);
    });
}

void VelmoEngine_JavaObjectHandle_CallStaticMethod(Handle* receiver, ManagedStringHeader* methodName, ManagedArrayHeader* args, const VmMethodRecord*)
{
    args = VelmoEngine_AndroidJNIHelperInternal_ArgumentsOrOneNull(args, nullptr);
    const intptr_t javaClass = VelmoEngine_JavaObjectHandle_RawClassRef(receiver, nullptr);
    const intptr_t methodId =
        VelmoEngine_AndroidJNIHelperInternal_LookupMethodId_Signature(javaClass, methodName, VelmoEngine_AndroidJNIHelperInternal_VoidSignatureOf(args, nullptr), true, nullptr);
    WithArgumentValues(args, [&](ManagedArrayHeader* values) { VelmoEngine_AndroidJNIGuarded_CallStaticVoidMethod(javaClass, methodId, values, nullptr); });
}

intptr_t VelmoEngine_JavaObjectHandle_RawObjectRef(Handle* receiver, const VmMethodRecord*)
{
    return VelmoEngine_JavaGlobalRef_op_Implicit(CodegenNullCheck(receiver)->objectRef, nullptr);
}

intptr_t VelmoEngine_JavaObjectHandle_RawClassRef(Handle* receiver, const VmMethodRecord*)
{
    return VelmoEngine_JavaGlobalRef_op_Implicit(CodegenNullCheck(receiver)->classRef, nullptr);
}

// The local reference is deleted whether the construction succeeds or raises.
Handle* VelmoEngine_JavaObjectHandle_AdoptObjectRef(intptr_t jobject, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaObjectHandle_AdoptObjectRef_Uses();
    Handle* handle = nullptr;
    TryFinally(
        [&] {
            handle = NewObject<Handle>(uses.JavaObjectHandle);
            VelmoEngine_JavaObjectHandle_ctor_Reference(handle, jobject, nullptr);
        },
        [&] { VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(jobject, nullptr); });
    return handle;
}

ClassHandle* VelmoEngine_JavaObjectHandle_AdoptClassRef(intptr_t jclass, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaObjectHandle_AdoptClassRef_Uses();
    ClassHandle* handle = nullptr;
    TryFinally(
        [&] {
            handle = NewObject<ClassHandle>(uses.JavaClassHandle);
            VelmoEngine_JavaClassHandle_ctor_Reference(handle, jclass, nullptr);
        },
        [&] { VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(jclass, nullptr); });
    return handle;
}

Handle* VelmoEngine_JavaObjectHandle_HandleOfLocalRef(intptr_t jobject, bool asClass, const VmMethodRecord*)
{
    if (jobject == 0)
        return nullptr;
    return asClass ? AsBase<Handle>(VelmoEngine_JavaObjectHandle_AdoptClassRef(jobject, nullptr)) : VelmoEngine_JavaObjectHandle_AdoptObjectRef(jobject, nullptr);
}

// The Java class type's handle is made on first use (without a lock: a racing second one is left to its finaliser)
// and stays null while its construction fails, so every later call tries again.
Handle* VelmoEngine_JavaObjectHandle_ClassForName(ManagedStringHeader* className, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaObjectHandle_ClassForName_Uses();
    auto* statics = StaticFieldsOf<VelmoEngine_JavaObjectHandle_StaticFields>(uses.JavaObjectHandle);
    if (statics->classTypeHandle == nullptr)
    {
        auto* classType = NewObject<ClassHandle>(uses.JavaClassHandle);
        VelmoEngine_JavaClassHandle_ctor_Reference(classType, VelmoEngine_AndroidJNIGuarded_FindClass(uses.Str_java_lang_Class, nullptr), nullptr);
        statics->classTypeHandle = classType;
    }
    ManagedArrayHeader* args = CodegenNewVector(uses.System_Object_Array, 1);
    StoreArrayReference(args, 0, &System_String_Replace_Char_Char(reinterpret_cast<System_String*>(CodegenNullCheck(className)), u'/', u'.', nullptr)->object);
    return reinterpret_cast<Handle*>(CallMethod<CorvanObject*>(uses.JavaObjectHandle_InvokeStaticMethod_VelmoEngine_JavaObjectHandle,
                                                                AsBase<Handle>(statics->classTypeHandle), uses.Str_forName, args));
}

void VelmoEngine_JavaObjectHandle_TraceIfEnabled(ManagedStringHeader* text, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaObjectHandle_TraceIfEnabled_Uses();
    if (StaticFieldsOf<VelmoEngine_JavaObjectHandle_StaticFields>(uses.JavaObjectHandle)->traceEnabled)
        VelmoEngine_Debug_LogMessage(AsObject(text), nullptr);
}

// ---- JavaClassHandle -------------------------------------------------------------------------------------------

void VelmoEngine_JavaClassHandle_ctor_Name(ClassHandle* receiver, ManagedStringHeader* className, const VmMethodRecord*)
{
    VelmoEngine_JavaObjectHandle_ctor(AsBase<Handle>(receiver), nullptr);
    VelmoEngine_JavaClassHandle_InitFromClassName(receiver, className, nullptr);
}

void VelmoEngine_JavaClassHandle_ctor_Reference(ClassHandle* receiver, intptr_t jclass, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaClassHandle_ctor_Reference_Uses();
    VelmoEngine_JavaObjectHandle_ctor(AsBase<Handle>(receiver), nullptr);
    if (jclass == 0)
        RaiseWithMessage(uses.Exception, uses.Str_JNI_a_Java_class_handle);
    Handle* handle = AsBase<Handle>(receiver);
    handle->classRef = NewGlobalRef(uses.JavaGlobalRef, jclass);
    handle->objectRef = NewGlobalRef(uses.JavaGlobalRef, 0);
}

void VelmoEngine_JavaClassHandle_InitFromClassName(ClassHandle* receiver, ManagedStringHeader* className, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaClassHandle_InitFromClassName_Uses();
    VelmoEngine_JavaObjectHandle_TraceIfEnabled(Concat(uses.Str_Finding_Java_class, className), nullptr);
    Handle* cls = VelmoEngine_JavaObjectHandle_ClassForName(className, nullptr);
    TryFinally(
        [&] {
            Handle* handle = AsBase<Handle>(receiver);
            handle->classRef = NewGlobalRef(uses.JavaGlobalRef, VelmoEngine_JavaObjectHandle_RawObjectRef(cls, nullptr));
            handle->objectRef = NewGlobalRef(uses.JavaGlobalRef, 0);
        },
        [&] { DisposeHandle(cls); });
}

// ---- Proxies ---------------------------------------------------------------------------------------------------

// static AndroidJavaProxy()
// {
//     proxyFactoryClass = new JavaGlobalRef(AndroidJNIGuarded.FindClass("org/velmo/bridge/BridgeSupport"));
//     proxyFactoryId = AndroidJNIGuarded.GetStaticMethodID(proxyFactoryClass, "createProxy", "(Ljava/lang/Class;J)Ljava/lang/Object;");
// }
void VelmoEngine_AndroidJavaProxy_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJavaProxy_cctor_Uses();
    auto* statics = static_cast<VelmoEngine_AndroidJavaProxy_StaticFields*>(uses.AndroidJavaProxy->static_data);
    statics->proxyFactoryClass = NewGlobalRef(uses.JavaGlobalRef, VelmoEngine_AndroidJNIGuarded_FindClass(uses.Str_org_velmo_bridge_BridgeS, nullptr));
    statics->proxyFactoryId = VelmoEngine_AndroidJNIGuarded_GetStaticMethodID(statics->proxyFactoryClass->rawRef, uses.Str_createProxy,
                                                                             uses.Str_Ljava_lang_Class_J_Ljav, nullptr);
}

// The constructors run the static set-up first, as the class's static constructor runs before its first instance.
void VelmoEngine_AndroidJavaProxy_ctor_Name(VelmoEngine_AndroidJavaProxy* receiver, ManagedStringHeader* javaInterface, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJavaProxy_ctor_Name_Uses();
    EnsureTypeInitialized(uses.AndroidJavaProxy);
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    auto* interfaceClass = NewObject<ClassHandle>(uses.JavaClassHandle);
    VelmoEngine_JavaClassHandle_ctor_Name(interfaceClass, javaInterface, nullptr);
    receiver->interfaceClass = interfaceClass;
}

void VelmoEngine_AndroidJavaProxy_ctor_Class(VelmoEngine_AndroidJavaProxy* receiver, ClassHandle* javaInterface, const VmMethodRecord*)
{
    EnsureTypeInitialized(VelmoEngine_AndroidJavaProxy_ctor_Class_Uses().AndroidJavaProxy);
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->interfaceClass = javaInterface;
}

// Made once and kept; a failure leaves javaProxy null, so the next request asks again.
Handle* VelmoEngine_AndroidJavaProxy_GetJavaProxy(VelmoEngine_AndroidJavaProxy* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->javaProxy == nullptr)
        receiver->javaProxy = VelmoEngine_JavaObjectHandle_AdoptObjectRef(VelmoEngine_AndroidJNIHelper_CreateJavaProxy(receiver, nullptr), nullptr);
    return receiver->javaProxy;
}

// A Java call of an interface method the managed proxy does not implement.
CorvanObject* VelmoEngine_AndroidJavaProxy_Invoke(VelmoEngine_AndroidJavaProxy*, ManagedStringHeader* methodName, ManagedArrayHeader*, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJavaProxy_Invoke_Uses();
    RaiseWithMessage(uses.Exception, Concat(uses.Str_JNI_the_Java_proxy_has, methodName));
}

void VelmoEngine_JavaRunnableProxy_ctor(VelmoEngine_JavaRunnableProxy* receiver, VelmoEngine_JavaRunnableCallback* runnable, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaRunnableProxy_ctor_Uses();
    VelmoEngine_AndroidJavaProxy_ctor_Name(AsBase<VelmoEngine_AndroidJavaProxy>(receiver), uses.Str_java_lang_Runnable, nullptr);
    receiver->runnableCallback = runnable;
}

// Java's run() runs the callback on the calling thread.
CorvanObject* VelmoEngine_JavaRunnableProxy_Invoke(VelmoEngine_JavaRunnableProxy* receiver, ManagedStringHeader* methodName, ManagedArrayHeader* args,
                                                   const VmMethodRecord*)
{
    const auto uses = VelmoEngine_JavaRunnableProxy_Invoke_Uses();
    if (!System_String_op_Equality(methodName, uses.Str_run, nullptr))
        return VelmoEngine_AndroidJavaProxy_Invoke(AsBase<VelmoEngine_AndroidJavaProxy>(receiver), methodName, args, nullptr);
    VelmoEngine_JavaRunnableCallback_Invoke(CodegenNullCheck(receiver->runnableCallback), nullptr);
    return nullptr;
}
