// VelmoEngine.Gradient's native gradient: its address is the managed object's first field. Cleanup clears that
// field as it frees, so a second Cleanup does nothing and a later read of the gradient raises instead of reading
// freed memory; Init on a gradient that has one frees the old one first.
#include "Runtime/Bindings/GradientBindings.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Math/Gradient.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <atomic>

namespace
{
// Finalizers run on the collector's thread.
std::atomic<int> s_LiveGradients{0};

void FreeGradient(ScriptingObjectPtr self)
{
    auto* gradient = static_cast<Gradient*>(ScriptingObjectToNative(self));
    ScriptingSetNativePointer(self, nullptr);
    if (gradient != nullptr)
    {
        VELMO_DELETE(gradient, kMemNewDelete);
        s_LiveGradients.fetch_sub(1, std::memory_order_relaxed);
    }
}
} // namespace

int LiveManagedGradientCount()
{
    return s_LiveGradients.load(std::memory_order_relaxed);
}

extern "C" void Gradient_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    FreeGradient(self);
    ScriptingSetNativePointer(self, VELMO_NEW(Gradient, kMemNewDelete)());
    s_LiveGradients.fetch_add(1, std::memory_order_relaxed);
}

extern "C" void Gradient_Cleanup(ScriptingObjectPtr self)
{
    if (self != nullptr)
        FreeGradient(self);
}
