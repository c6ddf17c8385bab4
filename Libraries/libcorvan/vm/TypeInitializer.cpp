#include "Libraries/libcorvan/vm/TypeInitializer.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/Class.h"

#include <atomic>

namespace corvan::vm
{
namespace
{
os::OsLock& TypeInitializerLock()
{
    // Never destroyed: a static constructor may still run while the process exits.
    static os::OsLock* lock = new os::OsLock();
    return *lock;
}

using StaticConstructorCode = void (*)(const VmMethodRecord* method);

// Marks the class done however the constructor leaves, so that it never runs a second time.
struct MarkDoneOnExit
{
    VmClassRecord* klass;
    ~MarkDoneOnExit() { std::atomic_ref<int32_t>(klass->type_init_done).store(1, std::memory_order_release); }
};
} // namespace

void RunClassConstructor(VmClassRecord* klass)
{
    if (!klass->has_type_initializer || TypeInitializerHasRun(klass))
        return;
    os::OsLock::AutoLock lock(TypeInitializerLock());
    // The lock is recursive: the constructor itself may allocate its class, which must not run it again.
    std::atomic_ref<int32_t> started(klass->type_init_started);
    if (TypeInitializerHasRun(klass) || started.load(std::memory_order_acquire) != 0)
        return;
    started.store(1, std::memory_order_release);
    MarkDoneOnExit done{klass};
    const VmMethodRecord* constructor = GetTypeInitializer(klass);
    if (constructor != nullptr && constructor->code != nullptr)
        reinterpret_cast<StaticConstructorCode>(constructor->code)(constructor);
}
} // namespace corvan::vm
