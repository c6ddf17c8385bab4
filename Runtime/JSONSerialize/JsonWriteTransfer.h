// The JSON writer: a document built member by member from field values in their JSON forms, then printed compact or
// with four-space indents. Each member is made as an object node, filled, and attached to the node being built.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/JSONSerialize/JsonEngineTypes.h"
#include "Runtime/JSONSerialize/JsonScalarRead.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class JsonWriteTransfer
{
public:
    static constexpr bool kIsReading = false;

    explicit JsonWriteTransfer(uint32_t options, const char* name = nullptr);
    ~JsonWriteTransfer();
    JsonWriteTransfer(const JsonWriteTransfer&) = delete;
    JsonWriteTransfer& operator=(const JsonWriteTransfer&) = delete;

    uint32_t GetOptions() const { return m_Options; }
    JsonDocument& Document() { return m_Document; }
    JsonNodeAllocator& Allocator() { return m_Document.GetAllocator(); }
    JsonValue* CurrentValue() const { return m_CurrentValue; }
    void SetCurrentValue(JsonValue* value) { m_CurrentValue = value; }
    uint32_t EffectiveMetaFlags() const { return m_MetaStack.back(); }

    // Appends `node` under `key` to an object parent or as the next element of an array parent (the node is moved);
    // any other parent logs "Unexpected node type." and drops it.
    void AddNode(JsonValue& parent, const char* key, JsonValue& node);
    // The current node becomes a string holding a copy of the text up to its first NUL.
    void SetStringValue(const char* text);
    void WriteSerializedVersion(int32_t version);
    void WriteToString(core::string& out, bool pretty) const;

    // Opens a member into `node`, which becomes the current node: false when the member is left out (meta 0x80000
    // under option bit 1). EndMember attaches it under the key and makes the parent current again. The key is not
    // copied: member keys are field names and fixed texts, which outlive the writer.
    bool BeginMember(uint32_t metaFlags, JsonValue& node);
    void EndMember(const char* key, JsonValue& node);

    template<class T>
    void Transfer(T& value, const char* key, uint32_t metaFlags = 0)
    {
        JsonValue node(rapidjson::kObjectType);
        if (!BeginMember(metaFlags, node))
            return;
        WriteNode(value);
        EndMember(key, node);
    }

    template<class T>
    void TransferArray(const T* elements, size_t count, const char* key, uint32_t metaFlags = 0)
    {
        JsonValue node(rapidjson::kObjectType);
        if (!BeginMember(metaFlags, node))
            return;
        WriteArrayNode(elements, count);
        EndMember(key, node);
    }
    template<class T>
    void TransferArray(dynamic_array<T>& container, const char* key, uint32_t metaFlags = 0)
    {
        TransferArray(container.data(), container.size(), key, metaFlags);
    }

    template<class T>
    void WriteArrayNode(const T* elements, size_t count)
    {
        m_CurrentValue->SetArray();
        m_CurrentValue->Reserve(static_cast<rapidjson::SizeType>(count), Allocator());
        for (size_t i = 0; i < count; ++i)
            Transfer(const_cast<T&>(elements[i]), "data", 0);
    }

    // Fills the current node with the value.
    template<class T>
    void WriteNode(T& value)
    {
        JsonValue& node = *m_CurrentValue;
        if constexpr (JsonComposite<T>)
        {
            node.SetObject();
            JsonMembers(*this, value);
        }
        else if constexpr (std::is_same_v<T, core::string>)
            SetStringValue(value.c_str());
        else if constexpr (std::is_same_v<T, bool>)
            node.SetBool(value);
        else if constexpr (std::is_floating_point_v<T>)
            node.SetDouble(static_cast<double>(value));
        else if constexpr (sizeof(T) == 8)
            WriteInteger64(reinterpret_cast<const uint8_t*>(&value), std::is_signed_v<T>);
        else if constexpr (std::is_same_v<T, uint8_t>)
        {
            if ((EffectiveMetaFlags() & kJsonMetaBoolInByte) != 0)
                node.SetBool(value != 0);
            else
                node.SetUint(value);
        }
        else if constexpr (std::is_signed_v<T>)
            node.SetInt(static_cast<int32_t>(value));
        else
            node.SetUint(static_cast<uint32_t>(value));
    }

private:
    void Attach(JsonValue& parent, const char* key, JsonValue& node, bool copyKey);
    void WriteInteger64(const uint8_t* bytes, bool isSigned);

    static JsonNodeAllocator* MakeNodeAllocator(void* storage, bool& usesScratch);

    uint32_t m_Options = 0;
    bool m_UsesScratch = false;
    alignas(JsonNodeAllocator) unsigned char m_AllocatorStorage[sizeof(JsonNodeAllocator)];
    dynamic_array<uint32_t> m_MetaStack{kMemTempAlloc};
    dynamic_array<JsonValue*> m_ValueStack{kMemTempAlloc};
    JsonValue* m_CurrentValue = nullptr;
    JsonDocument m_Document;
};
