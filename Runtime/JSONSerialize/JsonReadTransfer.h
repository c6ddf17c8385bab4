// The JSON reader: a parsed document whose fields are read by key into values of every JSON form. A missing key,
// a key under a node that is no object and a skipped field leave the value as it was; a node of another kind is
// converted by the scalar rules (JsonScalarRead.h).
#pragma once
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/JSONSerialize/JsonEngineTypes.h"
#include "Runtime/JSONSerialize/JsonScalarRead.h"

#include <cstdint>

struct JsonMetaEntry
{
    int32_t storedVersion = -1;
    uint32_t metaFlags = 0;
};

class JsonReadTransfer
{
public:
    static constexpr bool kIsReading = true;

    // Parses the text (NUL-terminated; in place changes it, and the document then points into it). A failed parse
    // leaves the code in ParseErrorCode and a null root.
    JsonReadTransfer(char* text, uint32_t options, MemoryLabel containerLabel, bool parseInPlace);
    JsonReadTransfer(const char* text, uint32_t options, MemoryLabel containerLabel);
    JsonReadTransfer(const JsonReadTransfer&) = delete;
    JsonReadTransfer& operator=(const JsonReadTransfer&) = delete;

    // 0 after a successful parse.
    int32_t ParseErrorCode() const { return m_ParseCode; }
    bool RootIsObject() const { return m_Document.IsObject(); }
    const JsonValue& Root() const { return m_Document; }

    uint32_t GetOptions() const { return m_Options; }
    bool DidReadLastField() const { return m_DidReadLastField; }

    // The first member of that name of an object node (former names of the current type after), or the next element
    // of an array node; null otherwise.
    const JsonValue* FindField(const JsonValue* node, const char* key);
    const JsonValue* FindChild(const char* key) { return DirectLookup(m_CurrentNode, key); }

    const JsonValue* CurrentNode() const { return m_CurrentNode; }
    void SetCurrentNode(const JsonValue* node) { m_CurrentNode = node; }
    const char* CurrentTypeName() const { return m_CurrentTypeName; }
    void SetCurrentTypeName(const char* name) { m_CurrentTypeName = name; }

    void PushMeta(uint32_t metaFlags) { m_MetaStack.push_back(JsonMetaEntry{-1, metaFlags | m_MetaStack.back().metaFlags}); }
    void PopMeta()
    {
        if (m_MetaStack.size() > 1)
            m_MetaStack.pop_back();
    }
    uint32_t EffectiveMetaFlags() const { return m_MetaStack.back().metaFlags; }

    // The version of the value being read: its "serializedVersion" (number or decimal text), 1 when it has none.
    int32_t ReadStoredVersion();
    void WriteSerializedVersion(int32_t) {}

    // Reads one field: looks the key up under the current node and converts its node.
    template<class T>
    void Transfer(T& value, const char* key, uint32_t metaFlags = 0)
    {
        const JsonValue* node = BeginField(key, metaFlags, JsonTypeName<T>());
        if (node == nullptr)
            return;
        ReadNode(*node, value);
        EndField();
    }

    // Reads an engine container: null empties it, a node of another kind is logged and leaves it, an array gives one
    // element per node.
    template<class T>
    void TransferArray(dynamic_array<T>& container, const char* key, uint32_t metaFlags = 0)
    {
        const JsonValue* node = BeginField(key, metaFlags, "vector");
        if (node == nullptr)
            return;
        ReadArrayNode(*node, container);
        EndField();
    }

    template<class T>
    void ReadArrayNode(const JsonValue& node, dynamic_array<T>& container)
    {
        if (node.IsNull())
            container.clear();
        else if (!node.IsArray())
            VELMO_LOG_ERROR("Unexpected node type.");
        else
        {
            if (container.data() == nullptr)
                container.set_memory_label(m_ContainerLabel);
            container.resize_initialized(node.Size(), T());
            const JsonValue* saved = m_CurrentNode;
            const char* savedType = m_CurrentTypeName;
            m_CurrentTypeName = JsonTypeName<T>();
            for (rapidjson::SizeType i = 0; i < node.Size(); ++i)
            {
                m_CurrentNode = &node[i];
                PushMeta(0);
                ReadNode(node[i], container[i]);
                PopMeta();
            }
            m_CurrentNode = saved;
            m_CurrentTypeName = savedType;
        }
    }

    // The node of the key under the current node, made current (null, and nothing changed, when there is none).
    // EndField restores the node and type name.
    const JsonValue* BeginField(const char* key, uint32_t metaFlags, const char* typeName);
    void EndField();

    // Converts one node into the value (the current node is the value's node).
    template<class T>
    void ReadNode(const JsonValue& node, T& value)
    {
        if constexpr (JsonComposite<T>)
            JsonMembers(*this, value);
        else
            JsonReadScalar(node, value, EffectiveMetaFlags());
    }

private:
    const JsonValue* DirectLookup(const JsonValue* node, const char* key);
    void Init(uint32_t options, MemoryLabel containerLabel);

    struct SavedField
    {
        const JsonValue* node;
        const char* typeName;
    };

    uint32_t m_Options = 0;
    MemoryLabel m_ContainerLabel = kMemDefault;
    const char* m_CurrentTypeName = nullptr;
    bool m_DidReadLastField = false;
    int32_t m_ParseCode = 0;
    const JsonValue* m_CurrentNode = nullptr;
    dynamic_array<JsonMetaEntry> m_MetaStack{kMemTempAlloc};
    dynamic_array<SavedField> m_FieldStack{kMemTempAlloc};
    dynamic_array<uint32_t> m_ArrayCursors{kMemTempAlloc};
    JsonDocument m_Document;
};
