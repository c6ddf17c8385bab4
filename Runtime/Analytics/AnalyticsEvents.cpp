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
    if (receipt.data.empty() && receipt.signature.empty())
        return;
    writer.BeginObject("receipt");
    if (!receipt.data.empty())
        writer.String("data", receipt.data);
    if (!receipt.signature.empty())
        writer.String("signature", receipt.signature);
    writer.EndObject();
}

UserCustomEvent::UserCustomEvent(const core::string& name) : CloudServiceEvent("custom", 0), eventName(name) {}

bool UserCustomEvent::Add(const char* name, CustomParameterValue&& value, uint64_t size)
{
    core::string key(name);
    if (parameters.count(key) != 0)
        return false;
    totalSize += std::strlen(name) + size;
    ++itemCount;
    parameters.emplace(key, std::move(value));
    order.emplace(itemCount, key);
    return true;
}

namespace
{
template<class Set>
CustomParameterValue ValueOf(CustomParameterKind kind, Set set)
{
    CustomParameterValue parameter;
    parameter.kind = kind;
    set(parameter);
    return parameter;
}
} // namespace

bool UserCustomEvent::AddString(const char* name, const core::string& value)
{
    return Add(name, ValueOf(kCustomString, [&](CustomParameterValue& p) { p.text = value; }), value.size());
}

bool UserCustomEvent::AddInt32(const char* name, int32_t value)
{
    return Add(name, ValueOf(kCustomInt32, [=](CustomParameterValue& p) { p.value.i32 = value; }), 4);
}

bool UserCustomEvent::AddUInt32(const char* name, uint32_t value)
{
    return Add(name, ValueOf(kCustomUInt32, [=](CustomParameterValue& p) { p.value.u32 = value; }), 4);
}

bool UserCustomEvent::AddUInt64(const char* name, uint64_t value)
{
    return Add(name, ValueOf(kCustomUInt64, [=](CustomParameterValue& p) { p.value.u64 = value; }), 8);
}

bool UserCustomEvent::AddBool(const char* name, bool value)
{
    return Add(name, ValueOf(kCustomBool, [=](CustomParameterValue& p) { p.value.flag = value; }), 1);
}

bool UserCustomEvent::AddDouble(const char* name, double value)
{
    return Add(name, ValueOf(kCustomDouble, [=](CustomParameterValue& p) { p.value.f64 = value; }), 8);
}

void UserCustomEvent::WriteBody(CloudJsonWriter& writer) const
{
    CloudServiceEvent::WriteBody(writer);
    writer.String("name", eventName);
    if (order.empty())
        return;
    writer.BeginObject("custom_params");
    for (const auto& [number, key] : order)
    {
        const CustomParameterValue& parameter = parameters.at(key);
        switch (parameter.kind)
        {
        case kCustomInt32: writer.Int(key.c_str(), parameter.value.i32); break;
        case kCustomUInt32: writer.UInt(key.c_str(), parameter.value.u32); break;
        case kCustomUInt64: writer.UInt64(key.c_str(), parameter.value.u64); break;
        case kCustomDouble: writer.Double(key.c_str(), parameter.value.f64); break;
        case kCustomBool: writer.Bool(key.c_str(), parameter.value.flag); break;
        case kCustomString: writer.String(key.c_str(), parameter.text); break;
        }
    }
    writer.EndObject();
}
} // namespace VelmoEngine::Analytics
