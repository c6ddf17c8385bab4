// Method bodies of the CorvanEndToEnd assembly.
#include "CorvanEndToEnd.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"

namespace
{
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
    const auto uses = CorvanEndToEnd_Counter_cctor_Uses();
    // Inside its own static constructor the class's statics are reachable without running it again.
    static_cast<CorvanEndToEnd_Counter_StaticFields*>(uses.Counter->static_data)->s_Runs += 1;
}

// public Base() { s_Constructed++; }
void CorvanEndToEnd_Base_ctor(CorvanEndToEnd_Base* receiver, const VmMethodRecord*)
{
    const auto uses = CorvanEndToEnd_Base_ctor_Uses();
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    corvan::vm::StaticFieldsOf<CorvanEndToEnd_Base_StaticFields>(uses.Base)->s_Constructed += 1;
}

// protected override void Finalize() { s_Finalized++; }
void CorvanEndToEnd_FinalizerBase_Finalize(CorvanEndToEnd_FinalizerBase*, const VmMethodRecord*)
{
    const auto uses = CorvanEndToEnd_FinalizerBase_Finalize_Uses();
    corvan::vm::StaticFieldsOf<CorvanEndToEnd_FinalizerBase_StaticFields>(uses.FinalizerBase)->s_Finalized += 1;
}

// private void Release() { s_Released++; if (s_FailRelease) throw new InvalidOperationException(); }
void CorvanEndToEnd_NativeOwner_Release(CorvanEndToEnd_NativeOwner*, const VmMethodRecord*)
{
    const auto uses = CorvanEndToEnd_NativeOwner_Release_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<CorvanEndToEnd_NativeOwner_StaticFields>(uses.NativeOwner);
    statics->s_Released += 1;
    if (statics->s_FailRelease)
    {
        auto* exception = corvan::vm::NewObject<System_InvalidOperationException>(uses.InvalidOperationException);
        System_InvalidOperationException_ctor(exception, nullptr);
        corvan::vm::CodegenRaiseException(corvan::vm::AsObject(exception));
    }
}

int32_t CorvanEndToEnd_IntFunc_Invoke(CorvanEndToEnd_IntFunc* receiver, int32_t x, const VmMethodRecord*)
{
    return corvan::vm::InvokeDelegateChain<int32_t>(reinterpret_cast<corvan::vm::DelegateObject*>(receiver), x);
}

// static int CounterRuns() => Counter.s_Runs;
int32_t CorvanEndToEnd_Scenarios_CounterRuns(const VmMethodRecord*)
{
    const auto uses = CorvanEndToEnd_Scenarios_CounterRuns_Uses();
    return corvan::vm::StaticFieldsOf<CorvanEndToEnd_Counter_StaticFields>(uses.Counter)->s_Runs;
}

// static Circle CastToCircle(object value) => (Circle)value;
CorvanTests_Circle* CorvanEndToEnd_Scenarios_CastToCircle(CorvanObject* value, const VmMethodRecord*)
{
    const auto uses = CorvanEndToEnd_Scenarios_CastToCircle_Uses();
    return reinterpret_cast<CorvanTests_Circle*>(corvan::vm::CodegenCastClassByDepth(value, uses.Circle));
}

// static void Throw() => throw new InvalidOperationException("boom");
__attribute__((noinline)) void CorvanEndToEnd_Scenarios_Throw(const VmMethodRecord*)
{
    const auto uses = CorvanEndToEnd_Scenarios_Throw_Uses();
    auto* exception = corvan::vm::NewObject<System_InvalidOperationException>(uses.InvalidOperationException);
    System_InvalidOperationException_ctor(exception, nullptr);
    exception->m_message = uses.Str_boom;
    corvan::vm::CodegenRaiseException(corvan::vm::AsObject(exception));
}

// static void ThrowNew() => throw new InvalidOperationException();
__attribute__((noinline)) void CorvanEndToEnd_Scenarios_ThrowNew(const VmMethodRecord*)
{
    const auto uses = CorvanEndToEnd_Scenarios_ThrowNew_Uses();
    auto* exception = corvan::vm::NewObject<System_InvalidOperationException>(uses.InvalidOperationException);
    System_InvalidOperationException_ctor(exception, nullptr);
    corvan::vm::CodegenRaiseException(corvan::vm::AsObject(exception));
}

// static void CallThrowNew() => ThrowNew();
__attribute__((noinline)) void CorvanEndToEnd_Scenarios_CallThrowNew(const VmMethodRecord*)
{
    CorvanEndToEnd_Scenarios_ThrowNew(nullptr);
}

// [native-callable] static int Triple(int x) => x * 3;
int32_t CorvanEndToEnd_Scenarios_Triple(int32_t x, const VmMethodRecord*)
{
    return corvan::vm::WrappingMultiply(x, 3);
}

// static int Add2(int a, int b) => a + b;
int32_t CorvanEndToEnd_Scenarios_Add2(int32_t a, int32_t b, const VmMethodRecord*)
{
    return corvan::vm::WrappingAdd(a, b);
}

// static void CatchAcrossNative()
// {
//     try { NativeRelay(Throw); }
//     catch (InvalidOperationException e) { throw; }   // rethrow keeps the first frames
//     finally { s_FinallyRuns++; }
// }
__attribute__((noinline)) void CorvanEndToEnd_Scenarios_CatchAcrossNative(const VmMethodRecord*)
{
    using namespace corvan::vm;
    const auto uses = CorvanEndToEnd_Scenarios_CatchAcrossNative_Uses();
    TryCatchFinally([&] { NativeRelay(uses.Scenarios_Throw); },
                    uses.InvalidOperationException, [](CorvanObject* caught) { Rethrow(caught); },
                    [&] { StaticFieldsOf<CorvanEndToEnd_Scenarios_StaticFields>(uses.Scenarios)->s_FinallyRuns += 1; });
}

// static int AddToTotal(int x) => s_Total += x;
int32_t CorvanEndToEnd_Scenarios_AddToTotal(int32_t x, const VmMethodRecord*)
{
    const auto uses = CorvanEndToEnd_Scenarios_AddToTotal_Uses();
    return corvan::vm::StaticFieldsOf<CorvanEndToEnd_Scenarios_StaticFields>(uses.Scenarios)->s_Total += x;
}

// static int CallCombined(int x) { IntFunc f = AddToTotal; f += AddToTotal; return f(x); }
int32_t CorvanEndToEnd_Scenarios_CallCombined(int32_t x, const VmMethodRecord*)
{
    const auto uses = CorvanEndToEnd_Scenarios_CallCombined_Uses();
    const VmMethodRecord* add = uses.Scenarios_AddToTotal;
    auto* first = corvan::vm::NewObject<CorvanEndToEnd_IntFunc>(uses.IntFunc);
    corvan::vm::InitializeDelegate(&first->object, nullptr, add->code, add);
    auto* second = corvan::vm::NewObject<CorvanEndToEnd_IntFunc>(uses.IntFunc);
    corvan::vm::InitializeDelegate(&second->object, nullptr, add->code, add);
    second->m_previous = corvan::vm::AsBase<System_MulticastDelegate>(first);
    return CorvanEndToEnd_IntFunc_Invoke(second, x, nullptr);
}
