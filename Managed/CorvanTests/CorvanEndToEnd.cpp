// Method bodies of the CorvanEndToEnd assembly, and the two bodies of the core library's System.Object: the
// end-to-end program is the one program that links the core library's generated registration.
#include "CorvanEndToEnd.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/MethodPrologue.h"
#include "Libraries/libcorvan/utils/RuntimeText.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

void System_Object_ctor(System_Object*, const VmMethodRecord*)
{
}

void System_Object_Finalize(System_Object*, const VmMethodRecord*)
{
}

namespace
{
CorvanEndToEnd_Scenarios_StaticFields* ScenarioStatics()
{
    VmClassRecord* klass = CorvanClass_CorvanEndToEnd_Scenarios;
    corvan::vm::RunTypeInitializerOnce(klass);
    return static_cast<CorvanEndToEnd_Scenarios_StaticFields*>(klass->static_data);
}

// A native frame between two managed ones: calls Scenarios.Throw through its record and invoker, as an engine
// callback that calls back into managed code would.
__attribute__((noinline)) void NativeRelay(const VmMethodRecord* method)
{
    corvan::vm::RuntimeInvokeUnchecked(method, nullptr, nullptr);
}
} // namespace

// static Counter() { s_Runs++; }
void CorvanEndToEnd_Counter_cctor(const VmMethodRecord*)
{
    corvan::vm::EnsureMethodUsagesResolved(CorvanEndToEnd_Counter_cctor_Initialized,
                                           CorvanEndToEnd_Counter_cctor_UsageListId);
    static_cast<CorvanEndToEnd_Counter_StaticFields*>(CorvanClass_CorvanEndToEnd_Counter->static_data)->s_Runs += 1;
}

int32_t CorvanEndToEnd_IntFunc_Invoke(CorvanEndToEnd_IntFunc* receiver, int32_t x, const VmMethodRecord*)
{
    return corvan::vm::InvokeDelegateChain<int32_t>(reinterpret_cast<corvan::vm::DelegateObject*>(receiver), x);
}

// static int CounterRuns() => Counter.s_Runs;
int32_t CorvanEndToEnd_Scenarios_CounterRuns(const VmMethodRecord*)
{
    corvan::vm::EnsureMethodUsagesResolved(CorvanEndToEnd_Scenarios_CounterRuns_Initialized,
                                           CorvanEndToEnd_Scenarios_CounterRuns_UsageListId);
    VmClassRecord* counter = CorvanClass_CorvanEndToEnd_Counter;
    corvan::vm::RunTypeInitializerOnce(counter);
    return static_cast<CorvanEndToEnd_Counter_StaticFields*>(counter->static_data)->s_Runs;
}

// static Circle CastToCircle(object value) => (Circle)value;
CorvanTests_Circle* CorvanEndToEnd_Scenarios_CastToCircle(CorvanObject* value, const VmMethodRecord*)
{
    corvan::vm::EnsureMethodUsagesResolved(CorvanEndToEnd_Scenarios_CastToCircle_Initialized,
                                           CorvanEndToEnd_Scenarios_CastToCircle_UsageListId);
    VmClassRecord* target = CorvanClass_CorvanTests_Circle;
    if (value != nullptr && corvan::vm::IsInstanceOfClass(value, target) == nullptr)
        corvan::vm::RaiseManagedException(corvan::vm::MakeInvalidCastException(
            corvan::utils::FormatInvalidCastMessage(value->klass->element_class->name, target->name).c_str()));
    return reinterpret_cast<CorvanTests_Circle*>(value);
}

// static void Throw() => throw new InvalidOperationException("boom");
__attribute__((noinline)) void CorvanEndToEnd_Scenarios_Throw(const VmMethodRecord*)
{
    corvan::vm::EnsureMethodUsagesResolved(CorvanEndToEnd_Scenarios_Throw_Initialized,
                                           CorvanEndToEnd_Scenarios_Throw_UsageListId);
    CorvanObject* exception = corvan::vm::AllocateManagedObject(CorvanClass_System_InvalidOperationException);
    corvan::vm::ExceptionField<ManagedStringHeader*>(exception, corvan::vm::kExceptionMessageOffset) =
        CorvanString_4_boom;
    corvan::vm::RaiseManagedException(exception);
}

// static void CatchAcrossNative()
// {
//     try { NativeRelay(Throw); }
//     catch (InvalidOperationException e) { throw; }   // rethrow keeps the first frames
//     finally { s_FinallyRuns++; }
// }
__attribute__((noinline)) void CorvanEndToEnd_Scenarios_CatchAcrossNative(const VmMethodRecord*)
{
    corvan::vm::EnsureMethodUsagesResolved(CorvanEndToEnd_Scenarios_CatchAcrossNative_Initialized,
                                           CorvanEndToEnd_Scenarios_CatchAcrossNative_UsageListId);
    CorvanObject* pending = nullptr;
    try
    {
        NativeRelay(CorvanMethod_CorvanEndToEnd_Scenarios_Throw);
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        // The catch clause matches by class; anything else leaves through the finally unchanged.
        pending = raised.exception;
    }
    ScenarioStatics()->s_FinallyRuns += 1;
    if (pending != nullptr)
    {
        if (corvan::vm::IsClassAssignableFrom(CorvanClass_System_InvalidOperationException, pending->klass))
            corvan::vm::RaiseManagedException(pending);
        throw CorvanExceptionWrapper{pending};
    }
}

// static int AddToTotal(int x) => s_Total += x;
int32_t CorvanEndToEnd_Scenarios_AddToTotal(int32_t x, const VmMethodRecord*)
{
    corvan::vm::EnsureMethodUsagesResolved(CorvanEndToEnd_Scenarios_AddToTotal_Initialized,
                                           CorvanEndToEnd_Scenarios_AddToTotal_UsageListId);
    return ScenarioStatics()->s_Total += x;
}

// static int CallCombined(int x) { IntFunc f = AddToTotal; f += AddToTotal; return f(x); }
int32_t CorvanEndToEnd_Scenarios_CallCombined(int32_t x, const VmMethodRecord*)
{
    corvan::vm::EnsureMethodUsagesResolved(CorvanEndToEnd_Scenarios_CallCombined_Initialized,
                                           CorvanEndToEnd_Scenarios_CallCombined_UsageListId);
    const VmMethodRecord* add = CorvanMethod_CorvanEndToEnd_Scenarios_AddToTotal;
    auto* first = reinterpret_cast<CorvanEndToEnd_IntFunc*>(
        corvan::vm::AllocateManagedObject(CorvanClass_CorvanEndToEnd_IntFunc));
    corvan::vm::InitializeDelegate(&first->object, nullptr, add->code, add);
    auto* second = reinterpret_cast<CorvanEndToEnd_IntFunc*>(
        corvan::vm::AllocateManagedObject(CorvanClass_CorvanEndToEnd_IntFunc));
    corvan::vm::InitializeDelegate(&second->object, nullptr, add->code, add);
    second->m_previous = reinterpret_cast<System_MulticastDelegate*>(first);
    return CorvanEndToEnd_IntFunc_Invoke(second, x, nullptr);
}
