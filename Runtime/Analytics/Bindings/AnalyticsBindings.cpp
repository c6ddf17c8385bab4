/*
 * Connects managed event data and analytics handler objects to their native counterparts through a
 * native pointer kept in each managed object. A data object owns one native event, which is also
 * linked in a list behind a mutex because the finalizer thread and the shutdown release destroy
 * events too. A handler object holds a counted reference on the service that the back end supplied
 * when it was created. The calls convert managed strings to UTF-8 and forward them; custom events
 * sent without a service go to the back end's offline callback if there is one.
 */
#include "Runtime/Analytics/Bindings/AnalyticsBindings.h"
#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <mutex>

namespace VelmoEngine::Analytics
{
namespace
{
// Either callback may be null and is tested before use. The service is asked for when a handler
// object is created, so a back end set later doesn't change existing handlers.
AnalyticsBackEnd s_BackEnd;

core::string Utf8(ScriptingStringPtr text) { return ManagedStringRefToUtf8(text); }

// The pointer comes back untyped, so it must be read as exactly the type that was stored;
// DataInternalCreate stores a UserCustomEvent pointer for this reason.
UserCustomEvent* EventOf(ScriptingObjectPtr self) { return static_cast<UserCustomEvent*>(ScriptingObjectToNative(self)); }
VelmoAnalytics* ServiceOf(ScriptingObjectPtr self) { return static_cast<VelmoAnalytics*>(ScriptingObjectToNative(self)); }

// The event behind the data; a null or disposed data object raises.
UserCustomEvent& LiveEvent(ScriptingObjectPtr self)
{
    UserCustomEvent* event = EventOf(self);
    if (event == nullptr)
        RaiseNullReferenceExceptionFormatted("%s", "UserCustomEvent has already been destroyed");
    return *event;
}

// ---- CustomEventData ----------------------------------------------------------------------------------------------

// The binding owns the native events it makes for managed data objects until Dispose or the finalizer destroys
// them. A data object left to its finalizer (Analytics.CustomEvent leaves each one so) whose collection never came
// keeps its event at shutdown: the live events are linked here so the shutdown release frees them.
struct OwnedEvent : UserCustomEvent
{
    // Only DataInternalCreate makes these, which is what lets DataInternalDestroy cast a data
    // object's event back to OwnedEvent.
    explicit OwnedEvent(const core::string& name) : UserCustomEvent(name) {}
    ScriptingObjectPtr owner = nullptr;
    // Weak: clear once the collector finds the owner dead, so the release never writes into a reclaimed object.
    uint32_t ownerHandle = 0;
    // Linked both ways, so an event can leave the list without a search.
    OwnedEvent* previous = nullptr;
    OwnedEvent* next = nullptr;
};

// The finalizer thread destroys events too.
std::mutex s_EventsMutex;
// Head of the list, with the newest event first. The list and its links are read and changed under
// s_EventsMutex.
OwnedEvent* s_LiveEvents = nullptr;

// The caller holds s_EventsMutex. Takes the event out of the list, moving the head when it was the
// first, and frees its weak handle; deleting the event is left to the caller.
void Unlink(OwnedEvent* event)
{
    (event->previous != nullptr ? event->previous->next : s_LiveEvents) = event->next;
    if (event->next != nullptr)
        event->next->previous = event->previous;
    corvan::gc::GCHandleFree(event->ownerHandle);
}

// Frees the events whose owners still live (and clears their pointers, so a finalizer after a later start frees
// nothing twice). An owner already found dead is waiting for its finalizer, which frees its event; its event stays.
void ReleaseEventsLeftAtShutdown()
{
    std::lock_guard<std::mutex> lock(s_EventsMutex);
    for (OwnedEvent* event = s_LiveEvents; event != nullptr;)
    {
        // Read before the event may be deleted below.
        OwnedEvent* next = event->next;
        if (corvan::gc::GCHandleGetTarget(event->ownerHandle) != nullptr)
        {
            // With the pointer cleared, a later DataInternalDestroy for this owner finds null and
            // returns.
            ScriptingSetNativePointer(event->owner, nullptr);
            Unlink(event);
            delete event;
        }
        event = next;
    }
}

void DataInternalCreate(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // Owner and handle are filled in before the event is linked, because the shutdown release
    // reads both from any event it finds in the list.
    auto* event = new OwnedEvent(Utf8(name));
    event->owner = self;
    event->ownerHandle = corvan::gc::GCHandleNewWeak(self, false);
    {
        std::lock_guard<std::mutex> lock(s_EventsMutex);
        event->next = s_LiveEvents;
        if (s_LiveEvents != nullptr)
            s_LiveEvents->previous = event;
        s_LiveEvents = event;
    }
    // Converted to the base type first, to match the cast in EventOf.
    ScriptingSetNativePointer(self, static_cast<UserCustomEvent*>(event));
}

// The pointer is taken out first, so a second call (Dispose, then the finalizer) frees nothing twice.
void DataInternalDestroy(ScriptingObjectPtr self)
{
    OwnedEvent* event = nullptr;
    {
        // Reading the pointer, clearing it and unlinking happen under one lock, so of two
        // competing calls just one gets the event. The deletion itself needs no lock, as nothing
        // links to the event by then.
        std::lock_guard<std::mutex> lock(s_EventsMutex);
        event = static_cast<OwnedEvent*>(EventOf(self));
        if (event == nullptr)
            return;
        ScriptingSetNativePointer(self, nullptr);
        Unlink(event);
    }
    delete event;
}

// False when the key is present already. The converted key is a temporary that lives until the
// call returns, so its c_str() stays valid throughout; the other Add functions rely on the same.
bool AddString(ScriptingObjectPtr self, ScriptingStringPtr key, ScriptingStringPtr value)
{
    UserCustomEvent& event = LiveEvent(self);
    return event.AddString(Utf8(key).c_str(), Utf8(value));
}

bool AddBool(ScriptingObjectPtr self, ScriptingStringPtr key, bool value) { return LiveEvent(self).AddBool(Utf8(key).c_str(), value); }
// The character as its UTF-16 code unit, bytes and unsigned shorts zero-extended, the signed ones sign-extended.
bool AddChar(ScriptingObjectPtr self, ScriptingStringPtr key, char16_t value) { return LiveEvent(self).AddInt32(Utf8(key).c_str(), static_cast<int32_t>(value)); }
// Every 8-bit and 16-bit value fits an int32, so these types share that kind: byte 255 arrives as
// 255 and sbyte -1 as -1.
bool AddByte(ScriptingObjectPtr self, ScriptingStringPtr key, uint8_t value) { return LiveEvent(self).AddInt32(Utf8(key).c_str(), value); }
bool AddSByte(ScriptingObjectPtr self, ScriptingStringPtr key, int8_t value) { return LiveEvent(self).AddInt32(Utf8(key).c_str(), value); }
bool AddInt16(ScriptingObjectPtr self, ScriptingStringPtr key, int16_t value) { return LiveEvent(self).AddInt32(Utf8(key).c_str(), value); }
bool AddUInt16(ScriptingObjectPtr self, ScriptingStringPtr key, uint16_t value) { return LiveEvent(self).AddInt32(Utf8(key).c_str(), value); }
bool AddInt32(ScriptingObjectPtr self, ScriptingStringPtr key, int32_t value) { return LiveEvent(self).AddInt32(Utf8(key).c_str(), value); }
// Has a kind of its own, since values above 2147483647 don't fit an int32.
bool AddUInt32(ScriptingObjectPtr self, ScriptingStringPtr key, uint32_t value) { return LiveEvent(self).AddUInt32(Utf8(key).c_str(), value); }
// A signed value travels as its 64 bits: -1 arrives as 18446744073709551615.
bool AddInt64(ScriptingObjectPtr self, ScriptingStringPtr key, int64_t value)
{
    return LiveEvent(self).AddUInt64(Utf8(key).c_str(), static_cast<uint64_t>(value));
}
bool AddUInt64(ScriptingObjectPtr self, ScriptingStringPtr key, uint64_t value) { return LiveEvent(self).AddUInt64(Utf8(key).c_str(), value); }
bool AddDouble(ScriptingObjectPtr self, ScriptingStringPtr key, double value) { return LiveEvent(self).AddDouble(Utf8(key).c_str(), value); }

// ---- VelmoAnalyticsHandler ---------------------------------------------------------------------------------------

void HandlerInternalCreate(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // Without a back end or a running service no pointer is stored, and the handler's sends then
    // take the path for a missing service.
    VelmoAnalytics* service = s_BackEnd.service != nullptr ? s_BackEnd.service() : nullptr;
    if (service == nullptr)
        return;
    // The handler's own reference keeps the service object alive after the runtime has released
    // its one, until HandlerInternalDestroy gives this one back.
    service->AddRef();
    ScriptingSetNativePointer(self, service);
}

// Also on the finalizer thread: the reference count is atomic.
void HandlerInternalDestroy(ScriptingObjectPtr self)
{
    VelmoAnalytics* service = ServiceOf(self);
    if (service == nullptr)
        return;
    // Cleared before the release, so a second call returns early and doesn't drop a reference it
    // no longer has.
    ScriptingSetNativePointer(self, nullptr);
    service->Release();
}

int32_t InternalTransaction(ScriptingObjectPtr self, ScriptingStringPtr productId, double amount, ScriptingStringPtr currency,
                            ScriptingStringPtr receiptPurchaseData, ScriptingStringPtr signature, bool usingIAPService)
{
    // The arguments are checked before the service, so a null product or currency raises even
    // while offline. The receipt and signature are not checked here.
    if (productId == nullptr)
        RaiseNullReferenceExceptionFormatted("%s", "productId is null");
    if (currency == nullptr)
        RaiseNullReferenceExceptionFormatted("%s", "currency is null");
    VelmoAnalytics* service = ServiceOf(self);
    // A transaction has no offline callback, unlike a custom event, so the caller just gets the
    // no-service result.
    if (service == nullptr)
        return kAnalyticsNoService;
    // The order differs from the managed call: the amount goes last.
    return service->SendTransactionEvent(Utf8(productId), Utf8(currency), Utf8(receiptPurchaseData), Utf8(signature), usingIAPService, amount);
}

// Gives the event to the offline callback for the duration of the call and returns its result, or
// kAnalyticsNoService when none is set.
AnalyticsSendResult SendWithoutService(const UserCustomEvent& event)
{
    return s_BackEnd.offlineCustomEvent != nullptr ? s_BackEnd.offlineCustomEvent(event) : kAnalyticsNoService;
}

int32_t SendCustomEventName(ScriptingObjectPtr self, ScriptingStringPtr customEventName)
{
    if (customEventName == nullptr)
        RaiseNullReferenceExceptionFormatted("%s", "customEventName is null");
    VelmoAnalytics* service = ServiceOf(self);
    // The callback takes an event, so a temporary one without parameters is built from the name;
    // it is gone once this returns.
    if (service == nullptr)
        return SendWithoutService(UserCustomEvent(Utf8(customEventName)));
    return service->SendCustomEventName(Utf8(customEventName));
}

// The event is passed by reference and stays owned by its data object, which destroys it later
// whatever the result.
int32_t SendCustomEvent(ScriptingObjectPtr self, ScriptingObjectPtr eventData)
{
    UserCustomEvent* event = EventOf(eventData);
    if (event == nullptr)
        RaiseNullReferenceExceptionFormatted("%s", "UserCustomEvent is null");
    VelmoAnalytics* service = ServiceOf(self);
    if (service == nullptr)
        return SendWithoutService(*event);
    return service->SendCustomEvent(*event);
}
} // namespace

void SetAnalyticsBackEnd(const AnalyticsBackEnd& backEnd) { s_BackEnd = backEnd; }

void RegisterAnalyticsInternalCalls()
{
    AddRuntimeShutdownRelease(&ReleaseEventsLeftAtShutdown);
    using corvan::vm::InternalCallOf;
    // Pairs each managed signature with its native function. The text must match the managed
    // declaration, including the parameter types; the object itself is not in it but arrives as
    // the first native argument.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Analytics.CustomEventData::InternalCreate(System.String)", InternalCallOf<&DataInternalCreate>()},
        {"VelmoEngine.Analytics.CustomEventData::InternalDestroy()", InternalCallOf<&DataInternalDestroy>()},
        {"VelmoEngine.Analytics.CustomEventData::AddString(System.String,System.String)", InternalCallOf<&AddString>()},
        {"VelmoEngine.Analytics.CustomEventData::AddBool(System.String,System.Boolean)", InternalCallOf<&AddBool>()},
        {"VelmoEngine.Analytics.CustomEventData::AddChar(System.String,System.Char)", InternalCallOf<&AddChar>()},
        {"VelmoEngine.Analytics.CustomEventData::AddByte(System.String,System.Byte)", InternalCallOf<&AddByte>()},
        {"VelmoEngine.Analytics.CustomEventData::AddSByte(System.String,System.SByte)", InternalCallOf<&AddSByte>()},
        {"VelmoEngine.Analytics.CustomEventData::AddInt16(System.String,System.Int16)", InternalCallOf<&AddInt16>()},
        {"VelmoEngine.Analytics.CustomEventData::AddUInt16(System.String,System.UInt16)", InternalCallOf<&AddUInt16>()},
        {"VelmoEngine.Analytics.CustomEventData::AddInt32(System.String,System.Int32)", InternalCallOf<&AddInt32>()},
        {"VelmoEngine.Analytics.CustomEventData::AddUInt32(System.String,System.UInt32)", InternalCallOf<&AddUInt32>()},
        {"VelmoEngine.Analytics.CustomEventData::AddInt64(System.String,System.Int64)", InternalCallOf<&AddInt64>()},
        {"VelmoEngine.Analytics.CustomEventData::AddUInt64(System.String,System.UInt64)", InternalCallOf<&AddUInt64>()},
        {"VelmoEngine.Analytics.CustomEventData::AddDouble(System.String,System.Double)", InternalCallOf<&AddDouble>()},
        {"VelmoEngine.Analytics.VelmoAnalyticsHandler::InternalCreate()", InternalCallOf<&HandlerInternalCreate>()},
        {"VelmoEngine.Analytics.VelmoAnalyticsHandler::InternalDestroy()", InternalCallOf<&HandlerInternalDestroy>()},
        {"VelmoEngine.Analytics.VelmoAnalyticsHandler::InternalTransaction(System.String,System.Double,System.String,System.String,System.String,System.Boolean)",
         InternalCallOf<&InternalTransaction>()},
        {"VelmoEngine.Analytics.VelmoAnalyticsHandler::SendCustomEventName(System.String)", InternalCallOf<&SendCustomEventName>()},
        {"VelmoEngine.Analytics.VelmoAnalyticsHandler::SendCustomEvent(VelmoEngine.Analytics.CustomEventData)", InternalCallOf<&SendCustomEvent>()},
    };
    RegisterInternalCalls(kCalls);
}

// Adds the registrar only; the calls are bound when it is run.
bool InstallAnalyticsBindings() { return AddInternalCallRegistrar(&RegisterAnalyticsInternalCalls); }
} // namespace VelmoEngine::Analytics
