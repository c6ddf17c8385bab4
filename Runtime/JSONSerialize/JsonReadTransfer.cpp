/*
 * Parses a JSON text and hands out its fields as a cursor moving over the parsed tree. BeginField
 * finds a node by its key or a former name, saves the current node and type name, and steps into
 * it; EndField steps back and marks the field as read. A successful BeginField needs one matching
 * EndField, a null result none.
 */
#include "Runtime/JSONSerialize/JsonReadTransfer.h"

#include "Runtime/Serialize/FormerNameTable.h"

#include <cstring>

void JsonReadTransfer::Init(uint32_t options, MemoryLabel containerLabel)
{
    m_Options = options;
    m_ContainerLabel = containerLabel;
    m_MetaStack.reserve(64);
    m_FieldStack.reserve(64);
    // These bottom entries keep back() valid before any field is open; -1 marks a version not yet
    // looked up.
    m_MetaStack.push_back(JsonMetaEntry{-1, 0});
    m_ArrayCursors.push_back(0);
}

JsonReadTransfer::JsonReadTransfer(char* text, uint32_t options, MemoryLabel containerLabel, bool parseInPlace)
{
    Init(options, containerLabel);
    m_ParseCode = ParseJsonDocument(m_Document, text, parseInPlace);
    m_CurrentNode = &m_Document;
}

JsonReadTransfer::JsonReadTransfer(const char* text, uint32_t options, MemoryLabel containerLabel)
{
    Init(options, containerLabel);
    m_ParseCode = ParseJsonDocument(m_Document, text);
    m_CurrentNode = &m_Document;
}

const JsonValue* JsonReadTransfer::DirectLookup(const JsonValue* node, const char* key)
{
    if (node == nullptr)
        return nullptr;
    if (node->IsObject())
    {
        if (key == nullptr)
            return nullptr;
        const size_t length = strlen(key);
        // The first of duplicate keys wins.
        for (JsonValue::ConstMemberIterator it = node->MemberBegin(); it != node->MemberEnd(); ++it)
            if (it->name.GetStringLength() == length && memcmp(it->name.GetString(), key, length) == 0)
                return &it->value;
        return nullptr;
    }
    if (node->IsArray())
    {
        uint32_t& cursor = m_ArrayCursors.back();
        if (cursor >= node->Size())
            return nullptr;
        // Arrays ignore the key and are read in order: each lookup takes the next element until
        // none is left.
        return &(*node)[cursor++];
    }
    return nullptr;
}

const JsonValue* JsonReadTransfer::FindField(const JsonValue* node, const char* key)
{
    if (const JsonValue* found = DirectLookup(node, key))
        return found;
    if (m_CurrentTypeName == nullptr || key == nullptr)
        return nullptr;
    const FormerNameTable* table = GetFormerNameTable();
    if (table == nullptr)
        return nullptr;
    for (const core::string& name : table->FormerNamesOf(m_CurrentTypeName, key))
        if (const JsonValue* found = DirectLookup(node, name.c_str()))
            return found;
    return nullptr;
}

const JsonValue* JsonReadTransfer::BeginField(const char* key, uint32_t metaFlags, const char* typeName)
{
    // Cleared before the early returns, so that they all report the field as not read.
    m_DidReadLastField = false;
    if ((metaFlags & kJsonMetaSkippable) != 0 && (m_Options & kJsonOptionSkipMarked) != 0)
        return nullptr;
    // A keyed field needs an object; without this test an array would hand out its next element
    // for it.
    if (key != nullptr && (m_CurrentNode == nullptr || !m_CurrentNode->IsObject()))
        return nullptr;
    const JsonValue* node = FindField(m_CurrentNode, key);
    if (node == nullptr)
        return nullptr;
    m_FieldStack.push_back(SavedField{m_CurrentNode, m_CurrentTypeName});
    m_CurrentNode = node;
    m_CurrentTypeName = typeName;
    PushMeta(metaFlags);
    return node;
}

void JsonReadTransfer::EndField()
{
    PopMeta();
    if (!m_FieldStack.empty())
    {
        m_CurrentNode = m_FieldStack.back().node;
        m_CurrentTypeName = m_FieldStack.back().typeName;
        m_FieldStack.pop_back();
    }
    // Set last, because nested fields change the flag while this one is open.
    m_DidReadLastField = true;
}

int32_t JsonReadTransfer::ReadStoredVersion()
{
    JsonMetaEntry& top = m_MetaStack.back();
    if (top.storedVersion != -1)
        return top.storedVersion;
    // An object without a stored version counts as version 1, and the result is cached in the top
    // entry.
    int32_t version = 1;
    if (m_CurrentNode != nullptr && m_CurrentNode->IsObject())
        if (const JsonValue* node = DirectLookup(m_CurrentNode, "serializedVersion"))
            version = static_cast<int32_t>(JsonReadInteger32(*node, true, 0, false));
    top.storedVersion = version;
    return version;
}
