#include "Platform/JavaVM/JavaVirtualMachine.h"

#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace velmo::javavm
{
namespace
{
typedef jint (*CreateJavaVMFunction)(JavaVM**, void**, void*);

std::mutex s_StartLock;
std::atomic<JavaVM*> s_VM{nullptr};
bool s_StartTried = false;
std::atomic<JavaProxyInvoker> s_Invoker{nullptr};

jobject JNICALL InvokeManaged(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args)
{
    JavaProxyInvoker invoker = s_Invoker.load(std::memory_order_acquire);
    if (invoker == nullptr)
    {
        env->ThrowNew(env->FindClass("java/lang/IllegalStateException"), "the managed side of the Java bridge is not installed");
        return nullptr;
    }
    return invoker(env, handle, method, args);
}

// The proxy handler's native method, registered once the support classes are found.
bool RegisterProxyHandler(JNIEnv* env)
{
    jclass handler = env->FindClass("org/velmo/bridge/ProxyHandler");
    if (handler == nullptr)
    {
        env->ExceptionClear();
        return false;
    }
    static const JNINativeMethod kMethods[] = {
        {const_cast<char*>("invokeManaged"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&InvokeManaged)},
    };
    const bool registered = env->RegisterNatives(handler, kMethods, 1) == JNI_OK;
    env->DeleteLocalRef(handler);
    if (!registered)
        env->ExceptionClear();
    return registered;
}
} // namespace

bool StartJavaVM(const JavaVMSettings& settings)
{
    std::lock_guard<std::mutex> lock(s_StartLock);
    if (s_StartTried)
    {
        VELMO_LOG_ERROR("Java VM: already started once in this process; a virtual machine starts only once");
        return false;
    }
    if (settings.libjvmPath == nullptr || settings.classPath == nullptr)
    {
        VELMO_LOG_ERROR("Java VM: no libjvm path or class path given");
        return false;
    }
    // The library stays loaded for the life of the process: the VM cannot be unloaded.
    void* library = dlopen(settings.libjvmPath, RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        VELMO_LOG_ERROR(FormatString("Java VM: cannot load libjvm from %s (%s); the bridge's calls stay inert", settings.libjvmPath,
                                     reason != nullptr ? reason : "unknown reason")
                            .c_str());
        return false;
    }
    auto create = reinterpret_cast<CreateJavaVMFunction>(dlsym(library, "JNI_CreateJavaVM"));
    if (create == nullptr)
    {
        VELMO_LOG_ERROR(FormatString("Java VM: %s has no JNI_CreateJavaVM", settings.libjvmPath).c_str());
        return false;
    }
    const std::string classPath = std::string("-Djava.class.path=") + settings.classPath;
    // Also on the boot class path: a class looked up by name (Class.forName) from a thread with no Java frame, as
    // every call of the bridge is here, goes to the boot loader.
    const std::string bootClassPath = std::string("-Xbootclasspath/a:") + settings.classPath;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>(bootClassPath.c_str()), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        // The VM keeps out of the process's signal handling as far as it can.
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
    };
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.options = options;
    arguments.nOptions = settings.checkJni ? 5 : 4;
    arguments.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // A VM that failed to start cannot be started again either.
    s_StartTried = true;
    const jint created = create(&vm, reinterpret_cast<void**>(&env), &arguments);
    if (created != JNI_OK || vm == nullptr)
    {
        VELMO_LOG_ERROR(FormatString("Java VM: JNI_CreateJavaVM failed with %d", static_cast<int>(created)).c_str());
        return false;
    }
    if (!RegisterProxyHandler(env))
        VELMO_LOG_ERROR(FormatString("Java VM: the bridge's support classes are not on %s; proxies will not work", settings.classPath).c_str());
    s_VM.store(vm, std::memory_order_release);
    return true;
}

bool JavaVMRunning()
{
    return s_VM.load(std::memory_order_acquire) != nullptr;
}

JNIEnv* CurrentJavaEnv()
{
    JavaVM* vm = s_VM.load(std::memory_order_acquire);
    if (vm == nullptr)
        return nullptr;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK)
        return env;
    // A daemon thread does not keep the VM alive at exit; it stays attached until it ends.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
    {
        VELMO_LOG_ERROR("Java VM: cannot attach the calling thread");
        return nullptr;
    }
    return env;
}

void SetJavaProxyInvoker(JavaProxyInvoker invoker)
{
    s_Invoker.store(invoker, std::memory_order_release);
}
} // namespace velmo::javavm
