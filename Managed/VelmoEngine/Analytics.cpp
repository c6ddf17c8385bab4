// Bodies of VelmoEngine.Analytics.Analytics: the process's handler, and custom events and transactions sent through
// it.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/Decimal.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

using namespace corvan::vm;

namespace
{
using Handler = VelmoEngine_Analytics_VelmoAnalyticsHandler;

// String.IsNullOrWhiteSpace: a name of blanks names no event either.
bool IsBlank(ManagedStringHeader* text)
{
    if (text == nullptr)
        return true;
    for (const char c : StringToUtf8(text))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}
} // namespace

// if (s_Handler == null) s_Handler = new VelmoAnalyticsHandler(); return s_Handler;
Handler* VelmoEngine_Analytics_Analytics_GetHandler(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Analytics_Analytics_GetHandler_Uses();
    auto* statics = StaticFieldsOf<VelmoEngine_Analytics_Analytics_StaticFields>(uses.Analytics);
    if (statics->s_Handler == nullptr)
    {
        Handler* handler = NewObject<Handler>(uses.VelmoAnalyticsHandler);
        VelmoEngine_Analytics_VelmoAnalyticsHandler_ctor(handler, nullptr);
        statics->s_Handler = handler;
    }
    return statics->s_Handler;
}

// var handler = GetHandler(); if (handler == null) return NoService;
// return handler.Transaction(productId, Convert.ToDouble(amount), currency, receiptPurchaseData, signature, usingIAPService);
VelmoEngine_Analytics_AnalyticsSendResult VelmoEngine_Analytics_Analytics_Transaction(ManagedStringHeader* productId, System_Decimal amount,
                                                                                      ManagedStringHeader* currency,
                                                                                      ManagedStringHeader* receiptPurchaseData,
                                                                                      ManagedStringHeader* signature, bool usingIAPService,
                                                                                      const VmMethodRecord*)
{
    Handler* handler = VelmoEngine_Analytics_Analytics_GetHandler(nullptr);
    if (handler == nullptr)
        return VelmoEngine_Analytics_AnalyticsSendResult_NoService;
    using corvan::icalls::mscorlib::System::DecimalValue;
    const double value = corvan::icalls::mscorlib::System::Decimal::NearestDouble(reinterpret_cast<const DecimalValue*>(&amount));
    return VelmoEngine_Analytics_VelmoAnalyticsHandler_Transaction(handler, productId, value, currency, receiptPurchaseData, signature,
                                                                   usingIAPService, nullptr);
}

// if (string.IsNullOrWhiteSpace(customEventName)) throw new ArgumentException("Cannot set custom event name ...");
// var handler = GetHandler(); if (handler == null) return NoService;
// if (eventData == null) return handler.SendCustomEventName(customEventName);
// var data = new CustomEventData(customEventName); data.AddDictionary(eventData); return handler.SendCustomEvent(data);
// The data is left to its finalizer, which frees the native event.
VelmoEngine_Analytics_AnalyticsSendResult VelmoEngine_Analytics_Analytics_CustomEvent(ManagedStringHeader* customEventName,
                                                                                     System_Collections_Generic_Dictionary_2_String_Object* eventData,
                                                                                     const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Analytics_Analytics_CustomEvent_Uses();
    if (IsBlank(customEventName))
    {
        auto* error = NewObject<System_ArgumentException>(uses.ArgumentException);
        System_ArgumentException_ctor_Message(error, uses.Str_Cannot_set_custom_event, nullptr);
        CodegenRaiseException(&error->object);
    }
    Handler* handler = VelmoEngine_Analytics_Analytics_GetHandler(nullptr);
    if (handler == nullptr)
        return VelmoEngine_Analytics_AnalyticsSendResult_NoService;
    if (eventData == nullptr)
        return VelmoEngine_Analytics_VelmoAnalyticsHandler_SendCustomEventName(handler, customEventName, nullptr);
    auto* data = NewObject<VelmoEngine_Analytics_CustomEventData>(uses.CustomEventData);
    VelmoEngine_Analytics_CustomEventData_ctor(data, customEventName, nullptr);
    VelmoEngine_Analytics_CustomEventData_AddDictionary(data, eventData, nullptr);
    return VelmoEngine_Analytics_VelmoAnalyticsHandler_SendCustomEvent(handler, data, nullptr);
}
