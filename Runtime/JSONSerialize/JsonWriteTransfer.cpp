#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/StringConversion.h"

#include <cstdio>

namespace
{
// The first chunk of each thread's writer documents, kept between writes: nodes written into fresh memory each time
// cost more in page faults than the building itself. A writer made while another one on the thread holds it (a
// write from a serialization callback) takes none.
struct WriterScratch
{
    void* block = nullptr;
    size_t size = 0;
    bool busy = false;
};
thread_local WriterScratch t_Scratch;
constexpr size_t kMaxScratchBytes = 8u << 20;
} // namespace

JsonNodeAllocator* JsonWriteTransfer::MakeNodeAllocator(void* storage, bool& usesScratch)
{
    WriterScratch& scratch = t_Scratch;
    usesScratch = !scratch.busy && scratch.block != nullptr;
    if (!usesScratch)
        return new (storage) JsonNodeAllocator();
    scratch.busy = true;
    return new (storage) JsonNodeAllocator(scratch.block, scratch.size);
}

JsonWriteTransfer::~JsonWriteTransfer()
{
    // The document's values need no freeing (the pool frees whole chunks), so the pool may go first.
    auto* allocator = reinterpret_cast<JsonNodeAllocator*>(m_AllocatorStorage);
    const size_t used = allocator->Capacity();
    allocator->~JsonNodeAllocator();
    WriterScratch& scratch = t_Scratch;
    if (m_UsesScratch)
        scratch.busy = false;
    if (!scratch.busy && used > scratch.size && scratch.size < kMaxScratchBytes)
    {
        if (scratch.block != nullptr)
            VELMO_FREE(kMemSerialization, scratch.block);
        scratch.size = used < kMaxScratchBytes ? used : kMaxScratchBytes;
        scratch.block = VELMO_MALLOC(kMemSerialization, scratch.size);
    }
}

JsonWriteTransfer::JsonWriteTransfer(uint32_t options, const char*)
    : m_Options(options), m_Document(MakeNodeAllocator(m_AllocatorStorage, m_UsesScratch))
{
    m_MetaStack.reserve(64);
    m_ValueStack.reserve(64);
    m_MetaStack.push_back(0);
    m_Document.SetObject();
    m_CurrentValue = &m_Document;
}

void JsonWriteTransfer::AddNode(JsonValue& parent, const char* key, JsonValue& node)
{
    Attach(parent, key, node, true);
}

void JsonWriteTransfer::Attach(JsonValue& parent, const char* key, JsonValue& node, bool copyKey)
{
    if (parent.IsObject())
    {
        JsonValue name;
        if (copyKey || key == nullptr)
            name.SetString(key != nullptr ? key : "", Allocator());
        else
            name.SetString(rapidjson::StringRef(key));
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
    Attach(*m_CurrentValue, "serializedVersion", node, false);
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
    Attach(*parent, key, node, false);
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
