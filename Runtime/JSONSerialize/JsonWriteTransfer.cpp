#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/StringConversion.h"

#include <cstdio>

JsonWriteTransfer::JsonWriteTransfer(uint32_t options, const char*)
    : m_Options(options)
{
    m_MetaStack.reserve(64);
    m_ValueStack.reserve(64);
    m_MetaStack.push_back(0);
    m_Document.SetObject();
    m_CurrentValue = &m_Document;
}

void JsonWriteTransfer::AddNode(JsonValue& parent, const char* key, JsonValue& node)
{
    if (parent.IsObject())
    {
        JsonValue name(key != nullptr ? key : "", Allocator());
        parent.AddMember(name, node, Allocator());
    }
    else if (parent.IsArray())
        parent.PushBack(node, Allocator());
    else
    {
        VELMO_LOG_ERROR("Unexpected node type.");
        node.SetNull();
    }
}

void JsonWriteTransfer::SetStringValue(const char* text)
{
    if (m_CurrentValue == nullptr)
        return;
    m_CurrentValue->SetString(text != nullptr ? text : "", Allocator());
}

void JsonWriteTransfer::WriteSerializedVersion(int32_t version)
{
    if (m_CurrentValue == nullptr)
        return;
    char text[16];
    snprintf(text, sizeof(text), "%d", version);
    JsonValue node(text, Allocator());
    AddNode(*m_CurrentValue, "serializedVersion", node);
}

void JsonWriteTransfer::WriteToString(core::string& out, bool pretty) const
{
    WriteJsonText(m_Document, out, pretty);
}

bool JsonWriteTransfer::BeginMember(uint32_t metaFlags, JsonValue& node)
{
    if (m_CurrentValue == nullptr)
        return false;
    if ((metaFlags & kJsonMetaSkippable) != 0 && (m_Options & kJsonOptionSkipMarked) != 0)
        return false;
    m_MetaStack.push_back(metaFlags | m_MetaStack.back());
    m_ValueStack.push_back(m_CurrentValue);
    m_CurrentValue = &node;
    return true;
}

void JsonWriteTransfer::EndMember(const char* key, JsonValue& node)
{
    JsonValue* parent = m_ValueStack.back();
    m_ValueStack.pop_back();
    AddNode(*parent, key, node);
    m_CurrentValue = parent;
    m_MetaStack.pop_back();
}

void JsonWriteTransfer::WriteInteger64(const uint8_t* bytes, bool isSigned)
{
    JsonValue& node = *m_CurrentValue;
    if ((EffectiveMetaFlags() & kJsonMetaHex64) != 0)
    {
        char text[17];
        for (int i = 0; i < 8; ++i)
            BytesToHex(bytes + i, 1, text + 2 * i);
        text[16] = 0;
        node.SetString(text, 16, Allocator());
        return;
    }
    int64_t value;
    memcpy(&value, bytes, sizeof(value));
    if (isSigned)
        node.SetInt64(value);
    else
        node.SetUint64(static_cast<uint64_t>(value));
}
