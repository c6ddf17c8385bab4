// Bodies of VelmoEngine.Analytics.VelmoAnalyticsHandler: the script's handle on the native analytics service; the
// sends are its internal calls.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

namespace
{
using Handler = VelmoEngine_Analytics_VelmoAnalyticsHandler;
using Result = VelmoEngine_Analytics_AnalyticsSendResult;
} // namespace

// public VelmoAnalyticsHandler() { InternalCreate(); }
void VelmoEngine_Analytics_VelmoAnalyticsHandler_ctor(Handler* receiver, const VmMethodRecord*)
{
    // The base constructor runs before the native side is created, so InternalCreate receives an
    // object whose managed base is already set up.
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    VelmoEngine_Analytics_VelmoAnalyticsHandler_InternalCreate(receiver, nullptr);
}

// public void Dispose() { InternalDestroy(); GC.SuppressFinalize(this); }
void VelmoEngine_Analytics_VelmoAnalyticsHandler_Dispose(Handler* receiver, const VmMethodRecord*)
{
    // The native side is released before finalization is switched off. If this call throws, the
    // next line is not reached and finalization stays enabled for the object.
    VelmoEngine_Analytics_VelmoAnalyticsHandler_InternalDestroy(receiver, nullptr);
    // Keeps the finalizer from running on an object that has already been disposed of explicitly.
    corvan::gc::SuppressFinalize(&CodegenNullCheck(receiver)->object);
}

// return InternalTransaction(productId, amount, currency, receiptPurchaseData ?? "", signature ?? "", usingIAPService);
Result VelmoEngine_Analytics_VelmoAnalyticsHandler_Transaction(Handler* receiver, ManagedStringHeader* productId, double amount,
                                                              ManagedStringHeader* currency, ManagedStringHeader* receiptPurchaseData,
                                                              ManagedStringHeader* signature, bool usingIAPService, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Analytics_VelmoAnalyticsHandler_Transaction_Uses();
    // Only the two receipt strings get a substitute for null. productId and currency are handed on
    // as they came, null included, and the result of the internal call goes back to the caller
    // unchanged.
    return VelmoEngine_Analytics_VelmoAnalyticsHandler_InternalTransaction(
        receiver, productId, amount, currency, receiptPurchaseData != nullptr ? receiptPurchaseData : uses.Str_x,
        signature != nullptr ? signature : uses.Str_x, usingIAPService, nullptr);
}

Result VelmoEngine_Analytics_VelmoAnalyticsHandler_CustomEvent_String(Handler* receiver, ManagedStringHeader* customEventName, const VmMethodRecord*)
{
    // Adds no check of its own: the name, even a null one, goes straight to the internal call,
    // whose result is returned as it is.
    return VelmoEngine_Analytics_VelmoAnalyticsHandler_SendCustomEventName(receiver, customEventName, nullptr);
}

Result VelmoEngine_Analytics_VelmoAnalyticsHandler_CustomEvent_CustomEventData(Handler* receiver, VelmoEngine_Analytics_CustomEventData* eventData,
                                                                              const VmMethodRecord*)
{
    // Passes the whole event object on in one call, so the parameters must have been added to
    // eventData before this point.
    return VelmoEngine_Analytics_VelmoAnalyticsHandler_SendCustomEvent(receiver, eventData, nullptr);
}
