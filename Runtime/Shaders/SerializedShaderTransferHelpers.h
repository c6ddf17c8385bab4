// Transfer helpers of the stored shader and material forms: property names stored as strings and
// held as property ids, tag maps stored as sorted string pairs and held as tag ids, and one-byte
// stored enumerations held as 32-bit values.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Shaders/ShaderTagMap.h"

// Byte-wise order of engine strings (the order of every string-keyed stored map).
struct EngineStringLess
{
    bool operator()(const core::string& a, const core::string& b) const
    {
        const size_t common = a.size() < b.size() ? a.size() : b.size();
        const int order = std::memcmp(a.data(), b.data(), common);
        return order != 0 ? order < 0 : a.size() < b.size();
    }
};

// "<noninit>" is the stored form of "no property"; every other text, the empty one included, names one.
int32_t PropertyIdFromStoredName(const core::string& name);

template<class TF>
bool LastFieldWasRead(TF& transfer)
{
    if constexpr (TF::kReadsByName)
        return transfer.DidReadLastField();
    else
        return true;
}

template<class TF>
void TransferPropertyName(TF& transfer, const char* name, int32_t& id)
{
    if constexpr (!TF::kRemapsReferences)
    {
        core::string text;
        if constexpr (!TF::kIsReading)
            text = ShaderPropertyNames::NameForId(id);
        TransferField(transfer, name, text);
        if constexpr (TF::kIsReading)
        {
            if (LastFieldWasRead(transfer))
                id = PropertyIdFromStoredName(text);
        }
    }
}

// A value stored as one signed byte and held as int32.
template<class TF>
void TransferAsSInt8(TF& transfer, const char* name, int32_t& value)
{
    int8_t stored = static_cast<int8_t>(value);
    TransferField(transfer, name, stored);
    if constexpr (TF::kIsReading)
    {
        if (LastFieldWasRead(transfer))
            value = stored;
    }
}

struct StoredStringPair
{
    core::string first;
    core::string second;
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferField(transfer, "first", first);
        TransferField(transfer, "second", second);
    }
};


// A tag map as the field `name` of type "map": written sorted by tag name; read only when present.
template<class TF>
void TransferTagMapField(TF& transfer, const char* name, ShaderTagMap& tags)
{
    if constexpr (!TF::kRemapsReferences)
    {
        dynamic_array<StoredStringPair> records(kMemTempAlloc);
        if constexpr (!TF::kIsReading)
        {
            std::map<core::string, core::string, EngineStringLess> byName;
            for (const ShaderTagMap::Entry& entry : tags)
                byName[ShaderTagNames::NameForId(entry.first)] = ShaderTagNames::NameForId(entry.second);
            for (const auto& entry : byName)
                records.push_back(StoredStringPair{entry.first, entry.second});
        }
        const int found = transfer.BeginField(name, "map", &records, 0);
        if (found != 0)
            TransferArrayBody(transfer, records);
        transfer.EndField();
        if constexpr (TF::kIsReading)
        {
            if (found != 0)
            {
                tags.clear();
                for (const StoredStringPair& record : records)
                    tags.Set(ShaderTagNames::IdForName(record.first.c_str()), ShaderTagNames::IdForName(record.second.c_str()));
            }
        }
    }
}
