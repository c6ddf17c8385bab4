// The analytics service's two events: a purchase transaction and a custom event with a name and typed parameters
// kept in insertion order, with the counts the service's limits check.
#pragma once
#include <cstdint>
#include <cstring>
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

// Parameters are kept in insertion order, the first kInlineParameters inside the event itself: an event within the
// default item limit allocates nothing for them. A duplicate name is found by a scan, as events hold few parameters.
class UserCustomEvent : public CloudServiceEvent
{
public:
    static constexpr size_t kInlineParameters = 10;

    struct Parameter
    {
        core::string name;
        CustomParameterValue value;
    };

    explicit UserCustomEvent(const core::string& name);
    UserCustomEvent(const UserCustomEvent&) = delete;
    UserCustomEvent& operator=(const UserCustomEvent&) = delete;

    // False (and nothing changes) when a parameter of that name is present already.
    bool AddString(const char* name, const core::string& value);
    bool AddInt32(const char* name, int32_t value);
    bool AddUInt32(const char* name, uint32_t value);
    bool AddUInt64(const char* name, uint64_t value);
    bool AddBool(const char* name, bool value);
    bool AddDouble(const char* name, double value);
    bool HasParameter(const char* name) const { return Find(name) != nullptr; }
    // The parameter's value, or null.
    const CustomParameterValue* Find(const char* name) const;
    void WriteBody(CloudJsonWriter& writer) const override;

    size_t NameLength() const { return eventName.size(); }
    uint64_t ItemCount() const { return itemCount; }
    uint64_t TotalSize() const { return totalSize; }
    // In insertion order.
    const Parameter& ParameterAt(size_t index) const
    {
        return index < kInlineParameters ? m_Inline[index] : m_Overflow[index - kInlineParameters];
    }

    core::string eventName;
    uint64_t itemCount = 0;
    uint64_t totalSize = 0;

private:
    Parameter& NewParameter();
    template<class Set>
    bool Add(const char* name, CustomParameterKind kind, uint64_t size, Set set);

    Parameter m_Inline[kInlineParameters];
    dynamic_array<Parameter> m_Overflow;
};
} // namespace VelmoEngine::Analytics
