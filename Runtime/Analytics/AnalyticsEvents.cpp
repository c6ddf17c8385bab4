/*
 * Builds the bodies of two cloud events, a purchase transaction and a custom event with named,
 * typed parameters. The typed Add methods all go through one template that refuses duplicate
 * names, picks a slot and keeps the running totals. WriteBody lets the base class write its fields
 * first, then adds the event's own, leaving out optional objects that would be empty.
 */
#include "Runtime/Analytics/AnalyticsEvents.h"
#include <cstring>
#include <utility>

namespace VelmoEngine::Analytics
{
TransactionEvent::TransactionEvent(const core::string& productId, const core::string& currency, const core::string& receiptData,
                                   const core::string& signature, uint64_t transactionId, bool iapService, double amount)
    : CloudServiceEvent("transaction", CloudWebService::kEventLevelSendNow), productId(productId), amount(amount),
      currency(currency), transactionId(transactionId), iapService(iapService), receipt{receiptData, signature}
{
}

void TransactionEvent::WriteBody(CloudJsonWriter& writer) const
{
    CloudServiceEvent::WriteBody(writer);
    writer.String("productid", productId);
    writer.Double("amount", amount);
    writer.String("currency", currency);
    writer.UInt64("transactionid", transactionId);
    writer.Bool("iap_service", iapService);
    // No receipt object is written when both parts are empty; with one part present, only that
    // part appears in it.
    if (receipt.data.empty() && receipt.signature.empty())
        return;
    writer.BeginObject("receipt");
    if (!receipt.data.empty())
        writer.String("data", receipt.data);
    if (!receipt.signature.empty())
        writer.String("signature", receipt.signature);
    writer.EndObject();
}

UserCustomEvent::UserCustomEvent(const core::string& name) : CloudServiceEvent("custom", 0), eventName(name), m_Overflow(kMemCloudService) {}

// A linear, case-sensitive search by exact length and bytes. The name must not be null, and null
// is returned when nothing matches.
const CustomParameterValue* UserCustomEvent::Find(const char* name) const
{
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < itemCount; ++i)
    {
        const Parameter& parameter = ParameterAt(i);
        if (parameter.name.size() == length && std::memcmp(parameter.name.c_str(), name, length) == 0)
            return &parameter.value;
    }
    return nullptr;
}

// The first kInlineParameters entries use the inline array and later ones are appended to
// m_Overflow. The slot is chosen by itemCount, which this method leaves unchanged, so the caller
// must raise it once per call.
UserCustomEvent::Parameter& UserCustomEvent::NewParameter()
{
    if (itemCount < kInlineParameters)
        return m_Inline[itemCount];
    return m_Overflow.emplace_back();
}

template<class Set>
bool UserCustomEvent::Add(const char* name, CustomParameterKind kind, uint64_t size, Set set)
{
    // The first value stored under a name wins; a repeat returns false and changes neither the
    // parameter nor the totals.
    if (HasParameter(name))
        return false;
    Parameter& parameter = NewParameter();
    parameter.name = name;
    parameter.value.kind = kind;
    set(parameter.value);
    // Counts the bytes of the name plus the size passed in: an int32 named "level" adds 5 + 4 = 9.
    totalSize += parameter.name.size() + size;
    // Raised last, so the searches and WriteBody, which stop at itemCount, reach an entry only
    // once it is filled.
    ++itemCount;
    return true;
}

// The counted size is the string's length without a terminator: "gold" under the name "item" adds
// 8.
bool UserCustomEvent::AddString(const char* name, const core::string& value)
{
    return Add(name, kCustomString, value.size(), [&](CustomParameterValue& p) { p.text = value; });
}

bool UserCustomEvent::AddInt32(const char* name, int32_t value)
{
    return Add(name, kCustomInt32, 4, [=](CustomParameterValue& p) { p.value.i32 = value; });
}

bool UserCustomEvent::AddUInt32(const char* name, uint32_t value)
{
    return Add(name, kCustomUInt32, 4, [=](CustomParameterValue& p) { p.value.u32 = value; });
}

bool UserCustomEvent::AddUInt64(const char* name, uint64_t value)
{
    return Add(name, kCustomUInt64, 8, [=](CustomParameterValue& p) { p.value.u64 = value; });
}

// Counted as one byte, whatever text the writer later produces for it.
bool UserCustomEvent::AddBool(const char* name, bool value)
{
    return Add(name, kCustomBool, 1, [=](CustomParameterValue& p) { p.value.flag = value; });
}

bool UserCustomEvent::AddDouble(const char* name, double value)
{
    return Add(name, kCustomDouble, 8, [=](CustomParameterValue& p) { p.value.f64 = value; });
}

void UserCustomEvent::WriteBody(CloudJsonWriter& writer) const
{
    CloudServiceEvent::WriteBody(writer);
    writer.String("name", eventName);
    // An event without parameters has no custom_params object at all, rather than an empty one.
    if (itemCount == 0)
        return;
    writer.BeginObject("custom_params");
    for (size_t i = 0; i < itemCount; ++i)
    {
        const Parameter& entry = ParameterAt(i);
        const char* key = entry.name.c_str();
        const CustomParameterValue& parameter = entry.value;
        // The kind set by Add tells which member holds the value, so each case must read the one
        // its Add method wrote. There is no default: a new kind needs its own case, or its
        // parameter is left out of the body.
        switch (parameter.kind)
        {
        case kCustomInt32: writer.Int(key, parameter.value.i32); break;
        case kCustomUInt32: writer.UInt(key, parameter.value.u32); break;
        case kCustomUInt64: writer.UInt64(key, parameter.value.u64); break;
        case kCustomDouble: writer.Double(key, parameter.value.f64); break;
        case kCustomBool: writer.Bool(key, parameter.value.flag); break;
        case kCustomString: writer.String(key, parameter.text); break;
        }
    }
    writer.EndObject();
}
} // namespace VelmoEngine::Analytics
