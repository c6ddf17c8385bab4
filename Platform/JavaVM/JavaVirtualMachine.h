// A Java virtual machine embedded through JNI: libjvm loaded at run time from a path the caller gives, started once
// per process with a small heap, the bridge's support classes on its class path and the proxy handler's native
// method registered. Threads that call in are attached as daemons on first use.
#pragma once
#include <jni.h>

namespace velmo::javavm
{
struct JavaVMSettings
{
    const char* libjvmPath = nullptr;  // the JDK's lib/server/libjvm.so
    const char* classPath = nullptr;   // the folder of the compiled support classes
    bool checkJni = true;              // -Xcheck:jni: wrong signatures and calls with an exception pending stop the VM
};

// Starts the VM. A second start, a missing libjvm or a VM that does not start writes one error line and answers
// false; a VM already running stays as it is.
bool StartJavaVM(const JavaVMSettings& settings);
bool JavaVMRunning();

// The calling thread's JNI environment, attaching the thread (as a daemon) when the VM has not seen it; null when
// no VM runs.
JNIEnv* CurrentJavaEnv();

// What a proxy's Java calls reach: the managed proxy's handle, the method name and the arguments. It returns a
// local reference (or null) and throws a Java exception for a managed one.
typedef jobject (*JavaProxyInvoker)(JNIEnv* env, jlong handle, jstring method, jobjectArray args);
void SetJavaProxyInvoker(JavaProxyInvoker invoker);
} // namespace velmo::javavm
