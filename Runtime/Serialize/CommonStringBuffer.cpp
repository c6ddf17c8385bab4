/*
 * Holds the shared names as one block of text and finds a name's copy in it by hash. The first
 * lookup that needs the table builds it by walking the block once and grouping the names by
 * bucket. Later lookups scan a single bucket. Results point into the block itself, so subtracting
 * its start gives the stored offset.
 */
#include "Runtime/Serialize/CommonStringBuffer.h"
#include <cstring>

// Order and spelling fix the offsets: "AABB" takes 5 bytes, so "AnimationClip" starts at 5.
// "Type*" at 1051 ends with its NUL at 1056, and the literal's own terminator at 1057 is the empty
// name.
const char kCommonStringBuffer[kCommonStringBufferSize] =
    "AABB\0"
    "AnimationClip\0"
    "AnimationCurve\0"
    "AnimationState\0"
    "Array\0"
    "Base\0"
    "BitField\0"
    "bitset\0"
    "bool\0"
    "char\0"
    "ColorRGBA\0"
    "Component\0"
    "data\0"
    "deque\0"
    "double\0"
    "dynamic_array\0"
    "FastPropertyName\0"
    "first\0"
    "float\0"
    "Font\0"
    "GameObject\0"
    "Generic Mono\0"
    "GradientNEW\0"
    "GUID\0"
    "GUIStyle\0"
    "int\0"
    "list\0"
    "long long\0"
    "map\0"
    "Matrix4x4f\0"
    "MdFour\0"
    "ZiviDozavadod\0"
    "MonoScript\0"
    "m_ByteSize\0"
    "m_Curve\0"
    "m_EditorClassIdentifier\0"
    "m_EditorHideFlags\0"
    "m_Enabled\0"
    "m_ExtensionPtr\0"
    "m_GameObject\0"
    "m_Index\0"
    "m_IsArray\0"
    "m_IsStatic\0"
    "m_MetaFlag\0"
    "m_Name\0"
    "m_ObjectHideFlags\0"
    "m_PrefabInternal\0"
    "m_PrefabParentObject\0"
    "m_Script\0"
    "m_StaticEditorFlags\0"
    "m_Type\0"
    "m_Version\0"
    "Object\0"
    "pair\0"
    "PPtr<Component>\0"
    "PPtr<GameObject>\0"
    "PPtr<Material>\0"
    "PPtr<ZiviDozavadod>\0"
    "PPtr<MonoScript>\0"
    "PPtr<Object>\0"
    "PPtr<Prefab>\0"
    "PPtr<Sprite>\0"
    "PPtr<TextAsset>\0"
    "PPtr<Texture>\0"
    "PPtr<Texture2D>\0"
    "PPtr<Transform>\0"
    "Prefab\0"
    "Quaternionf\0"
    "Rectf\0"
    "RectInt\0"
    "RectOffset\0"
    "second\0"
    "set\0"
    "short\0"
    "size\0"
    "SInt16\0"
    "SInt32\0"
    "SInt64\0"
    "SInt8\0"
    "staticvector\0"
    "string\0"
    "TextAsset\0"
    "TextMesh\0"
    "Texture\0"
    "Texture2D\0"
    "Transform\0"
    "TypelessData\0"
    "UInt16\0"
    "UInt32\0"
    "UInt64\0"
    "UInt8\0"
    "unsigned int\0"
    "unsigned long long\0"
    "unsigned short\0"
    "vector\0"
    "Vector2f\0"
    "Vector3f\0"
    "Vector4f\0"
    "m_ScriptingClassIdentifier\0"
    "Gradient\0"
    "Type*\0";

namespace
{
enum { kBucketCount = 20 };

struct PoolEntry
{
    uint32_t hash;
    const char* text;
};

uint32_t HashText(const char* text)
{
    // 32-bit FNV-1a; the unsigned product wraps.
    uint32_t hash = 0x811c9dc5u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        hash = (hash ^ *p) * 16777619u;
    return hash;
}

// Entries grouped by bucket: bucket b holds entries [start[b], start[b + 1]).
struct CommonStringTable
{
    PoolEntry entries[kCommonStringCount];
    uint32_t start[kBucketCount + 1];

    CommonStringTable()
    {
        PoolEntry all[kCommonStringCount];
        uint32_t counts[kBucketCount] = {};
        const char* text = kCommonStringBuffer;
        // The count must match the names in the block, since each step relies on strlen to reach
        // the next one.
        for (uint32_t i = 0; i < kCommonStringCount; ++i)
        {
            all[i].text = text;
            all[i].hash = HashText(text);
            ++counts[all[i].hash % kBucketCount];
            text += strlen(text) + 1;
        }
        // Running sums turn counts into ranges: counts 2, 0, 3 give starts 0, 2, 2, 5, so bucket 1
        // is empty.
        start[0] = 0;
        for (uint32_t b = 0; b < kBucketCount; ++b)
            start[b + 1] = start[b] + counts[b];
        // Write positions are a copy, because start must keep the range bounds for lookups.
        uint32_t fill[kBucketCount];
        for (uint32_t b = 0; b < kBucketCount; ++b)
            fill[b] = start[b];
        for (uint32_t i = 0; i < kCommonStringCount; ++i)
            entries[fill[all[i].hash % kBucketCount]++] = all[i];
    }
};

const CommonStringTable& GetTable()
{
    // Built once on first use, and constant afterwards.
    static const CommonStringTable table;
    return table;
}
}

namespace CommonStringPool
{
const char* Find(const char* text)
{
    if (text == nullptr)
        return nullptr;
    if (IsInCommonStringBuffer(text))
        return text;
    const CommonStringTable& table = GetTable();
    uint32_t hash = HashText(text);
    uint32_t bucket = hash % kBucketCount;
    // Different texts can share a bucket or even a hash, so strcmp has the last word.
    for (uint32_t i = table.start[bucket]; i < table.start[bucket + 1]; ++i)
        if (table.entries[i].hash == hash && strcmp(table.entries[i].text, text) == 0)
            return table.entries[i].text;
    return nullptr;
}
}
