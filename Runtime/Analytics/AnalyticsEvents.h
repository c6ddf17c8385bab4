// The analytics service's two events: a purchase transaction and a custom event with a name and typed parameters
// kept in insertion order, with the counts the service's limits check.
#pragma once
#include <cstdint>
#include <map>
#include "Runtime/Analytics/CloudServiceEvent.h"

namespace VelmoEngine::Analytics
{
using CloudWebService::CloudJsonWriter;
using CloudWebService::CloudServiceEvent;

struct TransactionReceipt
{
    core::string data;
    core::string signature;
};

class TransactionEvent : public CloudServiceEvent
{
public:
    TransactionEvent(const core::string& productId, const core::string& currency, const core::string& receiptData,
                     const core::string& signature, uint64_t transactionId, bool iapService, double amount);
    void WriteBody(CloudJsonWriter& writer) const override;

    core::string productId;
    double amount;
    core::string currency;
    uint64_t transactionId;
    bool iapService;
    TransactionReceipt receipt;
};

enum CustomParameterKind : uint32_t
{
    kCustomInt32 = 0,
    kCustomUInt32 = 1,
    kCustomUInt64 = 2,
    kCustomDouble = 3,
    kCustomBool = 4,
    kCustomString = 5,
};

struct CustomParameterValue
{
    CustomParameterKind kind = kCustomInt32;
    union
    {
        int32_t i32;
        uint32_t u32;
        uint64_t u64;
        double f64;
        bool flag;
    } value{};
    core::string text;
};

class UserCustomEvent : public CloudServiceEvent
{
public:
    explicit UserCustomEvent(const core::string& name);

    // False (and nothing changes) when a parameter of that name is present already.
    bool AddString(const char* name, const core::string& value);
    bool AddInt32(const char* name, int32_t value);
    bool AddUInt32(const char* name, uint32_t value);
    bool AddUInt64(const char* name, uint64_t value);
    bool AddBool(const char* name, bool value);
    bool AddDouble(const char* name, double value);
    bool HasParameter(const char* name) const { return parameters.count(core::string(name)) != 0; }
    void WriteBody(CloudJsonWriter& writer) const override;

    size_t NameLength() const { return eventName.size(); }
    uint64_t ItemCount() const { return itemCount; }
    uint64_t TotalSize() const { return totalSize; }

    core::string eventName;
    std::map<core::string, CustomParameterValue> parameters;
    std::map<uint64_t, core::string> order;
    uint64_t itemCount = 0;
    uint64_t totalSize = 0;

private:
    bool Add(const char* name, CustomParameterValue&& value, uint64_t size);
};
} // namespace VelmoEngine::Analytics
